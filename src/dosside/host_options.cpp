/*
 * Handles the two command lines that need the DOS set-up but do not start the DOS program, and
 * returns an exit status for them. Each handler sends the set-up's messages to standard error,
 * builds a DosDisk over the drives and writes its result to standard output. An empty return lets
 * the caller go on with the line as a DOS run.
 */
#include "dosside/host_options.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "dosside/dos_tvx.h"
#include "platform/dosfs/dos_disk.h"
#include "platform/dosfs/dos_error.h"

namespace {

constexpr std::string_view installOption = "--install-dos-tvx";
constexpr std::string_view autoexecOption = "--dosbox-autoexec";

// Standard error keeps these lines out of the autoexec text when standard output is redirected.
void tellWhereTheDosCameFrom(const HostSetup& setup) {
    for (const std::string& line : setup.messages) std::fprintf(stderr, "%s\n", line.c_str());
}

int installDosTvxInto(const HostSetup& setup, const std::string& dosFolder) {
    tellWhereTheDosCameFrom(setup);
    DosDisk disk(setup.drives);
    try {
        for (const std::string& done : installDosTvxHome(disk, dosFolder, setup.dosPath))
            std::printf("tvx: %s\n", done.c_str());
        return 0;
    } catch (const DosError& e) {
        std::fprintf(stderr, "tvx: %s: %s\n", e.message.c_str(), dosTvxPath(dosFolder).c_str());
        return 1;
    }
}

int printDosboxAutoexec(const HostSetup& setup) {
    tellWhereTheDosCameFrom(setup);
    DosDisk disk(setup.drives);
    const std::optional<UserDosbox> user = userDosboxOf(setup);
    std::fputs(dosboxAutoexec(disk, setup.dosPath, setup.shell, user ? &*user : nullptr).c_str(), stdout);
    return 0;
}

}  // namespace

std::optional<int> runHostOption(int argc, char** argv, const HostSetup& setup) {
    if (argc < 2) return std::nullopt;
    const std::string_view option = argv[1];
    if (option == installOption) {
        if (argc != 3 || !*argv[2]) {
            std::fprintf(stderr, "tvx: %s takes one DOS folder, for example C:\\UTIL\n", installOption.data());
            return 2;
        }
        return installDosTvxInto(setup, argv[2]);
    }
    // With further words the result is empty, and main's check of the DOS command line refuses
    // them.
    if (option == autoexecOption && argc == 2) return printDosboxAutoexec(setup);
    return std::nullopt;
}
