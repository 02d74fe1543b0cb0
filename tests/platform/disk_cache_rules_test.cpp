// The rules the disk keeps while it remembers what its folders hold, each
// pinned by what a user of the disk sees: the entries a folder shows, the
// host entry each DOS name reaches, the bytes read through it. Every check
// compares the disk with a fresh reading of the host folder (its listing in
// the host's order, named by the DOS rules), never with what the disk
// remembered before, so that no check depends on how long it remembers.
//
// The folders of each fixture are given modification times an hour old
// before the disk first reads them, so that a table is never read again
// merely because its folder changed a moment before: each check then shows
// the one rule under test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/dosfs/dos_disk.h"
#include "platform/dosfs/dos_error.h"
#include "platform/dosfs/dos_folder_tables.h"
#include "platform/dosfs/dos_names.h"
#include "platform/dosfs/host_primitives.h"
#include "support/disk_checks.h"
#include "support/name_rules_for_test.h"
#include "support/test_machine.h"

namespace fs = std::filesystem;

namespace {

// One disk step of a disk, open while the value lives (a value that can
// wait in an optional for a step that may or may not be open).
class StepOf {
public:
    explicit StepOf(DosDisk& disk) : step_(disk.step()) {}

private:
    DiskStep step_;
};

// Longer than the host's clock tick, so that two changes this far apart
// cannot share a folder time.
void waitPastAClockTick() { std::this_thread::sleep_for(std::chrono::milliseconds(30)); }

// Gives a host folder and every folder below it a modification time an
// hour old (a different one at each call), as a tree copied long ago has.
void settle(const fs::path& folder) {
    const auto longAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
    fs::last_write_time(folder, longAgo);
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (e.is_directory() && !e.is_symlink()) fs::last_write_time(e.path(), longAgo);
}

std::string hostBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// What one DOS name of a folder reaches: the host entry, and the bytes of a
// file ("<folder>" for a folder).
struct Reached {
    std::string hostName;
    std::string bytes;
    bool operator==(const Reached&) const = default;
};
using FolderView = std::map<std::string, Reached>;

std::ostream& operator<<(std::ostream& out, const Reached& r) { return out << r.hostName << " [" << r.bytes << "]"; }

// A fresh reading of a host folder: every entry DOS is shown, by the DOS
// name the host's listing order gives it. Of entries that share a DOS name
// (DOSBox-X's numbering can give two one name), the one a path reaches is
// the one found by halves over the entries in order of DOS name, the host's
// order kept among equals, as the emulators' drive cache finds it.
FolderView freshView(const fs::path& folder) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return {};
    while (const dirent* d = ::readdir(dir)) names.emplace_back(d->d_name);
    ::closedir(dir);
    const std::vector<std::string> dosNames = assignDosNames(names);
    std::vector<std::size_t> order(names.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return dosNames[a] < dosNames[b]; });
    auto reached = [&](const std::string& dos) {
        long low = 0, high = static_cast<long>(order.size()) - 1;
        while (low <= high) {
            const long mid = (low + high) / 2;
            const int cmp = dos.compare(dosNames[order[static_cast<std::size_t>(mid)]]);
            if (cmp == 0) return order[static_cast<std::size_t>(mid)];
            if (cmp > 0) low = mid + 1;
            else high = mid - 1;
        }
        return order.size();
    };
    FolderView view;
    for (const std::string& dos : dosNames) {
        if (view.count(dos)) continue;
        const std::size_t i = reached(dos);
        if (i == order.size() || names[i] == "." || names[i] == ".." || dos.back() == '.') continue;
        const fs::path p = folder / names[i];
        std::error_code ec;
        const bool isFolder = fs::is_directory(p, ec);
        if (!isFolder && !fs::is_regular_file(p, ec)) continue;
        view[dos] = Reached{names[i], isFolder ? "<folder>" : hostBytes(p)};
    }
    return view;
}

// The host folder a DOS folder path reaches by a fresh reading of each
// folder on the way ("" for one it does not reach).
fs::path reachedNow(const fs::path& root, const std::string& dosFolder) {
    fs::path at = root;
    std::stringstream parts(dosFolder);
    for (std::string part; std::getline(parts, part, '\\');) {
        if (part.empty()) continue;
        const FolderView view = freshView(at);
        const auto found = view.find(part);
        if (found == view.end() || found->second.bytes != "<folder>") return {};
        at /= found->second.hostName;
    }
    return at;
}

// The DOS names the disk lists in a DOS folder.
std::vector<std::string> listedNames(DosDisk& disk, const std::string& dosFolder) {
    std::vector<std::string> names;
    for (const DosEntry& e : disk.listDosEntries(dosFolder)) names.push_back(e.dosName);
    return names;
}

