#pragma once
// Everything the logic reaches outside itself: the console, the keyboard,
// DOS files and the command interpreter, the DOS PATH, the clock and random
// numbers. Tests build one with a scratch folder as drive C and typed-ahead
// keys; the program builds one from the host environment.
#include <functional>
#include <string>
#include <vector>

#include "platform/terminal/console.h"
#include "platform/dosfs/dos_disk.h"
#include "platform/terminal/keyboard.h"

// The command interpreter the menus are written for (TVX_DOS_SHELL). A DOS
// COMMAND.COM runs the FOR form of the dispatch, fastest on real machines;
// DOSBox's own shell has no FOR and gets one IF ERRORLEVEL line a number.
enum class DosShell { command, dosbox };

struct Platform {
    // Sets the keyboard to end the disk step and let go of held folders and
    // drive roots at every key wait.
    Platform();
    ~Platform();
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    Console console;
    Keyboard keyboard;
    DosDisk disk;
    std::string dosPath;  // the DOS PATH variable (TVX_PATH); "" when unset
    DosShell dosShell = DosShell::command;
    // No terminal view: keys from standard input, the screen in memory only.
    bool headless = true;

    // Time of day in whole seconds; replaceable in tests.
    std::function<long()> secondsOfDay;
    // A random whole number from low to high inclusive; replaceable in tests.
    std::function<int(int low, int high)> randomBetween;

    // Called right before each command line is run; the terminal view uses it
    // to show what was drawn since the last key wait (the walk's lines, a
    // pass's progress), which no key wait would bring up in time.
    std::function<void()> beforeCommand;

    // Lines for standard error once the program ends and the terminal is
    // given back (what a menu could not show).
    std::vector<std::string> notices;

    // Runs one command line through the command interpreter and waits for it;
    // the text it wrote (into its redirection file, when it has one). Each
    // command line begins a disk step, which lasts until the next command
    // line or the next key wait, whichever comes first: the program's work
    // on what one command shows is done in one step, and a change made from
    // outside shows from the next one on.
    std::string runCommandLine(const std::string& commandLine);
    // Sounds the bell (counted by the console).
    void beep() { console.beep(); }

    // A line for standard error, such as a line of the run-time error
    // report. Headless it is written at once; under the terminal view it is
    // kept in heldForStderr, for the host to write once the terminal is
    // given back, where it stays after the screen has gone.
    void sayOnStderr(const std::string& line);
    std::vector<std::string> heldForStderr;

private:
    void endDiskStep();
    DiskCache* stepOf_ = nullptr;  // the cache whose step the last command line began
};

// Default clock and random source from the host.
long hostSecondsOfDay();
int hostRandomBetween(int low, int high);
