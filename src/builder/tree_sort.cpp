#include "builder/tree_sort.h"

#include <cstdint>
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

// Byte-by-byte unsigned comparison; a leading part is the smaller.
int compareKeys(std::string_view a, std::string_view b) {
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

struct CommandRows {
    CommandTable& rows;
    std::string key(int i) const {
        const CommandRow& r = rows.at(i);
        return r.typeCode + r.extension + fieldEnd + r.fileName + fieldEnd + r.commandPart1 + fieldEnd;
    }
    void copy(int from, int to) { rows.at(to) = rows.at(from); }
    void take(int from, int to) { rows.at(to) = std::move(rows.at(from)); }
};

struct MenuItems {
    std::array<MenuItem, 102>& items;
    std::string key(int i) const {
        const MenuItem& m = items.at(i);
        return m.typeCode + m.extension + fieldEnd + m.label + fieldEnd;
    }
    // colourClass is a member of the item, so it travels with the row.
    void copy(int from, int to) { items.at(to) = items.at(from); }
    void take(int from, int to) { items.at(to) = std::move(items.at(from)); }
};

struct Listing {
    std::vector<std::string>& lines;
    bool byExtension;
    // A view into the line: lines stay where they are while keys are used.
    std::string_view key(int i) const {
        const std::string& line = lines.at(i);
        if (!byExtension) return line;
        return line.size() < 10 ? std::string_view{} : std::string_view(line).substr(9);
    }
    void copy(int from, int to) { lines.at(to) = lines.at(from); }
    void take(int from, int to) { lines.at(to) = std::move(lines.at(from)); }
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

    void place(SortStats& stats) {
        // Rows stay where they are while they are placed, so each key is
        // formed once.
        using Key = decltype(table_.key(first_));
        std::vector<Key> keys;
        keys.reserve(static_cast<std::size_t>(last_ - first_ + 1));
        for (int i = first_; i <= last_; ++i) keys.push_back(table_.key(i));
        auto keyOf = [&](int i) -> const Key& { return keys[static_cast<std::size_t>(i - first_)]; };
        const Key* largest = nullptr;
        const Key* smallest = nullptr;
        int largestNode = first_, smallestNode = first_;
        for (int i = first_; i <= last_; ++i) {
            node(i) = SortNode{};
            const Key& k = keyOf(i);
            if (i == first_) {
                largest = smallest = &k;
                continue;
            }
            const bool atTop = compareKeys(k, *largest) >= 0;
            const bool atBottom = compareKeys(k, *smallest) <= 0;
            int q = first_;
            if (atTop) q = largestNode;
            if (atBottom) q = smallestNode;
            for (;;) {
                ++stats.placingComparisons;
                std::int32_t& link = compareKeys(k, keyOf(q)) < 0 ? node(q).left : node(q).right;
                if (link == -1) {
                    link = static_cast<std::int32_t>(i);
                    node(i).parent = static_cast<std::int32_t>(q);
                    break;
                }
                q = link;
            }
            if (atTop) {
                largest = &k;
                largestNode = i;
            }
            if (compareKeys(k, *smallest) < 0) {
                smallest = &k;
                smallestNode = i;
            }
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

    // The row and its node links go from a to b; the neighbours are relinked.
    // A row whose old place is written over next may be taken instead of
    // copied; the exchange slot keeps a copy, as it always has.
    void move(int a, int b, bool keepCopy = false) {
        if (keepCopy) table_.copy(a, b);
        else if (a != b) table_.take(a, b);
        node(b) = node(a);
        const SortNode nb = node(b);
        if (nb.left != -1) node(nb.left).parent = static_cast<std::int32_t>(b);
        if (nb.right != -1) node(nb.right).parent = static_cast<std::int32_t>(b);
        if (nb.parent != -1) {
            SortNode& p = node(nb.parent);
            if (p.left == a) p.left = static_cast<std::int32_t>(b);
            else if (p.right == a) p.right = static_cast<std::int32_t>(b);
        }
    }

    void walk() {
        const int exchange = last_ + 1;
        int c = -1;
        for (int pos = first_; pos <= last_; ++pos) {
            const int n = successor(c);
            if (n == -1) return;
            move(pos, exchange);
            move(n, pos);
            move(exchange, n, true);
            c = pos;
        }
    }

    Table& table_;
    int first_;
    int last_;
    std::vector<SortNode> nodes_;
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
