/*
 * Works out the drives, the PATH and the shell from environment variables and an optional DOSBox
 * configuration, where a variable wins over what the file says. hostSetupFromEnvironment goes in a
 * fixed order: shell variable, file, drives, PATH, and last the shell judged from the file,
 * because that looks for COMMAND.COM on the finished drives. A step that fails returns empty with
 * its reason in whyNot. Messages are only collected here; the caller prints them.
 */
#include "dosside/host_setup.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>

#include "dosside/dosbox_conf_files.h"
#include "platform/dosfs/dos_disk.h"
#include "platform/dosfs/dos_error.h"

namespace {

std::string variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

bool anyDriveVariable(const std::array<DriveFolder, 26>& variables) {
    for (const DriveFolder& drive : variables)
        if (!drive.folder.empty()) return true;
    return false;
}

// The file's bytes; empty, with the reason, when it cannot be read.
std::optional<std::string> fileText(const std::string& path, std::string& whyNot) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    if (in) text << in.rdbuf();
    // An empty file sets the fail bit on text, not on in, so it counts as read and yields an empty
    // string.
    if (!in || in.bad()) {
        whyNot = "the DOSBox configuration " + path + " cannot be read";
        return std::nullopt;
    }
    return text.str();
}

std::string baseName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Whether the autoexec leaves the user in a COMMAND.COM other than DOSBox's
// own shell: one named by its folder, or a bare COMMAND that DOS finds in a
// PATH folder before Z:\.
bool startsOtherInterpreter(const InterpreterStart& start, const DosDrives& drives) {
    if (start.searchedFolders.empty()) return start.program.find_first_of("\\:") != std::string::npos;
    const DosDisk disk(drives);
    for (const std::string& folder : start.searchedFolders) {
        // A folder the disk throws on counts as holding no COMMAND.COM, and the search goes on
        // with the next.
        try {
            if (disk.fileExists(folder + (folder.back() == '\\' ? "" : "\\") + "COMMAND.COM")) return true;
        } catch (const DosError&) {
        }
    }
    return false;
}

// Gives for example "C = ~/dos, D = ~/games (TVX_DRIVE_D)", where the bracket marks a drive set by
// its variable.
std::string mappingText(const HostSetup& setup, const std::array<DriveFolder, 26>& variables,
                        const std::string& home) {
    std::string text;
    for (std::size_t i = 0; i < 26; ++i) {
        if (setup.drives.roots[i].empty()) continue;
        text += text.empty() ? "" : ", ";
        text += std::string(1, static_cast<char>('A' + i)) + " = " + withTilde(setup.drives.roots[i], home);
        if (!variables[i].folder.empty()) text += " (TVX_DRIVE_" + std::string(1, static_cast<char>('A' + i)) + ")";
    }
    return text;
}

}  // namespace

