// The editor against TVX.CNF: what a confirmed change writes, and that
// leaving without confirmation writes nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "core/screen_kit.h"
#include "core/text_helpers.h"
#include "platform/dosfs/dos_error.h"
#include "shell/error_report.h"
#include "teach/command_list.h"
#include "teach/editor_driver.h"
#include "teach/table_line.h"
#include "workfiles/command_table.h"

namespace {

// TVX.CNF as the editor writes it: all 240 rows, six CR LF lines each.
std::string fileText(const CommandTable& table) {
    std::string text;
    for (int r = 1; r <= commandRowsInTable; ++r) {
        const CommandRow& row = table[r];
        for (const std::string* field :
             {&row.fileName, &row.commandPart1, &row.commandPart2, &row.extraCommand, &row.extension, &row.typeCode})
            text += *field + "\r\n";
    }
    return text;
}

// A machine whose HomeDir is the root of drive C, with the defaults loaded
// from a fresh TVX.CNF.
class TeachFiles : public ::testing::Test {
protected:
    void SetUp() override {
        m.state.homeDir = "C:\\";
        loadCommandTable(m.state);
        // The load writes the built-in table as TVX.CNF; the disk must see it.
        ASSERT_TRUE(m.io.disk.fileExists("C:\\TVX.CNF"));
        ASSERT_EQ(m.state.commandCount, 20);
        ASSERT_EQ(m.state.commandTable, defaultTable());
        before = m.readHostFile("TVX.CNF");
    }
    // What the next visit sees: the restart drops the table, the
    // preparation loads it again from the file.
    void reload() {
        m.state.commandTable = CommandTable{};
        m.state.commandCount = 0;
        loadCommandTable(m.state);
    }
    TestMachine m;
    std::string before;
};

}  // namespace

TEST_F(TeachFiles, TeachingAUse2CommandOnTheBlankRowSavesTheSortedTable) {
    const std::string keys = times(20, key::down.bytes()) + enter + "4" + enter + "txt" + enter + "Edit" + enter + enter +
                             "Z-key" + enter + enter + esc;
    EditorRun run = runEditor(m, keys);
    ASSERT_TRUE(run.leftEditor);

    CommandTable expected = defaultTable();
    // "4TXT" + 255 + 255 + "Edit" sorts before the default "Type" row for TXT.
    for (int r = 21; r > 19; --r) expected[r] = expected[r - 1];
    expected[19] = {"", "Edit", "", "Z-key", "TXT", "4"};
    EXPECT_EQ(m.readHostFile("TVX.CNF"), fileText(expected));
    EXPECT_EQ(m.state.commandCount, 21);

    // The list starts again from the top with the table in its new order.
    const Snapshot& list = run.waits[run.waits.size() - 2];
    EXPECT_EQ(list.text(3, 1, 3), ">->");
    EXPECT_EQ(list.text(21, 6, 70), commandTableLine(expected[19]));
    EXPECT_EQ(list.text(21, 6, 70), "|Use2|Edit            |        .TXT|                |Z-key           |");

    reload();
    EXPECT_EQ(m.state.commandTable, expected);
}

TEST_F(TeachFiles, EnterThroughEveryQuestionSavesEveryRowUnchanged) {
    // Each built-in row, its kind kept and every question answered with
    // Enter, then confirmed: the saved table is the one loaded (the "Dir /p"
    // MENU row keeps the second part that no MENU question asks, but MENU
    // uses), except the MOVE row's "<DI", an extension no MOVE uses.
    // The built-in "ME" is left out: the extension question pads it to "ME ".
    CommandTable expected = defaultTable();
    for (int row = 1; row <= 20; ++row) {
        const CommandRow original = defaultTable()[row];
        const int kind = static_cast<int>(numericValue(original.typeCode));
        if (kind >= 2 && original.extension.size() != 3) continue;
        SCOPED_TRACE("row " + std::to_string(row));
        const int asked = kind == 0 ? 2 : kind == 1 ? 3 : kind == 2 ? 4 : 5;
        EditorRun run = runEditor(m, times(row - 1, key::down.bytes()) + enter + enter + times(asked, enter) + enter + esc);
        ASSERT_TRUE(run.leftEditor);
        if (kind == 1) expected[row].extension.clear();
        EXPECT_EQ(m.readHostFile("TVX.CNF"), fileText(expected));
        reload();
        EXPECT_EQ(m.state.commandTable, expected);
    }
    EXPECT_EQ(m.state.commandTable[6], (CommandRow{"", "CD", "", "", "", "1"}));
    EXPECT_EQ(m.state.commandTable[5], (CommandRow{"", "Dir", "/p", "Z-key", "", "0"}));
}

