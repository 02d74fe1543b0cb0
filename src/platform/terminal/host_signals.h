#pragma once
// SIGINT, SIGTERM and SIGHUP while the terminal view is up. The handlers only
// note the signal; the key wait, which polls with a timeout, sees the note and
// ends the program through the normal way out, so that the terminal is
// restored by the same code as on every other end.
#include <csignal>

// Installs the noting handlers (in place of the defaults that would end the
// process with the terminal left in raw mode).
void installHostSignalHandlers();
// Puts back the handlers that were there before.
void restoreHostSignalHandlers();
// The signal noted, or 0.
int pendingHostSignal();
// The exit status for a noted signal: 128 + its number (130 for SIGINT).
inline int exitStatusForSignal(int signal) { return 128 + signal; }

// Notes the signals for as long as it lives where no handler does yet (a run
// without the terminal view), so that long work between key waits, such as
// the tree walk, can see a SIGTERM and end through the normal way out.
class HostSignalNotes {
public:
    HostSignalNotes();
    ~HostSignalNotes();
    HostSignalNotes(const HostSignalNotes&) = delete;
    HostSignalNotes& operator=(const HostSignalNotes&) = delete;

private:
    bool installedHere_ = false;
};
