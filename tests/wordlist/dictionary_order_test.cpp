// Dictionary order by ICU's collator, held to an order written out here.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "wordlist/intl/dictionary_order.h"

namespace wordlist {
namespace {

// Code page 437 words in dictionary order: letters first, then accents,
// then case; Æ as AE, ß as SS, the Greek letters after Z.
const std::vector<std::string> kInOrder = {
    "AAS",
    "ABIME",
    "AB\x8CME",  // ABîME
    "AS",
    "\x8FS",  // ÅS
    "AT",
    "CAESAR",
    "C\x92SAR",  // CÆSAR
    "CAFE",
    "COTE",
    "COT\x90",      // COTÉ
    "C\x93TE",      // CôTE
    "C\x93T\x90",   // CôTÉ
    "ETE",
    "\x82T\x90",    // éTÉ: lower case before upper case
    "\x90T\x90",    // ÉTÉ
    "ETES",
    "\x90T\x90S",   // ÉTÉS
    "EUX",
    "FACADE",
    "FA\x80""ADE",  // FAÇADE
    "FACADES",
    "FIN",
    "PENA",
    "PE\xA5""A",    // PEÑA
    "PENAL",
    "STRASSE",
    "STRA\xE1""E",  // STRAßE
    "STRASSEN",
    "VOILA",
    "VOIL\x85",     // VOILà
    "ZURICH",
    "Z\x9ARICH",    // ZÜRICH
    "\xE0\xEA",     // αΩ
    "\xE2\xEA",     // ΓΩ
};

TEST(DictionaryOrder, SortsAWrittenOutOrder) {
    DictionaryOrder order;
    ASSERT_TRUE(order.ready());
    std::vector<std::string> shuffled = kInOrder;
    std::reverse(shuffled.begin(), shuffled.end());
    std::rotate(shuffled.begin(), shuffled.begin() + 11, shuffled.end());
    std::vector<std::string> byCompare = shuffled;
    std::stable_sort(byCompare.begin(), byCompare.end(),
                     [&](const std::string& a, const std::string& b) { return order.before(a, b); });
    EXPECT_EQ(byCompare, kInOrder);
    std::vector<std::pair<std::string, std::string>> keyed;
    for (const std::string& word : shuffled) {
        std::string key;
        order.sortKey(word, key);
        keyed.emplace_back(key, word);
    }
    std::sort(keyed.begin(), keyed.end());
    std::vector<std::string> byKey;
    for (const auto& [key, word] : keyed) byKey.push_back(word);
    EXPECT_EQ(byKey, kInOrder);
}

TEST(DictionaryOrder, EqualWordsHaveEqualKeysAndNeitherComesFirst) {
    DictionaryOrder order;
    std::string a;
    std::string b;
    order.sortKey("\x90T\x90", a);
    order.sortKey("\x90T\x90", b);
    EXPECT_EQ(a, b);
    EXPECT_FALSE(order.before("\x90T\x90", "\x90T\x90"));
    order.sortKey("ETE", b);
    EXPECT_LT(b, a);
}

}  // namespace
}  // namespace wordlist
