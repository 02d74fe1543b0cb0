// DOSBox's short names. Its drive cache reads a folder in host order and
// names each entry as it comes, against the names given before it; the
// order of its lists and the way it searches them decide every "~N" number,
// so both are kept here as they are there, quirks included (a number is
// found by a binary search over the numbered names in name order, and the
// search may land on any of the names that share the prefix). DOSBox-X's
// drive cache grew from the same code: it numbers the same way, but tells
// whether a plain name is taken by a binary search over the entries so far
// in listing order (it sorts them only once the folder is read), so the
// search can miss a name that is there.
#include "platform/dosfs/ascii_case.h"
#include "platform/dosfs/dos_names.h"
#include "platform/dosfs/numbered_names.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <climits>
#include <cstdint>
#include <functional>

namespace {

constexpr std::size_t longestDosName = 12;  // eight, a full stop, three

constexpr bool inSet(char c, std::string_view set) { return set.find(c) != std::string_view::npos; }

// A rule over bytes as a table, made when the program is compiled: the
// rules below are asked of every character of every name listed.
template <typename Rule>
constexpr std::array<bool, 256> tableOf(Rule rule) {
    std::array<bool, 256> table{};
    for (int b = 0; b < 256; ++b) table[static_cast<std::size_t>(b)] = rule(static_cast<char>(b));
    return table;
}

// The DOS names given so far in one folder, found by hash without a node
// per name: a folder is named once each time it is read, so this runs for
// every entry of every folder a walk reads. The names themselves stay in
// the caller's list and are kept here by their place in it.
class GivenNames {
public:
    GivenNames(const NameList& names, std::size_t expected) : names_(names) {
        std::size_t slots = 16;
        while (slots < 2 * expected) slots *= 2;
        slots_.assign(slots, empty);
    }
    bool contains(std::string_view name) const {
        for (std::size_t at = slotOf(name);; at = (at + 1) & (slots_.size() - 1)) {
            if (slots_[at] == empty) return false;
            if (names_[slots_[at]] == name) return true;
        }
    }
    // Takes in the name at this place of the list.
    void add(std::uint32_t index) {
        if (2 * (count_ + 1) > slots_.size()) grow();
        place(index);
        ++count_;
    }

private:
    static constexpr std::uint32_t empty = UINT32_MAX;
    std::size_t slotOf(std::string_view name) const {
        return std::hash<std::string_view>{}(name) & (slots_.size() - 1);
    }
    void place(std::uint32_t index) {
        std::size_t at = slotOf(names_[index]);
        while (slots_[at] != empty) at = (at + 1) & (slots_.size() - 1);
        slots_[at] = index;
    }
    void grow() {
        std::vector<std::uint32_t> old(slots_.size() * 2, empty);
        old.swap(slots_);
        for (std::uint32_t index : old)
            if (index != empty) place(index);
    }
    const NameList& names_;
    std::vector<std::uint32_t> slots_;
    std::size_t count_ = 0;
};

// The names of one folder so far: every name, and the numbered ones in name
// order, each with its number. The names given go to the end of a list the
// caller keeps.
class FolderNames {
public:
    FolderNames(NameList& given, std::size_t names, DosNameRules rules)
        : rules_(rules), given_(given), all_(given, rules.namer == DosNamer::dosbox ? names : 0) {
        given_.reserve(names, names * longestDosName);
        if (rules.namer == DosNamer::dosboxX) inOrder_.reserve(names);
    }
    // Names the next host name; the name goes to the end of the list.
    void give(std::string_view hostName);

private:
    struct Given {
        std::string host;
        std::string dos;
    };

    bool taken(std::string_view name) const;
    bool takenInListingOrder(std::string_view name) const;
    std::string numberedName(const std::string& work, std::size_t baseLength, bool hasFullStop,
                             std::uint32_t& number) const;

