#pragma once
// The "~N" names given so far in one folder, and the number DOSBox's drive
// cache gives the next one. It keeps its numbered names in name order and
// finds a number by halves over that list: the search may land on any of the
// names that share the new name's prefix, and the number is that of the last
// name of the unbroken run of matches from there on (so "FILE~10" can follow
// "FILE~9" and the next be "FILE~10" again). Both the landing and the run are
// kept exactly; the list is held in blocks, so that a folder of many numbered
// names costs no more than a few steps a name, not a walk of the list.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/dosfs/name_list.h"

class NumberedNames {
public:
    // The names themselves stay in the caller's list, which only grows; this
    // keeps their places in it.
    explicit NumberedNames(const NameList& names) : names_(names) {}

    // The number the next name made from this one (a-z upper-cased, blanks
    // dropped) gets.
    std::uint32_t nextNumber(std::string_view name) const;

    // Takes in the numbered name at this place of the caller's list, put in
    // name order where `placedAs` goes (the name before a trailing full stop
    // was dropped, as DOSBox places it).
    void add(std::string_view placedAs, std::uint32_t index, std::uint32_t number);

private:
    struct Entry {
        std::uint32_t index;   // in the caller's list
        std::uint32_t number;
        std::uint8_t tilde;    // where the first "~" is
        std::uint8_t numberLength;  // "~" and digits, up to the full stop
    };
    // The names that share what comes before their first "~": they stand
    // together in name order.
    struct Group {
        std::uint32_t count = 0;
        std::uint32_t lastIndex = 0;  // the group's last name in name order
        std::uint32_t lastNumber = 0;
        std::uint8_t shortestNumber = UINT8_MAX;
    };
    struct Place {
        std::size_t block, offset;
    };
    struct PrefixHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    static constexpr std::size_t blockRoom = 512;

    std::string_view nameOf(const Entry& e) const { return names_[e.index]; }
    const Entry& at(std::size_t i) const;
    Place placeOf(std::size_t i) const;
    std::size_t upperBound(std::string_view name) const;
    std::size_t lowerBound(std::string_view name) const;
    static int compareWithNumbered(std::string_view name, std::size_t nameBase, std::string_view numbered,
                                   const Entry& e);
    void insertAt(std::size_t i, const Entry& e);

    const NameList& names_;
    std::vector<std::vector<Entry>> blocks_;
    std::vector<std::size_t> starts_;  // the list's place of each block's first entry
    std::size_t count_ = 0;
    std::unordered_map<std::string, Group, PrefixHash, std::equal_to<>> groups_;  // by the part before the "~"
};
