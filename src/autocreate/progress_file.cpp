#include "autocreate/progress_file.h"

#include <algorithm>

#include "core/program_state.h"
#include "core/text_helpers.h"

std::string progressFilePath(const ProgramState& s) { return s.homeDir + "TVX.DIR"; }

std::string recordText(std::string_view text) {
    std::string record(text.substr(0, progressRecordLength));
    record.resize(progressRecordLength, ' ');
    return record;
}

std::string settingsRecord(int passChoice, int borderSet, int boxColourFlag) {
    std::string record(progressRecordLength, ' ');
    // Each number is written over the blanks from its column; none is long
    // enough to reach the next column.
    auto put = [&record](std::size_t column, int value) {
        std::string text = numberText(value).substr(0, 20);
        record.replace(column - 1, text.size(), text);
    };
    put(1, passChoice);
    put(41, borderSet);
    put(61, boxColourFlag);
    return record;
}

std::string recordPath(std::string_view record) { return std::string(record.substr(0, record.find(' '))); }

std::string startFolderRecord(const std::string& startFolder) { return recordText(". " + startFolder); }

std::string recordedStartFolder(std::string_view record3) {
    const std::string full = recordText(record3);
    if (full.compare(0, 2, ". ") != 0) return "";
    const std::size_t first = full.find_first_not_of(' ', 2);
    if (first == std::string::npos) return "";
    return full.substr(first, full.find(' ', first) - first);
}

bool holdsRedirection(std::string_view record) {
    // Looked for one character at a time: the library's search of a block
    // is quicker than a test of each byte against all three.
    for (const char c : {'<', '>', '|'})
        if (record.find(c) != std::string_view::npos) return true;
    return false;
}

PassSettings readSettings(std::string_view record) {
    std::string full = recordText(record);
    return {numericValue(full.substr(0, 40)), numericValue(full.substr(40, 20)), numericValue(full.substr(60, 20))};
}