// What the disk shows of a DOS folder: every name it lists, and every name
// asked besides (those the folder showed before a change), each as the
// disk's paths reach it and its reads give it.
FolderView diskView(DosDisk& disk, const std::string& dosFolder, const std::set<std::string>& alsoAsk = {}) {
    std::set<std::string> names(alsoAsk.begin(), alsoAsk.end());
    for (const std::string& n : listedNames(disk, dosFolder)) names.insert(n);
    const std::string prefix = dosFolder.empty() || dosFolder.back() == '\\' ? dosFolder : dosFolder + "\\";
    FolderView view;
    for (const std::string& n : names) {
        const std::string path = prefix + n;
        const DosDisk::Found found = disk.lookUp(path);
        if (!found.exists) continue;
        std::string bytes = "<folder>";
        if (!found.isDirectory) {
            try {
                bytes = disk.readFile(path);
            } catch (const DosError& e) {
                bytes = "<" + e.message + ">";
            }
        }
        view[n] = Reached{fs::path(found.host).filename().string(), bytes};
    }
    return view;
}

std::set<std::string> namesOf(const FolderView& view) {
    std::set<std::string> names;
    for (const auto& [dos, r] : view) names.insert(dos);
    return names;
}

// The disk shows the folder as a fresh reading does, names shown before
// included (those gone must be gone).
void expectFresh(DosDisk& disk, const std::string& dosFolder, const fs::path& hostFolder,
                 const std::set<std::string>& shownBefore = {}) {
    EXPECT_EQ(diskView(disk, dosFolder, shownBefore), freshView(hostFolder)) << "folder " << dosFolder;
}

// Where a change from outside is made relative to the disk's steps: a key
// wait lets go of every folder held open, so that the tables kept are then
// looked at through new opens; a folder only asked about (whether a walk
// may go in) is opened without being read, and read in the next step.
enum class Between { operations, steps, stepsAcrossAKeyWait, afterAQuestionInAStep, withinAStep, stepAndOperation };
const char* nameOf(Between b) {
    switch (b) {
    case Between::operations: return "between two operations outside any step";
    case Between::steps: return "between two steps";
    case Between::stepsAcrossAKeyWait: return "between two steps with a key wait between";
    case Between::afterAQuestionInAStep: return "after a step that asked whether the folder can be read";
    case Between::withinAStep: return "within a step, seen from the next";
    case Between::stepAndOperation: return "after a step, seen by the next operation outside any";
    }
    return "";
}

}  // namespace

