#include "platform/listing_format.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

std::string padRight(std::string s, std::size_t width) {
    if (s.size() < width) s.append(width - s.size(), ' ');
    return s;
}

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

std::string entryLine(const ListingEntry& entry) {
    std::time_t when = static_cast<std::time_t>(entry.modifiedTime);
    std::tm local{};
    localtime_r(&when, &local);
    char date[48], time[32];
    std::snprintf(date, sizeof date, "%d-%02d-%02d", local.tm_mon + 1, local.tm_mday, (local.tm_year % 100 + 100) % 100);
    int hour12 = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
    std::snprintf(time, sizeof time, "%d:%02d", hour12, local.tm_min);
    std::string line = padRight(entry.name, 8) + " " + padRight(entry.extension, 3) + " ";
    line += entry.isDirectory ? std::string(interpreterText::dirMarker) : padLeft(std::to_string(entry.size), 9);
    line += " " + padLeft(date, 8) + "  " + padLeft(time, 5) + (local.tm_hour < 12 ? "a" : "p");
    return line + interpreterText::lineEnd;
}

std::string summaryLine(std::size_t entryLines, std::uint64_t bytesFree) {
    using namespace interpreterText;
    // The field holds 11 columns; a larger disk shows the largest number that
    // still leaves a blank before it, so the line never runs together.
    bytesFree = std::min<std::uint64_t>(bytesFree, 9'999'999'999);
    return padLeft(std::to_string(entryLines), 9) + files + padLeft(std::to_string(bytesFree), 11) + interpreterText::bytesFree +
           lineEnd;
}
