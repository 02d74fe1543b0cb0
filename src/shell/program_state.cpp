/*
 * Clears the shared state at two depths and supplies text and number helpers. The lighter clearing
 * empties one menu's tables; the full reset puts back everything but the platform pointer and the
 * launch command. The helpers touch no state and give a defined result for empty text.
 */
#include "shell/program_state.h"

#include <cctype>
#include <cmath>

void clearPerMenuTables(ProgramState& s) {
    // A list that grew for a bigger folder goes back to its first size here.
    s.dirEntries.assign(dirEntryRoom, std::string{});
    s.dirEntryCount = 0;
    s.rowProducedSelection.fill(false);
    s.menuItems.fill(MenuItem{});
    s.selectionCount = 0;
    s.typeMarks.fill(false);
    s.menuStyle.boxColours.fill(0);
}

void resetProgramState(ProgramState& s) {
    // Both are saved first because the assignment below overwrites the whole state, pointer
    // included.
    Platform* io = s.io;
    std::string launch = s.launchCommandText;
    s = ProgramState{};
    s.io = io;
    s.launchCommandText = launch;
}

char charAt(const std::string& text, std::size_t position) {
    if (position < 1 || position > text.size()) return ' ';
    return text[position - 1];
}

long numericValue(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    long value = 0;
    bool any = false;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c == ' ') continue;
        if (c < '0' || c > '9') break;
        any = true;
        // From twelve digits on, further digits are read but dropped, which bounds the value. "12
        // 34x" gives 1234.
        if (value < 100000000000L) value = value * 10 + (c - '0');
    }
    if (!any) return 0;
    return negative ? -value : value;
}

std::string numberText(long value) {
    return value < 0 ? std::to_string(value) : " " + std::to_string(value);
}

bool beginsWith(const std::string& text, const std::string& prefix) {
    if (text.empty()) return false;
    return text.compare(0, prefix.size(), prefix) == 0 && text.size() >= prefix.size();
}

std::string upperAscii(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

long roundHalfEven(double value) { return std::lrint(value); }
