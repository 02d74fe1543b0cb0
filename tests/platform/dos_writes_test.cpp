// Whole-file writes: what a full disk, a read-only file or an unchanged
// rewrite leaves behind, with unnamed temporaries and with the named ones of
// file systems that lack them.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <sys/stat.h>

#include "platform/dosfs/dos_disk.h"
#include "platform/dosfs/dos_error.h"
#include "platform/dosfs/text_reader.h"
#include "platform/dosfs/whole_files.h"
#include "support/disk_checks.h"
#include "support/full_disk.h"
#include "support/test_machine.h"

namespace fs = std::filesystem;

namespace {

// The struct keyword is needed because the function stat hides the type of the same name. Links
// are followed, so a link gives the data of its target. If the call fails, the test records it but
// goes on, and the caller gets an all-zero result.
struct stat statOf(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
    return st;
}

// Runs a test body once with each way of making temporaries.
class EachWayOfTemporaries : public ::testing::TestWithParam<Temporaries> {
protected:
    // The choice is made through a free function, not on one disk, so TearDown sets linkedDirectly
    // again; otherwise the last parameter would carry over into tests that run later in the same
    // process.
    void SetUp() override { useTemporaries(GetParam()); }
    void TearDown() override { useTemporaries(Temporaries::linkedDirectly); }
};

// Gives the last part of each test's name. GoogleTest accepts only letters, digits and underscores
// there and wants every name distinct, so a new enumerator needs its own case.
std::string temporaryKind(const ::testing::TestParamInfo<Temporaries>& info) {
    switch (info.param) {
    case Temporaries::linkedDirectly: return "LinkedDirectly";
    case Temporaries::linkedThroughProc: return "LinkedThroughProc";
    case Temporaries::named: return "Named";
    }
    return "";
}

}  // namespace

TEST_P(EachWayOfTemporaries, AFullDiskLeavesEveryOldFileAndNoNewOneOrTemporary) {
    // Four times the 1000 given to FullDiskAfter below, while "small" is only 5 characters, so in
    // a pair either file can be the one that does not fit.
    const std::string big(4000, 'n');
    struct Case {
        const char* name;
        std::function<void(DosDisk&)> call;
    };
    // With "small" first, the screen's text can be written in full before the batch file fails,
    // yet Z-Z.ANS must still hold "old screen": neither file may be put in place until both are
    // written.
    const Case cases[] = {
        {"writeFile over an old file", [&](DosDisk& d) { d.writeFile("OLD.TXT", big); }},
        {"writeFile of a new file", [&](DosDisk& d) { d.writeFile("NEW.TXT", big); }},
        {"appendFile to a new file", [&](DosDisk& d) { d.appendFile("NEW.TXT", big); }},
        {"writeAt into a new file", [&](DosDisk& d) { d.writeAt("NEW.COM", 0, big); }},
        {"writeFilesTogether, the second too big",
         [&](DosDisk& d) { d.writeFilesTogether({{"Z-Z.ANS", "small"}, {"Z-Z.BAT", big}}); }},
        {"writeFilesTogether, the first too big",
         [&](DosDisk& d) { d.writeFilesTogether({{"Z-Z.ANS", big}, {"Z-Z.BAT", "small"}}); }},
        {"writeFilesTogether with a new second file",
         [&](DosDisk& d) { d.writeFilesTogether({{"Z-Z.ANS", "small"}, {"NEW.TXT", big}}); }},
    };
    for (const Case& c : cases) {
        TestMachine m;
        m.writeHostFile("OLD.TXT", "old text");
        m.writeHostFile("Z-Z.ANS", "old screen");
        m.writeHostFile("Z-Z.BAT", "old batch");
        // Comparing the whole set of names, hidden ones included, catches a half-made NEW file as
        // well as a temporary of whatever name.
        const auto before = namesIn(m.root());
        {
            // The inner block ends the full disk before the checks below read the folder and the
            // files.
            FullDiskAfter full(1000);
            EXPECT_EQ(dosFailure([&] { c.call(m.io.disk); }), dosmsg::diskFull) << c.name;
        }
        EXPECT_EQ(namesIn(m.root()), before) << c.name << ": nothing new, no temporary";
        EXPECT_EQ(m.readHostFile("OLD.TXT"), "old text") << c.name;
        EXPECT_EQ(m.readHostFile("Z-Z.ANS"), "old screen") << c.name;
        EXPECT_EQ(m.readHostFile("Z-Z.BAT"), "old batch") << c.name;
    }
}

