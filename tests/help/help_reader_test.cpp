// The help reader over its real text: every screen is captured at its key
// wait and compared with a model of where lines and frames must go.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "core/screen_kit.h"
#include "help/help_reader.h"
#include "help/help_text.h"
#include "support/scripted_keys.h"
#include "support/test_machine.h"

namespace {

const std::string breakPrompt = "-=< [ESC] To Quit or [ENTER] to Continue >=-";
const std::string lastPrompt = "-=[Press Any Key To Return To Main Menu]=-";

// Runs the help with the keys, one at each wait, and keeps a copy of the
// screen at every wait.
std::vector<ScreenImage> runHelp(TestMachine& m, const std::vector<std::string>& keys) {
    std::vector<ScreenImage> shots;
    std::string typed;
    for (const std::string& k : keys) typed += k;
    scriptKeys(m, typed).onWait = [&] { shots.push_back(m.io.console.saveScreen()); };
    m.io.console.setColour(14, 1);
    showHelp(m.state);
    return shots;
}

Cell at(const ScreenImage& screen, int row, int col) { return screen[(row - 1) * 80 + col - 1]; }

std::string rowOf(const ScreenImage& screen, int row) {
    std::string text;
    for (int c = 1; c <= 80; ++c) text += static_cast<char>(at(screen, row, c).ch);
    return text;
}

bool isFrameChar(std::uint8_t ch) {
    return ch == 201 || ch == 187 || ch == 200 || ch == 188 || ch == 205 || ch == 186;
}

// Where the rules put everything, worked out from the text alone.
struct PlacedLine {
    std::string shown;  // as printed, its leading blank included
    int row = 0;
    int col = 0;
};
struct Frame {
    int top, left, bottom, right;
};
struct ModelScreen {
    std::vector<PlacedLine> lines;
    std::vector<Frame> frames;  // in drawing order
};

std::vector<ModelScreen> model(const std::vector<std::string>& text) {
    std::vector<ModelScreen> screens(1);
    int row = 2, top = 1, left = 80, right = 1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::string& line = text[i];
        const bool isBreak = line == " ";
        // A paragraph that does not fit in rows row..23 goes to a new screen.
        int block = 1;
        if (!isBreak)
            for (std::size_t j = i + 1; j < text.size() && text[j] != " "; ++j) ++block;
        if (24 - row < block) {
            screens.emplace_back();
            row = 2, top = 1, left = 80, right = 1;
        }
        const bool centred = line.empty() || static_cast<unsigned char>(line[0]) <= ' ';
        PlacedLine placed{centred ? line : " " + line, row, centred ? centerColumn(line) : 1};
        screens.back().lines.push_back(placed);
        left = std::min(left, placed.col);
        right = std::max(right, placed.col + static_cast<int>(placed.shown.size()));
        if (isBreak) {
            if (row - top >= 2 && right - left >= 2) screens.back().frames.push_back({top, left, row, right});
            top = row, left = 80, right = 1;
        }
        ++row;
    }
    return screens;
}

// The frame characters of a model screen, later frames drawn over earlier ones.
std::map<std::pair<int, int>, std::uint8_t> frameCells(const ModelScreen& screen) {
    std::map<std::pair<int, int>, std::uint8_t> cells;
    for (const Frame& f : screen.frames) {
        for (int c = f.left + 1; c < f.right; ++c) cells[{f.top, c}] = cells[{f.bottom, c}] = 205;
        for (int r = f.top + 1; r < f.bottom; ++r) cells[{r, f.left}] = cells[{r, f.right}] = 186;
        cells[{f.top, f.left}] = 201;
        cells[{f.top, f.right}] = 187;
        cells[{f.bottom, f.left}] = 200;
        cells[{f.bottom, f.right}] = 188;
    }
    return cells;
}

std::vector<std::string> enterKeys(int count) { return std::vector<std::string>(count, std::string(1, key::enter)); }

}  // namespace