// Whatever another process changes in a folder, the next operation outside
// a step, or the next step, shows it, however the change is made: even one
// that puts the folder's modification time back as it was, or a folder
// replaced by another with the same times.
TEST(DiskCacheRules, AChangeFromOutsideIsSeenFromTheNextStep) {
    struct Change {
        const char* what;
        const char* dosFolder;  // the folder whose view is compared
        const char* hostFolder;
        std::function<void(const fs::path& root)> make;
    };
    auto sameTimes = [](const fs::path& from, const fs::path& to) {
        struct stat st {};
        ASSERT_EQ(::stat(from.c_str(), &st), 0);
        const timespec times[2] = {st.st_atim, st.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, to.c_str(), times, 0), 0);
    };
    const std::vector<Change> changes = {
        {"a file added", "SUB", "sub", [](const fs::path& root) { std::ofstream(root / "sub" / "new.txt") << "new"; }},
        {"a file removed", "SUB", "sub", [](const fs::path& root) { fs::remove(root / "sub" / "a.txt"); }},
        {"a file renamed", "SUB", "sub",
         [](const fs::path& root) { fs::rename(root / "sub" / "a.txt", root / "sub" / "b.txt"); }},
        {"a file renamed to a long name", "SUB", "sub",
         [](const fs::path& root) { fs::rename(root / "sub" / "a.txt", root / "sub" / "a long name.txt"); }},
        {"a file renamed in case only", "SUB", "sub",
         [](const fs::path& root) { fs::rename(root / "sub" / "a.txt", root / "sub" / "A.TXT"); }},
        {"a folder renamed in case only", "", "",
         [](const fs::path& root) { fs::rename(root / "sub", root / "Sub"); }},
        {"a file added, the folder's time put back", "SUB", "sub",
         [&sameTimes](const fs::path& root) {
             const fs::path kept = root / "times";
             std::ofstream(kept) << "";
             sameTimes(root / "sub", kept);
             std::ofstream(root / "sub" / "new.txt") << "new";
             sameTimes(kept, root / "sub");
             fs::remove(kept);
         }},
        {"a folder replaced by another with the same times", "SUB", "sub",
         [&sameTimes](const fs::path& root) {
             fs::rename(root / "sub", root / "old");
             fs::create_directory(root / "sub");
             std::ofstream(root / "sub" / "a.txt") << "other a";
             sameTimes(root / "old", root / "sub");
         }},
        {"a folder on the way replaced by another with the same times", "SUB\\DEEP", "sub/deep",
         [&sameTimes](const fs::path& root) {
             fs::rename(root / "sub", root / "old");
             fs::create_directories(root / "sub" / "deep");
             std::ofstream(root / "sub" / "deep" / "d.txt") << "other d";
             sameTimes(root / "old" / "deep", root / "sub" / "deep");
             sameTimes(root / "old", root / "sub");
         }},
        {"the folders on the way swapped", "SUB\\DEEP", "sub/deep",
         [](const fs::path& root) {
             fs::create_directories(root / "other" / "deep");
             std::ofstream(root / "other" / "deep" / "d.txt") << "swapped d";
             fs::rename(root / "sub", root / "was");
             fs::rename(root / "other", root / "sub");
         }},
        // Below the first folder on the way: each folder a path passes is
        // as it is now, not only the first and the last.
        {"a folder two down the way replaced by another with the same times", "SUB\\DEEP\\IN", "sub/deep/in",
         [&sameTimes](const fs::path& root) {
             fs::rename(root / "sub" / "deep", root / "sub" / "old");
             fs::create_directories(root / "sub" / "deep" / "in");
             std::ofstream(root / "sub" / "deep" / "in" / "i.txt") << "other i";
             sameTimes(root / "sub" / "old" / "in", root / "sub" / "deep" / "in");
             sameTimes(root / "sub" / "old", root / "sub" / "deep");
         }},
        {"a case twin added to a folder on the way", "SUB\\DEEP\\IN", "sub/deep/in",
         [](const fs::path& root) {
             // Whichever of the two the DOS name reaches now, its files show.
             fs::create_directories(root / "sub" / "DEEP" / "in");
             std::ofstream(root / "sub" / "DEEP" / "in" / "i.txt") << "twin i";
         }},
        {"a folder on the way renamed in case only", "SUB\\DEEP\\IN", "sub/deep/in",
         [](const fs::path& root) { fs::rename(root / "sub" / "deep", root / "sub" / "Deep"); }},
        {"the folder a link on the way leads to replaced", "SUB\\LINK\\IN", "sub/link/in",
         [&sameTimes](const fs::path& root) {
             // Nothing changes in the folder that holds the link, nor in
             // the folder it led to: the folder above that one is replaced.
             fs::rename(root / "outer", root / "was");
             fs::create_directories(root / "outer" / "target" / "in");
             std::ofstream(root / "outer" / "target" / "in" / "t.txt") << "other t";
             sameTimes(root / "was" / "target" / "in", root / "outer" / "target" / "in");
             sameTimes(root / "was" / "target", root / "outer" / "target");
             sameTimes(root / "was", root / "outer");
         }},
    };
    for (const Between when : {Between::operations, Between::steps, Between::stepsAcrossAKeyWait,
                               Between::afterAQuestionInAStep, Between::withinAStep, Between::stepAndOperation}) {
        for (const Change& c : changes) {
            SCOPED_TRACE(std::string(c.what) + ", " + nameOf(when));
            TestMachine m;
            DosDisk& disk = m.io.disk;
            const fs::path root = m.root();
            m.writeHostFile("sub/a.txt", "a");
            m.writeHostFile("sub/m.txt", "m");
            m.writeHostFile("sub/deep/d.txt", "d");
            m.writeHostFile("sub/deep/in/i.txt", "i");
            m.writeHostFile("outer/target/in/t.txt", "t");
            fs::create_directory_symlink("../outer/target", root / "sub" / "link");
            settle(root);
            FolderView before;
            {
                std::optional<StepOf> step;
                if (when != Between::operations) step.emplace(disk);
                if (when == Between::afterAQuestionInAStep) {
                    before = freshView(root / c.hostFolder);
                    ASSERT_TRUE(disk.folderAccess(c.dosFolder).readable);
                } else {
                    before = diskView(disk, c.dosFolder);
                    ASSERT_EQ(before, freshView(root / c.hostFolder));
                }
                if (when == Between::withinAStep) c.make(root);
            }
            if (when == Between::stepsAcrossAKeyWait) {
                disk.cache().letGoOfHeldFolders();
                disk.cache().letGoOfDriveRoots();
            }
            if (when != Between::withinAStep) c.make(root);
            std::optional<StepOf> step;
            if (when != Between::operations && when != Between::stepAndOperation) step.emplace(disk);
            expectFresh(disk, c.dosFolder, reachedNow(root, c.dosFolder), namesOf(before));
            if (std::string(c.hostFolder).empty()) expectFresh(disk, "SUB", root / "Sub", {"A.TXT"});
        }
    }
}

// A folder so large that a plain name is looked for by trying its few host
// spellings instead of reading the folder: replaced from outside by another
// one, the names are tried in the folder now at its path, not in the one
// the disk held open.
TEST(DiskCacheRules, ALargeFolderReplacedFromOutsideIsSearchedAsItIsNow) {
    TestMachine m;
    DosDisk& disk = m.io.disk;
    const fs::path root = m.root();
    auto fill = [](const fs::path& folder) {
        fs::create_directories(folder);
        for (int i = 0; i < 3000; ++i) std::ofstream(folder / ("F" + std::to_string(i) + ".DAT"));
    };
    fill(root / "big");
    std::ofstream(root / "big" / "old.txt") << "old";
    fill(root / "next");
    std::ofstream(root / "next" / "tvx.dir") << "new";
    struct stat st {};
    ASSERT_EQ(::stat((root / "big").c_str(), &st), 0);
    if (st.st_size < 32768) GTEST_SKIP() << "this file system gives folders no size that grows with their entries";
    settle(root);
    EXPECT_EQ(disk.readFile("BIG\\OLD.TXT"), "old");
    // Listed whole, as DIR lists it: its table kept, the folder held open.
    EXPECT_EQ(listedNames(disk, "BIG").size(), 3001u);
    fs::rename(root / "big", root / "was");
    fs::rename(root / "next", root / "big");
    settle(root);
    EXPECT_EQ(dosFailure([&] { EXPECT_EQ(disk.readFile("BIG\\TVX.DIR"), "new"); }), "");
    EXPECT_FALSE(disk.fileExists("BIG\\OLD.TXT"));
    EXPECT_EQ(disk.readFile("WAS\\OLD.TXT"), "old");
}

