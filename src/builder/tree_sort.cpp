#include "builder/tree_sort.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/program_state.h"

namespace {

// Byte 255 ends each field of the command and menu keys, so a field that is a
// leading part of another sorts after it.
const std::string fieldEnd(1, '\xFF');

// A listing can hold more lines than a 16-bit index reaches.
struct SortNode {
    std::int32_t left = -1;
    std::int32_t parent = -1;
    std::int32_t right = -1;
};

// Unsigned byte comparison (memcmp's own order); a leading part is the smaller.
int compareKeys(std::string_view a, std::string_view b) {
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    if (n != 0)
        if (const int c = std::memcmp(a.data(), b.data(), n); c != 0) return c < 0 ? -1 : 1;
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

struct CommandRows {
    CommandTable& rows;
    void appendKey(std::string& keys, int i) const {
        const CommandRow& r = rows.at(i);
        keys.append(r.typeCode).append(r.extension).append(fieldEnd).append(r.fileName).append(fieldEnd);
        keys.append(r.commandPart1).append(fieldEnd);
    }
    CommandRow& row(int i) { return rows.at(i); }
};

struct MenuItems {
    std::array<MenuItem, 102>& items;
    void appendKey(std::string& keys, int i) const {
        const MenuItem& m = items.at(i);
        keys.append(m.typeCode).append(m.extension).append(fieldEnd).append(m.label).append(fieldEnd);
    }
    // colourClass is a member of the item, so it travels with the row.
    MenuItem& row(int i) { return items.at(i); }
};

// The lines are views into the listing's text, which stays where it is:
// a row moved is a view moved.
struct Listing {
    std::vector<std::string_view>& lines;
    bool byExtension;
    std::string_view keyView(int i) const {
        const std::string_view line = lines.at(i);
        if (!byExtension) return line;
        return line.size() < 10 ? std::string_view{} : line.substr(9);
    }
    std::string_view& row(int i) { return lines.at(i); }
};

template <typename Table>
class TreeSorter {
public:
    TreeSorter(Table& table, int first, int last)
        : table_(table), first_(first), last_(last), nodes_(static_cast<std::size_t>(last - first + 2)) {}

    SortStats run() {
        SortStats stats;
        place(stats);
        walk();
        return stats;
    }

private:
    SortNode& node(int i) { return nodes_[static_cast<std::size_t>(i - first_)]; }

    // The first 16 bytes of a key as two big-endian numbers, blanks past its
    // end as zero bytes: keys whose numbers differ compare as the numbers do,
    // so most comparisons never look at the bytes.
    struct Prefix {
        std::uint64_t high = 0, low = 0;
        bool operator==(const Prefix&) const = default;
        bool operator<(const Prefix& o) const { return high != o.high ? high < o.high : low < o.low; }
    };

    static std::uint64_t bigEndian(const unsigned char* bytes) {
        std::uint64_t n;
        std::memcpy(&n, bytes, sizeof n);
        if constexpr (std::endian::native == std::endian::little) n = __builtin_bswap64(n);
        return n;
    }

    static Prefix prefixOf(std::string_view key) {
        // Most keys are longer than the prefix: read in place.
        const auto* data = reinterpret_cast<const unsigned char*>(key.data());
        if (key.size() >= 16) return Prefix{bigEndian(data), bigEndian(data + 8)};
        unsigned char bytes[16] = {};
        if (!key.empty()) std::memcpy(bytes, key.data(), std::min<std::size_t>(16, key.size()));
        return Prefix{bigEndian(bytes), bigEndian(bytes + 8)};
    }

    // The key of a row: a view into the row where the row holds it,
    // otherwise into the text that place() forms them all in.
    std::string_view key(int i) const {
        if constexpr (requires { table_.keyView(first_); }) return table_.keyView(i);
        else return keys_[static_cast<std::size_t>(i - first_)];
    }

    void formKeys(std::size_t count) {
        if constexpr (!requires { table_.keyView(first_); }) {
            std::vector<std::size_t> ends;
            ends.reserve(count);
            for (int i = first_; i <= last_; ++i) {
                table_.appendKey(keyText_, i);
                ends.push_back(keyText_.size());
            }
            keys_.reserve(count);
            for (std::size_t k = 0; k < count; ++k) {
                const std::size_t begin = k == 0 ? 0 : ends[k - 1];
                keys_.emplace_back(keyText_.data() + begin, ends[k] - begin);
            }
        }
    }

    void place(SortStats& stats) {
        const std::size_t count = static_cast<std::size_t>(last_ - first_ + 1);
        formKeys(count);
        std::vector<Prefix> prefixes;
        prefixes.reserve(count);
        for (int i = first_; i <= last_; ++i) prefixes.push_back(prefixOf(key(i)));
        auto compare = [&](int a, int b) {
            const Prefix& pa = prefixes[static_cast<std::size_t>(a - first_)];
            const Prefix& pb = prefixes[static_cast<std::size_t>(b - first_)];
            if (!(pa == pb)) return pa < pb ? -1 : 1;
            return compareKeys(key(a), key(b));
        };
        // Rows of equal keys form a run: each goes right of the one placed
        // before it, so a descent that meets one of them goes on through
        // every later one to the last, comparing equal at each. It is taken
        // there at once, its comparisons counted from the depths: a listing
        // of thousands of lines of one extension would otherwise walk the
        // whole run for every line.
        // depth: rows above a row. runOf: the first row of a row's run, which
        // holds the run's last row in lastOfRun.
        std::vector<std::int32_t> depth(count, 0), runOf(count), lastOfRun(count);
        auto at = [this](int i) { return static_cast<std::size_t>(i - first_); };
        int largest = first_, smallest = first_;
        for (int i = first_; i <= last_; ++i) {
            node(i) = SortNode{};
            runOf[at(i)] = i;
            lastOfRun[at(i)] = i;
            if (i == first_) continue;
            const bool atTop = compare(i, largest) >= 0;
            const int belowSmallest = compare(i, smallest);
            int q = first_;
            if (atTop) q = largest;
            if (belowSmallest <= 0) q = smallest;
            bool inRun = false;
            for (;;) {
                ++stats.placingComparisons;
                const int c = compare(i, q);
                if (c == 0 && !inRun) {
                    inRun = true;
                    const int run = runOf[at(q)];
                    runOf[at(i)] = run;
                    const int last = lastOfRun[at(run)];
                    lastOfRun[at(run)] = i;
                    if (last != q) {
                        // The comparisons with the rows between, all equal.
                        stats.placingComparisons += depth[at(last)] - depth[at(q)];
                        q = last;
                    }
                }
                std::int32_t& link = c < 0 ? node(q).left : node(q).right;
                if (link == -1) {
                    link = static_cast<std::int32_t>(i);
                    node(i).parent = static_cast<std::int32_t>(q);
                    depth[at(i)] = depth[at(q)] + 1;
                    break;
                }
                q = link;
            }
            if (atTop) largest = i;
            if (belowSmallest < 0) smallest = i;
        }
    }

    int leftmostFrom(int c) {
        while (node(c).left != -1) c = node(c).left;
        return c;
    }

    // -1 stands for none, both as argument and as result.
    int successor(int c) {
        if (c == -1) return leftmostFrom(first_);
        if (node(c).right != -1) return leftmostFrom(node(c).right);
        for (;;) {
            const int p = c;
            c = node(c).parent;
            if (c == -1) return -1;
            if (node(c).right != p) return c;
        }
    }

    // The rows go to their places in the tree's order. Exchanging them one
    // by one through the exchange row, as the sort always has, leaves the
    // same rows in the same places and a copy of the last in the exchange
    // row; they are moved once each instead.
    void walk() {
        // from[k]: the row that goes to place first + k. Each cycle of the
        // arrangement is followed with one row held aside.
        std::vector<int> from;
        from.reserve(static_cast<std::size_t>(last_ - first_ + 1));
        for (int c = successor(-1); c != -1; c = successor(c)) from.push_back(c);
        std::vector<bool> placed(from.size(), false);
        for (std::size_t k = 0; k < from.size(); ++k) {
            if (placed[k] || from[k] == first_ + static_cast<int>(k)) continue;
            auto held = std::move(table_.row(first_ + static_cast<int>(k)));
            std::size_t to = k;
            for (;;) {
                placed[to] = true;
                const std::size_t source = static_cast<std::size_t>(from[to] - first_);
                if (source == k) {
                    table_.row(first_ + static_cast<int>(to)) = std::move(held);
                    break;
                }
                table_.row(first_ + static_cast<int>(to)) = std::move(table_.row(from[to]));
                to = source;
            }
        }
        table_.row(last_ + 1) = table_.row(last_);
    }

    Table& table_;
    int first_;
    int last_;
    std::vector<SortNode> nodes_;
    // The keys formed for a table whose rows do not hold them.
    std::string keyText_;
    std::vector<std::string_view> keys_;
};

template <typename Table>
SortStats sortTable(Table table, int first, int last) {
    return TreeSorter<Table>(table, first, last).run();
}

}  // namespace

SortStats treeSort(ProgramState& s, SortMode mode, int first, int last) {
    if (last < first) return {};
    switch (mode) {
    case SortMode::commandRows: return sortTable(CommandRows{s.commandTable}, first, last);
    case SortMode::menuItems: return sortTable(MenuItems{s.menu.menuItems}, first, last);
    case SortMode::listingByName: return sortTable(Listing{s.menu.dirEntries, false}, first, last);
    case SortMode::listingByExtension: return sortTable(Listing{s.menu.dirEntries, true}, first, last);
    }
    return {};
}
