/*
 * Notes a termination signal in a flag for ordinary code to poll, and swaps the handlers in and
 * out. HostSignalNotes restores them only if it installed them.
 */
#include "platform/terminal/host_signals.h"

namespace {

volatile std::sig_atomic_t notedSignal = 0;
constexpr int handledSignals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction previous[3]{};
bool installed = false;

extern "C" void noteSignal(int signal) {
    // The first signal stays noted, even after the handlers are restored.
    if (notedSignal == 0) notedSignal = signal;
}

}  // namespace

void installHostSignalHandlers() {
    // A second install would save noteSignal as the previous handler and lose the real one.
    if (installed) return;
    struct sigaction action{};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a blocking read returns early
    for (int i = 0; i < 3; ++i) sigaction(handledSignals[i], &action, &previous[i]);
    installed = true;
}

void restoreHostSignalHandlers() {
    if (!installed) return;
    for (int i = 0; i < 3; ++i) sigaction(handledSignals[i], &previous[i], nullptr);
    installed = false;
}

int pendingHostSignal() { return notedSignal; }

HostSignalNotes::HostSignalNotes() : installedHere_(!installed) {
    if (installedHere_) installHostSignalHandlers();
}

HostSignalNotes::~HostSignalNotes() {
    if (installedHere_) restoreHostSignalHandlers();
}
