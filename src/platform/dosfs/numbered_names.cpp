#include "platform/dosfs/numbered_names.h"

#include <algorithm>

namespace {

constexpr std::uint8_t noTilde = UINT8_MAX;

// Where the name's base ends (its first full stop), as the number search
// counts it: at most eight characters.
std::size_t baseOf(std::string_view name) { return std::min<std::size_t>(std::min(name.find('.'), name.size()), 8); }

}  // namespace

// Compares a name being numbered with a numbered name: only as many leading
// characters count as both could share before the "~".
int NumberedNames::compareWithNumbered(std::string_view name, std::size_t nameBase, std::string_view numbered,
                                       const Entry& e) {
    if (e.tilde == noTilde) return name.compare(numbered);
    std::size_t count = e.tilde;
    if (nameBase > count + e.numberLength) count = nameBase - e.numberLength;
    return name.substr(0, count).compare(numbered.substr(0, count));
}

NumberedNames::Place NumberedNames::placeOf(std::size_t i) const {
    const std::size_t block = static_cast<std::size_t>(std::upper_bound(starts_.begin(), starts_.end(), i) - starts_.begin()) - 1;
    return {block, i - starts_[block]};
}

const NumberedNames::Entry& NumberedNames::at(std::size_t i) const {
    const Place p = placeOf(i);
    return blocks_[p.block][p.offset];
}

std::size_t NumberedNames::upperBound(std::string_view name) const {
    std::size_t low = 0;
    for (std::size_t length = count_; length > 0;) {
        const std::size_t half = length / 2;
        if (name < nameOf(at(low + half))) {
            length = half;
        } else {
            low += half + 1;
            length -= half + 1;
        }
    }
    return low;
}

std::size_t NumberedNames::lowerBound(std::string_view name) const {
    std::size_t low = 0;
    for (std::size_t length = count_; length > 0;) {
        const std::size_t half = length / 2;
        if (nameOf(at(low + half)) < name) {
            low += half + 1;
            length -= half + 1;
        } else {
            length = half;
        }
    }
    return low;
}

std::uint32_t NumberedNames::nextNumber(std::string_view name) const {
    const std::size_t base = baseOf(name);
    auto matches = [&](std::size_t i) {
        const Entry& e = at(i);
        return compareWithNumbered(name, base, nameOf(e), e);
    };
    long low = 0;
    long high = static_cast<long>(count_) - 1;
    while (low <= high) {
        const long mid = (low + high) / 2;
        const int order = matches(static_cast<std::size_t>(mid));
        if (order > 0) {
            low = mid + 1;
        } else if (order < 0) {
            high = mid - 1;
        } else {
            // The last of the names that match from here on gives the number.
            // Where every name of a group compares by the part before the "~"
            // alone, the group matches whole, and its last name ends that
            // stretch of the run.
            std::uint32_t found = 0;
            std::size_t i = static_cast<std::size_t>(mid);
            do {
                const Entry& e = at(i);
                const std::string_view prefix = nameOf(e).substr(0, e.tilde);
                const auto g = e.tilde == noTilde ? groups_.end() : groups_.find(prefix);
                if (g != groups_.end() && base <= std::size_t{e.tilde} + g->second.shortestNumber) {
                    found = g->second.lastNumber;
                    std::string past(prefix);
                    past += '\x7f';  // past every name that starts with the prefix and "~"
                    i = lowerBound(past);
                } else {
                    found = e.number;
                    ++i;
                }
            } while (i < count_ && matches(i) == 0);
            return found + 1;
        }
    }
    return 1;
}

void NumberedNames::insertAt(std::size_t i, const Entry& e) {
    if (blocks_.empty()) {
        blocks_.emplace_back().push_back(e);
        starts_.assign(1, 0);
        count_ = 1;
        return;
    }
    const Place p = i == count_ ? Place{blocks_.size() - 1, blocks_.back().size()} : placeOf(i);
    std::vector<Entry>& block = blocks_[p.block];
    block.insert(block.begin() + static_cast<std::ptrdiff_t>(p.offset), e);
    if (block.size() > blockRoom) {
        std::vector<Entry> upper(block.begin() + blockRoom / 2, block.end());
        block.resize(blockRoom / 2);
        blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(p.block) + 1, std::move(upper));
        starts_.resize(blocks_.size());
    }
    for (std::size_t b = p.block + 1; b < blocks_.size(); ++b) starts_[b] = starts_[b - 1] + blocks_[b - 1].size();
    ++count_;
}

void NumberedNames::add(std::string_view placedAs, std::uint32_t index, std::uint32_t number) {
    const std::string_view name = names_[index];
    const std::size_t tilde = name.find('~');
    Entry e{index, number, noTilde, 0};
    if (tilde != std::string_view::npos && tilde < noTilde) {
        const std::size_t stop = name.find('.', tilde);
        e.tilde = static_cast<std::uint8_t>(tilde);
        e.numberLength = static_cast<std::uint8_t>(std::min<std::size_t>(
            (stop == std::string_view::npos ? name.size() : stop) - tilde, UINT8_MAX));
    }
    insertAt(upperBound(placedAs), e);
    if (e.tilde == noTilde) return;
    Group& g = groups_[std::string(name.substr(0, tilde))];
    // Placed after the group's last name when that one is not greater.
    if (g.count == 0 || !(placedAs < std::string_view(names_[g.lastIndex]))) {
        g.lastIndex = index;
        g.lastNumber = number;
    }
    ++g.count;
    g.shortestNumber = std::min(g.shortestNumber, e.numberLength);
}