TEST_P(EachWayOfTemporaries, APairIsReplacedWholeKeepingPermissionsAndNewFilesGetTheDefaultOnes) {
    TestMachine m;
    m.writeHostFile("Z-Z.BAT", "old batch");
    ::chmod((m.root() / "Z-Z.BAT").c_str(), 0640);
    // The lower-case name is deliberate: the new file must appear on the host as Z-Z.ANS.
    m.io.disk.writeFilesTogether({{"z-z.ans", "new screen"}, {"Z-Z.BAT", "new batch"}});
    EXPECT_EQ(m.readHostFile("Z-Z.ANS"), "new screen");
    EXPECT_EQ(m.readHostFile("Z-Z.BAT"), "new batch");
    // A replacement is a new file, so the old mode has to be carried over to it. 0640 differs from
    // the 0644 that a umask of 022 would give, so a lost mode shows. The 07777 drops the file type
    // bits.
    EXPECT_EQ(statOf(m.root() / "Z-Z.BAT").st_mode & 07777, 0640u);
    // umask can only be read by setting it, so the second call puts the old value back at once.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    EXPECT_EQ(statOf(m.root() / "Z-Z.ANS").st_mode & 07777, 0666u & ~mask);
    EXPECT_EQ(namesIn(m.root()), (std::set<std::string>{"Z-Z.ANS", "Z-Z.BAT"}));
}

// Both TEST_P bodies run once for each value, under names such as
// Temporaries/EachWayOfTemporaries.<test>/Named.
INSTANTIATE_TEST_SUITE_P(Temporaries, EachWayOfTemporaries,
                         ::testing::Values(Temporaries::linkedDirectly, Temporaries::linkedThroughProc,
                                           Temporaries::named),
                         temporaryKind);

// Renaming over a file needs write permission on the folder, not on the file, so the refusal has
// to come from looking at the file's mode. When Z-Z.BAT is the read-only one, that look must come
// before Z-Z.ANS is replaced.
TEST(DosWrites, AReadOnlyFileOfAPairRefusesThePairBeforeAnythingIsWritten) {
    // The owner's write bit decides, so a superuser is refused too.
    for (const char* readOnly : {"Z-Z.ANS", "Z-Z.BAT"}) {
        TestMachine m;
        m.writeHostFile("Z-Z.ANS", "old screen");
        m.writeHostFile("Z-Z.BAT", "old batch");
        ::chmod((m.root() / readOnly).c_str(), 0444);
        EXPECT_EQ(dosFailure([&] { m.io.disk.writeFilesTogether({{"Z-Z.ANS", "new screen"}, {"Z-Z.BAT", "new"}}); }),
                  dosmsg::permissionDenied)
            << readOnly;
        EXPECT_EQ(m.readHostFile("Z-Z.ANS"), "old screen") << readOnly;
        EXPECT_EQ(m.readHostFile("Z-Z.BAT"), "old batch") << readOnly;
        EXPECT_EQ(namesIn(m.root()).size(), 2u) << readOnly;
    }
}

