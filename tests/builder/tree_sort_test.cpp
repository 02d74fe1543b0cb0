#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "builder/tree_sort.h"
#include "support/listing_lines.h"
#include "support/test_machine.h"
#include "workfiles/built_in_commands.h"
#include "workfiles/command_table.h"

namespace {

// Puts lines into dirEntries 0.. and sorts them by name; returns the result.
std::vector<std::string> sortLines(ProgramState& s, const std::vector<std::string>& lines,
                                   SortMode mode = SortMode::listingByName, SortStats* stats = nullptr) {
    putListingLines(s.menu, lines);
    s.menu.dirEntries[lines.size()] = "exchange row";
    SortStats st = treeSort(s, mode, 0, static_cast<int>(lines.size()) - 1);
    if (stats) *stats = st;
    return {s.menu.dirEntries.begin(), s.menu.dirEntries.begin() + static_cast<long>(lines.size())};
}

// A listing line: name in columns 1-8, extension in 10-12, then the rest.
std::string listingLine(const std::string& name, const std::string& ext, const std::string& rest) {
    std::string line = name;
    line.resize(9, ' ');
    line += ext;
    line.resize(12, ' ');
    return line + rest;
}

}  // namespace

TEST(TreeSort, SmallCasesByName) {
    struct Case {
        std::vector<std::string> in, out;
    };
    // Bytes compare unsigned; a leading part is the smaller.
    const Case cases[] = {
        {{"ONE"}, {"ONE"}},
        {{"A", "B", "C", "D"}, {"A", "B", "C", "D"}},
        {{"D", "C", "B", "A"}, {"A", "B", "C", "D"}},
        {{"B", "A", "C", "A"}, {"A", "A", "B", "C"}},
        {{"AB", "A", "ABC", ""}, {"", "A", "AB", "ABC"}},
        {{"\xFF", "\x7F", "\x80", "z"}, {"z", "\x7F", "\x80", "\xFF"}},
        // Past the first 16 bytes, and a zero byte against a line's end.
        {{"0123456789ABCDEFz", "0123456789ABCDEF", "0123456789ABCDEFa", std::string("0123456789ABCDEF\0", 17)},
         {"0123456789ABCDEF", std::string("0123456789ABCDEF\0", 17), "0123456789ABCDEFa", "0123456789ABCDEFz"}},
        {{std::string("A\0", 2), "A", std::string("A\0B", 3)}, {"A", std::string("A\0", 2), std::string("A\0B", 3)}},
    };
    TestMachine m;
    for (const auto& c : cases) {
        EXPECT_EQ(sortLines(m.state, c.in), c.out) << "first input line: " << c.in[0];
        // The exchange row is left holding a copy of the last row.
        EXPECT_EQ(m.state.menu.dirEntries[c.in.size()], c.out.back());
    }
}

TEST(TreeSort, OneRowIsLeftAsItWas) {
    TestMachine m;
    m.state.commandTable[5] = CommandRow{"X", "Y", "Z", "W", "V", "9"};
    treeSort(m.state, SortMode::commandRows, 5, 5);
    EXPECT_EQ(m.state.commandTable[5], (CommandRow{"X", "Y", "Z", "W", "V", "9"}));
}

TEST(TreeSort, EmptyRangeTouchesNothing) {
    TestMachine m;
    m.state.menu.dirEntries[0] = "B";
    m.state.menu.dirEntries[1] = "A";
    SortStats st = treeSort(m.state, SortMode::listingByName, 1, 0);
    EXPECT_EQ(st.placingComparisons, 0);
    EXPECT_EQ(m.state.menu.dirEntries[0], "B");
    EXPECT_EQ(m.state.menu.dirEntries[1], "A");
}

// Stability is seen through fields that take no part in the key.
TEST(TreeSort, EqualKeysKeepTheirOrder) {
    TestMachine m;
    auto row = [](const std::string& type, const std::string& tail) {
        return CommandRow{"", "Type", tail, "", "TXT", type};
    };
    // All equal.
    for (int i = 1; i <= 6; ++i) m.state.commandTable[i] = row("4", std::to_string(i));
    treeSort(m.state, SortMode::commandRows, 1, 6);
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(m.state.commandTable[i].commandPart2, std::to_string(i));

    // B, B, A gives A, B, B with the two B rows in their previous order.
    m.state.commandTable[1] = row("3", "first B");
    m.state.commandTable[2] = row("3", "second B");
    m.state.commandTable[3] = row("1", "A");
    treeSort(m.state, SortMode::commandRows, 1, 3);
    EXPECT_EQ(m.state.commandTable[1].commandPart2, "A");
    EXPECT_EQ(m.state.commandTable[2].commandPart2, "first B");
    EXPECT_EQ(m.state.commandTable[3].commandPart2, "second B");
}

