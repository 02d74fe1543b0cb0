#include "platform/machine/platform.h"

#include <ctime>
#include <iostream>
#include <random>

#include "platform/dosfs/confined_opens.h"
#include "platform/dosfs/dos_folder_tables.h"
#include "platform/machine/interpreter.h"

Platform::Platform() {
    // Nothing the program read stays open while it waits for a key, for
    // however long: a removable drive can be taken away meanwhile.
    keyboard.setLetGoBeforeWait([] {
        letGoOfHeldFolders();
        letGoOfDriveRoots();
    });
}

std::string Platform::runCommandLine(const std::string& commandLine) {
    if (beforeCommand) beforeCommand();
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
