/*
 * Checks how a table of menu items and a derived style become an 80-column text screen: the grid,
 * borders, keys, labels, legend, colours and the place of the cursor. Each layout test sets the
 * style first, as layoutMenu draws with the borders and colours derived from it, then fills the
 * items, calls layoutMenu and reads the screen back from the TestMachine. Other tests follow the
 * changes layoutMenu makes to the item table itself, such as sorting, separators between groups
 * and the parent's name, and the removal of the scratch listing.
 */
#include <gtest/gtest.h>

#include "builder/layout.h"
#include "builder/style.h"
#include "support/test_machine.h"

namespace {

// A menu style as the style step leaves it.
void setStyle(TestMachine& m, int choice, char letter, int flag = 1) {
    // The letter and flag are written after setStyleOfChoice, so they replace whatever it stored
    // in them. deriveStyleFields comes last because it works from the fields set before it.
    MenuStyle& st = m.state.menuStyle;
    m.state.menuChoice = choice;
    setStyleOfChoice(st, choice);
    st.styleLetter = letter;
    st.boxColourFlag = flag;
    deriveStyleFields(m.state);
}

// n MENU selections with labels already in sort order and no producing row,
// so that the layout adds no separator.
void addMenuSelections(TestMachine& m, int n) {
    // Items are numbered from 1 and slot 0 is left alone. The number has two digits, so text order
    // equals number order up to 99, and six blanks bring the label to the 12 columns of a cell.
    // Colour classes run 1 to 5 and start again, as they do for command rows.
    for (int i = 1; i <= n; ++i) {
        MenuItem item;
        item.label = std::string("SEL ") + static_cast<char>('0' + i / 10) + static_cast<char>('0' + i % 10) + "      ";
        item.commandTail = "X";
        item.typeCode = "0";
        item.colourClass = (i - 1) % 5 + 1;
        m.state.menu.menuItems[static_cast<std::size_t>(i)] = item;
    }
    m.state.menu.selectionCount = n;
}

std::string repeat(const std::string& s, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += s;
    return out;
}

}  // namespace

TEST(ChooseGrid, ColumnsAndRowsForEachCount) {
    // The counts lie on both sides of each change of columns: 5 and 6, 18 and 19, 39 and 40, 68
    // and 69. Rows are the count divided by the columns, rounded up, so 69 in five columns needs
    // 14 rows. No selections still give one column, with no rows.
    const int cases[][3] = {{0, 1, 0},   {1, 1, 1},   {5, 1, 5},   {6, 2, 3},    {18, 2, 9},  {19, 3, 7},
                            {39, 3, 13}, {40, 4, 10}, {68, 4, 17}, {69, 5, 14}, {90, 5, 18}};
    for (const auto& c : cases) {
        const MenuGrid g = chooseGrid(c[0]);
        EXPECT_EQ(g.columns, c[1]) << c[0] << " selections";
        EXPECT_EQ(g.rows, c[2]) << c[0] << " selections";
    }
}