// A folder changed from outside just before the disk read it can change
// again within the same tick of the host's clock, its times unmoved; its
// table is read again at the next look. On hosts that stamp every change
// after a look finely (Linux 6.13 on), the second change always moves the
// times, and the case cannot arise.
TEST(DiskCacheRules, AFolderChangedWithinAClockTickBeforeItWasReadIsReadAgain) {
    for (int attempt = 0; attempt < 50; ++attempt) {
        TestMachine m;
        DosDisk& disk = m.io.disk;
        const fs::path root = m.root();
        m.writeHostFile("sub/a.txt", "a");
        settle(root);
        std::ofstream(root / "sub" / "b.txt") << "b";
        EXPECT_TRUE(disk.fileExists("SUB\\B.TXT"));
        struct stat read {};
        ASSERT_EQ(::stat((root / "sub").c_str(), &read), 0);
        std::ofstream(root / "sub" / "c.txt") << "c";
        struct stat after {};
        ASSERT_EQ(::stat((root / "sub").c_str(), &after), 0);
        const bool unmoved = read.st_mtim.tv_sec == after.st_mtim.tv_sec &&
                             read.st_mtim.tv_nsec == after.st_mtim.tv_nsec &&
                             read.st_ctim.tv_sec == after.st_ctim.tv_sec && read.st_ctim.tv_nsec == after.st_ctim.tv_nsec;
        if (!unmoved) continue;
        expectFresh(disk, "SUB", root / "sub");
        return;
    }
    GTEST_SKIP() << "this host gave every change after a look a new folder time: no change can hide in a tick";
}

// The program's own changes show at once, inside a step as outside one,
// with the names a fresh reading gives: where a change moves other entries'
// names (a numbered name renumbered, a case twin taking the plain name),
// under DOSBox's names and DOSBox-X's (whose numbering can move any name).
TEST(DiskCacheRules, OwnWritesAreSeenAtOnceWithTheNamesAFreshReadingGives) {
    struct Write {
        const char* what;
        std::function<void(DosDisk&)> make;
    };
    const std::vector<Write> writes = {
        {"create", [](DosDisk& d) { d.writeFile("SUB\\NEW.TXT", "new"); }},
        {"create empty", [](DosDisk& d) { d.writeFile("SUB\\EMPTY.TXT", ""); }},
        {"replace", [](DosDisk& d) { d.writeFile("SUB\\A.TXT", "a2"); }},
        {"replace with the same bytes", [](DosDisk& d) { d.writeFile("SUB\\A.TXT", "a"); }},
        {"empty an old file", [](DosDisk& d) { d.writeFile("SUB\\M.TXT", ""); }},
        {"append to an old file", [](DosDisk& d) { d.appendFile("SUB\\M.TXT", "+"); }},
        {"create by appending", [](DosDisk& d) { d.appendFile("SUB\\LOG.TXT", "log"); }},
        {"create by opening for append", [](DosDisk& d) { d.openForAppend("SUB\\LOG.TXT"); }},
        {"create by a write at an offset", [](DosDisk& d) { d.writeAt("SUB\\REC.DAT", 2, "r"); }},
        {"create as a command's output", [](DosDisk& d) { d.openForOutput("SUB\\OUT.TXT", false).append("out"); }},
        {"create a pair", [](DosDisk& d) { d.writeFilesTogether({{"SUB\\Z-Z.ANS", "ans"}, {"SUB\\Z-Z.BAT", "bat"}}); }},
        {"replace a pair", [](DosDisk& d) {
             d.writeFilesTogether({{"SUB\\Z-Z.ANS", "ans"}, {"SUB\\Z-Z.BAT", "bat"}});
             d.writeFilesTogether({{"SUB\\Z-Z.ANS", "ans2"}, {"SUB\\Z-Z.BAT", "bat2"}});
         }},
        {"a pair in two folders", [](DosDisk& d) { d.writeFilesTogether({{"Z-Z.ANS", "ans"}, {"SUB\\Z-Z.BAT", "bat"}}); }},
        {"delete", [](DosDisk& d) { d.deleteFile("SUB\\A.TXT"); }},
        {"delete if present", [](DosDisk& d) {
             d.deleteIfPresent("SUB\\A.TXT");
             d.deleteIfPresent("SUB\\A.TXT");
         }},
        {"delete a numbered name, the next renumbered", [](DosDisk& d) { d.deleteFile("SUB\\LONGNA~1"); }},
        {"delete a case twin, the other taking its name", [](DosDisk& d) { d.deleteFile("SUB\\MUSIC"); }},
        {"create and delete a scratch file", [](DosDisk& d) {
             d.writeFile("SUB\\TVX.TMP", "listing");
             d.appendFile("SUB\\TVX.TMP", " more");
             d.deleteFile("SUB\\TVX.TMP");
         }},
        {"many creations and deletions", [](DosDisk& d) {
             for (int i = 0; i < 400; ++i) {
                 const std::string name = "SUB\\TEMP" + std::to_string(i % 9) + ".TMP";
                 d.writeFile(name, "t");
                 if (i % 5 != 0) d.deleteFile(name);
             }
         }},
    };
    for (const DosNamer namer : {DosNamer::dosbox, DosNamer::dosboxX})
    for (const bool inAStep : {true, false}) {
        for (const Write& w : writes) {
            SCOPED_TRACE(std::string(w.what) + (inAStep ? ", in a step" : ", outside any step") +
                         (namer == DosNamer::dosbox ? ", DOSBox names" : ", DOSBox-X names"));
            NameRulesForTest rules(DosNameRules{namer, false});
            TestMachine m;
            DosDisk& disk = m.io.disk;
            const fs::path root = m.root();
            m.writeHostFile("sub/a.txt", "a");
            m.writeHostFile("sub/m.txt", "m");
            m.writeHostFile("sub/Long Name 1", "1");
            m.writeHostFile("sub/Long Name 2", "2");
            m.writeHostFile("sub/Music", "music");
            m.writeHostFile("sub/MUSIC", "MUSIC");
            m.writeHostFile("sub/y.txt", "y");
            settle(root);
            std::optional<StepOf> step;
            if (inAStep) step.emplace(disk);
            const FolderView before = diskView(disk, "SUB");
            ASSERT_EQ(before, freshView(root / "sub"));
            const FolderView rootBefore = diskView(disk, "");
            w.make(disk);
            expectFresh(disk, "SUB", root / "sub", namesOf(before));
            expectFresh(disk, "", root, namesOf(rootBefore));
        }
    }
}

