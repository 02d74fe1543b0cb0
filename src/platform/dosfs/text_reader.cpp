#include "platform/dosfs/text_reader.h"

#include <cstring>

#include "platform/dosfs/dos_error.h"

TextReader::TextReader(std::string bytes, std::string dosPath) : bytes_(std::move(bytes)), dosPath_(std::move(dosPath)) {
    constexpr char endOfFileMark = 26;
    if (std::size_t mark = bytes_.find(endOfFileMark); mark != std::string::npos) bytes_.resize(mark);
}

std::string TextReader::readLine() {
    if (atEnd()) throw DosError{dosmsg::inputPastEnd, "read", dosPath_};
    // The line ends at the first CR or LF: a CR is looked for, then an LF
    // before it.
    const char* from = bytes_.data() + pos_;
    const std::size_t left = bytes_.size() - pos_;
    const void* cr = std::memchr(from, '\r', left);
    const std::size_t upToCr = cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - from) : left;
    const void* lf = std::memchr(from, '\n', upToCr);
    const std::size_t end = pos_ + (lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - from) : upToCr);
    std::string line = bytes_.substr(pos_, end - pos_);
    pos_ = end;
    if (pos_ < bytes_.size()) {
        bool cr = bytes_[pos_] == '\r';
        ++pos_;
        if (cr && pos_ < bytes_.size() && bytes_[pos_] == '\n') ++pos_;
    }
    return line;
}