TEST(LayoutMenu, NinetySelectionsFillFiveColumnsOfEighteenRows) {
    TestMachine m;
    setStyle(m, 1, 'A');
    m.state.menuTitle = "C:\\GAMES";
    addMenuSelections(m, 90);
    layoutMenu(m.state);
    ASSERT_EQ(m.state.menu.selectionCount, 90);
    const BorderStrings& b = m.state.borders;
    // The title is centred by starting at column 41 minus half its length: 41 - 4 = 37 for eight
    // characters, which is index 36 of the row text.
    EXPECT_EQ(m.rowText(2).substr(36, 8), "C:\\GAMES");
    EXPECT_EQ(m.rowText(3), repeat(b.top, 5));
    // A cell is 16 columns wide: border, key, border, 12 label columns, border. Five of them fill
    // the 80 columns exactly. The key is the character with code 32 plus the selection's number,
    // so 1 gives "!" and 19 gives "3".
    EXPECT_EQ(m.rowText(4).substr(0, 16), b.vertical + "!" + b.vertical + "SEL 01      " + b.vertical);
    // Selection 19 heads the second column; 90 ends the fifth with key "z".
    EXPECT_EQ(m.rowText(4).substr(16, 16), b.vertical + "3" + b.vertical + "SEL 19      " + b.vertical);
    // With 18 rows the cells take rows 4 to 21, and the bottom border and the legend follow on 22
    // and 23. Selection 90 has the key with code 122, which is "z".
    EXPECT_EQ(m.rowText(21).substr(64, 16), b.vertical + "z" + b.vertical + "SEL 90      " + b.vertical);
    EXPECT_EQ(m.rowText(22), repeat(b.bottom, 5));
    EXPECT_EQ(m.rowText(23).substr(0, 49), " {ESC}--> QUIT!  {SPACE}--> TVX  Press a Choice: ");
    // The legend's three boxes take 16 + 16 + 17 = 49 columns, so 31 columns of background are
    // left in the row. The cursor waits right behind them, in column 50.
    EXPECT_EQ(m.rowText(23).substr(49), std::string(31, '\xb0'));
    EXPECT_EQ(m.rowText(24), std::string(80, '\xb0'));
    EXPECT_EQ(m.io.console.cursorRow(), 23);
    EXPECT_EQ(m.io.console.cursorCol(), 50);
}

TEST(LayoutMenu, SevenSelectionsLeaveTheEighthCellAsAMiddleLine) {
    TestMachine m;
    setStyle(m, 1, 'S');  // border set 3
    addMenuSelections(m, 7);
    layoutMenu(m.state);
    // Two columns of four rows: top on row 10, from column 25.
    const BorderStrings& b = m.state.borders;
    EXPECT_EQ(m.rowText(10).substr(24, 32), b.top + b.top);
    EXPECT_EQ(m.rowText(14).substr(24, 16), b.vertical + "$" + b.vertical + "SEL 04      " + b.vertical);
    // Cells are filled column by column, so 5, 6 and 7 stand on rows 11 to 13 of the second column
    // and row 14 has no selection. The middle border string closes that gap, so that the frame
    // stays unbroken.
    EXPECT_EQ(m.rowText(14).substr(40, 16), b.middle);
    EXPECT_EQ(m.rowText(13).substr(40, 16), b.vertical + "'" + b.vertical + "SEL 07      " + b.vertical);
    EXPECT_EQ(m.rowText(15).substr(24, 32), b.bottom + b.bottom);
    // Two legend boxes on the row below, the third alone on the next.
    EXPECT_EQ(m.rowText(16).substr(24, 33), " {ESC}--> QUIT!  {SPACE}--> TVX \xb0");
    EXPECT_EQ(m.rowText(17).substr(24, 17), " Press a Choice: ");
    EXPECT_EQ(m.io.console.cursorRow(), 17);
}

TEST(LayoutMenu, NoSelectionsGiveAnEmptyBoxAndTheLegendOnThreeRows) {
    TestMachine m;
    setStyle(m, 1, 'A');
    m.state.menuTitle = "C:\\";
    layoutMenu(m.state);
    EXPECT_EQ(m.state.menu.selectionCount, 0);
    const BorderStrings& b = m.state.borders;
    EXPECT_EQ(m.rowText(11).substr(38, 4), "\xb0" "C:\\");  // column 41 - 3 div 2 = 40
    EXPECT_EQ(m.rowText(12).substr(32, 16), b.top);
    // Without rows of cells the bottom border comes directly under the top one, on rows 12 and 13.
    // The legend is one column wide like the box, hence its three rows.
    EXPECT_EQ(m.rowText(13).substr(32, 16), b.bottom);
    EXPECT_EQ(m.rowText(14).substr(32, 16), " {ESC}--> QUIT! ");
    EXPECT_EQ(m.rowText(15).substr(32, 16), " {SPACE}--> TVX ");
    EXPECT_EQ(m.rowText(16).substr(32, 17), " Press a Choice: ");
    EXPECT_EQ(m.io.console.cursorRow(), 16);
    EXPECT_EQ(m.io.console.cursorCol(), 50);
}

