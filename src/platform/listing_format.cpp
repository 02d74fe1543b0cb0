#include "platform/listing_format.h"

#include <algorithm>
#include <string_view>
#include <ctime>

namespace {

std::string padLeft(const std::string& s, std::size_t width) {
    return s.size() < width ? std::string(width - s.size(), ' ') + s : s;
}

}  // namespace

std::string messageLine(const char* text) { return std::string(text) + interpreterText::lineEnd; }

std::string volumeLines(char drive) {
    using namespace interpreterText;
    return std::string(lineEnd) + volumeInDrive + drive + noLabel + lineEnd;
}

std::string directoryHeader(char drive, const std::string& absoluteDir) {
    using namespace interpreterText;
    return volumeLines(drive) + directoryOf + absoluteDir + lineEnd + lineEnd;
}

namespace {

// Appends text padded with blanks to a width: on the left for numbers.
void appendPadded(std::string& line, std::string_view text, std::size_t width, bool right) {
    const std::size_t pad = text.size() < width ? width - text.size() : 0;
    if (right) line.append(pad, ' ');
    line += text;
    if (!right) line.append(pad, ' ');
}

// Up to two digits of a number, with a leading zero when asked.
std::string_view digits(char (&buffer)[3], int n, bool twoDigits) {
    buffer[0] = static_cast<char>('0' + n / 10 % 10);
    buffer[1] = static_cast<char>('0' + n % 10);
    return twoDigits || n >= 10 ? std::string_view(buffer, 2) : std::string_view(buffer + 1, 1);
}

}  // namespace

std::string entryLine(const ListingEntry& entry) {
    std::time_t when = static_cast<std::time_t>(entry.modifiedTime);
    std::tm local{};
    localtime_r(&when, &local);
    // "M-DD-YY" and "H:MM", formed by hand: this runs for every entry.
    char a[3], b[3], c[3];
    std::string date;
    date += digits(a, local.tm_mon + 1, false);
    date += '-';
    date += digits(b, local.tm_mday, true);
    date += '-';
    date += digits(c, (local.tm_year % 100 + 100) % 100, true);
    const int hour12 = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
    std::string time;
    time += digits(a, hour12, false);
    time += ':';
    time += digits(b, local.tm_min, true);

    std::string line;
    line.reserve(48);
    appendPadded(line, entry.name, 8, false);
    line += ' ';
    appendPadded(line, entry.extension, 3, false);
    line += ' ';
    if (entry.isDirectory) line += interpreterText::dirMarker;
    else appendPadded(line, std::to_string(entry.size), 9, true);
    line += ' ';
    appendPadded(line, date, 8, true);
    line += "  ";
    appendPadded(line, time, 5, true);
    line += local.tm_hour < 12 ? 'a' : 'p';
    line += interpreterText::lineEnd;
    return line;
}

std::string summaryLine(std::size_t entryLines, std::uint64_t bytesFree) {
    using namespace interpreterText;
    // The field holds 11 columns; a larger disk shows the largest number that
    // still leaves a blank before it, so the line never runs together.
    bytesFree = std::min<std::uint64_t>(bytesFree, 9'999'999'999);
    return padLeft(std::to_string(entryLines), 9) + files + padLeft(std::to_string(bytesFree), 11) + interpreterText::bytesFree +
           lineEnd;
}