TEST(HelpText, LinesFollowTheTextRules) {
    const auto& text = helpText();
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), "") << "ends with the empty end marker";
    EXPECT_EQ(text.front(), " Kalvorin Helpful Hints and General Information");
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        EXPECT_LE(text[i].size(), 78u) << "line " << i;
        EXPECT_FALSE(text[i].empty()) << "only the end marker is empty, line " << i;
        if (text[i].find_first_not_of(' ') == std::string::npos) {
            EXPECT_EQ(text[i], " ") << "line " << i;
        }
    }
    // The headings, in order, each followed by a paragraph break.
    const std::vector<std::vector<std::string>> headings{
        {"Question: What is Kalvorin?"},
        {"Question: What are the menus?"},
        {"Question: What can I include in my menus?"},
        {"Question: this sounds complicated, is it hard to use?"},
        {"Question: can Kalvorin make color menus?"},
        {"Question: After I teach TVX something new, what happens?"},
        {"Question: does TVX use those commands I taught it everywhere?"},
        {"Question: Can I make TVX run from anyplace and force it to keep separate",
         " TVX.CNF files for each drive?"},
        {"Question: Does TVX make any other files besides TVX.CNF and the menu files", " Z-Z.BAT & Z-Z.ANS?"},
    };
    std::size_t from = 0;
    for (const auto& heading : headings) {
        auto it = std::search(text.begin() + from, text.end(), heading.begin(), heading.end());
        ASSERT_NE(it, text.end()) << heading[0];
        const std::size_t after = (it - text.begin()) + heading.size();
        EXPECT_EQ(text[after], " ") << heading[0];
        from = after;
    }
    // The closing paragraph, after the last topic, names the documentation.
    auto doc = std::find(text.begin() + from, text.end(), "TYPE TVX.DOC > PRN[ENTER]");
    ASSERT_NE(doc, text.end());
    std::string all;
    for (const auto& line : text) all += line + "\n";
    for (const char* fact : {"90", "space bar", "PATH", "MOVE", "ANSI", "CONFIG.SYS", "DEVICE=", "TVX.BAT",
                             "\"%1 %2 %3 %4\"", "Z-KEY.COM", "pause", "TVX.DOC"})
        EXPECT_NE(all.find(fact), std::string::npos) << fact;
}

TEST(HelpReader, EveryScreenOfTheRealTextIsWhereTheRulesPutIt) {
    TestMachine m;
    std::vector<std::pair<int, int>> randomCalls;
    int nextColour = 10;
    m.io.randomBetween = [&](int low, int high) {
        randomCalls.emplace_back(low, high);
        nextColour = nextColour == 14 ? 10 : nextColour + 1;
        return nextColour;
    };
    const auto shots = runHelp(m, enterKeys(100));
    const auto expected = model(helpText());
    ASSERT_EQ(shots.size(), expected.size()) << "one key wait per screen";
    ASSERT_GE(shots.size(), 3u);
    for (const auto& call : randomCalls) EXPECT_EQ(call, std::make_pair(10, 14));

    for (std::size_t n = 0; n < shots.size(); ++n) {
        const ScreenImage& shot = shots[n];
        const ModelScreen& want = expected[n];
        SCOPED_TRACE("screen " + std::to_string(n + 1));
        // Every line where its kind puts it, white on blue; the frame may have
        // drawn over the blank that leads it.
        for (const PlacedLine& line : want.lines) {
            ASSERT_LE(line.row, 24);
            for (std::size_t k = 1; k < line.shown.size(); ++k) {
                Cell cell = at(shot, line.row, line.col + static_cast<int>(k));
                EXPECT_EQ(cell.ch, static_cast<std::uint8_t>(line.shown[k])) << "row " << line.row;
                EXPECT_EQ(cell.attr, 0x1F) << "row " << line.row;
            }
            if (line.shown.find_first_not_of(' ') != std::string::npos) {
                EXPECT_LE(line.row, 23) << line.shown;
            }
        }
        // Frame characters exactly where the frames go, each in 10-14 on 1.
        const auto cells = frameCells(want);
        for (int r = 1; r <= 24; ++r)
            for (int c = 1; c <= 80; ++c) {
                Cell cell = at(shot, r, c);
                auto it = cells.find({r, c});
                if (it == cells.end()) {
                    EXPECT_FALSE(isFrameChar(cell.ch)) << "stray frame character at " << r << "," << c;
                } else {
                    EXPECT_EQ(cell.ch, it->second) << "at " << r << "," << c;
                    EXPECT_GE(cell.attr & 15, 10);
                    EXPECT_LE(cell.attr & 15, 14);
                    EXPECT_EQ(cell.attr >> 4, 1);
                }
            }
        EXPECT_EQ(rowOf(shot, 24), std::string(80, ' ')) << "nothing on row 24";
        const std::string& prompt = n + 1 == shots.size() ? lastPrompt : breakPrompt;
        std::string row25 = rowOf(shot, 25);
        EXPECT_EQ(row25.substr(centerColumn(prompt) - 1, prompt.size()), prompt);
        EXPECT_EQ(at(shot, 25, centerColumn(prompt)).attr, 0x1E);
    }
    // The first screen: the title centred on row 2 in a frame of rows 1-3.
    const std::string title = " Kalvorin Helpful Hints and General Information";
    EXPECT_EQ(rowOf(shots[0], 2).substr(centerColumn(title), title.size() - 1), title.substr(1));
    EXPECT_EQ(at(shots[0], 1, centerColumn(title)).ch, 201);
    EXPECT_EQ(at(shots[0], 3, centerColumn(title)).ch, 200);
}

