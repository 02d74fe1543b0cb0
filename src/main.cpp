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

#include "dosside/dosbox_autoexec.h"
#include "dosside/host_options.h"
#include "dosside/host_setup.h"
#include "platform/dosfs/dos_error.h"
#include "platform/dosfs/dos_name_setting.h"
#include "platform/terminal/host_signals.h"
#include "platform/terminal/keyboard.h"
#include "platform/machine/platform.h"
#include "platform/machine/screen_dump.h"
#include "platform/terminal/stdin_keys.h"
#include "platform/terminal/terminal_keys.h"
#include "platform/terminal/terminal_view.h"
#include "shell/run_summary.h"
#include "shell/startup.h"
#include "version.h"
#include "undo/menu_list.h"
#include "undo/undo_command.h"
#include "viewer/view_command.h"

namespace {

constexpr const char* usageLine = "Usage: tvx [--yes] [DOS command text]  (tvx --help tells more)\n";

constexpr const char* helpText =
    "Usage: tvx [--yes] [DOS command text]\n"
    "       tvx --view [--color] [FILE | FOLDER]\n"
    "       tvx --list [FOLDER] | --undo [FOLDER]\n"
    "       tvx --help | -h | --version\n"
    "       tvx --install-dos-tvx DOSFOLDER | --dosbox-autoexec\n"
    "       tvx --dosbox-conf FILE [any of the above]\n"
    "\n"
    "Makes DOS menus (Z-Z.BAT and Z-Z.ANS) for the current directory and its\n"
    "sub-directories, on a console of 80 x 25 (a terminal of 24 rows shows the\n"
    "24 that matter). Any other command line is the DOS command text that the\n"
    "generated batch files pass (\"TVX 9\", ...).\n"
    "\n"
    "Options:\n"
    "  --yes                        answer Y to the pass's \"Proceed (Y/n)\"\n"
    "                               question: tvx --yes 3 A N makes the menus\n"
    "                               of the whole tree without a key\n"
    "  --view [FILE | FOLDER]       show a menu screen file (Z-Z.ANS, or the one\n"
    "                               in FOLDER; default: the working directory's)\n"
    "                               as DOS shows it, until a key is pressed; to a\n"
    "                               pipe or file it is written as UTF-8 text\n"
    "  --color                      with --view: colour sequences in that text\n"
    "  --list [FOLDER]              list every menu in FOLDER (default: the\n"
    "                               working directory) and below: its keys, what\n"
    "                               each runs, and whether the folder changed since\n"
    "  --undo [FOLDER]              take FOLDER and every folder below it back to\n"
    "                               what they held before tvx: menus removed,\n"
    "                               hooked and replaced files given their bytes\n"
    "                               back from the undo record Z-Z.UND\n"
    "  --install-dos-tvx DOSFOLDER  write the DOS-side TVX.EXE, Z-KEY.COM and\n"
    "                               MORE.COM into that folder\n"
    "  --dosbox-autoexec            print DOSBox [autoexec] lines for these drives\n"
    "  --dosbox-conf FILE           take drives, PATH and shell from this DOSBox\n"
    "                               configuration\n"
    "  --help, -h, --version        print this text or the version, and exit\n"
    "\n"
    "Environment:\n"
    "  TVX_DRIVE_A ... TVX_DRIVE_Z  host folder that is the root of that drive;\n"
    "                               when none is set, the mounts of the user's\n"
    "                               DOSBox configuration, else drive C is the\n"
    "                               working directory\n"
    "  TVX_DOSBOX_CONF              the DOSBox configuration, as --dosbox-conf\n"
    "  TVX_PATH                     the DOS PATH, in DOS form (C:\\DOS;C:\\UTIL)\n"
    "  TVX_DOS_SHELL                dosbox: menus for DOSBox's own shell (no FOR);\n"
    "                               command: for a DOS COMMAND.COM; unset: dosbox\n"
    "                               with drives from a DOSBox configuration\n"
    "  TVX_DOS_NAMES                dosbox-x: DOSBox-X's short names; dosbox or\n"
    "                               unset: DOSBox 0.74's\n"
    "  TVX_DOS_LFN                  true: DOSBox-X runs with [dos] lfn=true\n"
    "  TVX_SCREEN                   file to which a screen frame is appended at\n"
    "                               every wait for a key and at the end\n"
    "\n"
    "Without a terminal on standard input and output, keys are the bytes of\n"
    "standard input and the screen is kept in memory only.\n"
    "\n"
    "Exit status: 0 normal end, 1 run-time error, 2 unusable host environment\n"
    "(or Esc or q behind the notice of a terminal smaller than 80 x 24),\n"
    "3 key input ended, 130 Ctrl-C.\n"
    "See tvx(1) and TVX.DOC for more.\n";

std::string commandTailOf(int argc, char** argv, int first = 1) {
    std::string tail;
    for (int i = first; i < argc; ++i) {
        if (i > first) tail += ' ';
        tail += argv[i];
    }
    return tail;
}

// A DOS run's command line: --yes first, then the DOS command text. A word
// that starts with "--" in front of the text is an option tvx does not
// have (or one out of its place): the reason, for a usage error.
struct DosRunLine {
    RunOptions options;
    std::string tail;
    std::string whyNot;
};

DosRunLine dosRunLineOf(int argc, char** argv) {
    DosRunLine line;
    int first = 1;
    if (argc > first && std::string(argv[first]) == "--yes") {
        line.options.answerYes = true;
        ++first;
    }
    if (argc > first && std::string(argv[first]).starts_with("--")) {
        const std::string word = argv[first];
        const bool known = word == "--yes" || word == "--help" || word == "--version" || word == "--view" ||
                           word == "--install-dos-tvx" || word == "--dosbox-autoexec";
        line.whyNot = known ? word + " does not go with other words here" : "unknown option " + word;
    }
    line.tail = commandTailOf(argc, argv, first);
    return line;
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
Outcome runToTheEnd(Platform& io, const DosRunLine& line, ScreenDump* dump) {
    Outcome outcome;
    try {
        outcome.status = runProgram(io, line.tail, line.options);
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
    std::string notices;
    for (const std::string& notice : io.notices) notices += (notices.empty() ? "" : "\n") + notice;
    if (!notices.empty()) outcome.message = notices + (outcome.message.empty() ? "" : "\n") + outcome.message;
    return outcome;
}

// Takes "--dosbox-conf FILE" (or "--dosbox-conf=FILE") off the front of the
// command line, so that the rest reads as without it.
bool takeDosboxConfOption(int& argc, char** argv, std::string& file, std::string& whyNot) {
    if (argc < 2) return true;
    const std::string first = argv[1];
    int taken = 0;
    if (first == "--dosbox-conf") {
        if (argc < 3 || !*argv[2]) {
            whyNot = "--dosbox-conf takes a file, for example ~/.dosbox/dosbox-0.74-3.conf";
            return false;
        }
        file = argv[2];
        taken = 2;
    } else if (first.rfind("--dosbox-conf=", 0) == 0) {
        file = first.substr(14);
        taken = 1;
    }
    for (int i = 1; i + taken <= argc; ++i) argv[i] = argv[i + taken];
    argc -= taken;
    return true;
}

void tellWhereTheDosCameFrom(const HostSetup& setup) {
    for (const std::string& line : setup.messages) std::fprintf(stderr, "%s\n", line.c_str());
}

// Written once the terminal is given back, on every way out: what the run
// left on the disk, then how it ended.
int finish(const Outcome& outcome, const DosDisk& disk) {
    std::fputs(runSummary(disk.filesWritten()).c_str(), stderr);
    if (!outcome.message.empty()) std::fprintf(stderr, "%s\n", outcome.message.c_str());
    return outcome.status;
}

// Whose short names the menus use: TVX_DOS_NAMES, else DOSBox-X's when the
// configuration read is DOSBox-X's, else DOSBox 0.74's.
std::string namesSetting(const HostSetup& setup) {
    const std::string given = environmentValue("TVX_DOS_NAMES");
    if (!given.empty() || !setup.conf) return given;
    return setup.conf->dosboxX ? "dosbox-x" : "";
}

// TVX_DOS_LFN, else a DOSBox-X configuration's [dos] lfn. Its "auto" gives
// long names only to a DOS of version 7, and DOSBox-X reports 5 unless told
// otherwise: taken as off.
std::string lfnSetting(const HostSetup& setup) {
    const std::string given = environmentValue("TVX_DOS_LFN");
    if (!given.empty() || !setup.conf || !setup.conf->dosboxX) return given;
    return setup.conf->lfn == LfnSetting::on ? "true" : "";
}

// Menus made for a user's own DOSBox configuration whose PATH misses the
// key reader would end at once in DOSBox: said once they are written.
void tellWhereTheKeyReaderIs(const HostSetup& setup, DosDisk& disk) {
    if (disk.filesWritten().empty()) return;
    if (const std::optional<UserDosbox> user = userDosboxOf(setup)) {
        const std::string note = keyReaderPathNote(disk, setup.dosPath, *user);
        if (!note.empty()) std::fprintf(stderr, "%s\n", note.c_str());
    }
}

void sayImplicitDriveC(const std::string& folder) {
    std::fprintf(stderr, "tvx: drive C was %s, the folder tvx started in; set TVX_DRIVE_C to choose another\n",
                 folder.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    std::string whyNot;
    std::string dosboxConf;
    if (!takeDosboxConfOption(argc, argv, dosboxConf, whyNot)) {
        std::fprintf(stderr, "tvx: %s\n", whyNot.c_str());
        return 2;
    }
    const std::string tail = commandTailOf(argc, argv);
    if (argc == 2 && (tail == "--help" || tail == "-h")) {
        std::fputs(helpText, stdout);
        return 0;
    }
    if (argc == 2 && tail == "--version") {
        std::printf("tvx %s\n", kalvorinVersion);
        return 0;
    }
    if (argc >= 2 && std::string(argv[1]) == "--view")
        return runViewCommand(std::vector<std::string>(argv + 2, argv + argc));
    // --undo and --list see the tree on the drives, and with the names, that
    // made its menus: the set-up is found from the folder they are given.
    const DrivesFinder findDrives = [&dosboxConf](std::string& why) -> std::optional<DosDrives> {
        std::optional<HostSetup> found = hostSetupFromEnvironment(dosboxConf, why);
        if (!found) return std::nullopt;
        const std::optional<DosNameRules> names = dosNameRulesFrom(namesSetting(*found), lfnSetting(*found), why);
        if (!names) return std::nullopt;
        setDosNameRules(*names);
        tellWhereTheDosCameFrom(*found);
        return std::move(found->drives);
    };
    if (argc >= 2 && std::string(argv[1]) == "--undo")
        return runUndoCommand(std::vector<std::string>(argv + 2, argv + argc), findDrives);
    if (argc >= 2 && std::string(argv[1]) == "--list")
        return runListCommand(std::vector<std::string>(argv + 2, argv + argc), findDrives);

    std::optional<HostSetup> setup = hostSetupFromEnvironment(dosboxConf, whyNot);
    if (!setup) {
        std::fprintf(stderr, "tvx: %s\n", whyNot.c_str());
        return 2;
    }
    const std::optional<DosNameRules> dosNames = dosNameRulesFrom(namesSetting(*setup), lfnSetting(*setup), whyNot);
    if (!dosNames) {
        std::fprintf(stderr, "tvx: %s\n", whyNot.c_str());
        return 2;
    }
    setDosNameRules(*dosNames);
    if (const std::optional<int> status = runHostOption(argc, argv, *setup)) return *status;

    // Every option is dispatched above: what is left is a DOS run.
    const DosRunLine runLine = dosRunLineOf(argc, argv);
    if (!runLine.whyNot.empty()) {
        std::fprintf(stderr, "tvx: %s\n%s", runLine.whyNot.c_str(), usageLine);
        return 2;
    }

    // Without any drive asked for the starting folder silently became drive
    // C, with its own TVX.CNF; a terminal user is told so once the terminal
    // is theirs again, a script at once.
    const std::string implicitDriveC = setup->implicitDriveC && !setup->conf ? setup->drives.roots['C' - 'A'] : "";

    Platform io;
    io.disk = DosDisk(std::move(setup->drives));
    io.dosPath = setup->dosPath;
    io.dosShell = setup->shell.shell;
    io.secondsOfDay = hostSecondsOfDay;
    io.randomBetween = hostRandomBetween;
    io.headless = !::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO);

    std::unique_ptr<ScreenDump> dump;
    if (const std::string path = environmentValue("TVX_SCREEN"); !path.empty())
        dump = std::make_unique<ScreenDump>(path);

    if (io.headless) {
        tellWhereTheDosCameFrom(*setup);
        if (!implicitDriveC.empty()) sayImplicitDriveC(implicitDriveC);
        io.keyboard.setSource(std::make_unique<StdinKeys>(std::make_unique<FdBytes>(STDIN_FILENO)));
        io.keyboard.setBeforeWait([&] {
            if (dump) dump->writeFrame(io.console);
        });
        // SIGTERM, SIGINT and SIGHUP are noted for the whole run and end it
        // at the next look at the keys, as Ctrl-C does, so that a pass or a
        // walk ends with its files tidied.
        HostSignalNotes signalNotes;
        const int status = finish(runToTheEnd(io, runLine, dump.get()), io.disk);
        tellWhereTheKeyReaderIs(*setup, io.disk);
        return status;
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
    const Outcome outcome = runToTheEnd(io, runLine, dump.get());
    view.show(io.console);  // the last screen; no wait for room now
    view.close();
    for (const std::string& line : io.heldForStderr) std::fprintf(stderr, "%s\n", line.c_str());
    tellWhereTheDosCameFrom(*setup);
    const int status = finish(outcome, io.disk);
    tellWhereTheKeyReaderIs(*setup, io.disk);
    if (!implicitDriveC.empty()) sayImplicitDriveC(implicitDriveC);
    if (keys.quitWhileTooSmall())
        std::fprintf(stderr, "tvx: quit: the terminal was smaller than 80 x %d\n", fewestTerminalRows);
    return status;
}
