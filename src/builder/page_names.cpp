#include "builder/page_names.h"

#include <algorithm>
#include <cctype>

#include "core/menu_types.h"
#include "core/text_helpers.h"

std::string pageFileName(int page) { return page <= 1 ? "Z-Z" : "Z-Z" + std::to_string(page); }

std::string pageCall(int page) { return page <= 1 ? "z-z" : "z-z" + std::to_string(page); }

bool returnsToThisPage(const MenuItem& item) {
    const long t = numericValue(item.typeCode);
    return t == 3 || t == 4;
}

int menuPageOfListingLine(const std::string& line) {
    if (line.size() < 12 || !beginsWith(line, "Z-Z") || line.find("<DI") != std::string::npos) return 0;
    const std::string extension = line.substr(9, 3);
    if (extension != "BAT" && extension != "ANS") return 0;
    const std::size_t end = line.find(' ');
    const std::string digits = line.substr(3, end - 3);
    // Only the names this program gives: no leading zero, no page 1.
    if (digits.empty() || digits.size() > 3 || digits[0] == '0' ||
        !std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c) != 0; }))
        return 0;
    const int page = std::stoi(digits);
    return page >= 2 ? page : 0;
}