// Against the library's stable sort, on many random tables with many equal
// keys, at several offsets so that first is not always 0.
TEST(TreeSort, MatchesAStableSortOnRandomInput) {
    TestMachine m;
    std::mt19937 random(12345);
    for (int round = 0; round < 400; ++round) {
        const int count = 1 + static_cast<int>(random() % 150);
        const int first = static_cast<int>(random() % 40);
        std::vector<std::string> lines;
        for (int i = 0; i < count; ++i) {
            std::string ext(1, static_cast<char>('A' + random() % 4));
            lines.push_back(listingLine("N" + std::to_string(i), ext, std::to_string(random() % 3)));
        }
        std::vector<std::string> want = lines;
        auto byExt = [](const std::string& a, const std::string& b) {
            return std::lexicographical_compare(a.begin() + 9, a.end(), b.begin() + 9, b.end(),
                                                [](char x, char y) {
                                                    return static_cast<unsigned char>(x) <
                                                           static_cast<unsigned char>(y);
                                                });
        };
        std::stable_sort(want.begin(), want.end(), byExt);
        for (int i = 0; i < count; ++i) m.state.menu.dirEntries[first + i] = lines[i];
        treeSort(m.state, SortMode::listingByExtension, first, first + count - 1);
        std::vector<std::string> got(m.state.menu.dirEntries.begin() + first,
                                     m.state.menu.dirEntries.begin() + first + count);
        ASSERT_EQ(got, want) << "round " << round;
    }
}

// A listing of a large folder, longer than any table the tree is made for,
// in the shape a folder's listing has: its header lines first, then the
// entries in name order below them, of two extensions. The matching sorts
// it by extension, and that order by name (two runs in order, interleaved):
// both give the stable order, at a cost that grows gently.
TEST(TreeSort, ALargeListingComesOutInTheStableOrder) {
    TestMachine m;
    std::vector<std::string> lines = {" Volume in drive C has no label", " Directory of  C:\\BIG", "ZZTOP    DAT"};
    for (int i = 0; i < 20000; ++i) {
        char name[9];
        std::snprintf(name, sizeof name, "F%05d", i);
        lines.push_back(listingLine(name, i % 2 == 0 ? "EXE" : "TXT", "        "));
    }
    lines.push_back("    20003 File(s)");
    auto unsignedLess = [](std::string_view a, std::string_view b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
            return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
        });
    };
    auto fromTenth = [](const std::string& line) {
        return line.size() < 10 ? std::string_view{} : std::string_view(line).substr(9);
    };
    std::vector<std::string> want = lines;
    std::stable_sort(want.begin(), want.end(),
                     [&](const std::string& a, const std::string& b) { return unsignedLess(fromTenth(a), fromTenth(b)); });
    SortStats st;
    EXPECT_EQ(sortLines(m.state, lines, SortMode::listingByExtension, &st), want);
    EXPECT_LT(st.keyComparisons, 20 * static_cast<long>(lines.size()));
    const std::vector<std::string> byExtension = want;
    std::stable_sort(want.begin(), want.end(), unsignedLess);
    EXPECT_EQ(sortLines(m.state, byExtension, SortMode::listingByName, &st), want);
    EXPECT_LT(st.keyComparisons, 20 * static_cast<long>(lines.size()));
}

TEST(TreeSort, OrderedAndStrictlyDescendingInputCostOneComparisonPerRow) {
    TestMachine m;
    std::vector<std::string> ascending, descending;
    for (int i = 0; i < 150; ++i) {
        char name[8];
        std::snprintf(name, sizeof name, "F%03d", i);
        ascending.push_back(name);
    }
    descending.assign(ascending.rbegin(), ascending.rend());
    SortStats st;
    EXPECT_EQ(sortLines(m.state, ascending, SortMode::listingByName, &st), ascending);
    EXPECT_EQ(st.placingComparisons, 149);
    EXPECT_EQ(sortLines(m.state, descending, SortMode::listingByName, &st), ascending);
    EXPECT_EQ(st.placingComparisons, 149);

    // A sorted command file read back: commands, then equal blank rows.
    for (int i = 1; i <= 240; ++i) m.state.commandTable[i] = CommandRow{};
    for (int i = 1; i <= 20; ++i) m.state.commandTable[i] = builtInCommands()[0];
    for (int i = 1; i <= 20; ++i) m.state.commandTable[i].commandPart1 = std::string(1, static_cast<char>('A' + i));
    EXPECT_EQ(treeSort(m.state, SortMode::commandRows, 1, 240).placingComparisons, 239);

    // Mixed input costs a descent.
    EXPECT_GT(sortLines(m.state, {"M", "A", "Z", "K", "C"}, SortMode::listingByName, &st).size(), 0u);
    EXPECT_GT(st.placingComparisons, 4);
}

