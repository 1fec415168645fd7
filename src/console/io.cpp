#include "console/io.h"

namespace console {

void setUpTextMode(Io& io) {
    io.screen.fill(' ', kAttrGrey);
    io.console.locate(1, 1, true);
    io.console.setColour(2, 0);
}

// There is only one screen memory here, the colour adapter's, so nothing is
// learnt from the probe; it is still written, for what it leaves behind.
void writeAdapterProbe(Io& io) {
    io.console.setColour(2, 0);
    io.console.locate(1, 1);
    io.console.putChar(224);
    io.console.newLine();
}

void leaveToDos(Io& io) {
    io.console.setColour(7, 0);
    io.console.clear();
    io.present();
}

}  // namespace console
