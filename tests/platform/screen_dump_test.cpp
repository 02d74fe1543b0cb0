/*
 * Checks the text form of a console screen in both directions: formatScreenFrame turns a Console's
 * cells, cursor and beep count into one numbered frame, and parseScreenFrames turns a run of
 * frames back into cells. The tests go from the exact layout to a round trip of all 256 byte
 * values, then to refused text, and last to ScreenDump, whose file readScreenFrames reads back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "platform/terminal/console.h"
#include "platform/machine/screen_dump.h"
#include "support/screen_frames.h"

namespace {

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace

TEST(ScreenDump, FrameLayout) {
    Console console;
    console.setColour(14, 1);
    console.gotoRowCol(1, 1);
    console.print("Hi\x18\xDB");
    console.putCell(25, 80, 0, attributeOf(31, 4));  // byte 0, blinking white on red
    console.gotoRowCol(3, 79);
    console.print("xy");  // the cursor now waits in column 81
    console.beep();
    console.beep();
    const std::string frame = formatScreenFrame(console, 7);

    // linesOf gives the same lines with or without a final newline, so the newline needs its own
    // check.
    ASSERT_EQ(frame.back(), '\n');
    EXPECT_EQ(frame.find('\r'), std::string::npos);
    const auto lines = linesOf(frame);
    // One header, 25 rows of glyphs, then 25 rows of attributes: row r is at lines[r] and its
    // attributes at lines[25 + r].
    ASSERT_EQ(lines.size(), 51u);
    EXPECT_EQ(lines[0], "frame 7 cursor 3,81 beeps 2");
    EXPECT_EQ(lines[1], "Hi\u2191\u2588" + std::string(76, ' '));
    EXPECT_EQ(lines[25], std::string(79, ' ') + "\u2007");
    std::string firstAttrs = "1E1E1E1E";
    for (int c = 5; c <= 80; ++c) firstAttrs += "07";
    EXPECT_EQ(lines[26], firstAttrs);
    // Two hex digits a cell, so offset 156 is column 79. CF is blink 80 + background 4 as 40 +
    // foreground 0F.
    EXPECT_EQ(lines[50].substr(156), "07CF");
}

TEST(ScreenDump, FramesParseBackIntoCells) {
    Console console;
    // Byte 255 lands on row 4, column 16. The attribute 255 - b never equals b, so swapped fields
    // would show.
    for (int b = 0; b < 256; ++b)
        console.putCell(1 + b / 80, 1 + b % 80, static_cast<std::uint8_t>(b),
                        static_cast<std::uint8_t>(255 - b));
    console.gotoRowCol(12, 40);
    console.beep();
    const auto frames = parseScreenFrames(formatScreenFrame(console, 1) + formatScreenFrame(console, 2));
    ASSERT_EQ(frames.size(), 2u);
    const ScreenFrame& f = frames[1];
    EXPECT_EQ(f.number, 2);
    EXPECT_EQ(f.cursorRow, 12);
    EXPECT_EQ(f.cursorCol, 40);
    EXPECT_EQ(f.beeps, 1);
    for (int b = 0; b < 256; ++b) {
        EXPECT_EQ(f.charAt(1 + b / 80, 1 + b % 80), b);
        EXPECT_EQ(f.attrAt(1 + b / 80, 1 + b % 80), 255 - b);
    }
    EXPECT_EQ(f.row(25), std::string(80, ' '));
    EXPECT_TRUE(f.contains("ABC"));
}

TEST(ScreenDump, MalformedDumpsAreRefused) {
    Console console;
    const std::string good = formatScreenFrame(console, 1);
    EXPECT_THROW(parseScreenFrames(good.substr(0, good.size() - 1)), std::runtime_error);
    // Cuts exactly the last attribute row, 160 digits and its newline, leaving 50 whole lines.
    EXPECT_THROW(parseScreenFrames(good.substr(0, good.size() - 161)), std::runtime_error);
    EXPECT_THROW(parseScreenFrames("frame x\n"), std::runtime_error);
    std::string lower = good;
    // Overwrites the last cell's two digits just before the newline; only the lower case is wrong.
    lower.replace(lower.size() - 3, 2, "0a");
    EXPECT_THROW(parseScreenFrames(lower), std::runtime_error);
    EXPECT_TRUE(parseScreenFrames("").empty());
}

TEST(ScreenDump, AppendsNumberedFramesToTheFile) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("tvx-dump-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto file = dir / "screen.txt";
    {
        std::ofstream(file) << formatScreenFrame(Console{}, 1);  // an earlier run
    }
    Console console;
    ScreenDump dump(file.string());
    dump.writeFrame(console);
    console.print("second");
    dump.writeFrame(console);
    // The dump is still open here, so writeFrame must have its bytes in the file when it returns.
    const auto frames = readScreenFrames(file);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[1].number, 1);
    EXPECT_EQ(frames[2].number, 2);
    EXPECT_EQ(frames[2].row(1).substr(0, 6), "second");
    std::filesystem::remove_all(dir);
}