TEST(TreeSort, BuiltInCommandsGoToTheirPlaces) {
    TestMachine m;
    const auto& list = builtInCommands();
    ASSERT_EQ(list.size(), 21u);
    for (int i = 1; i <= 240; ++i) m.state.commandTable[i] = CommandRow{};
    for (int i = 0; i < 21; ++i) m.state.commandTable[i + 1] = list[i];
    treeSort(m.state, SortMode::commandRows, 1, 240);
    // The place of each built-in row (1-based, in list order).
    const int places[21] = {4, 1, 2, 3, 5, 6, 7, 12, 11, 8, 9, 13, 10, 14, 15, 16, 17, 18, 19, 20, 21};
    for (int i = 0; i < 21; ++i)
        EXPECT_EQ(m.state.commandTable[places[i]], list[i]) << "built-in row " << i + 1;
    for (int i = 22; i <= 240; ++i) EXPECT_EQ(m.state.commandTable[i], CommandRow{}) << "row " << i;
}

TEST(TreeSort, CommandKeyFieldsEndWithByte255) {
    TestMachine m;
    auto& t = m.state.commandTable;
    t[1] = {"", "Type", "", "", "ME", "4"};     // unpadded: after MEx
    t[2] = {"", "Type", "", "", "ME ", "4"};    // padded: before MEx
    t[3] = {"", "Type", "", "", "MEX", "4"};
    t[4] = {"ZZZ", "z", "", "", "BAT", "2"};    // SWAP BAT: after MOVE, before USE1
    t[5] = {"", "x", "", "", "AAA", "3"};
    t[6] = {"", "CD", "", "", "", "1"};
    t[7] = {"", "", "", "", "", ""};            // blank row last
    t[8] = {"", "Q", "", "", "", "4"};          // empty extension after every other within "4"
    treeSort(m.state, SortMode::commandRows, 1, 8);
    std::vector<std::string> order;
    for (int i = 1; i <= 8; ++i) order.push_back(t[i].typeCode + "/" + t[i].extension);
    EXPECT_EQ(order, (std::vector<std::string>{"1/", "2/BAT", "3/AAA", "4/ME ", "4/MEX", "4/ME", "4/", "/"}));
}

TEST(TreeSort, ByExtensionOrdersEqualExtensionsByWhatFollows) {
    TestMachine m;
    const std::vector<std::string> in = {
        listingLine("ZETA", "EXE", "  100  1-01-27"),
        listingLine("ALPHA", "EXE", "  200  1-01-27"),
        listingLine("BETA", "EXE", "  100  1-01-26"),
        listingLine("NOEXT", "", "  100  1-01-27"),
        "SHORT",
    };
    const std::vector<std::string> want = {in[4], in[3], in[2], in[0], in[1]};
    EXPECT_EQ(sortLines(m.state, in, SortMode::listingByExtension), want);
}

TEST(TreeSort, MenuItemsCarryTheirColourAndSeparatorsFollowTheirGroup) {
    TestMachine m;
    auto item = [](const std::string& label, const std::string& ext, const std::string& type, int colour) {
        MenuItem it;
        it.label = label;
        it.extension = ext;
        it.typeCode = type;
        it.colourClass = colour;
        return it;
    };
    auto& t = m.state.menu.menuItems;
    t[1] = item("", "EXE", "3", 9);  // the separator of the EXE group
    t[2] = item("WORD", "EXE", "3", 4);
    t[3] = item("CHESS", "EXE", "3", 4);
    t[4] = item("README", "TXT", "4", 5);
    t[5] = item("Dir", "", "0", 1);
    treeSort(m.state, SortMode::menuItems, 1, 5);
    std::vector<std::pair<std::string, int>> got;
    for (int i = 1; i <= 5; ++i) got.emplace_back(t[i].label, t[i].colourClass);
    EXPECT_EQ(got, (std::vector<std::pair<std::string, int>>{
                       {"Dir", 1}, {"CHESS", 4}, {"WORD", 4}, {"", 9}, {"README", 5}}));
}

