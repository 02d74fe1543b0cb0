// DOSBox's short names. Its drive cache reads a folder in host order and
// names each entry as it comes, against the names given before it; the
// order of its lists and the way it searches them decide every "~N" number,
// so both are kept here as they are there, quirks included (a number is
// found by a binary search over the numbered names in name order, and the
// search may land on any of the names that share the prefix).
#include "platform/ascii_case.h"
#include "platform/dos_names.h"

#include <algorithm>
#include <cstddef>
#include <unordered_set>

namespace {

constexpr std::size_t longestDosName = 12;  // eight, a full stop, three


// The names of one folder so far: every name, and the numbered ones in name
// order, each with its number.
class FolderNames {
public:
    explicit FolderNames(std::size_t names) { all_.reserve(names); }
    std::string give(const std::string& hostName);

private:
    struct Numbered {
        std::string name;
        unsigned long number;
    };

    bool taken(const std::string& name) const { return all_.count(name) != 0; }
    unsigned long nextNumber(std::string_view name) const;

    std::unordered_set<std::string> all_;
    std::vector<Numbered> numbered_;
};

// Compares a name being numbered with a numbered name: only as many leading
// characters count as both could share before the "~".
int compareWithNumbered(std::string_view name, std::string_view numbered) {
    std::size_t tilde = numbered.find('~');
    if (tilde == std::string_view::npos) return name.compare(numbered);
    std::size_t count = tilde;
    std::size_t numberLength = numbered.substr(tilde).find('.');
    if (numberLength == std::string_view::npos) numberLength = numbered.size() - tilde;
    std::size_t base = std::min<std::size_t>(std::min(name.find('.'), name.size()), 8);
    if (base > count + numberLength) count = base - numberLength;
    return name.substr(0, count).compare(numbered.substr(0, count));
}

unsigned long FolderNames::nextNumber(std::string_view name) const {
    long low = 0;
    long high = static_cast<long>(numbered_.size()) - 1;
    unsigned long found = 0;
    while (low <= high) {
        long mid = (low + high) / 2;
        int order = compareWithNumbered(name, numbered_[static_cast<std::size_t>(mid)].name);
        if (order > 0) {
            low = mid + 1;
        } else if (order < 0) {
            high = mid - 1;
        } else {
            // The last of the names that match from here on gives the number.
            do {
                found = numbered_[static_cast<std::size_t>(mid)].number;
                ++mid;
            } while (mid < static_cast<long>(numbered_.size()) &&
                     compareWithNumbered(name, numbered_[static_cast<std::size_t>(mid)].name) == 0);
            break;
        }
    }
    return found + 1;
}

// "NAME." is "NAME"; "." and ".." stay.
void dropTrailingFullStop(std::string& name) {
    if (name.empty() || name.back() != '.' || name == "." || name == "..") return;
    name.pop_back();
}

std::string FolderNames::give(const std::string& hostName) {
    std::string work;
    bool numbered = false;
    for (char c : hostName) {
        if (c == ' ') numbered = true;  // blanks are dropped, and the name is numbered
        else work += upperAsciiChar(c);
    }
    std::size_t dot = work.find('.');
    std::size_t baseLength = work.size();
    if (dot != std::string::npos) {
        // A long extension after the first full stop drops the leading ones.
        if (work.size() - dot > 4) {
            work.erase(0, work.find_first_not_of('.') == std::string::npos ? work.size() : work.find_first_not_of('.'));
            numbered = true;
        }
        dot = work.find('.');
        baseLength = dot == std::string::npos ? work.size() : dot;
    }
    numbered = numbered || baseLength > 8;
    if (!numbered) {
        std::string own = work;
        dropTrailingFullStop(own);
        numbered = taken(own);  // an earlier name has this one's own form
    }

    std::string name;
    if (numbered) {
        unsigned long number = nextNumber(work);
        std::string digits = std::to_string(number);
        std::size_t kept = baseLength + digits.size() + 1 > 8 ? (digits.size() < 7 ? 7 - digits.size() : 0) : baseLength;
        name = work.substr(0, kept) + "~" + digits;
        if (dot != std::string::npos) {
            name += work.substr(work.rfind('.'), 4);
            if (name.size() > longestDosName) name.resize(longestDosName);
        }
        auto at = std::upper_bound(numbered_.begin(), numbered_.end(), name,
                                   [](const std::string& a, const Numbered& b) { return a < b.name; });
        dropTrailingFullStop(name);
        numbered_.insert(at, Numbered{name, number});
    } else {
        name = work;
        dropTrailingFullStop(name);
    }
    all_.insert(name);
    return name;
}

bool inSet(char c, std::string_view set) { return set.find(c) != std::string_view::npos; }

bool creatableChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || inSet(c, "!#$&'()-@^_`{}~");
}

// The characters DOS accepts in a path besides letters and digits, less the
// wildcards and "%"; the bytes are code page 437 letters it also accepts.
bool typeableChar(char c) {
    unsigned char b = static_cast<unsigned char>(c);
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
    return inSet(c, " .$#@()!{}`~_-&'+^") || b == 246 || b == 255 || b == 0xa0 || b == 0xe5 || b == 0xbd || b == 0x9d;
}

template <typename Allowed>
bool eightDotThree(std::string_view name, Allowed allowed) {
    std::size_t dot = name.find('.');
    std::string_view base = name.substr(0, dot);
    std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
    if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
    if (dot != std::string_view::npos && ext.empty()) return false;
    return std::all_of(base.begin(), base.end(), allowed) && std::all_of(ext.begin(), ext.end(), allowed);
}

}  // namespace

std::vector<std::string> assignDosNames(const std::vector<std::string>& hostNamesInListingOrder) {
    FolderNames folder(hostNamesInListingOrder.size());
    std::vector<std::string> names;
    names.reserve(hostNamesInListingOrder.size());
    for (const auto& host : hostNamesInListingOrder) names.push_back(folder.give(host));
    return names;
}

std::string dosComparable(std::string_view component) {
    std::string up(component);
    std::transform(up.begin(), up.end(), up.begin(), upperAsciiChar);
    if (up.size() > 1 && up.back() == '.' && up != "..") up.pop_back();
    return up;
}

bool creatableDosName(std::string_view dosName) { return eightDotThree(dosName, creatableChar); }

bool dosTakesCharacters(std::string_view text) { return std::all_of(text.begin(), text.end(), typeableChar); }

DosNameFields dosNameFields(std::string_view dosName) {
    std::size_t dot = dosName.empty() || dosName.front() == '.' ? std::string_view::npos : dosName.rfind('.');
    if (dot == std::string_view::npos) return {std::string(dosName), ""};
    return {std::string(dosName.substr(0, dot)), std::string(dosName.substr(dot + 1))};
}
