/*
 * Fills the test machine's menu state with a style and numbered items, then has the builder lay
 * the menu out from it.
 */
#include "support/drawn_menu.h"

#include <string>

#include "builder/layout.h"
#include "builder/style.h"

void drawTestMenu(TestMachine& m, const DrawnMenuCase& c) {
    MenuStyle& st = m.state.menuStyle;
    m.state.menuChoice = c.choice;
    st.styleRows = c.choice == 1 ? 6 : 1;
    st.colourMenu = c.choice % 2;
    st.styleLetter = c.letter;
    deriveStyleFields(m.state);
    buildAnsiCodeTable(m.state);
    m.state.menuTitle = "C:\\GAMES\\UTIL";
    for (int i = 1; i <= c.selections; ++i) {
        MenuItem& item = m.state.menuItems[static_cast<std::size_t>(i)];
        item.label = std::string("ITEM") + static_cast<char>('0' + i / 10) + static_cast<char>('0' + i % 10) + "  .EXE";
        item.typeCode = "3";
        // The class runs 4, 2, 5, 3, 1 for items 1 to 5 and then repeats, so neighbours differ.
        item.colourClass = (i * 3) % 5 + 1;
    }
    m.state.selectionCount = c.selections;
    layoutMenu(m.state);
}