    DosNameRules rules_;
    NameList& given_;
    GivenNames all_;                       // DOSBox: every name so far
    std::vector<Given> inOrder_;           // DOSBox-X: every entry so far, in listing order
    NumberedNames numbered_{given_};
};

// The characters DOSBox-X does not keep in a short name (the blank is
// dropped before it looks).
bool refusedByDosboxX(char c) {
    const unsigned char b = static_cast<unsigned char>(c);
    return b <= 32 || b == 127 || inSet(c, "\"+=,;:<>[]|\\?*");
}

// DOSBox-X's test for a name that is not 8.3: a base of one to eight
// characters, at most one full stop and at most three after it, none of
// them refused.
bool notEightDotThree(std::string_view name) {
    const std::size_t dot = name.find('.');
    const std::string_view base = name.substr(0, dot);
    if (base.empty() || base.size() > 8 || std::any_of(base.begin(), base.end(), refusedByDosboxX)) return true;
    if (dot == std::string_view::npos) return false;
    const std::string_view ext = name.substr(dot + 1);
    if (ext.find('.') != std::string_view::npos || std::any_of(ext.begin(), ext.end(), refusedByDosboxX)) return true;
    return ext.size() > 3;
}

int lowerAsciiValue(char c) {
    const int v = static_cast<signed char>(c);  // bytes above 127 stay as they are, negative
    return v >= 'A' && v <= 'Z' ? v + ('a' - 'A') : v;
}

// The short name Wine would give a host name ("LONG~ABC.TXT"); DOSBox-X
// finds an entry by it, so such a name counts as taken.
std::string wineShortName(std::string_view name) {
    static constexpr std::string_view hashChars = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";
    auto kept = [](char c) {
        return static_cast<signed char>(c) < 0 || inSet(c, "*?<>|\"+=,;[] ~.") ? '_' : upperAsciiChar(c);
    };
    unsigned hash = 0xbeef;
    std::size_t i = 0;
    for (; i + 1 < name.size(); ++i)
        hash = ((hash << 3) ^ (hash >> 5) ^ static_cast<unsigned>(lowerAsciiValue(name[i])) ^
                (static_cast<unsigned>(lowerAsciiValue(name[i + 1])) << 8)) & 0xffffu;
    hash = ((hash << 3) ^ (hash >> 5) ^ static_cast<unsigned>(i < name.size() ? lowerAsciiValue(name[i]) : 0)) & 0xffffu;
    std::size_t ext = std::string_view::npos;  // the last full stop, neither first nor last
    for (std::size_t p = 1; p + 1 < name.size(); ++p)
        if (name[p] == '.') ext = p;
    std::string out;
    std::size_t copied = 0;
    for (; copied < 4 && copied < name.size() && copied != ext; ++copied) out += kept(name[copied]);
    out.append(5 - copied, '~');
    out += hashChars[(hash >> 10) & 0x1f];
    out += hashChars[(hash >> 5) & 0x1f];
    out += hashChars[hash & 0x1f];
    if (ext != std::string_view::npos) {
        out += '.';
        for (std::size_t p = ext + 1; p < name.size() && p <= ext + 3; ++p) out += kept(name[p]);
    }
    return out;
}

// DOSBox-X's look for a taken name: by halves over the names so far in
// listing order, then (with long file names) through their host names in any
// case, then as a Wine short name.
bool FolderNames::takenInListingOrder(std::string_view name) const {
    if (inOrder_.empty()) return false;
    long low = 0;
    long high = static_cast<long>(inOrder_.size()) - 1;
    while (low <= high) {
        const long mid = (low + high) / 2;
        const int order = name.compare(inOrder_[static_cast<std::size_t>(mid)].dos);
        if (order > 0) low = mid + 1;
        else if (order < 0) high = mid - 1;
        else return true;
    }
    if (rules_.lfn && !name.empty()) {
        for (const Given& g : inOrder_)
            if (g.host.size() == name.size() &&
                std::equal(name.begin(), name.end(), g.host.begin(),
                           [](char a, char b) { return lowerAsciiValue(a) == lowerAsciiValue(b); }))
                return true;
    }
    if (name.size() < 8 || name[4] != '~' || name[5] == '.' || name[6] == '.' || name[7] == '.') return false;
    return std::any_of(inOrder_.begin(), inOrder_.end(), [&](const Given& g) { return wineShortName(g.host) == name; });
}

bool FolderNames::taken(std::string_view name) const {
    return rules_.namer == DosNamer::dosbox ? all_.contains(name) : takenInListingOrder(name);
}

// "NAME." is "NAME"; "." and ".." stay.
std::string_view withoutTrailingFullStop(std::string_view name) {
    if (name.empty() || name.back() != '.' || name == "." || name == "..") return name;
    return name.substr(0, name.size() - 1);
}
void dropTrailingFullStop(std::string& name) { name.resize(withoutTrailingFullStop(name).size()); }

void FolderNames::give(std::string_view hostName) {
    const bool dosboxX = rules_.namer == DosNamer::dosboxX;
    std::string work(hostName.size(), '\0');
    std::size_t kept = 0;
    for (char c : hostName)
        if (c != ' ') work[kept++] = upperAsciiChar(c);
    // Blanks are dropped, and the name is numbered.
    bool numbered = kept != hostName.size();
    work.resize(kept);
    std::size_t dot = work.find('.');
    std::size_t baseLength = work.size();
    if (dot != std::string::npos) {
        // A long extension after the first full stop drops the leading ones;
        // in DOSBox-X a name that starts with one does too.
        const bool leading = dosboxX && dot == 0 && work != "." && work != "..";
        if (work.size() - dot > 4 || leading) {
            work.erase(0, work.find_first_not_of('.') == std::string::npos ? work.size() : work.find_first_not_of('.'));
            numbered = true;
        }
        dot = work.find('.');
        baseLength = dot == std::string::npos ? work.size() : dot;
    }
    if (dosboxX && work != "." && work != ".." && notEightDotThree(work)) {
        numbered = true;
        std::replace_if(work.begin(), work.end(), refusedByDosboxX, '_');
    }
    numbered = numbered || baseLength > 8;
    if (!numbered) numbered = taken(withoutTrailingFullStop(work));  // an earlier name has this one's own form

    std::string name;
    std::uint32_t number = 0;
    if (numbered) {
        name = numberedName(work, baseLength, dot != std::string::npos, number);
        // Placed among the numbered names as made, kept without a trailing
        // full stop.
        work = name;
    } else {
        name = std::move(work);
    }
    dropTrailingFullStop(name);
    if (dosboxX) inOrder_.push_back(Given{std::string(hostName), name});
    given_.push_back(name);
    const auto index = static_cast<std::uint32_t>(given_.size() - 1);
    if (!dosboxX) all_.add(index);
    if (numbered) numbered_.add(work, index, number);
}

std::string FolderNames::numberedName(const std::string& work, std::size_t baseLength, bool hasFullStop,
                                      std::uint32_t& number) const {
    number = numbered_.nextNumber(work);
    std::string digits = std::to_string(number);
    std::size_t kept = baseLength + digits.size() + 1 > 8 ? (digits.size() < 7 ? 7 - digits.size() : 0) : baseLength;
    std::string name = work.substr(0, kept) + "~" + digits;
    if (hasFullStop) {
        name += work.substr(work.rfind('.'), 4);
        if (name.size() > longestDosName) name.resize(longestDosName);
    }
    return name;
}

constexpr std::array<bool, 256> creatableChars = tableOf([](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || inSet(c, "!#$&'()-@^_`{}~");
});
bool creatableChar(char c) { return creatableChars[static_cast<unsigned char>(c)]; }

// The characters DOS accepts in a path besides letters and digits, less the
// wildcards and "%"; the bytes are code page 437 letters it also accepts.
constexpr std::array<bool, 256> typeableChars = tableOf([](char c) {
    const unsigned char b = static_cast<unsigned char>(c);
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
    return inSet(c, " .$#@()!{}`~_-&'+^") || b == 246 || b == 255 || b == 0xa0 || b == 0xe5 || b == 0xbd || b == 0x9d;
});
bool typeableChar(char c) { return typeableChars[static_cast<unsigned char>(c)]; }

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

namespace {

DosNameRules& rulesInForce() {
    static DosNameRules rules;
    return rules;
}

}  // namespace

DosNameRules dosNameRules() { return rulesInForce(); }

void setDosNameRules(DosNameRules rules) { rulesInForce() = rules; }

namespace {

template <typename HostNames>
NameList namesOf(const HostNames& hostNamesInListingOrder, DosNameRules rules) {
    NameList names;
    FolderNames folder(names, hostNamesInListingOrder.size(), rules);
    for (std::size_t i = 0; i < hostNamesInListingOrder.size(); ++i) folder.give(hostNamesInListingOrder[i]);
    return names;
}

}  // namespace

NameList dosNamesOf(const NameList& hostNamesInListingOrder, DosNameRules rules) {
    return namesOf(hostNamesInListingOrder, rules);
}

std::vector<std::string> assignDosNames(const std::vector<std::string>& hostNamesInListingOrder, DosNameRules rules) {
    const NameList given = namesOf(hostNamesInListingOrder, rules);
    std::vector<std::string> names;
    names.reserve(given.size());
    for (std::size_t i = 0; i < given.size(); ++i) names.emplace_back(given[i]);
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