TEST(HelpText, EveryParagraphOfTheTextGetsAFrame) {
    // A property of the text rather than the reader: no paragraph ends right
    // on row 23, where its closing break would start the next screen and its
    // frame would be lost.
    for (const ModelScreen& screen : model(helpText()))
        for (const PlacedLine& line : screen.lines) {
            if (line.shown.find_first_not_of(' ') == std::string::npos) continue;
            const bool framed = std::any_of(screen.frames.begin(), screen.frames.end(), [&](const Frame& f) {
                return f.top < line.row && line.row < f.bottom && f.left <= line.col &&
                       line.col + static_cast<int>(line.shown.size()) <= f.right;
            });
            EXPECT_TRUE(framed) << line.shown;
        }
}

TEST(HelpReader, EscapeAtABreakReturnsAtOnce) {
    TestMachine m;
    const auto shots = runHelp(m, {std::string(1, key::escape)});
    ASSERT_EQ(shots.size(), 1u) << "no further wait after Escape";
    const std::string row25 = m.rowText(25);
    EXPECT_NE(row25.find(breakPrompt), std::string::npos);
    EXPECT_EQ(row25.find(lastPrompt), std::string::npos);
    // Escape on the second screen returns from there.
    TestMachine second;
    EXPECT_EQ(runHelp(second, {std::string(1, key::enter), std::string(1, key::escape)}).size(), 2u);
}

TEST(HelpReader, AnyKeyContinuesAndTwoRunsDifferOnlyInColours) {
    TestMachine m;
    const auto withEnter = runHelp(m, enterKeys(100));

    TestMachine other;
    int colour = 13;
    other.io.randomBetween = [&](int, int) { return colour = colour == 14 ? 10 : colour + 1; };
    std::vector<std::string> keys;
    const std::string mixed[] = {key::up.bytes(), key::right.bytes(), "x", " ", key::extended(key::scanF1).bytes()};
    for (int i = 0; i < 100; ++i) keys.push_back(mixed[i % 5]);
    const auto withOthers = runHelp(other, keys);

    ASSERT_EQ(withEnter.size(), withOthers.size());
    bool coloursDiffer = false;
    for (std::size_t n = 0; n < withEnter.size(); ++n)
        for (std::size_t k = 0; k < withEnter[n].size(); ++k) {
            const Cell a = withEnter[n][k], b = withOthers[n][k];
            ASSERT_EQ(a.ch, b.ch) << "screen " << n + 1 << " cell " << k;
            if (a.attr != b.attr) {
                EXPECT_TRUE(isFrameChar(a.ch)) << "only frames change colour";
                coloursDiffer = true;
            }
        }
    EXPECT_TRUE(coloursDiffer);
}

TEST(HelpReader, AParagraphThatDoesNotFitStartsTheNextScreen) {
    // The real text decides where screens break; here the rule is checked
    // on the first screen break: the paragraph after it was too long for the
    // rows left and begins on row 2.
    const auto screens = model(helpText());
    ASSERT_GE(screens.size(), 2u);
    TestMachine m;
    const auto shots = runHelp(m, enterKeys(100));
    const PlacedLine& first = screens[1].lines.front();
    EXPECT_EQ(first.row, 2);
    EXPECT_EQ(rowOf(shots[1], 2).substr(first.col, first.shown.size() - 1), first.shown.substr(1));
}
