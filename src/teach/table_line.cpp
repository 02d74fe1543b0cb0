/*
 * Turns a command row into the fixed-width text that both teaching screens show. fieldSpan
 * supplies the column and width of a field; shownField cuts or fills to that width,
 * commandTableLine joins the results with separators, and drawEditedRow uses the same span to
 * paint one field again. The two agree only while the line starts at tableLineColumn and one
 * separator stands between fields.
 */
#include "teach/table_line.h"

#include "core/program_state.h"
#include "workfiles/command_table.h"

namespace {

std::string fitted(const std::string& text, int width) {
    std::string out = text.substr(0, static_cast<std::size_t>(width));
    out.resize(static_cast<std::size_t>(width), ' ');
    return out;
}

}  // namespace

// A column is the one before it plus that field's width plus 1 for the bar or dot: 12 + 16 + 1 =
// 29 for the file name. Widening a field therefore shifts the spans after it, tableLineWidth and
// tableHeader.
FieldSpan fieldSpan(RowField field) {
    switch (field) {
    case RowField::type: return {7, 4};
    case RowField::commandPart1: return {12, 16};
    case RowField::fileName: return {29, 8};
    case RowField::extension: return {38, 3};
    case RowField::commandPart2: return {42, 16};
    case RowField::extraCommand: return {59, 16};
    }
    return {7, 4};
}

std::string shownField(const CommandRow& row, RowField field) {
    const int width = fieldSpan(field).width;
    switch (field) {
    case RowField::type: return fitted(typeName(row.typeCode), width);
    case RowField::commandPart1: return fitted(row.commandPart1, width);
    case RowField::fileName: return fitted(row.fileName, width);
    case RowField::extension: return fitted(row.extension, width);
    case RowField::commandPart2: return fitted(row.commandPart2, width);
    case RowField::extraCommand: return fitted(row.extraCommand, width);
    }
    return "";
}

std::string commandTableLine(const CommandRow& row) {
    // Bars at columns 6, 11, 28, 41, 58 and 75, a dot at 37 between name and extension.
    return "|" + shownField(row, RowField::type) + "|" + shownField(row, RowField::commandPart1) + "|" +
           shownField(row, RowField::fileName) + "." + shownField(row, RowField::extension) + "|" +
           shownField(row, RowField::commandPart2) + "|" + shownField(row, RowField::extraCommand) + "|";
}

void drawEditedRow(ProgramState& s, const CommandRow& row, std::optional<RowField> highlighted) {
    Console& con = s.console();
    con.setColour(11, 1);
    con.gotoRowCol(3, tableLineColumn);
    con.print(commandTableLine(row));
    // Has to come second, since the whole line would paint over it; the colour is then left at 15
    // on 4.
    if (highlighted) {
        const FieldSpan span = fieldSpan(*highlighted);
        con.setColour(15, 4);
        con.gotoRowCol(3, span.column);
        con.print(shownField(row, *highlighted));
    }
}