std::optional<HostSetup> hostSetupFromEnvironment(const std::string& confOption, std::string& whyNot) {
    HostSetup setup;
    const std::optional<DosShellSetting> shell = dosShellFromEnvironment(whyNot);
    if (!shell) return std::nullopt;
    setup.shell = *shell;

    const std::string home = variable("HOME");
    const std::array<DriveFolder, 26> variables = driveVariables();
    std::string confPath = confOption.empty() ? variable("TVX_DOSBOX_CONF") : confOption;
    // One drive variable is enough to stop the search for the user's own file, but a file that was
    // named is still read and can add drives.
    if (confPath.empty() && !anyDriveVariable(variables))
        confPath = findDosboxConf(home, variable("XDG_CONFIG_HOME")).value_or("");

    std::array<DriveFolder, 26> folders{};
    if (!confPath.empty()) {
        // The shortened form is for messages only; the file is opened by confPath, since a stream
        // does not expand "~".
        setup.confFile = withTilde(confPath, home);
        const std::optional<std::string> text = fileText(confPath, whyNot);
        if (!text) return std::nullopt;
        DosboxConfError error;
        setup.conf = readDosboxConf(*text, baseName(confPath), home, error);
        if (!setup.conf) {
            whyNot = setup.confFile + " line " + std::to_string(error.line) + ": " + error.message;
            return std::nullopt;
        }
        for (std::size_t i = 0; i < 26; ++i)
            if (!setup.conf->mounts[i].empty())
                folders[i] = {setup.conf->mounts[i], setup.confFile + " line " + std::to_string(setup.conf->mountLines[i]) +
                                                         " (mount " + std::string(1, static_cast<char>('A' + i)) + " " +
                                                         withTilde(setup.conf->mounts[i], home) + ")"};
        for (const std::string& note : setup.conf->notes) setup.messages.push_back("tvx: " + setup.confFile + " " + note);
    }
    // Merged letter by letter: with C and D mounted and TVX_DRIVE_C set, C comes from the variable
    // and only D is marked as the file's. If variables cover every mount, drivesFromConf stays
    // false.
    for (std::size_t i = 0; i < 26; ++i) {
        if (!variables[i].folder.empty()) folders[i] = variables[i];
        else if (!folders[i].folder.empty()) setup.drivesFromConf = setup.mountedByConf[i] = true;
    }
    // Tested on the merged folders, so a mount counts as much as a variable.
    setup.implicitDriveC = !anyDriveVariable(folders);

    std::optional<DosDrives> drives = drivesFromFolders(folders, whyNot);
    if (!drives) {
        // The start folder outside every mount: say whose mounts they are.
        if (setup.drivesFromConf && whyNot.find("is on no DOS drive") != std::string::npos)
            whyNot += " (the drives are the mounts of " + setup.confFile + ")";
        return std::nullopt;
    }
    setup.drives = std::move(*drives);

    // Read directly, not through variable(), so that a TVX_PATH set to nothing gives an empty PATH
    // instead of the file's.
    if (const char* path = std::getenv("TVX_PATH")) setup.dosPath = path;
    else if (setup.conf) setup.dosPath = setup.conf->dosPath;

    // drivesFromConf is true only when a file was read, so conf can be dereferenced here.
    if (!setup.shell.given && setup.drivesFromConf) {
        const bool other = setup.conf->interpreter && startsOtherInterpreter(*setup.conf->interpreter, setup.drives);
        // This marks the shell as given, so the message below must test the local shell to know
        // whether TVX_DOS_SHELL chose it.
        setup.shell = {other ? DosShell::command : DosShell::dosbox, true};
    }

    if (setup.conf) {
        std::string line;
        if (setup.implicitDriveC) {
            line = "tvx: " + setup.confFile + " mounts no drive: drive C is the folder tvx started in";
        } else {
            line = "tvx: drives from " + setup.confFile + ": " + mappingText(setup, variables, home);
        }
        if (setup.drivesFromConf && !shell->given) {
            // In the other case the interpreter exists, as only a found one selects the command
            // shell above.
            if (setup.shell.shell == DosShell::dosbox)
                line += "; menus for DOSBox's own shell";
            else
                line += "; line " + std::to_string(setup.conf->interpreter->line) + " starts " +
                        setup.conf->interpreter->program + ": menus for a DOS COMMAND.COM";
        }
        // Goes in front of the notes already collected, so the user reads which file is meant
        // first.
        setup.messages.insert(setup.messages.begin(), line);
    }
    return setup;
}

std::optional<DosShellSetting> dosShellFromEnvironment(std::string& whyNot) {
    const char* value = std::getenv("TVX_DOS_SHELL");
    if (!value || !*value) return DosShellSetting{};
    const std::string_view text = value;
    // The match is exact: "DOSBOX" in capitals is refused with the reason below.
    if (text == "command") return DosShellSetting{DosShell::command, true};
    if (text == "dosbox") return DosShellSetting{DosShell::dosbox, true};
    whyNot = "TVX_DOS_SHELL is \"" + std::string(text) + "\"; it takes dosbox (DOSBox's own shell) or command (a DOS COMMAND.COM)";
    return std::nullopt;
}

std::optional<UserDosbox> userDosboxOf(const HostSetup& setup) {
    if (!setup.drivesFromConf || !setup.conf) return std::nullopt;
    // This is the file's own PATH, which differs from setup.dosPath when TVX_PATH replaced it.
    return UserDosbox{setup.confFile, setup.mountedByConf, setup.conf->dosPath};
}
