/*
 * Keeps account of written paths in two tiers: whole paths grouped by folder, and digests by file
 * name for folders that had to give way. insert adds a path to its folder's set and stamps the
 * folder with a rising clock; when too many paths are held, foldOldestFolder moves the folder with
 * the lowest stamp into the digests. byName answers by folding the recent paths into a copy of
 * those digests. foldersByTouch_ and last_ point into recent_, so code that removes or copies
 * entries there must keep them in step.
 */
#include "platform/dosfs/written_files.h"

#include <algorithm>
#include <string_view>

namespace {

// The folder of an absolute path ("C:\GAMES"; "C:\" for the root's files)
// and its name.
std::string folderOfPath(const std::string& absolutePath) {
    const std::size_t slash = absolutePath.rfind('\\');
    if (slash == std::string::npos) return "";
    std::string folder = absolutePath.substr(0, slash);
    if (folder.size() == 2) folder += '\\';  // "C:" is the root's
    return folder;
}

std::string nameOfPath(const std::string& absolutePath) {
    const std::size_t slash = absolutePath.rfind('\\');
    return slash == std::string::npos ? absolutePath : absolutePath.substr(slash + 1);
}

// Empty parts are dropped, so "C:\" gives just "C:", which makes the root a common start for the
// folders on its drive.
std::vector<std::string> components(const std::string& folder) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (;;) {
        const std::size_t slash = folder.find('\\', from);
        std::string part = folder.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
        if (!part.empty()) parts.push_back(std::move(part));
        if (slash == std::string::npos) return parts;
        from = slash + 1;
    }
}

void keepCommonStart(std::vector<std::string>& common, const std::vector<std::string>& parts) {
    std::size_t n = 0;
    while (n < common.size() && n < parts.size() && common[n] == parts[n]) ++n;
    common.resize(n);
}

// The same for a folder's path, read in place: a pass folds a folder's
// names at nearly every step.
void keepCommonStart(std::vector<std::string>& common, std::string_view folder) {
    std::size_t n = 0;
    std::size_t from = 0;
    while (n < common.size()) {
        while (from < folder.size() && folder[from] == '\\') ++from;
        if (from == folder.size()) break;
        const std::size_t end = std::min(folder.find('\\', from), folder.size());
        if (folder.substr(from, end - from) != common[n]) break;
        ++n;
        from = end;
    }
    // With C:, GAMES, OLD in common, the folder C:\GAMES\NEW matches two components and the list
    // shrinks to C:, GAMES.
    common.resize(n);
}

// The key of a name's digest: the name, or past namesKept names the
// extension's shared one.
WrittenName& digestOf(std::map<std::string, WrittenName>& names, const std::string& name) {
    if (auto found = names.find(name); found != names.end()) return found->second;
    // A name that has its own digest keeps it once the limit is reached; names first met later
    // share one such as "*.BAT", or "*" without an extension. The shared entries come on top of
    // the 256.
    if (names.size() < WrittenFiles::namesKept) return names[name];
    const std::size_t dot = name.rfind('.');
    return names["*" + (dot == std::string::npos ? std::string{} : name.substr(dot))];
}

void foldInto(std::map<std::string, WrittenName>& names, const std::string& folder, const std::string& name) {
    WrittenName& digest = digestOf(names, name);
    ++digest.count;
    digest.folders.take(folder);
    // Only the first few paths are kept, so only they are made.
    if (digest.firstPaths.size() < WrittenName::firstPathsKept)
        digest.firstPaths.push_back(folder.empty() ? name : folder + (folder.back() == '\\' ? "" : "\\") + name);
}

}  // namespace

void FolderSpread::take(const std::string& folder) {
    if (!any) {
        any = true;
        first = folder;
        common = components(folder);
        return;
    }
    // Whole paths are compared because the common components cannot tell: C:\GAMES and then
    // C:\GAMES\OLD leave C:, GAMES in common, yet are two folders.
    allOneFolder = allOneFolder && folder == first;
    keepCommonStart(common, std::string_view(folder));
}

