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
