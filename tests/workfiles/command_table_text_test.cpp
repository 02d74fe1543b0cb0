#include <gtest/gtest.h>

#include "workfiles/built_in_commands.h"
#include "workfiles/command_table.h"

TEST(TypeName, FourLettersByNumericValue) {
    const std::pair<std::string, std::string> cases[] = {
        {"0", "Menu"}, {"1", "Move"}, {"2", "Swap"}, {"3", "Use1"}, {"4", "Use2"},
        {"", "Menu"},   // a blank row
        {"X", "Menu"},  // not a number
        {" 3", "Use1"}, {"3x", "Use1"},
        {"5", ""}, {"-1", ""}, {"99999999999999", ""},  // beyond the names
    };
    for (const auto& [code, name] : cases) EXPECT_EQ(typeName(code), name) << "code '" << code << "'";
}

TEST(CommandTableFileText, SixCrLfLinesPerRowInFieldOrder) {
    CommandTable t{};
    t[2] = {"GAME", "Play", " /fast ", "Z-key", "ME ", "3"};
    t[3] = {};
    EXPECT_EQ(commandTableFileText(t, 2, 3),
              "GAME\r\nPlay\r\n /fast \r\nZ-key\r\nME \r\n3\r\n"
              "\r\n\r\n\r\n\r\n\r\n\r\n");
    EXPECT_EQ(commandTableFileText(t, 1, 240).size(), 240u * 6 * 2 + std::string("GAMEPlay /fast Z-keyME 3").size());
}

TEST(BuiltInCommands, TwentyCommandsAndTheBlankRowLast) {
    const auto& rows = builtInCommands();
    ASSERT_EQ(rows.size(), 21u);
    for (std::size_t i = 0; i < 20; ++i) {
        EXPECT_FALSE(rows[i].typeCode.empty()) << i;
        EXPECT_TRUE(rows[i].fileName.empty()) << i;
    }
    EXPECT_EQ(rows[20], CommandRow{});
    EXPECT_EQ(rows[14], (CommandRow{"", "Type", "| More", "Z-key", "LOG", "4"}));
    EXPECT_EQ(rows[16].extension, "ME");
    EXPECT_EQ(rows[5], (CommandRow{"", "CD", "", "", "<DI", "1"}));
}

// The drive rows of a new table on a machine without a drive C follow its
// fixed drives: a tree mounted as D: alone is offered D:, never a C: it lacks.
TEST(BuiltInCommands, DriveRowsFollowTheFixedDrivesMapped) {
    const struct {
        std::string mapped;  // drive letters with a folder
        std::vector<std::string> drives;
    } cases[] = {
        {"C", {"A:", "B:", "C:"}},          // the usual machine: the list as it stands
        {"AC", {"A:", "B:", "C:"}},         // diskettes change nothing
        {"D", {"A:", "B:", "D:"}},
        {"CD", {"A:", "B:", "C:"}},          // with a drive C the rows stand as they are
        {"DEG", {"A:", "B:", "D:", "E:", "G:"}},
        {"A", {"A:", "B:", "C:"}},          // no fixed drive at all
    };
    for (const auto& c : cases) {
        std::array<bool, 26> mapped{};
        for (const char d : c.mapped) mapped[static_cast<std::size_t>(d - 'A')] = true;
        const std::vector<CommandRow> rows = builtInCommandsForDrives(mapped);
        std::vector<std::string> drives;
        for (const CommandRow& r : rows)
            if (r.commandPart1.size() == 2 && r.commandPart1[1] == ':') drives.push_back(r.commandPart1);
        EXPECT_EQ(drives, c.drives) << c.mapped;
        EXPECT_EQ(rows.size(), 21 + c.drives.size() - 3) << c.mapped;
        EXPECT_EQ(rows.back(), CommandRow{}) << c.mapped;
    }
    std::array<bool, 26> onlyC{};
    onlyC['C' - 'A'] = true;
    EXPECT_EQ(builtInCommandsForDrives(onlyC), builtInCommands());
}
