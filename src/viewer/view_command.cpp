/*
 * Runs the viewer from command words to exit status. The request is parsed, its file found and
 * typed onto a Console, and that Console is then either drawn until a key comes or written out as
 * text. Each failing step fills whyNot, which failWith prints.
 */
#include "viewer/view_command.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/dosfs/dos_error.h"
#include "platform/terminal/keyboard.h"
#include "platform/machine/screen_dump.h"
#include "platform/terminal/terminal_keys.h"
#include "platform/terminal/terminal_view.h"
#include "viewer/screen_file.h"
#include "viewer/view_request.h"

namespace {

// Draws the console until one key is pressed; a screen dump gets its frame
// at the wait.
int showUntilKey(Console& console, ScreenDump* dump, std::string& whyNot) {
    TerminalView view;
    if (!view.open(whyNot)) return 2;
    Keyboard keyboard;
    attachTerminal(keyboard, view, console, [&] {
        if (dump) dump->writeFrame(console);
    });
    int status = 0;
    try {
        // Which key it was does not matter. A ProgramEnd is caught here so that the view is closed
        // before its status is returned; keys running out counts as a normal end.
        keyboard.readKey();
    } catch (const ProgramEnd& end) {
        status = end.status;
    } catch (const KeyInputEnded&) {
    }
    view.close();
    return status;
}

int failWith(int status, const std::string& message) {
    std::fprintf(stderr, "tvx: %s\n", message.c_str());
    return status;
}

}  // namespace

int runViewCommand(const std::vector<std::string>& words) {
    std::string whyNot;
    const std::optional<ViewRequest> request = parseViewRequest(words, whyNot);
    if (!request) return failWith(2, whyNot + " (see tvx --help)");
    const std::string path = screenFileOf(*request, whyNot);
    if (path.empty()) return failWith(1, whyNot);
    Console console;
    if (!loadScreenFile(path, console, whyNot)) return failWith(1, whyNot);

    if (::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO)) {
        std::unique_ptr<ScreenDump> dump;
        // An empty TVX_SCREEN counts as unset.
        if (const char* dumpPath = std::getenv("TVX_SCREEN"); dumpPath && *dumpPath)
            dump = std::make_unique<ScreenDump>(dumpPath);
        const int status = showUntilKey(console, dump.get(), whyNot);
        return status == 2 ? failWith(2, whyNot) : status;
    }
    // A terminal on standard output alone (keys from a pipe) gets the colours
    // too: it shows them.
    const bool colour = request->colour || ::isatty(STDOUT_FILENO);
    const std::string text = screenAsUtf8(console, colour);
    std::fwrite(text.data(), 1, text.size(), stdout);
    // Output may sit in the buffer until the flush, so a full disk can first show here, and the
    // exit status must tell of it.
    return std::fflush(stdout) == 0 ? 0 : failWith(1, "cannot write the screen to standard output");
}
