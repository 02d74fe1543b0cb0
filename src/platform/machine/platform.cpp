#include "platform/machine/platform.h"

#include <ctime>
#include <iostream>
#include <random>

#include "platform/dosfs/disk_cache.h"
#include "platform/machine/interpreter.h"

Platform::Platform() {
    // Nothing the program read stays open while it waits for a key, for
    // however long: a removable drive can be taken away meanwhile. Nor is
    // anything taken on trust after the wait: the user may have changed the
    // tree meanwhile.
    keyboard.setLetGoBeforeWait([this] {
        endDiskStep();
        disk.cache().letGoOfHeldFolders();
        disk.cache().letGoOfDriveRoots();
    });
}

Platform::~Platform() { endDiskStep(); }

void Platform::endDiskStep() {
    // A disk put in the place of the one the step began on has no step.
    if (stepOf_ && stepOf_ == &disk.cache()) stepOf_->endStep();
    stepOf_ = nullptr;
}

std::string Platform::runCommandLine(const std::string& commandLine) {
    if (beforeCommand) beforeCommand();
    endDiskStep();
    disk.cache().beginStep();
    stepOf_ = &disk.cache();
    return ::runCommandLine(disk, commandLine);
}

void Platform::sayOnStderr(const std::string& line) {
    if (headless)
        std::cerr << line << '\n';
    else
        heldForStderr.push_back(line);
}

long hostSecondsOfDay() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_hour * 3600L + local.tm_min * 60L + local.tm_sec;
}

int hostRandomBetween(int low, int high) {
    static std::mt19937 engine{std::random_device{}()};
    return std::uniform_int_distribution<int>{low, high}(engine);
}
