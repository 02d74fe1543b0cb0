// The blocked list of numbered names against the plain one DOSBox keeps: a
// sorted list searched by halves, walked name by name along the run of
// matches. Both must give every name the same number.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dosfs/numbered_names.h"

namespace {

class PlainNumbered {
public:
    std::uint32_t nextNumber(const std::string& name) const {
        long low = 0, high = static_cast<long>(names_.size()) - 1;
        while (low <= high) {
            long mid = (low + high) / 2;
            const int order = compare(name, names_[static_cast<std::size_t>(mid)]);
            if (order > 0) {
                low = mid + 1;
            } else if (order < 0) {
                high = mid - 1;
            } else {
                std::uint32_t found = 0;
                do found = numbers_[static_cast<std::size_t>(mid++)];
                while (mid < static_cast<long>(names_.size()) && compare(name, names_[static_cast<std::size_t>(mid)]) == 0);
                return found + 1;
            }
        }
        return 1;
    }
    void add(const std::string& placedAs, const std::string& name, std::uint32_t number) {
        const auto at = std::upper_bound(names_.begin(), names_.end(), placedAs) - names_.begin();
        names_.insert(names_.begin() + at, name);
        numbers_.insert(numbers_.begin() + at, number);
    }

private:
    static int compare(std::string_view name, std::string_view numbered) {
        const std::size_t tilde = numbered.find('~');
        if (tilde == std::string_view::npos) return name.compare(numbered);
        std::size_t count = tilde;
        std::size_t numberLength = numbered.substr(tilde).find('.');
        if (numberLength == std::string_view::npos) numberLength = numbered.size() - tilde;
        const std::size_t base = std::min<std::size_t>(std::min(name.find('.'), name.size()), 8);
        if (base > count + numberLength) count = base - numberLength;
        return name.substr(0, count).compare(numbered.substr(0, count));
    }
    std::vector<std::string> names_;
    std::vector<std::uint32_t> numbers_;
};

// Numbers a run of upper-case names (blanks already dropped) both ways,
// making each numbered name the way a folder's naming does.
void expectSameNumbers(const std::vector<std::string>& works) {
    NameList given;
    NumberedNames blocked(given);
    PlainNumbered plain;
    for (const std::string& work : works) {
        const std::uint32_t number = plain.nextNumber(work);
        ASSERT_EQ(blocked.nextNumber(work), number) << "name " << work << " after " << given.size();
        const std::string digits = std::to_string(number);
        const std::size_t dot = work.find('.');
        const std::size_t baseLength = dot == std::string::npos ? work.size() : dot;
        const std::size_t kept = baseLength + digits.size() + 1 > 8 ? 7 - std::min<std::size_t>(digits.size(), 7) : baseLength;
        std::string name = work.substr(0, kept) + "~" + digits;
        if (dot != std::string::npos) name = (name + work.substr(work.rfind('.'), 4)).substr(0, 12);
        std::string stored = name;
        if (stored.size() > 1 && stored.back() == '.') stored.pop_back();
        given.push_back(stored);
        blocked.add(name, static_cast<std::uint32_t>(given.size() - 1), number);
        plain.add(name, stored, number);
    }
}

TEST(NumberedNames, NumberAsThePlainSortedListDoes) {
    // Many long names on one stem: the runs of matches grow to thousands,
    // and the numbers to five digits, so the kept stem shrinks four times.
    std::vector<std::string> stems;
    for (int i = 0; i < 10200; ++i) stems.push_back("FILE" + std::to_string(i) + ".TXT");
    expectSameNumbers(stems);

    // Short alphabets make names share their prefixes in every way: blanks
    // dropped, "~" in the name itself, several full stops, a trailing one,
    // names that repeat.
    for (const std::string alphabet : {"AB~.", "AAB1.", "AB~~1.."}) {
        std::mt19937 random(20261226);
        std::vector<std::string> works;
        for (int i = 0; i < 3000; ++i) {
            std::string work(1 + random() % 13, 'A');
            for (char& c : work) c = alphabet[random() % alphabet.size()];
            works.push_back(work);
        }
        expectSameNumbers(works);
    }
}

}  // namespace
