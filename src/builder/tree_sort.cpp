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

// A row's place in the tree: its children, and its neighbours in the
// tree's order (the rows just before and after it once sorted), which give
// the order without a walk up the tree. A listing can hold more lines than
// a 16-bit index reaches.
struct SortNode {
    std::int32_t left = -1;
    std::int32_t right = -1;
    std::int32_t before = -1;
    std::int32_t after = -1;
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

    // Where a row goes in the tree is fixed by the keys alone: just after
    // the last row whose key is not greater, as the right child of that
    // row when it has none, else as the left child of the row after it.
    // The descent from the row the shortcuts start at (the root, the
    // largest or the smallest row, always above that place) finds it one
    // comparison a level; two cases are found at once instead, and the
    // comparisons the descent would have made counted from the depths:
    // - right after the row placed just before (most of a listing that
    //   comes nearly in order, where the descent would walk down the
    //   whole of an ordered stretch for every row);
    // - after the last row of a run of equal keys, once the descent meets
    //   one of them: each equal key goes right of the one placed before
    //   it, so the descent would go on through every later one.
    void place(SortStats& stats) {
        const std::size_t count = static_cast<std::size_t>(last_ - first_ + 1);
        formKeys(count);
        std::vector<Prefix> prefixes;
        prefixes.reserve(count);
        for (int i = first_; i <= last_; ++i) prefixes.push_back(prefixOf(key(i)));
        auto compare = [&](int a, int b) {
            ++stats.keyComparisons;
            const Prefix& pa = prefixes[static_cast<std::size_t>(a - first_)];
            const Prefix& pb = prefixes[static_cast<std::size_t>(b - first_)];
            if (!(pa == pb)) return pa < pb ? -1 : 1;
            return compareKeys(key(a), key(b));
        };
        // depth: the rows above a row. runOf: the first row of a row's run
        // of equal keys, which holds the run's last row in lastOfRun.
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
            const int previous = i - 1;
            const int fromPrevious = compare(i, previous);
            const int next = node(previous).after;
            int parent = previous;
            bool onTheRight = true;
            if (fromPrevious >= 0 && (next == -1 || compare(i, next) < 0)) {
                // The row just placed is a leaf, and the last of its run.
                if (fromPrevious == 0) {
                    runOf[at(i)] = runOf[at(previous)];
                    lastOfRun[at(runOf[at(i)])] = i;
                }
                stats.placingComparisons += depth[at(previous)] - depth[at(q)] + 1;
            } else {
                bool inRun = false;
                for (;;) {
                    ++stats.placingComparisons;
                    const int c = compare(i, q);
                    if (c == 0 && !inRun) {
                        inRun = true;
                        const int run = runOf[at(q)];
                        runOf[at(i)] = run;
                        const int lastOne = lastOfRun[at(run)];
                        lastOfRun[at(run)] = i;
                        if (lastOne != q) {
                            // The comparisons with the rows between, all equal.
                            stats.placingComparisons += depth[at(lastOne)] - depth[at(q)];
                            q = lastOne;
                        }
                    }
                    const std::int32_t link = c < 0 ? node(q).left : node(q).right;
                    if (link == -1) {
                        parent = q;
                        onTheRight = c >= 0;
                        break;
                    }
                    q = link;
                }
            }
            attach(i, parent, onTheRight);
            depth[at(i)] = depth[at(parent)] + 1;
            if (atTop) largest = i;
            if (belowSmallest < 0) smallest = i;
        }
        smallest_ = smallest;
    }

    void attach(int i, int parent, bool onTheRight) {
        SortNode& p = node(parent);
        SortNode& n = node(i);
        if (onTheRight) {
            p.right = i;
            n.before = parent;
            n.after = p.after;
            if (p.after != -1) node(p.after).before = i;
            p.after = i;
        } else {
            p.left = i;
            n.after = parent;
            n.before = p.before;
            if (p.before != -1) node(p.before).after = i;
            p.before = i;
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
        // The smallest row is the first in the tree's order: equal keys
        // go after it.
        for (int c = smallest_; c != -1; c = node(c).after) from.push_back(c);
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
    int smallest_ = -1;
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