TEST(LayoutMenu, ColourMenuTakesItsColoursFromTheStyle) {
    TestMachine m;
    setStyle(m, 1, 'J');  // base colour 4, boxes 5 6 1 2 3 4
    m.state.menuTitle = "C:\\UTIL";
    addMenuSelections(m, 6);
    layoutMenu(m.state);
    // Two columns of three rows: top on row 11 from column 25.
    EXPECT_EQ(m.attrAt(10, 38), attributeOf(15, 5));  // title on box colour 1
    // Column 25 is the left border of the first cell, and borders keep the base colour on cell
    // rows too. Key and label take the box colour of the item's class, here 5 for class 1.
    EXPECT_EQ(m.attrAt(11, 25), attributeOf(15, 4));  // frame on the base colour
    EXPECT_EQ(m.attrAt(12, 25), attributeOf(15, 4));
    EXPECT_EQ(m.attrAt(12, 26), attributeOf(15, 5));  // key of selection 1, class 1
    EXPECT_EQ(m.attrAt(12, 28), attributeOf(15, 5));
    EXPECT_EQ(m.attrAt(13, 28), attributeOf(15, 6));  // selection 2, class 2
    // Selection 4 heads the second column, which starts at column 41, so its key is in column 42.
    // Class 4 picks the fourth of the colours 5 6 1 2 3 4, which is 2.
    EXPECT_EQ(m.attrAt(12, 42), attributeOf(15, 2));  // selection 4, class 4
    EXPECT_EQ(m.attrAt(12, 40), attributeOf(15, 4));
    EXPECT_EQ(m.attrAt(16, 25), attributeOf(15, 6));  // legend boxes 2, 3 and 4
    EXPECT_EQ(m.attrAt(16, 41), attributeOf(15, 1));
    EXPECT_EQ(m.attrAt(17, 25), attributeOf(15, 2));
    // The last legend text is 17 columns wide and its box 16, so the final blank in column 41
    // keeps the plain attribute 7, just as the background does.
    EXPECT_EQ(m.io.console.cell(17, 41), (Cell{' ', 7}));
    EXPECT_EQ(m.io.console.cell(1, 1), (Cell{176, 7}));
}

TEST(LayoutMenu, BlackAndWhiteMenuIsGreyOnBlack) {
    TestMachine m;
    setStyle(m, 2, 'B');
    m.state.menuTitle = "C:\\UTIL";
    addMenuSelections(m, 3);
    layoutMenu(m.state);
    // One column of three rows: top on row 11, from column 33.
    const std::uint8_t frame = attributeOf(7, 0), cellColour = attributeOf(7, 8);
    EXPECT_EQ(m.attrAt(10, 38), frame);
    // The whole width of the box is checked, columns 33 to 48, as the border must not take the
    // colour of the cells anywhere.
    for (int c = 33; c <= 48; ++c) EXPECT_EQ(m.attrAt(11, c), frame) << c;
    EXPECT_EQ(m.attrAt(12, 33), frame);
    EXPECT_EQ(m.attrAt(12, 34), cellColour);
    EXPECT_EQ(m.attrAt(12, 36), cellColour);
    EXPECT_EQ(m.attrAt(12, 48), frame);
    // Row 15 is the bottom border under three rows of cells; 16 and 17 are the first two rows of
    // the legend. They share the frame's colour.
    for (int r = 15; r <= 17; ++r) EXPECT_EQ(m.attrAt(r, 33), frame) << r;
    EXPECT_EQ(m.rowText(12).substr(32, 16), "\xb3!\xb3SEL 01      \xb3");
}