// DOSBox's numbering can give two entries one name (the search by halves for
// a new number can land past the names that hold the higher ones). In such a
// folder the program's own writes are followed in its table as in any other,
// without reading the folder again, and each name still reaches the entry
// that a fresh reading's search by halves lands on.
TEST(DiskCacheRules, OwnWritesInAFolderWhereNamesRepeatNeedNoNewReading) {
    for (const bool inAStep : {true, false}) {
        SCOPED_TRACE(inAStep ? "in a step" : "outside any step");
        NameRulesForTest rules(DosNameRules{DosNamer::dosbox, false});
        TestMachine m;
        DosDisk& disk = m.io.disk;
        const fs::path root = m.root();
        // Three stems of eleven long names: in every listing order some
        // number is given twice.
        for (int stem = 0; stem < 3; ++stem)
            for (int i = 0; i < 11; ++i) {
                const std::string n = std::to_string(stem) + std::to_string(100 + i);
                m.writeHostFile("sub/FILE1" + n + ".TXT", n);
            }
        settle(root);
        std::optional<StepOf> step;
        if (inAStep) step.emplace(disk);
        const std::vector<std::string> listed = listedNames(disk, "SUB");
        ASSERT_NE(std::adjacent_find(listed.begin(), listed.end()), listed.end()) << "no DOS name is given twice";
        const FolderView before = diskView(disk, "SUB");
        ASSERT_EQ(before, freshView(root / "sub"));
        const std::uint64_t lists = hostCallCounts().lists;
        disk.writeFilesTogether({{"SUB\\Z-Z.ANS", "ans"}, {"SUB\\Z-Z.BAT", "bat"}});
        disk.writeFile("SUB\\TVX.TMP", "listing");
        disk.deleteFile("SUB\\TVX.TMP");
        disk.writeFilesTogether({{"SUB\\Z-Z.ANS", "ans2"}, {"SUB\\Z-Z.BAT", "bat2"}});
        disk.writeFile("SUB\\Z-Z.UND", "undo");
        expectFresh(disk, "SUB", root / "sub", namesOf(before));
        EXPECT_EQ(hostCallCounts().lists, lists) << "the folder was read again";
    }
}

