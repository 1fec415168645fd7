/*
 * Wraps the installer's screen as a line printer; the Io must outlive it.
 */
#include "installer/command_output.h"

namespace installer {

platform::BuiltinCommandRunner::Printer screenPrinter(console::Io& io) {
    return [&io](std::string_view line) {
        io.console.printLine(line);
        io.present();
    };
}

}  // namespace installer
