// The built tvx over a big folder, as a user's script runs it: a single menu
// of 400 sub-folders and an automatic pass over a tree holding one, every
// entry reachable through the pages.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "support/menu_pages_walk.h"
#include "support/run_tvx.h"

namespace fs = std::filesystem;

namespace {

struct Drive {
    Drive() {
        std::string pattern = (fs::temp_directory_path() / "kalvorin-pages-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        c = pattern;
        fs::create_directories(c / "BIN");
        std::ofstream(c / "BIN" / "TVX.EXE") << "MZ";
    }
    ~Drive() {
        std::error_code ec;
        fs::remove_all(c, ec);
    }
    TvxRun run(const fs::path& folder, std::vector<std::string> args, const std::string& keys = "") const {
        return runTvx({folder, std::move(args), {{"TVX_DRIVE_C", c.string()}, {"TVX_PATH", "C:\\BIN"}}, keys, 60});
    }
    fs::path c;
};

std::string name(const std::string& letter, int n) {
    const std::string digits = std::to_string(n);
    return letter + std::string(3 - digits.size(), '0') + digits;
}

void makeFolders(const fs::path& folder, const std::string& letter, int count) {
    for (int n = 1; n <= count; ++n) fs::create_directories(folder / name(letter, n));
}

// Checks that the pages are 1 to pages, each leading to the next and back,
// and that every folder is entered from exactly one of them.
void expectEveryFolderOnThePages(const fs::path& folder, const std::string& letter, int folders, int pages) {
    const std::map<int, MenuPage> walked = walkMenuPages(folder);
    ASSERT_EQ(walked.size(), static_cast<std::size_t>(pages));
    std::multiset<std::string> entered;
    for (const auto& [page, menu] : walked) {
        SCOPED_TRACE("page " + std::to_string(page));
        std::vector<int> expected;
        if (page > 1) expected.push_back(page - 1);
        if (page < pages) expected.push_back(page + 1);
        EXPECT_EQ(menu.shows, expected);
        const std::string screen = page == 1 ? "Z-Z.ANS" : "Z-Z" + std::to_string(page) + ".ANS";
        EXPECT_TRUE(fs::exists(folder / screen));
        for (const std::string& command : menu.commands)
            if (command.rfind("CD " + letter, 0) == 0) entered.insert(command);
    }
    EXPECT_EQ(entered.size(), static_cast<std::size_t>(folders));
    for (int n = 1; n <= folders; ++n) EXPECT_EQ(entered.count("CD " + name(letter, n) + " "), 1u) << n;
}

}  // namespace

TEST(PagedMenuBinary, FourHundredFoldersAreEachReachableThroughThePages) {
    Drive d;
    const fs::path games = d.c / "GAMES";
    makeFolders(games, "G", 400);
    const TvxRun run = d.run(games, {"1", "A", "N"});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    // Nothing was left out, so no count of shown entries; the summary
    // counts the later pages.
    EXPECT_EQ(run.err.find(" shown"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("tvx:   4 further pages of menus too big for one"), std::string::npos) << run.err;
    // 5 MENU rows, the parent and 400 folders: 82, 86, 86, 86 and the rest.
    expectEveryFolderOnThePages(games, "G", 400, 5);
    EXPECT_FALSE(fs::exists(games / "Z-Z6.BAT"));

    // The same folder, most of it gone: one page, and the old pages with it.
    for (int n = 21; n <= 400; ++n) fs::remove(games / name("G", n));
    ASSERT_EQ(d.run(games, {"1", "A", "N"}).exitStatus, 0);
    expectEveryFolderOnThePages(games, "G", 20, 1);
    for (const char* leftover : {"Z-Z2.BAT", "Z-Z2.ANS", "Z-Z5.BAT", "Z-Z5.ANS"})
        EXPECT_FALSE(fs::exists(games / leftover)) << leftover;
}

TEST(PagedMenuBinary, AnAutomaticPassGivesABigFolderAllItsPages) {
    Drive d;
    makeFolders(d.c / "BIG", "B", 200);
    fs::create_directories(d.c / "SMALL");
    // Choice 3, style C, no box colours, proceed; a key for the exit screen.
    const TvxRun run = d.run(d.c, {}, "3CNY\r");
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    expectEveryFolderOnThePages(d.c / "BIG", "B", 200, 3);
    expectEveryFolderOnThePages(d.c / "SMALL", "S", 0, 1);
    EXPECT_TRUE(fs::exists(d.c / "BIG" / "B200" / "Z-Z.BAT"));
}