// A change from outside in a folder during a step, just before or just
// after one of the program's own in it in the same step (within a clock
// tick, or more than one apart): the folder's new times after the
// program's write must not hide the other change from the next step on: in
// a folder with a folder in it, as the folders a path goes through have,
// and in one without.
TEST(DiskCacheRules, AChangeFromOutsideBeforeAnOwnWriteInAStepIsSeenAfterIt) {
    const std::vector<std::pair<const char*, std::function<void(DosDisk&)>>> writes = {
        {"create", [](DosDisk& d) { d.writeFile("SUB\\OWN.TXT", "own"); }},
        {"replace", [](DosDisk& d) { d.writeFile("SUB\\A.TXT", "a2"); }},
        {"append", [](DosDisk& d) { d.appendFile("SUB\\A.TXT", "+"); }},
        {"delete", [](DosDisk& d) { d.deleteFile("SUB\\A.TXT"); }},
        {"a pair", [](DosDisk& d) { d.writeFilesTogether({{"SUB\\Z-Z.ANS", "ans"}, {"SUB\\Z-Z.BAT", "bat"}}); }},
    };
    enum class Outside { beforeTicksApart, afterTicksApart, rightAfter };
    for (const bool withFolder : {true, false})
    for (const Outside when : {Outside::beforeTicksApart, Outside::afterTicksApart, Outside::rightAfter})
    for (const auto& [what, write] : writes) {
        SCOPED_TRACE(std::string(what) +
                     (when == Outside::beforeTicksApart  ? ", the outside change before it"
                      : when == Outside::afterTicksApart ? ", the outside change after it"
                                                         : ", the outside change right after it") +
                     (withFolder ? ", a folder in the folder" : ", no folder in the folder"));
        TestMachine m;
        DosDisk& disk = m.io.disk;
        const fs::path root = m.root();
        m.writeHostFile("sub/a.txt", "a");
        if (withFolder) m.writeHostFile("sub/in/i.txt", "i");
        settle(root);
        FolderView before;
        {
            StepOf step(disk);
            before = diskView(disk, "SUB");
            if (withFolder) {
                EXPECT_EQ(disk.readFile("SUB\\IN\\I.TXT"), "i");
            }
            const auto outside = [&] { std::ofstream(root / "sub" / "outside.txt") << "outside"; };
            waitPastAClockTick();
            if (when == Outside::beforeTicksApart) {
                outside();
                waitPastAClockTick();
            }
            write(disk);
            if (when == Outside::afterTicksApart) waitPastAClockTick();
            if (when != Outside::beforeTicksApart) outside();
        }
        StepOf step(disk);
        expectFresh(disk, "SUB", root / "sub", namesOf(before));
    }
}

// Steps nest, and only the end of the outermost one ends the trust: a
// change from outside made after it shows in the next step.
TEST(DiskCacheRules, NestedStepsEndWithTheOutermost) {
    TestMachine m;
    DosDisk& disk = m.io.disk;
    const fs::path root = m.root();
    m.writeHostFile("sub/a.txt", "a");
    settle(root);
    {
        StepOf outer(disk);
        {
            StepOf inner(disk);
            EXPECT_TRUE(disk.fileExists("SUB\\A.TXT"));
        }
        EXPECT_TRUE(disk.fileExists("SUB\\A.TXT"));
    }
    std::ofstream(root / "sub" / "b.txt") << "b";
    fs::remove(root / "sub" / "a.txt");
    StepOf next(disk);
    expectFresh(disk, "SUB", root / "sub", {"A.TXT"});
}

// What a step remembers of the paths it resolved belongs to the disk and
// the current directory it was resolved on: other disks in steps at the
// same time (one sharing its drive C), the disk of another folder, or a
// path shown with DOS names instead of host names, each finds its own.
TEST(DiskCacheRules, PathsResolvedInAStepStayWithTheirDiskAndFolder) {
    TestMachine m;
    TestMachine other;
    const fs::path root = m.root();
    m.writeHostFile("sub/a.txt", "first");
    m.writeHostFile("Long Folder/sub/a.txt", "below");
    other.writeHostFile("sub/b.txt", "other");
    const fs::path d1 = m.mapDrive('D');
    const fs::path d2 = other.mapDrive('D');
    fs::create_directories(d1 / "sub");
    fs::create_directories(d2 / "sub");
    std::ofstream(d1 / "sub" / "one.txt") << "d one";
    std::ofstream(d2 / "sub" / "two.txt") << "d two";
    // A disk that shares the first's drive C but not its drive D.
    DosDrives shared = m.io.disk.drives();
    shared.roots['D' - 'A'] = d2.string();
    DosDisk sharingC(shared);
    for (const fs::path& p : {root, other.root(), d1, d2}) settle(p);

    {
        StepOf first(m.io.disk), second(other.io.disk), third(sharingC);
        EXPECT_EQ(m.io.disk.readFile("SUB\\A.TXT"), "first");
        EXPECT_EQ(m.io.disk.readFile("D:SUB\\ONE.TXT"), "d one");
        EXPECT_EQ(sharingC.readFile("SUB\\A.TXT"), "first");
        EXPECT_FALSE(sharingC.fileExists("D:SUB\\ONE.TXT"));
        EXPECT_EQ(sharingC.readFile("D:SUB\\TWO.TXT"), "d two");
        EXPECT_FALSE(other.io.disk.fileExists("SUB\\A.TXT"));
        EXPECT_EQ(other.io.disk.readFile("SUB\\B.TXT"), "other");
        EXPECT_EQ(m.io.disk.readFile("SUB\\A.TXT"), "first");
    }
    // A disk whose current directory is another folder (the machine's disk
    // made anew), in a step of its own.
    m.enterFolder("Long Folder");
    StepOf step(m.io.disk);
    EXPECT_EQ(m.io.disk.readFile("SUB\\A.TXT"), "below");
    EXPECT_EQ(m.io.disk.hostPath("SUB\\A.TXT"), (root / "Long Folder" / "sub" / "a.txt").string());
    EXPECT_EQ(m.io.disk.absoluteDosPath("SUB\\A.TXT"), "C:\\LONGFO~1\\SUB\\A.TXT");
    EXPECT_EQ(m.io.disk.hostPath("SUB\\A.TXT"), (root / "Long Folder" / "sub" / "a.txt").string());
}