TEST_F(TeachFiles, EscapeAtTheConfirmationWritesNothing) {
    // Row 17 turned into a MOVE row, then not confirmed.
    EditorRun run = runEditor(m, times(16, key::down.bytes()) + enter + "1" + "readme" + enter + "CD" + enter + enter + esc);
    ASSERT_TRUE(run.leftEditor);
    EXPECT_EQ(centredText(run.waits[run.waits.size() - 2], 9), "-=[CONFIRM CHANGES]=-");
    EXPECT_EQ(m.readHostFile("TVX.CNF"), before);
    reload();
    EXPECT_EQ(m.state.commandTable, defaultTable());
    EditorRun next = runEditor(m, times(16, key::down.bytes()) + esc);
    EXPECT_EQ(next.waits[16].text(19, 6, 70), commandTableLine(defaultTable()[17]));
}

TEST_F(TeachFiles, AnErasedRowMovesBehindTheCommands) {
    EditorRun run = runEditor(m, enter + "5" + enter + esc);
    ASSERT_TRUE(run.leftEditor);
    CommandTable expected{};
    for (int r = 1; r <= 19; ++r) expected[r] = defaultTable()[r + 1];
    EXPECT_EQ(m.readHostFile("TVX.CNF"), fileText(expected));
    const Snapshot& list = run.waits[run.waits.size() - 2];
    EXPECT_EQ(list.text(3, 12, 2), "B:");
    EXPECT_EQ(list.text(21, 12, 10), "Pkunzip -v");
    EXPECT_EQ(list.text(22, 6, 70), commandTableLine(CommandRow{}));
    EXPECT_EQ(m.state.commandCount, 19);
}

TEST_F(TeachFiles, AReadOnlyFileEndsTheRunAndStaysUnchanged) {
    namespace fs = std::filesystem;
    fs::permissions(m.root() / "TVX.CNF", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    std::optional<DosError> failure;
    try {
        runEditor(m, enter + "5" + enter + esc);
    } catch (const DosError& error) {
        failure = error;
    }
    ASSERT_TRUE(failure) << "the save did not fail";
    EXPECT_EQ(failure->message, "Permission denied");
    EXPECT_EQ(m.readHostFile("TVX.CNF"), before);
    // The saving message was up when the error came.
    const std::string saving = "-=[Saving Changes, Please Wait]=-";
    EXPECT_EQ(m.rowText(24).substr(centerColumn(saving) - 1, saving.size()), saving);
    EXPECT_EQ(m.attrAt(24, centerColumn(saving)), attributeOf(15, 1));
    for (int row : {1, 23, 25}) {
        EXPECT_EQ(m.rowText(row), std::string(80, ' ')) << row;
        EXPECT_EQ(m.attrAt(row, 40), attributeOf(14, 1)) << row;
    }
    // The top level turns the error into the run-time error report.
    m.io.headless = false;
    m.typeKeys("x");
    EXPECT_EQ(showErrorReport(m.state, *failure), 1);
    bool reported = false;
    for (int r = 1; r <= screenRows; ++r)
        if (m.rowText(r).rfind("Permission denied", 0) == 0) reported = true;
    EXPECT_TRUE(reported);
}
