#include "builder/menu_pages.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "builder/layout.h"
#include "builder/matching.h"
#include "builder/menu_files.h"
#include "builder/page_names.h"
#include "core/program_state.h"
#include "core/screen_kit.h"
#include "core/text_helpers.h"

namespace {

// The key the layout sorts a menu's selections by (type, extension, label,
// byte 255 ending each field), appended; std::string_view compares its
// bytes unsigned.
void appendSortKey(std::string& keys, const MenuItem& item) {
    keys.append(item.typeCode).append(item.extension).append(1, '\xFF').append(item.label).append(1, '\xFF');
}

// Every match in the order one menu of them all would show: the order the
// layout gives each page, so that the pages read on from one another. The
// keys of a big folder's thousands of matches lie in one text, each made
// in one item whose strings keep their room.
std::vector<std::uint32_t> menuOrder(const ProgramState& s) {
    const std::vector<MatchedSelection>& matches = s.menu.matches;
    std::string keys;
    std::vector<std::uint32_t> ends;
    ends.reserve(matches.size());
    MenuItem item;
    for (const MatchedSelection& match : matches) {
        formSelection(s, match, item);
        appendSortKey(keys, item);
        ends.push_back(static_cast<std::uint32_t>(keys.size()));
    }
    auto key = [&](std::uint32_t i) {
        const std::uint32_t begin = i == 0 ? 0 : ends[i - 1];
        return std::string_view(keys).substr(begin, ends[i] - begin);
    };
    std::vector<std::uint32_t> order(matches.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<std::uint32_t>(i);
    // Equal keys keep the order they were made in, as the layout's sort does.
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) { return key(a) < key(b); });
    return order;
}

// The group separator a row's selections share on a page (as the layout
// adds them): one for each of the types MENU, MOVE and SWAP, one for every
// other row.
int separatorGroupOf(const ProgramState& s, int row) {
    const long t = numericValue(s.commandTable[static_cast<std::size_t>(row)].typeCode);
    if (t <= 2) return -1 - static_cast<int>(std::max(t, 0L));
    return row;
}

// Where each page starts in the menu order, and the end of the last one.
// A page holds its selections, a separator for each group on it, the page
// back and its line (from the second page on), and a line and the next page
// (when selections are left): at most 90 in all.
std::vector<std::size_t> pageBounds(const ProgramState& s, const std::vector<std::uint32_t>& order) {
    std::vector<std::size_t> bounds{0};
    std::vector<int> groups;
    int selections = 0;
    for (std::size_t i = 0; i < order.size(); ++i) {
        const int group = separatorGroupOf(s, s.menu.matches[order[i]].row);
        const bool newGroup = std::find(groups.begin(), groups.end(), group) == groups.end();
        const int back = bounds.size() > 1 ? 2 : 0;
        const int next = i + 1 < order.size() ? 2 : 0;
        // The last group's line is the one before the next page.
        const int needed = selections + 1 + static_cast<int>(groups.size()) + (newGroup ? 1 : 0) + back + next - 1;
        if (needed > maxSelections) {
            if (static_cast<int>(bounds.size()) == maxMenuPages) break;
            bounds.push_back(i);
            groups.clear();
            selections = 0;
        }
        ++selections;
        if (std::find(groups.begin(), groups.end(), group) == groups.end()) groups.push_back(group);
    }
    bounds.push_back(bounds.back() + static_cast<std::size_t>(selections));
    return bounds;
}

// The selection that shows another page, labelled like a folder to move to.
MenuItem pageSelection(int page, bool back) {
    MenuItem item;
    std::string name = "Page " + std::to_string(page);
    name.resize(8, ' ');
    item.label = name + (back ? " <-{" : " }->");
    item.showsPage = page;
    item.colourClass = 1;
    return item;
}

