// The host entry point: maps the DOS drives, builds the platform (terminal
// view and keys, or headless standard input), runs the program over it and
// turns the way it ended into the exit status.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dosside/host_options.h"
#include "platform/dos_error.h"
#include "platform/host_signals.h"
#include "platform/keyboard.h"
#include "platform/platform.h"
#include "platform/screen_dump.h"
#include "platform/stdin_keys.h"
#include "platform/terminal_keys.h"
#include "platform/terminal_view.h"
#include "shell/startup.h"
#include "version.h"
#include "viewer/view_command.h"

namespace {

constexpr const char* helpText =
    "Usage: tvx [DOS command text]\n"
    "       tvx --view [--color] [FILE | FOLDER]\n"
    "       tvx --help | --version\n"
    "       tvx --install-dos-tvx DOSFOLDER | --dosbox-autoexec\n"
    "\n"
    "Makes DOS menus (Z-Z.BAT and Z-Z.ANS) for the current directory and its\n"
    "sub-directories, on a console of 80 x 25. Any other command line is the\n"
    "DOS command text that the generated batch files pass (\"TVX 9\", ...).\n"
    "\n"
    "Options:\n"
    "  --view [FILE | FOLDER]       show a menu screen file (Z-Z.ANS, or the one\n"
    "                               in FOLDER; default: the working directory's)\n"
    "                               as DOS shows it, until a key is pressed; to a\n"
    "                               pipe or file it is written as UTF-8 text\n"
    "  --color                      with --view: colour sequences in that text\n"
    "  --install-dos-tvx DOSFOLDER  write the DOS-side TVX.EXE into that folder\n"
    "  --dosbox-autoexec            print DOSBox [autoexec] lines for these drives\n"
    "  --help, --version            print this text or the version, and exit\n"
    "\n"
    "Environment:\n"
    "  TVX_DRIVE_A ... TVX_DRIVE_Z  host folder that is the root of that drive;\n"
    "                               when none is set, drive C is the working\n"
    "                               directory\n"
    "  TVX_PATH                     the DOS PATH, in DOS form (C:\\DOS;C:\\UTIL)\n"
    "  TVX_DOS_SHELL                dosbox: menus for DOSBox's own shell (no FOR);\n"
    "                               command or unset: for a DOS COMMAND.COM\n"
    "  TVX_SCREEN                   file to which a screen frame is appended at\n"
    "                               every wait for a key and at the end\n"
    "\n"
    "Without a terminal on standard input and output, keys are the bytes of\n"
    "standard input and the screen is kept in memory only.\n"
    "\n"
    "Exit status: 0 normal end, 1 run-time error, 2 unusable host environment,\n"
    "3 key input ended, 130 Ctrl-C.\n"
    "See tvx(1) and TVX.DOC for more.\n";

std::string commandTailOf(int argc, char** argv) {
    std::string tail;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) tail += ' ';
        tail += argv[i];
    }
    return tail;
}

std::string environmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

struct Outcome {
    int status = 0;
    std::string message;  // for stderr, once the terminal is given back; "" for none
};

// Runs the program and turns every way out of it into an exit status. The
// final screen dump frame is written on each of them.
Outcome runToTheEnd(Platform& io, const std::string& tail, ScreenDump* dump) {
    Outcome outcome;
    try {
        outcome.status = runProgram(io, tail);
    } catch (const ProgramEnd& end) {
        outcome.status = end.status;
    } catch (const KeyInputEnded&) {
        // runProgram reports an end of input itself; this is the net for
        // one that escapes it, so the message is still written once.
        outcome = {3, "tvx: key input ended"};
    } catch (const std::exception& e) {
        outcome = {1, std::string("tvx: ") + e.what()};
    }
    if (dump) dump->writeFrame(io.console);
    return outcome;
}

