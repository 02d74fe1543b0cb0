#include "workfiles/command_table.h"

#include "builder/tree_sort.h"
#include "core/program_state.h"
#include "core/screen_kit.h"
#include "core/text_helpers.h"
#include "platform/dosfs/dos_disk.h"
#include "platform/dosfs/text_reader.h"
#include "workfiles/built_in_commands.h"

namespace {

constexpr std::uint64_t shortestKeptFile = 10;

std::string configPath(const ProgramState& s) { return s.homeDir + "TVX.CNF"; }

// Rows of six lines from the start of the file, at most 240; a file that ends
// inside a row throws "Input past end of file" from the reader.
int readRows(const std::string& bytes, const std::string& path, CommandTable& table) {
    TextReader reader(bytes, path);
    int rows = 0;
    while (!reader.atEnd() && rows < commandRowsInTable) {
        CommandRow& r = table[static_cast<std::size_t>(rows + 1)];
        r.fileName = reader.readLine();
        r.commandPart1 = reader.readLine();
        r.commandPart2 = reader.readLine();
        r.extraCommand = reader.readLine();
        r.extension = reader.readLine();
        r.typeCode = reader.readLine();
        ++rows;
    }
    return rows;
}

}  // namespace

std::string typeName(const std::string& typeCode) {
    static const std::string names = "MenuMoveSwapUse1Use2";
    const long value = numericValue(typeCode);
    // Past the end of the names there is nothing to show; a negative code
    // would start before them, which is shown the same way.
    if (value < 0 || value > 4) return "";
    return names.substr(static_cast<std::size_t>(value) * 4, 4);
}

std::string commandTableFileText(const CommandTable& table, int first, int last) {
    std::string text;
    for (int i = first; i <= last; ++i) {
        const CommandRow& r = table.at(static_cast<std::size_t>(i));
        for (const std::string* field : {&r.fileName, &r.commandPart1, &r.commandPart2, &r.extraCommand,
                                         &r.extension, &r.typeCode})
            text += *field + "\r\n";
    }
    return text;
}

void loadCommandTable(ProgramState& s) {
    const std::string path = configPath(s);
    DosDisk& disk = s.disk();
    // Opened for appending even to be read, as the program always did: a
    // read-only file or disk ends the run here, before anything is changed.
    disk.openForAppend(path);
    showStatus(s, "-=[Loading " + path + "]=-");

    if (disk.fileLength(path) < shortestKeptFile) {
        showStatus(s, "-=[Saving " + path + "]=-");
        // Start from an empty table, so that rows left in memory from an
        // earlier load cannot be sorted in among the defaults.
        s.commandTable.fill(CommandRow{});
        int taken = 0;
        std::array<bool, 26> mapped{};
        for (std::size_t d = 0; d < mapped.size(); ++d) mapped[d] = !disk.drives().roots[d].empty();
        for (const CommandRow& row : builtInCommandsForDrives(mapped)) {
            s.commandTable[static_cast<std::size_t>(++taken)] = row;
            if (row.typeCode.empty()) break;
        }
        treeSort(s, SortMode::commandRows, 1, commandRowsInTable);
        disk.writeFile(path, commandTableFileText(s.commandTable, 1, taken));
    }

    // Read into a fresh table first: a file that ends inside a row leaves the
    // loaded table as it was when the error ends the run.
    CommandTable table{};
    readRows(disk.readFile(path), path, table);
    int count = 0;
    for (int i = 1; i <= commandRowsInTable; ++i)
        if (!table[static_cast<std::size_t>(i)].typeCode.empty()) ++count;
    s.commandTable = table;
    s.commandCount = count;
    s.commandTableLoaded = true;
}

void saveCommandTable(ProgramState& s) {
    treeSort(s, SortMode::commandRows, 1, commandRowsInTable);
    // The platform rewrites a file that holds data through a temporary file
    // and a rename, so a crash or a full disk never leaves half a table.
    s.disk().writeFile(configPath(s), commandTableFileText(s.commandTable, 1, commandRowsInTable));
}
