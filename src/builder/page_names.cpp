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

int menuPageOfListingLine(std::string_view line) {
    // Every line of a listing is looked at: the columns are read in place.
    if (line.size() < 12 || !line.starts_with("Z-Z") || line.find("<DI") != std::string_view::npos) return 0;
    const std::string_view extension = line.substr(9, 3);
    if (extension != "BAT" && extension != "ANS") return 0;
    const std::string_view digits = line.substr(3, line.find(' ') - 3);
    // Only the names this program gives: no leading zero, no page 1.
    if (digits.empty() || digits.size() > 3 || digits[0] == '0' ||
        !std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c) != 0; }))
        return 0;
    int page = 0;
    for (const char digit : digits) page = page * 10 + (digit - '0');
    return page >= 2 ? page : 0;
}
