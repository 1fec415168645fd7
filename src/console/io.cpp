#include "console/io.h"

namespace console {

void setUpTextMode(Io& io) {
    io.screen.fill(' ', kAttrGrey);
    io.console.locate(1, 1, true);
    io.console.setColour(2, 0);
}

// There is only one screen memory here, the colour adapter's; the probe is
// still written, as the screens are drawn over it afterwards.
uint16_t detectAdapter(Io& io) {
    io.console.setColour(2, 0);
    io.console.locate(1, 1);
    io.console.putChar(224);
    io.console.newLine();
    constexpr uint16_t kColourSegment = 0xB800;
    return kColourSegment;
}

void leaveToDos(Io& io) {
    io.console.setColour(7, 0);
    io.console.clear();
    io.present();
}

}  // namespace console