// True when any of TVX_DRIVE_A ... TVX_DRIVE_Z names a folder.
bool anyDriveVariableSet() {
    for (char letter = 'A'; letter <= 'Z'; ++letter)
        if (!environmentValue((std::string("TVX_DRIVE_") + letter).c_str()).empty()) return true;
    return false;
}

int finish(const Outcome& outcome) {
    if (!outcome.message.empty()) std::fprintf(stderr, "%s\n", outcome.message.c_str());
    return outcome.status;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string tail = commandTailOf(argc, argv);
    if (argc == 2 && tail == "--help") {
        std::fputs(helpText, stdout);
        return 0;
    }
    if (argc == 2 && tail == "--version") {
        std::printf("tvx %s\n", kalvorinVersion);
        return 0;
    }
    if (argc >= 2 && std::string(argv[1]) == "--view")
        return runViewCommand(std::vector<std::string>(argv + 2, argv + argc));

    std::string whyNot;
    const std::optional<DosShellSetting> dosShell = dosShellFromEnvironment(whyNot);
    if (!dosShell) {
        std::fprintf(stderr, "tvx: %s\n", whyNot.c_str());
        return 2;
    }
    if (const std::optional<int> status = runHostOption(argc, argv, *dosShell)) return *status;

    std::optional<DosDrives> drives = drivesFromEnvironment(whyNot);
    if (!drives) {
        std::fprintf(stderr, "tvx: %s\n", whyNot.c_str());
        return 2;
    }

    // Without any drive variable the starting folder silently became drive C,
    // with its own TVX.CNF; a terminal user is told so once the terminal is
    // theirs again.
    const std::string implicitDriveC = anyDriveVariableSet() ? "" : drives->roots['C' - 'A'];

    Platform io;
    io.disk = DosDisk(std::move(*drives));
    io.dosPath = environmentValue("TVX_PATH");
    io.dosShell = dosShell->shell;
    io.secondsOfDay = hostSecondsOfDay;
    io.randomBetween = hostRandomBetween;
    io.headless = !::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO);

    std::unique_ptr<ScreenDump> dump;
    if (const std::string path = environmentValue("TVX_SCREEN"); !path.empty())
        dump = std::make_unique<ScreenDump>(path);

    if (io.headless) {
        io.keyboard.setSource(std::make_unique<StdinKeys>(std::make_unique<FdBytes>(STDIN_FILENO)));
        io.keyboard.setBeforeWait([&] {
            if (dump) dump->writeFrame(io.console);
        });
        // SIGTERM, SIGINT and SIGHUP are noted for the whole run and end it
        // at the next look at the keys, as Ctrl-C does, so that a pass or a
        // walk ends with its files tidied.
        HostSignalNotes signalNotes;
        return finish(runToTheEnd(io, tail, dump.get()));
    }

    // The view's destructor gives the terminal back on every way out of
    // here, an exception included; the normal ways close it explicitly.
    TerminalView view;
    std::string whyNoTerminal;
    if (!view.open(whyNoTerminal)) {
        std::fprintf(stderr, "tvx: %s\n", whyNoTerminal.c_str());
        return 2;
    }
    TerminalKeys& keys = attachTerminal(io.keyboard, view, io.console, [&] {
        if (dump) dump->writeFrame(io.console);
    });
    // Between key waits a walk or a pass draws for a long time; the view
    // catches up before each command line. A terminal grown too small holds
    // the work there, behind its notice, until it is large enough again.
    io.beforeCommand = [&] {
        if (view.paintDue()) showWhenRoom(view, keys, io.console);
    };
    const Outcome outcome = runToTheEnd(io, tail, dump.get());
    view.show(io.console);  // the last screen; no wait for room now
    view.close();
    const int status = finish(outcome);
    if (!implicitDriveC.empty())
        std::fprintf(stderr, "tvx: drive C was %s, the folder tvx started in; set TVX_DRIVE_C to choose another\n",
                     implicitDriveC.c_str());
    return status;
}
