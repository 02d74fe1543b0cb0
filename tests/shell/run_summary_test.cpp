// The few lines a run ends with on standard error.
#include <gtest/gtest.h>

#include "shell/run_summary.h"

TEST(RunSummary, NothingWrittenSaysNothing) { EXPECT_EQ(runSummary({}), ""); }

TEST(RunSummary, OneMenuNamesItsFiles) {
    const DosDisk::WrittenFiles written{"C:\\GAMES\\Z-Z.ANS", "C:\\GAMES\\Z-Z.BAT", "C:\\GAMES\\Z-Z.UND",
                                        "C:\\GAMES\\GO.BAT",  "C:\\TVX.CNF",       "C:\\Z-KEY.COM"};
    EXPECT_EQ(runSummary(written),
              "tvx: wrote 6 files\n"
              "tvx:   1 menu (Z-Z.ANS and Z-Z.BAT) in C:\\GAMES\n"
              "tvx:   1 batch file given the line \"IF EXIST Z-Z.BAT Z-Z\": C:\\GAMES\\GO.BAT\n"
              "tvx:   C:\\TVX.CNF, C:\\Z-KEY.COM\n"
              "tvx:   1 undo record (Z-Z.UND), keeping what those files held before\n"
              "tvx: look with tvx --list or tvx --view FOLDER; take back with tvx --undo\n");
}

// A pass of 2,000 menus is still a few lines: counts and where, no list.
TEST(RunSummary, TwoThousandMenusAreCounted) {
    DosDisk::WrittenFiles written{"D:\\TVX.CNF", "D:\\Z-KEY.COM"};
    for (int i = 0; i < 2000; ++i) {
        const std::string folder = "C:\\GAMES" + (i == 0 ? std::string() : "\\G" + std::to_string(i % 40) + "\\N" + std::to_string(i));
        for (const char* name : {"Z-Z.ANS", "Z-Z.BAT", "Z-Z.UND"}) written.insert(folder + "\\" + name);
        if (i % 100 == 1) written.insert(folder + "\\RUN.BAT");
    }
    for (int i = 0; i < 4; ++i) written.insert("C:\\GAMES\\G1\\NOTE" + std::to_string(i) + ".TXT");
    EXPECT_EQ(runSummary(written),
              "tvx: wrote 6026 files\n"
              "tvx:   2000 menus (Z-Z.ANS and Z-Z.BAT) in C:\\GAMES and below\n"
              "tvx:   20 batch files given the line \"IF EXIST Z-Z.BAT Z-Z\" in C:\\GAMES and below\n"
              "tvx:   6 other files on several drives\n"
              "tvx:   2000 undo records (Z-Z.UND), keeping what those files held before\n"
              "tvx: look with tvx --list or tvx --view FOLDER; take back with tvx --undo\n");
}

// Folders that share the start of a name are not one inside the other.
TEST(RunSummary, MenusInSiblingFoldersAreBelowTheirParent) {
    const DosDisk::WrittenFiles written{"C:\\GAME\\Z-Z.BAT", "C:\\GAMES\\Z-Z.BAT"};
    EXPECT_NE(runSummary(written).find("2 menus (Z-Z.ANS and Z-Z.BAT) in C:\\ and below\n"), std::string::npos)
        << runSummary(written);
}

// A pass over many folders, as the disk notes it: the progress file and the
// scratch listing written at every step and deleted at the end, each
// folder's menu files once. The summary is exact however many folders there
// are, and the files deleted are not counted.
TEST(RunSummary, APassOfManyFoldersCountsEachFileOnce) {
    struct Case {
        int folders;
        int batchNames;  // batch files hooked, each of its own name
        std::string expected;
    };
    const Case cases[] = {
        {3, 2,
         "tvx: wrote 12 files\n"
         "tvx:   3 menus (Z-Z.ANS and Z-Z.BAT) in C:\\WORK and below\n"
         "tvx:   2 batch files given the line \"IF EXIST Z-Z.BAT Z-Z\": C:\\WORK\\F1\\GO1.BAT, C:\\WORK\\GO0.BAT\n"
         "tvx:   C:\\TVX.CNF\n"
         "tvx:   3 undo records (Z-Z.UND), keeping what those files held before\n"
         "tvx: look with tvx --list or tvx --view FOLDER; take back with tvx --undo\n"},
        {30000, 600,
         "tvx: wrote 90601 files\n"
         "tvx:   30000 menus (Z-Z.ANS and Z-Z.BAT) in C:\\WORK and below\n"
         "tvx:   600 batch files given the line \"IF EXIST Z-Z.BAT Z-Z\" in C:\\WORK and below\n"
         "tvx:   C:\\TVX.CNF\n"
         "tvx:   30000 undo records (Z-Z.UND), keeping what those files held before\n"
         "tvx: look with tvx --list or tvx --view FOLDER; take back with tvx --undo\n"},
    };
    for (const Case& c : cases) {
        DosDisk::WrittenFiles written{"C:\\TVX.CNF"};
        for (int i = 0; i < c.folders; ++i) {
            const std::string folder = i == 0 ? "C:\\WORK" : "C:\\WORK\\F" + std::to_string(i);
            written.insert("C:\\TVX.DIR");
            written.insert("C:\\WORK\\TVX.TMP");
            if (i < c.batchNames) written.insert(folder + "\\GO" + std::to_string(i) + ".BAT");
            for (const char* name : {"Z-Z.UND", "Z-Z.ANS", "Z-Z.BAT"}) written.insert(folder + "\\" + name);
        }
        written.erase("C:\\WORK\\TVX.TMP");
        written.erase("C:\\TVX.DIR");
        EXPECT_EQ(runSummary(written), c.expected) << c.folders << " folders";
    }
}
