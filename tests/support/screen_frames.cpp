/*
 * Turns the text of a screen dump into frames of 25 rows by 80 columns, and lets tests search and
 * print them. The parser first cuts the text into lines, then takes 51 for each frame: a header,
 * 25 rows of glyphs and 25 rows of attributes. A departure from that form ends the parse with an
 * exception that gives the line, counted from 1.
 */
#include "support/screen_frames.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/terminal/cp437.h"

bool ScreenFrame::contains(std::string_view cp437Text) const {
    // Rows are searched one at a time, so text that runs over a row's end is not found.
    for (const auto& r : rows)
        if (r.find(cp437Text) != std::string::npos) return true;
    return false;
}

std::string ScreenFrame::text() const {
    std::string out;
    for (const auto& r : rows) out += utf8FromCp437(r) + "\n";
    return out;
}

namespace {

[[noreturn]] void malformed(std::size_t lineNumber, const std::string& why) {
    throw std::runtime_error("screen dump line " + std::to_string(lineNumber) + ": " + why);
}

// Gives -1 for lower-case letters too, which the parser refuses.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::vector<ScreenFrame> parseScreenFrames(std::string_view fileText) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < fileText.size()) {
        const std::size_t end = fileText.find('\n', start);
        // The last line needs its LF as well, so a dump cut off in mid-line is refused.
        if (end == std::string_view::npos) malformed(lines.size() + 1, "no line end");
        lines.push_back(fileText.substr(start, end - start));
        start = end + 1;
    }
    std::vector<ScreenFrame> frames;
    std::size_t i = 0;
    while (i < lines.size()) {
        ScreenFrame f;
        const std::string header(lines[i]);
        char rest = 0;
        // Exactly four values must be read. The extra %c catches text after the beep count: "beeps
        // 0x" makes it five.
        if (std::sscanf(header.c_str(), "frame %d cursor %d,%d beeps %d%c", &f.number, &f.cursorRow,
                        &f.cursorCol, &f.beeps, &rest) != 4)
            malformed(i + 1, "not a frame header: " + header);
        if (i + 51 > lines.size()) malformed(i + 1, "frame cut short");
        for (int r = 0; r < 25; ++r) {
            const std::string_view text = lines[i + 1 + r];
            std::string bytes;
            std::size_t pos = 0;
            while (pos < text.size()) {
                auto c = decodeUtf8(text, pos);
                if (!c) malformed(i + 2 + r, "broken UTF-8");
                auto b = cp437OfUnicode(*c);
                if (!b) malformed(i + 2 + r, "a character that CP437 lacks");
                bytes += static_cast<char>(*b);
            }
            // Counted after the conversion, because a glyph can take several bytes in UTF-8 but
            // takes one in CP437.
            if (bytes.size() != 80) malformed(i + 2 + r, "row is not 80 glyphs");
            f.rows[r] = bytes;
        }
        for (int r = 0; r < 25; ++r) {
            // Attributes start after the header and the 25 glyph rows, at index i + 26, which is
            // line i + 27 in messages.
            const std::string_view hex = lines[i + 26 + r];
            if (hex.size() != 160) malformed(i + 27 + r, "attribute row is not 160 hex digits");
            for (int c = 0; c < 80; ++c) {
                const int high = hexDigit(hex[2 * c]), low = hexDigit(hex[2 * c + 1]);
                if (high < 0 || low < 0) malformed(i + 27 + r, "not upper-case hex");
                // Two digits make one cell: "1F" gives 1 * 16 + 15 = 31.
                f.attrs[r][c] = static_cast<std::uint8_t>(high * 16 + low);
            }
        }
        frames.push_back(std::move(f));
        i += 51;
    }
    return frames;
}

std::vector<ScreenFrame> readScreenFrames(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    std::ostringstream text;
    text << in.rdbuf();
    return parseScreenFrames(text.str());
}
