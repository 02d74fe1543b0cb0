#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "platform/dos_disk.h"
#include "platform/dos_names.h"
#include "support/test_machine.h"

TEST(DosNames, ShortNamesOfOneFolder) {
    struct Case {
        std::vector<std::string> hostNames;
        std::vector<std::string> dosNames;
    };
    const Case cases[] = {
        {{"AUTOEXEC.BAT", "readme.doc", "x", "$#'()-@^.{}~", "!&`_"}, {"AUTOEXEC.BAT", "README.DOC", "X", "$#'()-@^.{}~", "!&`_"}},
        {{"longnames.txt", "longnamefile"}, {"LONGNA~1.TXT", "LONGNA~1"}},
        {{"longname1", "longname2", "longname3"}, {"LONGNA~1", "LONGNA~2", "LONGNA~3"}},
        {{"LONGNA~1", "longnamefile"}, {"LONGNA~1", "LONGNA~2"}},
        // The first in byte order keeps the name.
        {{"readme.txt", "README.TXT", "Readme.txt"}, {"README~2.TXT", "README.TXT", "README~1.TXT"}},
        {{"my file.html", "a.b.c", "100%.txt", "caf\xc3\xa9.doc", "x.", "name.with.dots.jpeg"},
         {"MYFILE~1.HTM", "AB~1.C", "100_~1.TXT", "CAF_~1.DOC", "X~1", "NAMEWI~1.JPE"}},
        {{"toolongname", "abcdefgh.ijkl"}, {"TOOLON~1", "ABCDEF~1.IJK"}},
    };
    for (const auto& c : cases) {
        auto got = assignDosNames(c.hostNames);
        EXPECT_EQ(got, c.dosNames) << c.hostNames[0];
    }
    // Double-digit numbers take one more character off the name.
    std::vector<std::string> many;
    for (int i = 0; i < 12; ++i) many.push_back("longname" + std::to_string(100 + i));
    EXPECT_EQ(assignDosNames(many).back(), "LONGN~12");
    EXPECT_EQ(numberedShortName("a", 1234567), "~1234567");
}

TEST(DosNames, HiddenEntriesAndLinks) {
    TestMachine m;
    m.writeHostFile("b.txt", "12345");
    m.writeHostFile(".profile", "");
    m.makeHostFolder("Sub");
    ASSERT_EQ(symlink("Sub", (m.root() / "linkdir").c_str()), 0);
    ASSERT_EQ(symlink("b.txt", (m.root() / "link.txt").c_str()), 0);
    ASSERT_EQ(symlink("missing", (m.root() / "broken").c_str()), 0);
    ASSERT_EQ(mkfifo((m.root() / "pipe").c_str(), 0600), 0);
    auto entries = listDosEntries(m.root().string());
    std::vector<std::string> shown;
    for (const auto& e : entries) shown.push_back(e.dosName + (e.isDirectory ? "/" : "") + ":" + std::to_string(e.size));
    EXPECT_EQ(shown, (std::vector<std::string>{"B.TXT:5", "LINK.TXT:5", "LINKDIR/:0", "SUB/:0"}));
}
