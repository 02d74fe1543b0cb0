#include "platform/machine/listing_format.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string_view>
#include <ctime>

std::string messageLine(const char* text) { return std::string(text) + interpreterText::lineEnd; }

namespace {

void appendVolumeLines(std::string& listing, char drive) {
    using namespace interpreterText;
    listing.append(lineEnd).append(volumeInDrive).append(1, drive).append(noLabel).append(lineEnd);
}

}  // namespace

std::string volumeLines(char drive) {
    std::string lines;
    appendVolumeLines(lines, drive);
    return lines;
}

void appendDirectoryHeader(std::string& listing, char drive, std::string_view absoluteDir) {
    using namespace interpreterText;
    appendVolumeLines(listing, drive);
    listing.append(directoryOf).append(absoluteDir).append(lineEnd).append(lineEnd);
}

namespace {

// A number of up to two digits at a field's right edge, with a leading zero
// when asked and a blank otherwise.
void putTwoDigits(char* at, int n, bool leadingZero) {
    at[0] = n >= 10 || leadingZero ? static_cast<char>('0' + n / 10 % 10) : ' ';
    at[1] = static_cast<char>('0' + n % 10);
}

// A number right-aligned in a field of blanks, pushing past it when longer.
void appendRightAligned(std::string& listing, std::uint64_t n, std::size_t width) {
    char digits[24];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, n);
    (void)ec;  // 24 places hold any 64-bit number
    const auto length = static_cast<std::size_t>(end - digits);
    if (length < width) listing.append(width - length, ' ');
    listing.append(digits, length);
}

void lookUpLocalTime(ListingClock& clock, std::int64_t time) {
    const std::int64_t utcMinute = time >= 0 ? time / 60 : (time - 59) / 60;
    if (clock.known && clock.utcMinute == utcMinute) return;
    std::time_t when = static_cast<std::time_t>(time);
    std::tm local{};
    localtime_r(&when, &local);
    clock.known = local.tm_gmtoff % 60 == 0;
    clock.utcMinute = utcMinute;
    // The date right-aligned in 8 columns, the time in 5, on a 12-hour clock.
    char* stamp = clock.stamp;
    std::memcpy(stamp, " MM-DD-YY  HH:MMa", sizeof clock.stamp);
    putTwoDigits(stamp + 1, local.tm_mon + 1, false);
    putTwoDigits(stamp + 4, local.tm_mday, true);
    putTwoDigits(stamp + 7, (local.tm_year % 100 + 100) % 100, true);
    const int hour12 = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
    putTwoDigits(stamp + 11, hour12, false);
    putTwoDigits(stamp + 14, local.tm_min, true);
    stamp[16] = local.tm_hour < 12 ? 'a' : 'p';
}

}  // namespace

void appendEntryLine(std::string& listing, const ListingEntry& entry, ListingClock& clock) {
    lookUpLocalTime(clock, entry.modifiedTime);
    // Formed in place: "NNNNNNNN EEE SSSSSSSSS", the clock's " MM-DD-YY  HH:MMa" and CR LF,
    // each field padded with blanks, wider ones pushing the rest along.
    // Names and extensions are never longer than 8 and 3; the cut only
    // keeps the buffer safe from what no DOS name holds.
    char line[160];
    std::size_t at = 0;
    auto put = [&](std::string_view text, std::size_t width, bool right) {
        text = text.substr(0, 56);
        const std::size_t pad = text.size() < width ? width - text.size() : 0;
        if (right) std::memset(line + at, ' ', pad), at += pad;
        if (!text.empty()) std::memcpy(line + at, text.data(), text.size());  // an empty view may hold no address
        at += text.size();
        if (!right) std::memset(line + at, ' ', pad), at += pad;
    };
    put(entry.name, 8, false);
    line[at++] = ' ';
    put(entry.extension, 3, false);
    line[at++] = ' ';
    if (entry.isDirectory) {
        put(interpreterText::dirMarker, 0, false);
    } else {
        char digits[24];
        const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, entry.size);
        (void)ec;  // 24 places hold any 64-bit number
        put(std::string_view(digits, static_cast<std::size_t>(end - digits)), 9, true);
    }
    std::memcpy(line + at, clock.stamp, sizeof clock.stamp);
    at += sizeof clock.stamp;
    std::memcpy(line + at, interpreterText::lineEnd, 2);
    listing.append(line, at + 2);
}

void appendSummaryLine(std::string& listing, std::size_t entryLines, std::uint64_t bytesFree) {
    using namespace interpreterText;
    appendRightAligned(listing, entryLines, 9);
    listing.append(files);
    // The field holds 11 columns; a larger disk shows the largest number that
    // still leaves a blank before it, so the line never runs together.
    appendRightAligned(listing, std::min<std::uint64_t>(bytesFree, 9'999'999'999), 11);
    listing.append(interpreterText::bytesFree).append(lineEnd);
}

std::string summaryLine(std::size_t entryLines, std::uint64_t bytesFree) {
    std::string line;
    appendSummaryLine(line, entryLines, bytesFree);
    return line;
}
