/*
 * Cuts a text into lines by moving a position through it. The constructor drops the end mark and
 * all after it, so atEnd and readLine need not look for it.
 */
#include "platform/dosfs/text_reader.h"

#include <algorithm>

#include "platform/dosfs/dos_error.h"

std::string_view textBeforeEndMark(std::string_view text) {
    constexpr char endOfFileMark = 26;
    // Without a mark, find gives npos and substr keeps the whole text.
    return text.substr(0, text.find(endOfFileMark));
}

bool nextTextLine(std::string_view text, std::size_t& pos, std::string_view& line) {
    if (pos >= text.size()) return false;
    // The line ends at the first CR or LF: a CR is looked for, then an LF
    // before it.
    const std::string_view rest = text.substr(pos);
    const std::size_t upToCr = std::min(rest.find('\r'), rest.size());
    const std::size_t end = std::min(rest.substr(0, upToCr).find('\n'), upToCr);
    line = rest.substr(0, end);
    pos += end;
    if (pos < text.size()) {
        // CR LF is one line end, but LF CR is two: "A\n\rB" reads as "A", an empty line and "B".
        const bool cr = text[pos] == '\r';
        ++pos;
        if (cr && pos < text.size() && text[pos] == '\n') ++pos;
    }
    return true;
}

TextReader::TextReader(std::string bytes, std::string dosPath) : bytes_(std::move(bytes)), dosPath_(std::move(dosPath)) {
    bytes_.resize(textBeforeEndMark(bytes_).size());
}

std::string TextReader::readLine() {
    std::string_view line;
    if (!nextTextLine(bytes_, pos_, line)) throw DosError{dosmsg::inputPastEnd, "read", dosPath_};
    return std::string(line);
}
