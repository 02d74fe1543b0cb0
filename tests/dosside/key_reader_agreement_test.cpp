// Where the program writes Z-KEY.COM and the PATH that --dosbox-autoexec
// prints must agree for every form of DOS PATH: DOS finds the key reader in
// the current folder or on that PATH, or every menu loops on a program it
// cannot run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "platform/dosfs/ascii_case.h"
#include "support/run_tvx.h"

namespace fs = std::filesystem;

namespace {

// Each row gets a fresh tree. The expected folder is checked apart from the agreement, so a wrong
// folder fails even when PATH happens to hold it.
struct Case {
    std::string name;
    std::string dosPath;
    std::vector<std::string> programs;  // host files "C/UTIL/TVX.EXE"; a "0" after the name for zero length
    std::string start;                  // host folder tvx starts in: "C/G" or "A/GAME"
    std::string keyReaderFolder;        // the DOS folder Z-KEY.COM is written to
};

// The DOS folder of a host file below root/C or root/A ("C:\UTIL").
std::string dosFolderOf(const fs::path& root, const fs::path& file) {
    // The first letter below root is the drive: root/C/UTIL/TVX.EXE gives "C/UTIL" and then
    // "C:\UTIL". A file directly in root/C gives just "C" and ends as "C:\", the one form that
    // keeps its closing backslash.
    const std::string relative = fs::relative(file.parent_path(), root).string();
    std::string dos = std::string(1, relative[0]) + ":\\" + (relative.size() > 2 ? relative.substr(2) : "");
    for (char& c : dos)
        if (c == '/') c = '\\';
    return upperAscii(dos);
}

// Entries come back in upper case so that plain equality with dosFolderOf works. The PATH line
// needs a line before it, as the search includes that newline; without a match there are no
// entries.
std::vector<std::string> pathLineEntries(const std::string& autoexec) {
    const std::size_t at = autoexec.find("\nPATH ");
    if (at == std::string::npos) return {};
    // Searching from at + 1 skips the newline that opened the match. If no newline follows, the
    // count stays huge and substr stops at the end of the output.
    const std::string value = autoexec.substr(at + 6, autoexec.find('\n', at + 1) - at - 6);
    std::vector<std::string> entries;
    std::size_t start = 0;
    // With <= a trailing semicolon still yields its last empty entry: "C:\UTIL;" gives "C:\UTIL"
    // and "".
    while (start <= value.size()) {
        const std::size_t end = std::min(value.find(';', start), value.size());
        entries.push_back(upperAscii(value.substr(start, end - start)));
        start = end + 1;
    }
    return entries;
}

}  // namespace

TEST(KeyReaderAgreement, TheAutoexecPathHoldsTheFolderZKeyComIsWrittenTo) {
    // Without a usable TVX.EXE on the PATH, a start on C expects the root of C, and a start on A
    // expects the start folder.
    const Case cases[] = {
        {"empty entry first, TVX.EXE in the root too", ";C:\\UTIL", {"C/TVX.EXE", "C/UTIL/TVX.EXE"}, "C/G", "C:\\"},
        {"empty entry first", ";C:\\UTIL", {"C/UTIL/TVX.EXE"}, "C/G", "C:\\UTIL"},
        {"an empty entry between", "C:\\DOS;;C:\\UTIL", {"C/TVX.EXE", "C/UTIL/TVX.EXE"}, "C/G", "C:\\"},
        {"trailing empty entries", "C:\\UTIL;;", {"C/UTIL/TVX.EXE"}, "C/G", "C:\\UTIL"},
        {"trailing backslash", "C:\\UTIL\\", {"C/UTIL/TVX.EXE"}, "C/G", "C:\\UTIL"},
        {"lower case", "c:\\util", {"C/UTIL/TVX.EXE"}, "C/G", "C:\\UTIL"},
        {"a missing folder first", "C:\\NOPE;C:\\UTIL", {"C/UTIL/TVX.EXE"}, "C/G", "C:\\UTIL"},
        {"no TVX.EXE anywhere", "C:\\NOPE", {}, "C/G", "C:\\"},
        {"no PATH", "", {}, "C/G", "C:\\"},
        {"a zero-length TVX.EXE", "C:\\UTIL", {"C/UTIL/TVX.EXE0"}, "C/G", "C:\\"},
        {"a diskette off HomeDir", "C:\\UTIL", {"C/UTIL/TVX.EXE"}, "A/GAME", "A:\\GAME"},
        {"a diskette holding HomeDir", "A:\\UTIL", {"A/UTIL/TVX.EXE"}, "A/GAME", "A:\\UTIL"},
        {"a diskette HomeDir in lower case", "a:\\util", {"A/UTIL/TVX.EXE"}, "A/GAME", "A:\\GAME"},
        {"a diskette without TVX.EXE", "", {}, "A/GAME", "A:\\GAME"},
    };
    for (const Case& c : cases) {
        const fs::path root = fs::temp_directory_path() / ("tvx-agreement-" + std::to_string(::getpid()));
        // A failed ASSERT leaves the test before the cleanup at the end of the loop, and a
        // leftover Z-KEY.COM would upset the count below.
        fs::remove_all(root);
        for (const char* folder : {"C/G", "C/UTIL", "C/DOS", "A/GAME", "A/UTIL"}) fs::create_directories(root / folder);
        for (std::string program : c.programs) {
            const bool empty = program.back() == '0';
            if (empty) program.pop_back();
            // The temporary stream closes at the end of the statement, so the file is complete
            // before tvx runs.
            std::ofstream(root / program) << (empty ? "" : "MZ");
        }
        // Both runs share this environment and start folder, so their answers can be compared.
        const std::map<std::string, std::string> env = {{"TVX_DRIVE_C", (root / "C").string()},
                                                        {"TVX_DRIVE_A", (root / "A").string()},
                                                        {"TVX_PATH", c.dosPath},
                                                        {"TVX_DOS_SHELL", "dosbox"}};
        const TvxRun autoexec = runTvx({root / c.start, {"--dosbox-autoexec"}, env, "", 60});
        ASSERT_EQ(autoexec.exitStatus, 0) << c.name << ": " << autoexec.err;
        const TvxRun made = runTvx({root / c.start, {"1", "A", "N"}, env, "", 60});
        ASSERT_EQ(made.exitStatus, 0) << c.name << ": " << made.err;

        std::vector<fs::path> keyReaders;
        for (const auto& entry : fs::recursive_directory_iterator(root))
            if (entry.path().filename() == "Z-KEY.COM") keyReaders.push_back(entry.path());
        // Exactly one copy may exist after both runs; this also guards keyReaders[0].
        ASSERT_EQ(keyReaders.size(), 1u) << c.name;
        const std::string folder = dosFolderOf(root, keyReaders[0]);
        EXPECT_EQ(folder, c.keyReaderFolder) << c.name;

        // The "x" need not exist: dosFolderOf drops the file name and keeps its parent.
        const std::string here = dosFolderOf(root, root / c.start / "x");
        const std::vector<std::string> path = pathLineEntries(autoexec.out);
        const bool onPath = std::find(path.begin(), path.end(), folder) != path.end();
        EXPECT_TRUE(folder == here || onPath) << c.name << ": Z-KEY.COM is in " << folder << "\n" << autoexec.out;
        fs::remove_all(root);
    }
}
