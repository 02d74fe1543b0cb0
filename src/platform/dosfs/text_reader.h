#pragma once
// Reads a text file line by line as DOS BASIC does: a line ends at CR LF, a
// lone LF or a lone CR; a last line without a line end is still a line. The
// text ends at the first end-of-file mark (Ctrl-Z, byte 26), which DOS
// editors and COPY CON write after it.
#include <cstddef>
#include <string>
#include <string_view>

class TextReader {
public:
    TextReader(std::string bytes, std::string dosPath);
    bool atEnd() const { return pos_ >= bytes_.size(); }
    // Throws DosError "Input past end of file" when atEnd().
    std::string readLine();

private:
    std::string bytes_;
    std::string dosPath_;
    std::size_t pos_ = 0;
};

// The same rules for a text held elsewhere (a listing read back whole):
// the text up to its end-of-file mark, and the line that starts at pos, a
// view into the text (false when pos is at its end); pos moves past the
// line's end.
std::string_view textBeforeEndMark(std::string_view text);
bool nextTextLine(std::string_view text, std::size_t& pos, std::string_view& line);