namespace {

CommandRow commandRow(const std::string& typeCode, const std::string& part1, const std::string& extension = "",
                      const std::string& fileName = "") {
    CommandRow row;
    row.typeCode = typeCode;
    row.commandPart1 = part1;
    row.extension = extension;
    row.fileName = fileName;
    return row;
}

// The row number is used just for the colour class: row 6 gives (6 - 1) % 5 + 1 = 1 again. The row
// is not marked as having produced a selection, so a test that wants separators sets
// rowProducedSelection itself.
MenuItem madeBy(int row, const std::string& typeCode, const std::string& label, const std::string& extension = "") {
    MenuItem item;
    item.label = label;
    item.commandTail = label;
    item.typeCode = typeCode;
    item.extension = extension;
    item.colourClass = (row - 1) % 5 + 1;
    return item;
}

}  // namespace

TEST(LayoutMenu, SeparatorsCloseEachGroupAndTheLastIsDropped) {
    TestMachine m;
    setStyle(m, 1, 'A');
    ProgramState& s = m.state;
    s.commandTable[1] = commandRow("0", "A:");
    s.commandTable[2] = commandRow("1", "CD", "<DI");
    s.commandTable[3] = commandRow("3", "", "BAT");
    s.commandTable[4] = commandRow("3", "", "BAT", "GO");
    s.commandTable[5] = commandRow("2", "Swap");  // produced nothing: no separator
    s.commandTable[6] = commandRow("0", "B:");    // a second MENU row: no second MENU separator
    s.commandCount = 6;
    // The items are given out of order, B behind A but UTIL before the parent entry and X before
    // GO, so that the result shows the sort done by layoutMenu.
    const MenuItem made[] = {madeBy(1, "0", "A:             "), madeBy(6, "0", "B:             "),
                             madeBy(2, "1", "UTIL     }->"),    madeBy(2, "1", "..       <-{"),
                             madeBy(3, "3", "X       .BAT", "BAT"), madeBy(3, "3", "GO      .BAT", "BAT"),
                             madeBy(4, "3", "GO      .BAT", "BAT")};
    for (const MenuItem& item : made) s.menu.menuItems[static_cast<std::size_t>(++s.menu.selectionCount)] = item;
    // Row 5 is left out, as a row without a selection must get neither a separator nor a type
    // mark.
    for (int r : {1, 2, 3, 4, 6}) s.menu.rowProducedSelection[static_cast<std::size_t>(r)] = true;
    s.menu.typeMarks[1] = true;  // a stale mark from before is cleared
    layoutMenu(s);

    struct Expected {
        std::string label, typeCode, extension;
        int colourClass;
    };
    // Seven items and separators for rows 1, 2, 3 and 4 make eleven; the last separator has no
    // group after it and goes, which leaves ten. A separator has an empty label and colour class
    // 0, and it sorts behind the items of its group although its label is empty.
    const Expected expected[] = {
        {"A:             ", "0", "", 1}, {"B:             ", "0", "", 1}, {"", "0", "", 0},
        {"..       <-{", "1", "", 2},    {"UTIL     }->", "1", "", 2},    {"", "1", "", 0},
        {"GO      .BAT", "3", "BAT", 3}, {"GO      .BAT", "3", "BAT", 4}, {"X       .BAT", "3", "BAT", 3},
        {"", "3", "BAT", 0},  // the separator of row 3; row 4's, the last, is dropped
    };
    ASSERT_EQ(s.menu.selectionCount, 10);
    for (int n = 1; n <= 10; ++n) {
        const MenuItem& item = s.menu.menuItems[static_cast<std::size_t>(n)];
        const Expected& e = expected[n - 1];
        EXPECT_EQ(item.label, e.label) << "selection " << n;
        EXPECT_EQ(item.typeCode, e.typeCode) << "selection " << n;
        EXPECT_EQ(item.extension, e.extension) << "selection " << n;
        EXPECT_EQ(item.colourClass, e.colourClass) << "selection " << n;
        // A command tail is missing exactly where the label is, so a separator carries nothing
        // that could be run.
        EXPECT_EQ(item.commandTail.empty(), e.label.empty()) << "selection " << n;
    }
    EXPECT_TRUE(s.menu.typeMarks[0] && s.menu.typeMarks[1] && s.menu.typeMarks[3]);
    EXPECT_FALSE(s.menu.typeMarks[2]);
}