namespace {

// The comparisons the plain descent makes, every row walked: the count that
// the sort's own count, which takes a run of equal keys at one step, has to
// come to.
long plainDescentComparisons(const std::vector<std::string>& keys) {
    struct Node {
        int left = -1, right = -1;
    };
    std::vector<Node> nodes(keys.size());
    long comparisons = 0;
    int largest = 0, smallest = 0;
    for (int i = 1; i < static_cast<int>(keys.size()); ++i) {
        const bool atTop = keys[i] >= keys[largest];
        const int belowSmallest = keys[i].compare(keys[smallest]);
        int q = atTop ? largest : 0;
        if (belowSmallest <= 0) q = smallest;
        for (;;) {
            ++comparisons;
            int& link = keys[i] < keys[q] ? nodes[q].left : nodes[q].right;
            if (link == -1) {
                link = i;
                break;
            }
            q = link;
        }
        if (atTop) largest = i;
        if (belowSmallest < 0) smallest = i;
    }
    return comparisons;
}

}  // namespace

// Listings of one extension give long runs of equal keys, met from the
// smallest row, from the root and from inside the tree; listings in name
// order with a larger line first (the scratch TVX.TMP before the FILE
// lines) come nearly in order. Within the tree's tables every descent is
// the plain one; a large listing goes by the merge, a few comparisons a row.
TEST(TreeSort, RunsAndOrderedStretchesStayInOrder) {
    TestMachine m;
    std::mt19937 random(777);
    struct Shape {
        const char* what;
        int count;
        int distinct;   // distinct keys, in random order; 0: ascending keys
        int outOfOrder; // rows, in ascending input, given a random key instead
    };
    const Shape shapes[] = {
        {"one row", 1, 1, 0},          {"one key", 240, 1, 0},          {"two keys", 240, 2, 0},
        {"five keys", 240, 5, 0},      {"forty keys", 240, 40, 0},      {"ascending", 240, 0, 0},
        {"ascending, a few out", 240, 0, 6}, {"ascending, many out", 240, 0, 60},
    };
    for (const Shape& shape : shapes) {
        for (int round = 0; round < 20; ++round) {
            std::vector<std::string> lines, keys;
            for (int i = 0; i < shape.count; ++i) {
                char rest[16];
                const bool randomKey = shape.distinct > 0 || static_cast<int>(random() % shape.count) < shape.outOfOrder;
                const unsigned value = randomKey ? static_cast<unsigned>(random() % (shape.distinct > 0 ? shape.distinct : shape.count))
                                                 : static_cast<unsigned>(i);
                std::snprintf(rest, sizeof rest, "%05u", value);
                lines.push_back(listingLine("N" + std::to_string(i), "TXT", rest));
                keys.push_back(lines.back().substr(9));
            }
            if (shape.distinct == 0 && round % 2 == 1) {
                // A larger row first: every later row is placed below it.
                lines.front() = listingLine("TVX", "TXT", "99999");
                keys.front() = lines.front().substr(9);
            }
            std::vector<std::string> want = lines;
            std::stable_sort(want.begin(), want.end(),
                             [](const std::string& a, const std::string& b) { return a.substr(9) < b.substr(9); });
            SortStats st;
            ASSERT_EQ(sortLines(m.state, lines, SortMode::listingByExtension, &st), want) << shape.what;
            ASSERT_EQ(st.placingComparisons, plainDescentComparisons(keys)) << shape.what << ", round " << round;
        }
    }
    // One key throughout: in the tree every row would walk the whole run
    // before it.
    std::vector<std::string> same(20000, listingLine("SAME", "TXT", "1"));
    for (std::size_t i = 0; i < same.size(); ++i) same[i][0] = static_cast<char>('A' + i % 26);
    SortStats st;
    EXPECT_EQ(sortLines(m.state, same, SortMode::listingByExtension, &st), same);
    EXPECT_LT(st.keyComparisons, 20 * 20000L);
    // A larger line first, then the rest in order: in the tree each would
    // walk the ordered stretch below the first.
    std::vector<std::string> ordered{listingLine("TVX", "TMP", "")};
    for (int i = 0; i < 20000; ++i) ordered.push_back(listingLine("F" + std::to_string(100000 + i), "TXT", ""));
    std::vector<std::string> sorted(ordered.begin() + 1, ordered.end());
    sorted.push_back(ordered.front());
    EXPECT_EQ(sortLines(m.state, ordered, SortMode::listingByName, &st), sorted);
    EXPECT_LT(st.keyComparisons, 20 * 20000L);
}
