#pragma once
// Everything a program needs of the machine: the screen, the keyboard, the
// console over them, and the backend that shows the screen.
#include "console/console.h"
#include "console/display.h"
#include "console/key_source.h"
#include "console/keyboard.h"
#include "console/text_screen.h"

namespace console {

struct Io {
    Io(Display& displayBackend, KeySource& keySource, StandardOutput& standardOutput)
        : display(displayBackend),
          keyboard(keySource),
          console(screen, displayBackend, keyboard, standardOutput) {
        keyboard.setBeforeWait([this] { present(); });
    }
    Io(const Io&) = delete;
    Io& operator=(const Io&) = delete;

    void present() { display.present(screen, console.cursorView()); }

    Display& display;
    TextScreen screen;
    Keyboard keyboard;
    Console console;
};

// Screen set-up at start: every cell a grey blank, colour 2 on 0.
void setUpTextMode(Io& io);
// The adapter probe's character at the top left; the screens drawn after it
// cover it, but the console's colour and cursor are left as it leaves them.
void writeAdapterProbe(Io& io);
// Colour 7 on 0 and a cleared screen, as DOS expects it back.
void leaveToDos(Io& io);

}  // namespace console
