// The DOS names of one large folder against those the real DOSBox gives:
// many long names on a few stems, so that the "~N" numbers run into the
// thousands and the kept stems shrink as they grow. DOSBox lists the folder
// with its own DIR onto the mounted drive; each file's size tells which host
// file a listed name is.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <map>
#include <random>
#include <sstream>
#include <vector>

#include "platform/dosfs/dos_folder_tables.h"
#include "support/menu_selections.h"
#include "support/run_tvx.h"

namespace fs = std::filesystem;

namespace {

// Size to name, from the file lines of a DIR listing:
// "FILE1~10 TXT              1,174 26-12-2026 11:50" or "AB0~1   1,174 ...".
std::map<std::uint64_t, std::string> namesBySize(const std::string& listing) {
    std::map<std::uint64_t, std::string> names;
    std::istringstream lines(listing);
    auto isSize = [](const std::string& t) {
        return !t.empty() && t.find_first_not_of("0123456789,") == std::string::npos;
    };
    auto isDate = [](const std::string& t) {
        return t.size() == 10 && t[2] == '-' && t[5] == '-' && t.find_first_not_of("0123456789-") == std::string::npos;
    };
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::vector<std::string> w{std::istream_iterator<std::string>(words), {}};
        const bool withExtension = w.size() >= 5 && isSize(w[2]) && isDate(w[3]);
        const bool without = w.size() >= 4 && isSize(w[1]) && isDate(w[2]);
        if (!withExtension && !without) continue;
        std::string size = w[withExtension ? 2 : 1];
        size.erase(std::remove(size.begin(), size.end(), ','), size.end());
        names[std::stoull(size)] = withExtension ? w[0] + "." + w[1] : w[0];
    }
    return names;
}

}  // namespace

TEST(DosBoxLargeFolder, EveryNumberedNameIsTheOneDosBoxGives) {
    const fs::path root = fs::temp_directory_path() / ("tvx-dosbox-large-" + std::to_string(::getpid()));
    const fs::path folder = root / "C" / "BIG";
    fs::create_directories(folder);
    std::vector<std::string> hostNames;
    for (int i = 0; i < 11000; ++i) hostNames.push_back("FILE" + std::to_string(i) + ".TXT");
    for (int i = 0; i < 600; ++i) hostNames.push_back("FIL" + std::to_string(i) + " X.DAT");
    std::shuffle(hostNames.begin(), hostNames.end(), std::mt19937(11));
    for (std::size_t k = 0; k < hostNames.size(); ++k) {
        writeBytes(folder / hostNames[k], "");
        fs::resize_file(folder / hostNames[k], 1000 + k);
    }
    writeBytes(root / "autoexec.txt", "mount c " + (root / "C").string() + "\nc:\ncd BIG\ndir > C:\\DIR.TXT\nexit\n");

    const std::string driver = std::string(TVX_SOURCE_DIR) + "/tests/dosbox/run_dos_commands.bash";
    const int status = std::system(("bash '" + driver + "' '" + tvxBinary() + "' '" + root.string() + "' >'" +
                                    (root / "driver.out").string() + "' 2>&1")
                                       .c_str());
    const std::string driverOut = readBytes(root / "driver.out");
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77) {
        fs::remove_all(root);
        GTEST_SKIP() << driverOut;
    }
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << driverOut;

    const std::map<std::uint64_t, std::string> dosbox = namesBySize(readBytes(root / "C" / "DIR.TXT"));
    const std::vector<DosEntry> ours = listDosEntries(folder.string());
    fs::remove_all(root);
    ASSERT_EQ(dosbox.size(), hostNames.size());
    int wrong = 0;
    for (const DosEntry& e : ours) {
        const auto it = dosbox.find(e.size);
        ASSERT_NE(it, dosbox.end()) << e.hostName;
        if (it->second != e.dosName && ++wrong <= 10)
            ADD_FAILURE() << e.hostName << ": DOSBox " << it->second << ", tvx " << e.dosName;
    }
    EXPECT_EQ(wrong, 0);
}