void FolderSpread::take(const FolderSpread& other) {
    if (!other.any) return;
    if (!any) {
        *this = other;
        return;
    }
    // Each side may lie in one folder of its own, C:\GAMES here and C:\UTIL there, so the first
    // folders must match too.
    allOneFolder = allOneFolder && other.allOneFolder && other.first == first;
    keepCommonStart(common, other.common);
}

void WrittenName::take(const WrittenName& other) {
    count += other.count;
    folders.take(other.folders);
    for (const std::string& path : other.firstPaths)
        if (firstPaths.size() < firstPathsKept) firstPaths.push_back(path);
}

WrittenFiles::WrittenFiles(std::initializer_list<std::string> paths) {
    for (const std::string& path : paths) insert(path);
}

WrittenFiles::WrittenFiles(const WrittenFiles& other)
    : recent_(other.recent_),
      recentCount_(other.recentCount_),
      clock_(other.clock_),
      folded_(other.folded_),
      foldedCount_(other.foldedCount_) {
    // Copied iterators would still point into the other list's map, so the order is rebuilt on
    // this object's own entries.
    for (auto at = recent_.begin(); at != recent_.end(); ++at) foldersByTouch_.emplace(at->second.touched, at);
}

WrittenFiles& WrittenFiles::operator=(const WrittenFiles& other) {
    if (this != &other) *this = WrittenFiles(other);
    return *this;
}

void WrittenFiles::insert(const std::string& absolutePath) {
    // A menu's files go in together: the folder written last is found
    // without a search.
    std::string_view folderPart(absolutePath);
    const std::size_t slash = folderPart.rfind('\\');
    folderPart = slash == std::string_view::npos ? std::string_view() : folderPart.substr(0, slash);
    const bool rootsFile = folderPart.size() == 2;  // "C:" is the root's: "C:\\"
    const bool sameFolder = last_.recent && (rootsFile ? last_.folder.size() == 3 && last_.folder.compare(0, 2, folderPart) == 0
                                                      : last_.folder == folderPart);
    if (!sameFolder) {
        last_.folder = folderOfPath(absolutePath);
        last_.at = recent_.try_emplace(last_.folder).first;
        last_.recent = &last_.at->second;
    }
    RecentFolder& recent = *last_.recent;
    // A folder written last already keeps its place.
    if (recent.touched == 0 || recent.touched != clock_) {
        if (recent.touched != 0) foldersByTouch_.erase(recent.touched);
        // The new stamp is above all earlier ones, so no two folders share one and the end of the
        // order is the right hint.
        recent.touched = ++clock_;
        foldersByTouch_.emplace_hint(foldersByTouch_.end(), recent.touched, last_.at);
    }
    if (recent.names.insert(nameOfPath(absolutePath)).second) ++recentCount_;
    // The folder just written stays whole, however many files it has.
    while (recentCount_ > recentPathsKept && foldersByTouch_.size() > 1) foldOldestFolder();
}

// The folder's entry stays even when its last name goes, so iterators to it remain valid. The
// set's erase returns 0 or 1, which keeps the count right for a path not held here.
void WrittenFiles::erase(const std::string& absolutePath) {
    const auto found = recent_.find(folderOfPath(absolutePath));
    if (found == recent_.end()) return;
    recentCount_ -= found->second.names.erase(nameOfPath(absolutePath));
}

// With 1000 paths in one folder, the 25th in a second makes 1025, over the limit of 1024: the
// first is folded entirely, leaving 25 recent and 1000 folded, and size() still gives 1025.
void WrittenFiles::foldOldestFolder() {
    const auto oldest = foldersByTouch_.begin();
    const auto found = oldest->second;
    for (const std::string& name : found->second.names) foldInto(folded_, found->first, name);
    foldedCount_ += found->second.names.size();
    recentCount_ -= found->second.names.size();
    if (last_.recent == &found->second) last_.recent = nullptr;
    recent_.erase(found);
    foldersByTouch_.erase(oldest);
}

std::map<std::string, WrittenName> WrittenFiles::byName() const {
    // Folding into a copy means that asking twice does not count recent files twice. Folded paths
    // take the places in firstPaths before recent ones, which follow in folder order.
    std::map<std::string, WrittenName> names = folded_;
    for (const auto& [folder, recent] : recent_)
        for (const std::string& name : recent.names) foldInto(names, folder, name);
    return names;
}
