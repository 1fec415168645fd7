#pragma once
// A display backend shows the TextScreen; it never owns screen content.
#include "console/text_screen.h"

namespace console {

struct CursorView {
    int row = 1;
    int column = 1;
    bool visible = true;
};

class Display {
public:
    virtual ~Display() = default;
    // Brings what the user sees up to date with the screen and the cursor.
    virtual void present(const TextScreen& screen, const CursorView& cursor) = 0;
    virtual void bell() = 0;
};

}  // namespace console
