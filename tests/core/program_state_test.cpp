// The per-menu tables as each title display leaves them.
#include <gtest/gtest.h>

#include "core/program_state.h"

// The items are emptied in place (their strings keep their room): every one
// must read as a new item afterwards, a page's selection too.
TEST(ProgramState, ClearPerMenuTablesLeavesEveryItemNew) {
    ProgramState s;
    for (MenuItem& item : s.menu.menuItems)
        item = {"Page 2   }->" + std::string(30, 'x'), "Type", "README.DOC | more", "Z-key", "DOC", "4", 3, 2};
    s.menu.selectionCount = 90;
    clearPerMenuTables(s);
    for (const MenuItem& item : s.menu.menuItems) EXPECT_EQ(item, MenuItem{});
    EXPECT_EQ(s.menu.selectionCount, 0);
}
