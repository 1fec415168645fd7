#pragma once
// The GRIDFILL banner in block letters that heads the title screens of the
// editor and the installer.
#include "console/text_screen.h"

namespace console {

// GRIDFILL in block letters: 7 rows of 80 characters, full blocks and blanks.
const char* bannerCharacters();  // 560 bytes
// Copies the banner into rows 1 to 7 with attribute 0x09; the cursor stays.
void drawBanner(TextScreen& screen);

}  // namespace console
