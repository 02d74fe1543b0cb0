#pragma once
// The DOS drives: the host folder that is the root of each drive letter, the
// current drive and the host folder that is its current directory.
#include <array>
#include <optional>
#include <string>

struct DosDrives {
    std::array<std::string, 26> roots{};  // host folder of each drive; "" when unmapped
    char currentDrive = 'C';
    std::string currentHostDir;           // host folder that is the DOS current directory
};

// A host folder asked for as a drive root, and where it was asked for
// ("TVX_DRIVE_C=~/dos", a configuration line), to name in a refusal.
struct DriveFolder {
    std::string folder;  // "" for a drive not asked for
    std::string source;
};

// The drives from the folders asked for and the host's working directory
// (drive C is the working directory when none is asked for). Empty, with the
// reason in whyNot, when a folder is unusable or the working directory is on
// no drive.
std::optional<DosDrives> drivesFromFolders(const std::array<DriveFolder, 26>& folders, std::string& whyNot);
// TVX_DRIVE_A ... TVX_DRIVE_Z, those set and not empty.
std::array<DriveFolder, 26> driveVariables();

// The drives from TVX_DRIVE_A ... TVX_DRIVE_Z and the host's working
// directory (drive C is the working directory when none is set). Empty, with
// the reason in whyNot, when the working directory is on no drive.
std::optional<DosDrives> drivesFromEnvironment(std::string& whyNot);

// True when a host path (with its links followed) lies on a mapped drive.
bool onMappedDrive(const DosDrives& drives, const std::string& realHostPath);
