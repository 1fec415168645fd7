/*
 * Pairs terminfo capability names with the keys they must decode to, so that a test can look up a
 * capability by name and compare both codes at once. The table is built on the first call and
 * handed out by reference from then on, and its entries are written with two small helpers, one
 * for keys that ignore Num Lock and one for shifted navigation keys.
 */
#pragma once
// What each terminfo key capability must decode to, whatever a TERM sends
// for it: the DOS code with Num Lock off, and with it on.
#include <map>
#include <string>
#include <utility>

#include "console/key_codes.h"

namespace console::testing_keys {

using Key = std::pair<int, int>;
inline Key plain(uint16_t code) { return {code, code}; }
// Shift on a navigation key gives the digit or point while Num Lock is off, and the navigation
// code while it is on. So shift('8', kUp) is {'8', kUp}: the character always stands first.
inline Key shift(char digit, uint16_t code) { return {digit, code}; }

inline const std::map<std::string, Key>& capabilityKeys() {
    using namespace keys;
    static const std::map<std::string, Key> table = {
        {"kf1", plain(kF1)},          {"kf3", plain(kF3)},          {"kf4", plain(kF4)},
        {"kf9", plain(kF9)},          {"kf22", plain(kShiftF10)},   {"khome", plain(kHome)},
        {"kend", plain(kEnd)},        {"kHOM5", plain(kCtrlHome)},  {"kEND5", plain(kCtrlEnd)},
        {"kpp", plain(kPgUp)},        {"knp", plain(kPgDn)},        {"kcuu1", plain(kUp)},
        {"kcud1", plain(kDown)},      {"kcub1", plain(kLeft)},      {"kcuf1", plain(kRight)},
        {"kdch1", plain(kDel)},       {"kich1", plain(kIns)},       {"kcbt", plain(kShiftTab)},
        {"kbs", plain(kBackspace)},   {"kri", shift('8', kUp)},     {"kind", shift('2', kDown)},
        {"kLFT", shift('4', kLeft)},  {"kRIT", shift('6', kRight)}, {"kHOM", shift('7', kHome)},
        {"kEND", shift('1', kEnd)},   {"kPRV", shift('9', kPgUp)},  {"kNXT", shift('3', kPgDn)},
        {"kIC", shift('0', kIns)},    {"kDC", shift('.', kDel)},    {"kf2", plain(kF2)},
        {"kf5", plain(kF5)},          {"kf10", plain(kF10)},        {"kf11", plain(0x8500)},
        {"kf12", plain(0x8600)},      {"kUP5", plain(kCtrlUp)},     {"kDN5", plain(kCtrlDown)},
        {"kLFT5", plain(kCtrlLeft)},  {"kRIT5", plain(kCtrlRight)},
    };
    return table;
}

}  // namespace console::testing_keys