// A host folder reached through a link is the same folder under two DOS
// spellings: a file the program writes through one spelling is seen, read
// and deleted through the other within the same step.
TEST(DiskCacheRules, AFileWrittenThroughALinkIsSeenThroughEverySpellingInTheStep) {
    struct Spelling {
        const char* writeThrough;
        const char* seeThrough;
    };
    for (const Spelling& s : {Spelling{"IN", "SUB"}, Spelling{"SUB", "IN"}}) {
        SCOPED_TRACE(std::string("written through ") + s.writeThrough + ", seen through " + s.seeThrough);
        TestMachine m;
        DosDisk& disk = m.io.disk;
        const fs::path root = m.root();
        m.writeHostFile("sub/a.txt", "a");
        fs::create_directory_symlink("sub", root / "in");
        settle(root);
        const std::string write = std::string(s.writeThrough) + "\\NEW.TXT";
        const std::string see = std::string(s.seeThrough) + "\\NEW.TXT";
        StepOf step(disk);
        EXPECT_FALSE(disk.fileExists(see));
        EXPECT_FALSE(disk.fileExists(write));
        disk.writeFile(write, "new");
        EXPECT_TRUE(disk.fileExists(see));
        EXPECT_EQ(dosFailure([&] { EXPECT_EQ(disk.readFile(see), "new"); }), "");
        expectFresh(disk, s.seeThrough, root / "sub");
        EXPECT_EQ(dosFailure([&] { disk.deleteFile(see); }), "");
        EXPECT_FALSE(fs::exists(root / "sub" / "NEW.TXT"));
        EXPECT_FALSE(disk.fileExists(write));
        EXPECT_FALSE(disk.fileExists(see));
        expectFresh(disk, s.writeThrough, root / "sub", {"NEW.TXT"});
    }
}

// A tree with more folders than the disk keeps tables of, at the disk's
// own limits and at small ones: every folder, those whose tables were cut
// down or dropped for room included, shows what a fresh reading gives,
// after changes from outside and the program's own too.
TEST(DiskCacheRules, ATreeLargerThanTheTablesKeptShowsWhatAFreshReadingGives) {
    struct Room {
        const char* what;
        int folders;  // each with a folder in it
        std::optional<DiskCacheLimits> limits;
    };
    const Room rooms[] = {
        {"the disk's own limits, the tree well past them", 2400, std::nullopt},
        {"room for a few tables", 150, DiskCacheLimits{8192, 4}},
        {"room for hardly one table, no folder held open", 150, DiskCacheLimits{600, 0}},
    };
    for (const Room& room : rooms) {
        SCOPED_TRACE(room.what);
        TestMachine m;
        DosDisk& disk = m.io.disk;
        if (room.limits) disk.setCacheLimits(*room.limits);
        const fs::path root = m.root();
        const int folders = room.folders;
        for (int i = 0; i < folders; ++i) {
            const fs::path f = root / ("f" + std::to_string(i));
            fs::create_directories(f / "in");
            std::ofstream(f / "in" / "x.txt") << "x" << i;
            std::ofstream(f / "y.txt") << "y" << i;
        }
        settle(root);
        // Every folder read, from the first given on.
        auto walk = [&](int from) {
            for (int i = from; i < folders; ++i) {
                const std::string f = "F" + std::to_string(i);
                std::string got;
                const std::string failure = dosFailure([&] { got = disk.readFile(f + "\\IN\\X.TXT"); });
                ASSERT_EQ(failure, "") << f;
                ASSERT_EQ(got, "x" + std::to_string(i)) << f;
            }
        };
        walk(0);
        // The files beside the folders, in every folder: those whose tables
        // were cut down to the folders in them or dropped for room too.
        std::vector<std::string> notFound;
        for (int i = 0; i < folders; ++i) {
            const std::string f = "F" + std::to_string(i);
            std::string got;
            const std::string failure = dosFailure([&] { got = disk.readFile(f + "\\Y.TXT"); });
            if (!failure.empty() || got != "y" + std::to_string(i)) notFound.push_back(f + ": " + failure + got);
        }
        EXPECT_EQ(notFound, std::vector<std::string>{});
        for (const int i : {0, 1, 2, folders / 2, folders - 1})
            expectFresh(disk, "F" + std::to_string(i), root / ("f" + std::to_string(i)));
        walk(0);
        fs::rename(root / "f0" / "in", root / "f0" / "out");
        std::ofstream(root / "f1" / "in" / "new.txt") << "new";
        fs::remove(root / "f2" / "y.txt");
        fs::rename(root / "f3" / "in", root / "f3" / "In");
        EXPECT_FALSE(disk.fileExists("F0\\IN\\X.TXT"));
        EXPECT_EQ(disk.readFile("F0\\OUT\\X.TXT"), "x0");
        EXPECT_EQ(disk.readFile("F1\\IN\\NEW.TXT"), "new");
        EXPECT_FALSE(disk.fileExists("F2\\Y.TXT"));
        EXPECT_EQ(disk.readFile("F3\\IN\\X.TXT"), "x3");
        walk(1);
        {
            StepOf step(disk);
            walk(1);
            for (const int i : {4, 5, folders - 2}) {
                const std::string f = "F" + std::to_string(i);
                disk.writeFile(f + "\\OWN.TXT", "own");
                disk.deleteFile(f + "\\Y.TXT");
                disk.writeFile(f + "\\IN\\OWN.TXT", "own in");
                expectFresh(disk, f, root / ("f" + std::to_string(i)), {"Y.TXT"});
                expectFresh(disk, f + "\\IN", root / ("f" + std::to_string(i)) / "in");
            }
        }
        for (const int i : {0, 1, 2, 3, 4, 5, folders - 2, folders - 1}) {
            const fs::path f = root / ("f" + std::to_string(i));
            expectFresh(disk, "F" + std::to_string(i), f, {"IN", "Y.TXT", "OWN.TXT"});
        }
        expectFresh(disk, "", root);
    }
}

