#include "shell/error_report.h"

#include <string_view>
#include <vector>

#include "core/program_state.h"
#include "platform/dosfs/dos_error.h"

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
        // Each row is blanked before its part of the line is written: the
        // report lands on whatever the screen held there (a status line,
        // say), and none of that may run on after its text.
        for (std::size_t from = 0; from == 0 || from < line.size(); from += screenCols) {
            for (int col = 1; col <= screenCols; ++col) con.putCell(con.cursorRow(), col, ' ', con.currentAttr());
            con.print(std::string_view(line).substr(from, screenCols));
            con.lineEnd();
        }
    }
    // On standard error too: on a terminal, once it is given back, so that
    // the report outlives the screen.
    for (const auto& line : lines) s.io->sayOnStderr(line);
    try {
        s.keyboard().readKey();
    } catch (const KeyInputEnded&) {
        // No key left to read: the report has been given all the same.
    }
    return 1;
}