TEST(DosWrites, RewritingTheSameBytesOrEmptyingLeavesTheFileInPlace) {
    TestMachine m;
    m.writeHostFile("TVX.CNF", "table\r\n");
    m.writeHostFile("Z-Z.ANS", "screen");
    m.writeHostFile("Z-Z.BAT", "batch");
    m.writeHostFile("TVX.TMP", "old listing");
    // An old date shows whether a file was written again.
    for (const char* name : {"TVX.CNF", "Z-Z.ANS", "Z-Z.BAT", "TVX.TMP"})
        fs::last_write_time(m.root() / name, fs::file_time_type::clock::now() - std::chrono::hours(48));
    // A file replaced through a temporary gets another inode, while one written in place keeps its
    // own; together with the time this tells untouched, rewritten and replaced apart.
    const auto inodeOf = [&](const char* name) { return statOf(m.root() / name).st_ino; };
    const auto timeOf = [&](const char* name) { return fs::last_write_time(m.root() / name); };
    const auto cnf = inodeOf("TVX.CNF"), ans = inodeOf("Z-Z.ANS"), tmp = inodeOf("TVX.TMP");
    // Taken after the dates are set back and read from the files themselves, so rounding by the
    // file system cannot upset the comparisons.
    const auto cnfTime = timeOf("TVX.CNF"), ansTime = timeOf("Z-Z.ANS"), batTime = timeOf("Z-Z.BAT");

    m.io.disk.writeFile("TVX.CNF", "table\r\n");
    m.io.disk.writeFilesTogether({{"Z-Z.ANS", "screen"}, {"Z-Z.BAT", "batch"}});
    EXPECT_EQ(inodeOf("TVX.CNF"), cnf);
    EXPECT_EQ(timeOf("TVX.CNF"), cnfTime);
    EXPECT_EQ(timeOf("Z-Z.ANS"), ansTime);
    EXPECT_EQ(timeOf("Z-Z.BAT"), batTime);

    // One of a pair changed: only that one is replaced.
    m.io.disk.writeFilesTogether({{"Z-Z.ANS", "screen"}, {"Z-Z.BAT", "batch 2"}});
    EXPECT_EQ(inodeOf("Z-Z.ANS"), ans);
    EXPECT_EQ(timeOf("Z-Z.ANS"), ansTime);
    EXPECT_EQ(m.readHostFile("Z-Z.BAT"), "batch 2");

    // The scratch listing is emptied where it is, without a temporary.
    m.io.disk.writeFile("TVX.TMP", "");
    EXPECT_EQ(m.readHostFile("TVX.TMP"), "");
    EXPECT_EQ(inodeOf("TVX.TMP"), tmp);
    // Emptying a file that does not exist yet creates it with no bytes.
    m.io.disk.writeFile("NEW.TMP", "");
    EXPECT_EQ(m.readHostFile("NEW.TMP"), "");
}

TEST(DosWrites, ReplacingThroughALinkReplacesTheFileItReaches) {
    TestMachine m;
    m.makeHostFolder("REAL");
    m.writeHostFile("REAL/Z-Z.BAT", "old");
    // The target is relative, so it is resolved from the folder that holds the link, here the
    // root.
    ASSERT_EQ(::symlink("REAL/Z-Z.BAT", (m.root() / "Z-Z.BAT").c_str()), 0);
    m.io.disk.writeFilesTogether({{"Z-Z.ANS", "screen"}, {"Z-Z.BAT", "new"}});
    // Renaming a temporary onto the link's own name would turn the link into a plain file and
    // leave REAL/Z-Z.BAT old.
    EXPECT_TRUE(fs::is_symlink(m.root() / "Z-Z.BAT"));
    EXPECT_EQ(m.readHostFile("REAL/Z-Z.BAT"), "new");
    EXPECT_EQ(namesIn(m.root() / "REAL"), (std::set<std::string>{"Z-Z.BAT"}));
}

TEST(TextReader, TheTextEndsAtAnEndOfFileMark) {
    struct Case {
        std::string bytes;
        std::vector<std::string> lines;
    };
    // The third literal is split after \x1a because a hex escape takes in every hex digit that
    // follows, and "c" is one. A mark alone gives no line at all, not an empty one.
    const Case cases[] = {
        {"a\r\nb\r\n\x1a", {"a", "b"}},           // as COPY CON and DOS editors end a file
        {"a\r\nb\x1a", {"a", "b"}},               // the mark ends the last line too
        {"a\r\n\x1a" "c\r\nd\r\n", {"a"}},        // nothing after the mark is read
        {"\x1a", {}},
    };
    for (const Case& c : cases) {
        TextReader r(c.bytes, "T.TXT");
        // atEnd must already be true when only the mark is left; otherwise "b\x1a" would add an
        // extra line after "b".
        std::vector<std::string> got;
        while (!r.atEnd()) got.push_back(r.readLine());
        // PrintToString makes the control bytes readable in the failure message.
        EXPECT_EQ(got, c.lines) << testing::PrintToString(c.bytes);
    }
}