// Out of descriptors (another part of the process took them since the disk
// counted them): the folders the disk holds open are let go of, and the
// disk goes on reading and writing.
TEST(DiskCacheRules, OutOfDescriptorsTheHeldFoldersAreLetGo) {
    TestMachine m;
    DosDisk& disk = m.io.disk;
    const fs::path root = m.root();
    for (int i = 0; i < 20; ++i) m.writeHostFile("d" + std::to_string(i) + "/f.txt", "f" + std::to_string(i));
    m.writeHostFile("later/l.txt", "later");
    settle(root);
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(disk.fileExists("D" + std::to_string(i) + "\\F.TXT"));

    // Every descriptor below a limit lowered for the while taken.
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &before), 0);
    int highest = 0;
    for (const auto& e : fs::directory_iterator("/proc/self/fd")) highest = std::max(highest, std::stoi(e.path().filename().string()));
    rlimit lowered = before;
    lowered.rlim_cur = static_cast<rlim_t>(highest) + 32;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
    std::vector<int> taken;
    const int any = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(any, 0);
    taken.push_back(any);
    for (int fd; (fd = ::dup(any)) >= 0;) taken.push_back(fd);
    const int error = errno;
    std::string read, written, again;
    std::string failure = dosFailure([&] {
        read = disk.readFile("LATER\\L.TXT");
        disk.writeFile("LATER\\NEW.TXT", "new");
        written = disk.readFile("LATER\\NEW.TXT");
        again = disk.readFile("D7\\F.TXT");
    });
    for (int fd : taken) ::close(fd);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &before), 0);
    ASSERT_EQ(error, EMFILE);
    EXPECT_EQ(failure, "");
    EXPECT_EQ(read, "later");
    EXPECT_EQ(written, "new");
    EXPECT_EQ(again, "f7");
    expectFresh(disk, "LATER", root / "later");
}

// The tables are named by the DOS rules in force; a change of rules (the
// DOSBox-X namer for DOSBox's) renames every entry as the new rules name
// it, in the same step too.
TEST(DiskCacheRules, ChangedNameRulesRenameWhatWasRead) {
    TestMachine m;
    DosDisk& disk = m.io.disk;
    const fs::path root = m.root();
    m.writeHostFile("a+b/f.txt", "f");
    m.writeHostFile("x+y.txt", "x");
    settle(root);
    StepOf step(disk);
    const std::set<std::string> dosboxNames = {"A+B", "X+Y.TXT"};
    EXPECT_EQ(namesOf(diskView(disk, "")), dosboxNames);
    EXPECT_EQ(disk.readFile("A+B\\F.TXT"), "f");
    {
        NameRulesForTest dosboxX(DosNameRules{DosNamer::dosboxX, false});
        const FolderView fresh = freshView(root);
        ASSERT_NE(namesOf(fresh), dosboxNames);
        expectFresh(disk, "", root, dosboxNames);
        EXPECT_FALSE(disk.fileExists("A+B\\F.TXT"));
        EXPECT_EQ(disk.readFile("A_B~1\\F.TXT"), "f");
    }
    expectFresh(disk, "", root, {"A_B~1", "X_Y~1.TXT"});
    EXPECT_EQ(disk.readFile("A+B\\F.TXT"), "f");
}