TEST(LayoutMenu, NoSeparatorOnceNinetySelectionsExist) {
    TestMachine m;
    setStyle(m, 1, 'A');
    m.state.commandTable[1] = commandRow("0", "A:");
    m.state.commandCount = 1;
    m.state.menu.rowProducedSelection[1] = true;
    addMenuSelections(m, 90);
    layoutMenu(m.state);
    EXPECT_EQ(m.state.menu.selectionCount, 90);
    // The last item must still be there, as a separator written into a full table would have taken
    // its slot or gone past it.
    EXPECT_EQ(m.state.menu.menuItems[90].label, "SEL 90      ");
}

TEST(LayoutMenu, FiveMenuSelectionsLoseTheirSeparatorAgain) {
    TestMachine m;
    setStyle(m, 1, 'A');
    m.state.commandTable[1] = commandRow("0", "A:");
    m.state.commandCount = 1;
    m.state.menu.rowProducedSelection[1] = true;
    addMenuSelections(m, 5);
    layoutMenu(m.state);
    EXPECT_EQ(m.state.menu.selectionCount, 5);
    // With the separator there would be six entries and two columns. It is gone before the grid is
    // chosen, so one column of five rows is drawn: top on row 10, cells on 11 to 15, bottom on 16,
    // legend on 17 to 19 with the cursor on 19.
    EXPECT_EQ(m.io.console.cursorRow(), 12 - 2 + 5 + 2 + 2);  // legend on three rows
}

TEST(LayoutMenu, ParentEntryShowsTheParentsName) {
    const std::pair<std::string, std::string> cases[] = {
        {" -=[C:\\GAMES\\UTIL]=- ", "GAMES    <-{"},
        {" -=[C:\\UTIL]=- ", "C:\\      <-{"},
    };
    for (const auto& [title, shown] : cases) {
        TestMachine m;
        setStyle(m, 1, 'A');
        m.state.menuTitle = title;
        m.state.menu.menuItems[1] = madeBy(2, "1", "..       <-{");
        m.state.menu.menuItems[1].commandTail = "CD .. ";
        m.state.menu.menuItems[2] = madeBy(2, "1", "UTIL     }->");
        m.state.menu.selectionCount = 2;
        layoutMenu(m.state);
        // One column of two rows: the first cell on row 12 from column 33.
        EXPECT_EQ(m.rowText(12).substr(35, 12), shown) << title;
        EXPECT_EQ(m.rowText(13).substr(35, 12), "UTIL     }->");
        // The parent's name is put in for drawing alone. The stored label and its command stay as
        // they were, so the entry still changes to the parent with two dots.
        EXPECT_EQ(m.state.menu.menuItems[1].label, "..       <-{");
        EXPECT_EQ(m.state.menu.menuItems[1].commandTail, "CD .. ");
    }
}

TEST(LayoutMenu, DeletesTheScratchListingWhenItIsThere) {
    TestMachine m;
    setStyle(m, 1, 'A');
    m.writeHostFile("TVX.TMP", "listing");
    m.writeHostFile("KEEP.TXT", "x");
    layoutMenu(m.state);
    EXPECT_FALSE(m.hostFileExists("TVX.TMP"));
    EXPECT_TRUE(m.hostFileExists("KEEP.TXT"));
    EXPECT_NO_THROW(layoutMenu(m.state));  // absent: nothing to delete
    // The progress message is 26 columns wide and centred on row 25, which leaves 27 columns
    // before it.
    EXPECT_EQ(m.rowText(25).substr(27, 26), "-=[Creating Menu Screen]=-");
}
