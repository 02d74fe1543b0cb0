#include "shell/error_report.h"

#include <iostream>
#include <vector>

#include "core/program_state.h"
#include "platform/dos_error.h"

namespace {

std::string whereText(const DosError& error) {
    std::string where = error.operation;
    if (!error.path.empty()) where += (where.empty() ? "" : " ") + error.path;
    return where.empty() ? std::string{} : "while trying to " + where;
}

// The scratch listing of DOS command output (TVX.TMP, in the current
// directory and, during the tree walk, in the root) that the failing step
// may have left: every run empties and deletes it, so none may outlive one.
void removeScratchListings(ProgramState& s) {
    for (const char* path : {"TVX.TMP", "\\TVX.TMP"}) {
        try {
            s.disk().deleteIfPresent(path);
        } catch (const DosError&) {
            // A listing that cannot be deleted stays; the report matters more.
        }
    }
}

}  // namespace

int showErrorReport(ProgramState& s, const DosError& error) {
    removeScratchListings(s);
    std::vector<std::string> lines{error.message};
    if (std::string where = whereText(error); !where.empty()) lines.push_back(where);
    lines.push_back("Hit any key to return to system");

    Console& con = s.console();
    // Whatever colour the failing screen left (blue on blue, say), the report
    // must be readable: the DOS default colours.
    con.setColour(7, 0);
    if (con.cursorCol() > 1) con.lineEnd();
    for (const auto& line : lines) {
        con.print(line);
        con.lineEnd();
    }
    if (s.io->headless)
        for (const auto& line : lines) std::cerr << line << '\n';
    try {
        s.keyboard().readKey();
    } catch (const KeyInputEnded&) {
        // No key left to read: the report has been given all the same.
    }
    return 1;
}
