/*
 * Splits bytes held in memory into lines: the constructor cuts them at the first byte 26, and each
 * readLine moves pos_ past one line and its ending.
 */
#include "platform/text_reader.h"

#include "platform/dos_error.h"

TextReader::TextReader(std::string bytes, std::string dosPath) : bytes_(std::move(bytes)), dosPath_(std::move(dosPath)) {
    constexpr char endOfFileMark = 26;
    if (std::size_t mark = bytes_.find(endOfFileMark); mark != std::string::npos) bytes_.resize(mark);
}

std::string TextReader::readLine() {
    if (atEnd()) throw DosError{dosmsg::inputPastEnd, "read", dosPath_};
    std::size_t end = pos_;
    while (end < bytes_.size() && bytes_[end] != '\r' && bytes_[end] != '\n') ++end;
    std::string line = bytes_.substr(pos_, end - pos_);
    pos_ = end;
    if (pos_ < bytes_.size()) {
        bool cr = bytes_[pos_] == '\r';
        ++pos_;
        // CR LF is one ending, but LF CR is two: "A\n\rB" gives "A", an empty line, then "B".
        if (cr && pos_ < bytes_.size() && bytes_[pos_] == '\n') ++pos_;
    }
    return line;
}