// The page's selections as matching would have made them for a menu of
// their own, with the row flags that give them their separators.
void fillPage(ProgramState& s, const std::vector<std::uint32_t>& order, std::size_t from, std::size_t to) {
    MenuTables& m = s.menu;
    m.rowProducedSelection.fill(false);
    m.typeMarks.fill(false);
    m.selectionCount = 0;
    for (std::size_t i = from; i < to; ++i) {
        const MatchedSelection& match = m.matches[order[i]];
        formSelection(s, match, m.menuItems[static_cast<std::size_t>(++m.selectionCount)]);
        m.rowProducedSelection[static_cast<std::size_t>(match.row)] = true;
    }
}

// The page back first ("!"), the next page last, each set off by a line.
void addPageSelections(ProgramState& s) {
    MenuTables& m = s.menu;
    auto& items = m.menuItems;
    const int page = m.pageNumber;
    if (page > 1) {
        const int shift = m.selectionCount + 2 <= maxSelections ? 2 : 1;
        for (int k = m.selectionCount; k >= 1; --k)
            items[static_cast<std::size_t>(k + shift)] = std::move(items[static_cast<std::size_t>(k)]);
        items[1] = pageSelection(page - 1, true);
        if (shift == 2) items[2] = MenuItem{};
        m.selectionCount += shift;
    }
    if (page < m.pageCount) {
        if (m.selectionCount + 2 <= maxSelections) items[static_cast<std::size_t>(++m.selectionCount)] = MenuItem{};
        items[static_cast<std::size_t>(++m.selectionCount)] = pageSelection(page + 1, false);
    }
}

// The folder's path as its menu's title shows it.
std::string titlePath(const ProgramState& s) {
    const std::string& t = s.menuTitle;
    const std::size_t start = t.find("-=[");
    const std::size_t end = t.rfind("]=-");
    if (start == std::string::npos || end == std::string::npos || end < start + 3) return s.targetDir;
    return t.substr(start + 3, end - start - 3);
}

// The pages whose files are written as one set: a usual big folder's all.
constexpr std::size_t pagesWrittenTogether = 16;

void removePagesAfter(ProgramState& s, int lastPage) {
    for (int page = lastPage + 1; page <= s.menu.listedPageCount; ++page)
        for (const char* extension : {".BAT", ".ANS"})
            s.disk().deleteIfPresent(s.targetDir + "\\" + pageFileName(page) + extension);
}

}  // namespace

void writeMenuPages(ProgramState& s) {
    MenuTables& m = s.menu;
    const std::size_t total = m.matches.size();
    if (total <= static_cast<std::size_t>(maxSelections)) {
        // A menu that fits is the one page it always was.
        m.pageNumber = m.pageCount = 1;
        layoutMenu(s);
        writeMenuFiles(s);
        removePagesAfter(s, 1);
        return;
    }
    const std::vector<std::uint32_t> order = menuOrder(s);
    const std::vector<std::size_t> bounds = pageBounds(s, order);
    m.pageCount = static_cast<int>(bounds.size()) - 1;
    // The first page is made last: its Z-Z.BAT, where the menu starts, goes
    // in once every page it leads to is there. The pages go in as one set
    // (with one update of the undo record), or in sets of pagesWrittenTogether
    // for a menu of more, so that what is held at once stays small.
    std::vector<DosDisk::FileBytes> files;
    for (int page = m.pageCount; page >= 1; --page) {
        m.pageNumber = page;
        fillPage(s, order, bounds[static_cast<std::size_t>(page - 1)], bounds[static_cast<std::size_t>(page)]);
        arrangeSelections(s);
        addPageSelections(s);
        drawMenu(s);
        for (DosDisk::FileBytes& f : menuFileBytes(s)) files.push_back(std::move(f));
        if (page == 1 || files.size() >= 2 * pagesWrittenTogether) writeMenuFileSet(s, std::exchange(files, {}));
    }
    removePagesAfter(s, m.pageCount);
    const std::size_t shown = bounds.back();
    if (shown < total) {
        // More than the pages hold: said on the status line and, once the
        // program ends, on standard error.
        const std::string count = std::to_string(shown) + " of " + std::to_string(total) + " shown";
        showStatus(s, "-=[" + count + "]=-");
        s.io->notices.push_back("tvx: " + titlePath(s) + ": " + count);
    }
}
