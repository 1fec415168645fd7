/*
 * Compiles a whole-word expression with PCRE2 and matches UTF-8 words against it. compile builds
 * the code, the match data and the bounded match context once, and match reuses the three for each
 * word. A WordRegex owns them: moves pass them on, release frees them. match writes into the
 * shared match data even though it is const, so one object must not match on two threads at once.
 */
#include "wordlist/intl/word_regex.h"

// Has to stand before the include: it makes the unsuffixed pcre2 names mean the 8-bit library.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <utility>

namespace wordlist {
namespace {

// A word has at most 30 letters, so a fair expression needs far less; these
// stop one that backtracks without end.
constexpr uint32_t kMatchLimit = 1'000'000;
constexpr uint32_t kDepthLimit = 10'000;

pcre2_code* asCode(void* p) { return static_cast<pcre2_code*>(p); }

}  // namespace

std::optional<WordRegex> WordRegex::compile(std::string_view expression, std::string& problem) {
    int error = 0;
    PCRE2_SIZE offset = 0;
    // With both ends anchored, CAT fits CAT but not CATS.
    const uint32_t options = PCRE2_UTF | PCRE2_UCP | PCRE2_CASELESS | PCRE2_ANCHORED | PCRE2_ENDANCHORED;
    // An empty view may have no data at all, which PCRE2 takes for a missing pattern.
    static constexpr char kEmpty[] = "";
    const char* text = expression.empty() ? kEmpty : expression.data();
    pcre2_code* code =
        pcre2_compile(reinterpret_cast<PCRE2_SPTR>(text), expression.size(), options, &error, &offset, nullptr);
    if (code == nullptr) {
        PCRE2_UCHAR message[256];
        pcre2_get_error_message(error, message, sizeof message);
        problem = std::string(reinterpret_cast<const char*>(message)) + " at offset " + std::to_string(offset);
        return std::nullopt;
    }
    // Without JIT (a build or a system that forbids it) matching still works, slower.
    pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);
    WordRegex regex;
    // From here the object owns the code, so the early return below frees whatever was made.
    regex.code_ = code;
    regex.data_ = pcre2_match_data_create_from_pattern(code, nullptr);
    pcre2_match_context* context = pcre2_match_context_create(nullptr);
    regex.context_ = context;
    if (regex.data_ == nullptr || context == nullptr) {
        problem = "not enough memory";
        return std::nullopt;
    }
    pcre2_set_match_limit(context, kMatchLimit);
    pcre2_set_depth_limit(context, kDepthLimit);
    uint32_t shortest = 0;
    // A lower bound: AB?C gives 2. It stays 0 when the query fails.
    if (pcre2_pattern_info(code, PCRE2_INFO_MINLENGTH, &shortest) == 0) regex.shortest_ = shortest;
    return regex;
}

WordRegex::WordRegex(WordRegex&& other) noexcept
    : code_(std::exchange(other.code_, nullptr)),
      data_(std::exchange(other.data_, nullptr)),
      context_(std::exchange(other.context_, nullptr)),
      shortest_(other.shortest_) {}

WordRegex& WordRegex::operator=(WordRegex&& other) noexcept {
    if (this != &other) {
        release();
        code_ = std::exchange(other.code_, nullptr);
        data_ = std::exchange(other.data_, nullptr);
        context_ = std::exchange(other.context_, nullptr);
        shortest_ = other.shortest_;
    }
    return *this;
}

WordRegex::~WordRegex() { release(); }

void WordRegex::release() {
    // The PCRE2 free functions accept null, so a moved-from or half-built object can be released
    // too.
    pcre2_match_data_free(static_cast<pcre2_match_data*>(data_));
    pcre2_match_context_free(static_cast<pcre2_match_context*>(context_));
    pcre2_code_free(asCode(code_));
    code_ = data_ = context_ = nullptr;
}

WordRegex::Result WordRegex::match(std::string_view utf8) const {
    static constexpr char kEmpty[] = "";
    const char* text = utf8.empty() ? kEmpty : utf8.data();
    const int rc = pcre2_match(asCode(code_), reinterpret_cast<PCRE2_SPTR>(text), utf8.size(), 0, 0,
                               static_cast<pcre2_match_data*>(data_), static_cast<pcre2_match_context*>(context_));
    if (rc >= 0) return Result::fits;
    if (rc == PCRE2_ERROR_NOMATCH) return Result::fails;
    // Any other negative code lands here: the match and depth limits, but also a word that is not
    // valid UTF-8.
    return Result::tooHard;
}

}  // namespace wordlist
