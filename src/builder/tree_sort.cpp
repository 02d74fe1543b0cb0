#include "builder/tree_sort.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <tuple>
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
        : table_(table), first_(first), last_(last) {}

    SortStats run() {
        SortStats stats;
        std::vector<int> from;
        if (last_ - first_ + 1 > treeRows) {
            from = mergedOrder();
        } else {
            place(stats);
            from = treeOrder();
        }
        moveRows(from);
        stats.keyComparisons = keyComparisons_;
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

    static constexpr bool keysInRows = requires(Table& t) { t.keyView(0); };

    // A row's key: a view into the row where the row holds it (rows move
    // only once the order is known), otherwise formed into one string.
    std::string_view keyOf(int i) const {
        if constexpr (keysInRows) return table_.keyView(i);
        else return keys_[static_cast<std::size_t>(i - first_)];
    }

    // Each key is formed once where the rows do not hold it, and the
    // prefixes of all of them are taken.
    void formKeys() {
        const std::size_t count = static_cast<std::size_t>(last_ - first_ + 1);
        if constexpr (!keysInRows) {
            keys_.reserve(count);
            std::vector<std::size_t> ends;
            ends.reserve(count);
            for (int i = first_; i <= last_; ++i) {
                table_.appendKey(text_, i);
                ends.push_back(text_.size());
            }
            for (std::size_t k = 0; k < count; ++k) {
                const std::size_t begin = k == 0 ? 0 : ends[k - 1];
                keys_.emplace_back(text_.data() + begin, ends[k] - begin);
            }
        }
        prefixes_.reserve(count);
        for (int i = first_; i <= last_; ++i) prefixes_.push_back(prefixOf(keyOf(i)));
    }

    int compare(int a, int b) {
        ++keyComparisons_;
        const Prefix& pa = prefixes_[static_cast<std::size_t>(a - first_)];
        const Prefix& pb = prefixes_[static_cast<std::size_t>(b - first_)];
        if (!(pa == pb)) return pa < pb ? -1 : 1;
        return compareKeys(keyOf(a), keyOf(b));
    }

    // The placing phase: each row hung into the tree from its start node.
    void place(SortStats& stats) {
        formKeys();
        nodes_.resize(static_cast<std::size_t>(last_ - first_ + 2));
        int largest = first_, smallest = first_;
        for (int i = first_; i <= last_; ++i) {
            node(i) = SortNode{};
            if (i == first_) continue;
            const bool atTop = compare(i, largest) >= 0;
            const int belowSmallest = compare(i, smallest);
            int q = first_;
            if (atTop) q = largest;
            if (belowSmallest <= 0) q = smallest;
            for (;;) {
                ++stats.placingComparisons;
                std::int32_t& link = compare(i, q) < 0 ? node(q).left : node(q).right;
                if (link == -1) {
                    link = static_cast<std::int32_t>(i);
                    node(i).parent = static_cast<std::int32_t>(q);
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

    // The rows in the tree's order: from[k] is the row that goes to place
    // first + k.
    std::vector<int> treeOrder() {
        std::vector<int> from;
        from.reserve(static_cast<std::size_t>(last_ - first_ + 1));
        for (int c = successor(-1); c != -1; c = successor(c)) from.push_back(c);
        return from;
    }

    // The same order for a table longer than any the tree was made for (a
    // listing of a large folder): the tree is never rebalanced, so a run of
    // ascending keys below the largest one descends through every row placed
    // before it, and a folder of 20,000 entries took 200 million comparisons.
    // A stable merge of the same keys puts the rows in the same order.
    std::vector<int> mergedOrder() {
        formKeys();
        std::vector<int> from(static_cast<std::size_t>(last_ - first_ + 1));
        for (std::size_t k = 0; k < from.size(); ++k) from[k] = first_ + static_cast<int>(k);
        std::stable_sort(from.begin(), from.end(), [this](int a, int b) { return compare(a, b) < 0; });
        return from;
    }

    // The rows go to their places. Exchanging them one by one through the
    // exchange row, as the sort always has, leaves the same rows in the same
    // places and a copy of the last in the exchange row; they are moved once
    // each instead, each cycle of the arrangement followed with one row held
    // aside.
    void moveRows(const std::vector<int>& from) {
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

    // The longest table the tree is made for: the command table, its
    // exchange row and unused row 0 included.
    static constexpr int treeRows = static_cast<int>(std::tuple_size_v<CommandTable>);

    Table& table_;
    int first_;
    int last_;
    std::vector<SortNode> nodes_;
    std::string text_;
    std::vector<std::string_view> keys_;
    std::vector<Prefix> prefixes_;
    long keyComparisons_ = 0;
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
