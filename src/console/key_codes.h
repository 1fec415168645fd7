#pragma once
// DOS key codes: a character's code, or scan code x 256 for a key without one.
#include <cstdint>

namespace console::keys {

constexpr uint16_t kBackspace = 8;
constexpr uint16_t kTab = 9;
constexpr uint16_t kEnter = 13;
constexpr uint16_t kCtrlN = 14;
constexpr uint16_t kCtrlP = 16;
constexpr uint16_t kEsc = 27;
constexpr uint16_t kSpace = 32;
constexpr uint16_t kF1 = 0x3B00;
constexpr uint16_t kF2 = 0x3C00;
constexpr uint16_t kF3 = 0x3D00;
constexpr uint16_t kF4 = 0x3E00;
constexpr uint16_t kF5 = 0x3F00;
constexpr uint16_t kF9 = 0x4300;
constexpr uint16_t kF10 = 0x4400;
constexpr uint16_t kShiftF9 = 0x5C00;
constexpr uint16_t kShiftF10 = 0x5D00;
constexpr uint16_t kShiftTab = 0x0F00;
constexpr uint16_t kHome = 0x4700;
constexpr uint16_t kUp = 0x4800;
constexpr uint16_t kPgUp = 0x4900;
constexpr uint16_t kLeft = 0x4B00;
constexpr uint16_t kRight = 0x4D00;
constexpr uint16_t kEnd = 0x4F00;
constexpr uint16_t kDown = 0x5000;
constexpr uint16_t kPgDn = 0x5100;
constexpr uint16_t kIns = 0x5200;
constexpr uint16_t kDel = 0x5300;
constexpr uint16_t kCtrlEnd = 0x7500;
constexpr uint16_t kCtrlHome = 0x7700;
constexpr uint16_t kCtrlLeft = 0x7300;
constexpr uint16_t kCtrlRight = 0x7400;
constexpr uint16_t kCtrlUp = 0x8D00;
constexpr uint16_t kCtrlDown = 0x9100;
// Alt with a key: the key's scan code, no character.
constexpr uint16_t kAltBackspace = 0x0E00;
constexpr uint16_t kAltE = 0x1200;
constexpr uint16_t kAltU = 0x1600;
// The editor's own code for one step of the duplicate sweep; no key gives it.
constexpr uint16_t kSweep = 0xA300;

constexpr bool isExtended(uint16_t code) { return code >= 256; }

}  // namespace console::keys
