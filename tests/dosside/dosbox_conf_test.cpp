// Reading a DOSBox configuration: each form of mount, PATH and interpreter
// line from a table, the marks of a DOSBox-X file, the lines refused, and
// where the file is looked for.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "dosside/dosbox_conf.h"
#include "dosside/dosbox_conf_files.h"
#include "platform/dosfs/ascii_case.h"

namespace fs = std::filesystem;

namespace {

// Reads a text that should be accepted, with /home/me as the home that "~" stands for. The default
// file name carries no DOSBox-X mark, so a test that cares about that passes its own.
DosboxConf readOk(const std::string& text, const std::string& fileName = "dosbox-0.74-3.conf") {
    DosboxConfError error;
    const std::optional<DosboxConf> conf = readDosboxConf(text, fileName, "/home/me", error);
    EXPECT_TRUE(conf) << text << "\nline " << error.line << ": " << error.message;
    // A refused text has already failed the expectation above. Returning an empty configuration,
    // not dereferencing the missing one, lets a table go on to its remaining cases.
    return conf.value_or(DosboxConf{});
}

// Puts the mounts into one line that a table can hold: C on /a and D on /b become "C=/a D=/b".
// Index 0 is drive A, and an empty folder means the letter is not mounted.
std::string mountsOf(const DosboxConf& conf) {
    std::string text;
    // The separator is wrapped in std::string because adding a char to a string literal would move
    // the pointer instead of joining text.
    for (int i = 0; i < 26; ++i)
        if (!conf.mounts[static_cast<std::size_t>(i)].empty())
            text += std::string(text.empty() ? "" : " ") + static_cast<char>('A' + i) + "=" +
                    conf.mounts[static_cast<std::size_t>(i)];
    return text;
}

}  // namespace

TEST(DosboxConf, MountLinesInEveryForm) {
    struct Case {
        std::string autoexec;  // the [autoexec] lines
        std::string mounts;    // letter=folder, in letter order
    };
    // Options can stand before or after the letter and folder, and those with a value must take it
    // along: in "mount -t cdrom d ~/cd", cdrom would otherwise be read as the drive letter. A
    // second mount of a letter counts only after -u has freed it, so a, unmount, b gives b, while
    // a, b gives a.
    const Case cases[] = {
        {"mount c /home/me/dos", "C=/home/me/dos"},
        {"MOUNT C /home/me/dos", "C=/home/me/dos"},
        {"  @Mount d: ~/dos", "D=/home/me/dos"},
        {"mount c ~", "C=/home/me"},
        {"mount c ~other/dos", "C=~other/dos"},  // another user's home is not guessed
        {"mount c \"/home/me/my dos\"", "C=/home/me/my dos"},
        {"mount c \"~/my dos\" -t dir", "C=/home/me/my dos"},
        {"mount c /home/me/my dos", "C=/home/me/my"},  // unquoted: the first word, as DOSBox takes it
        {"mount a ~/floppy -t floppy", "A=/home/me/floppy"},
        {"mount d ~/cd -t cdrom -label GAMES -usecd 0", "D=/home/me/cd"},
        {"mount -t cdrom d ~/cd", "D=/home/me/cd"},
        {"mount c ~/dos -freesize 1024 -nocachedir", "C=/home/me/dos"},
        {"mount c ~/dos -T DIR -LABEL x", "C=/home/me/dos"},
        {"mount c games", "C=games"},  // relative: to the folder DOSBox starts in
        {"mount c ~/a\nmount d ~/b\nmount -u c", "D=/home/me/b"},
        {"mount c ~/a\nmount c ~/b", "C=/home/me/a"},  // DOSBox keeps the first
        {"mount c ~/a\nmount -u c\nmount c ~/b", "C=/home/me/b"},
        {"mount c ~/a\nmount c: -u", "" },
        {"mount z ~/a", ""},  // Z: is DOSBox's own
        {"mount c ~/a -t overlay", ""},
        {"mount\nmount c", ""},  // these only show the drives
        {"imgmount d ~/game.iso -t iso\nmount c ~/dos", "C=/home/me/dos"},
        {"set DOS=/home/me/dos\nmount c %DOS%", "C=/home/me/dos"},
        {"rem mount c ~/dos\necho mount c ~/dos", ""},
    };
    for (const Case& c : cases) {
        const DosboxConf conf = readOk("[autoexec]\n" + c.autoexec + "\n");
        EXPECT_EQ(mountsOf(conf), c.mounts) << c.autoexec;
    }
}

TEST(DosboxConf, MountsOutsideTheAutoexecAndCommentsCountForNothing) {
    const DosboxConf conf = readOk(
        "# mount c /nowhere\r\n[sdl]\r\nfullscreen=false\r\nmount c /nowhere\r\n[AutoExec]\r\n# mount d /no\r\n"
        "mount c /home/me/dos\r\n");
    EXPECT_EQ(mountsOf(conf), "C=/home/me/dos");
    EXPECT_EQ(conf.mountLines[2], 7);
}

TEST(DosboxConf, NotesNameTheLinesSkipped) {
    const DosboxConf conf =
        readOk("[autoexec]\nmount c ~/a\nimgmount d ~/game.iso -t iso\nmount c ~/b\nmount z ~/z\n");
    const std::vector<std::string> notes = {
        "line 3: drive D is a disk image (imgmount); its files are not offered",
        "line 4: C: is mounted already (line 2), as DOSBox keeps it",
        "line 5: Z: is DOSBox's own drive; the mount is skipped"};
    EXPECT_EQ(conf.notes, notes);
}

TEST(DosboxConf, ThePathOnceTheAutoexecHasRun) {
    struct Case {
        std::string autoexec;
        std::string path;
        bool set;
    };
    const Case cases[] = {
        {"", "Z:\\", false},
        {"PATH Z:\\;C:\\UTIL", "Z:\\;C:\\UTIL", true},
        {"path=c:\\util", "c:\\util", true},  // written case is kept: DOS never changes it
        {"@PATH = C:\\UTIL", "C:\\UTIL", true},
        {"PATH %PATH%;C:\\UTIL", "Z:\\;C:\\UTIL", true},
        {"SET PATH=%path%;C:\\UTIL;C:\\DOS", "Z:\\;C:\\UTIL;C:\\DOS", true},
        {"set path=C:\\A\nset path=%PATH%;C:\\B", "C:\\A;C:\\B", true},
        {"PATH", "Z:\\", false},  // shows the PATH
        {"PATH ;", "", true},
        {"SET PATH=", "", true},
        {"set U=C:\\UTIL\nPATH %PATH%;%U%;%NONE%", "Z:\\;C:\\UTIL;", true},
        {"PATH C:\\100%%", "C:\\100%", true},
        {"SET PATHS=C:\\X", "Z:\\", false},
    };
    for (const Case& c : cases) {
        const DosboxConf conf = readOk("[autoexec]\n" + c.autoexec + "\n");
        EXPECT_EQ(conf.dosPath, c.path) << c.autoexec;
        EXPECT_EQ(conf.setsPath, c.set) << c.autoexec;
    }
}

TEST(DosboxConf, AnotherCommandInterpreter) {
    struct Case {
        std::string autoexec;
        bool found;
        std::string program;
        std::vector<std::string> searched;
    };
    // A name without a folder is looked up along the PATH, and the reader returns the folders to
    // search before Z:\, where DOSBox's own shell is found. With C:\FDOS;Z:\;C:\UTIL that is
    // C:\FDOS alone. A program given with its folder needs no search, so its list is empty.
    const Case cases[] = {
        {"mount c ~/dos\nc:\ncd \\games", false, "", {}},
        {"C:\\FDOS\\COMMAND.COM /P", true, "C:\\FDOS\\COMMAND.COM", {}},
        {"@c:\\fdos\\bin\\command", true, "c:\\fdos\\bin\\command", {}},
        {"Z:\\COMMAND.COM", false, "", {}},  // DOSBox's own shell again
        {"COMMAND", true, "COMMAND", {}},    // Z:\ comes first: DOSBox's own
        {"PATH C:\\FDOS;Z:\\;C:\\UTIL\ncommand.com /c dir", true, "COMMAND.COM", {"C:\\FDOS"}},
        {"commander", false, "", {}},
        {"C:\\FDOS\\COMMAND.COM/P", true, "C:\\FDOS\\COMMAND.COM", {}},
        {"rem C:\\FDOS\\COMMAND.COM", false, "", {}},
    };
    for (const Case& c : cases) {
        const DosboxConf conf = readOk("[autoexec]\n" + c.autoexec + "\n");
        // An ASSERT, because the interpreter is dereferenced below for the cases that expect one.
        ASSERT_EQ(conf.interpreter.has_value(), c.found) << c.autoexec;
        if (!c.found) continue;
        // Both sides are put in upper case, so the table does not depend on whether the reader
        // keeps the written case of the name.
        EXPECT_EQ(upperAscii(conf.interpreter->program), upperAscii(c.program)) << c.autoexec;
        EXPECT_EQ(conf.interpreter->searchedFolders, c.searched) << c.autoexec;
    }
    // DOSBox-X's CONFIG.SYS section names a shell too.
    const DosboxConf x = readOk("[config]\nshell = C:\\FDOS\\COMMAND.COM /E:1024\n", "dosbox.conf");
    ASSERT_TRUE(x.interpreter);
    EXPECT_EQ(x.interpreter->program, "C:\\FDOS\\COMMAND.COM");
    EXPECT_EQ(x.interpreter->line, 2);
}

TEST(DosboxConf, ADosboxXFileAndItsLfnSetting) {
    struct Case {
        std::string fileName, text;
        bool dosboxX;
        LfnSetting lfn;
    };
    // One mark is enough: the file name in any case, the opening comment, a section such as [pc98]
    // or [ide, primary], or an lfn line in [dos]. A missing lfn is kept apart from auto, and the
    // same key in another section is ignored.
    const Case cases[] = {
        {"dosbox-0.74-3.conf", "[dos]\nxms=true\n", false, LfnSetting::notSet},
        {"dosbox-staging.conf", "[sdl]\nfullscreen=false\n", false, LfnSetting::notSet},
        {"dosbox-x-2025.05.03.conf", "[dos]\nxms=true\n", true, LfnSetting::notSet},
        {"DOSBox-X.conf", "", true, LfnSetting::notSet},
        {"dosbox.conf", "# This is the configuration file for DOSBox-X 2025.05.03.\n", true, LfnSetting::notSet},
        {"dosbox.conf", "[pc98]\n", true, LfnSetting::notSet},
        {"dosbox.conf", "[ide, primary]\nenable=true\n", true, LfnSetting::notSet},
        {"dosbox.conf", "[DOS]\nLFN = true\n", true, LfnSetting::on},
        {"dosbox-x.conf", "[dos]\nlfn=false\n", true, LfnSetting::off},
        {"dosbox-x.conf", "[dos]\nlfn=auto\n", true, LfnSetting::automatic},
        {"dosbox-x.conf", "[sdl]\nlfn=true\n", true, LfnSetting::notSet},  // not in [dos]
    };
    for (const Case& c : cases) {
        const DosboxConf conf = readOk(c.text, c.fileName);
        EXPECT_EQ(conf.dosboxX, c.dosboxX) << c.fileName << ": " << c.text;
        EXPECT_EQ(conf.lfn, c.lfn) << c.fileName << ": " << c.text;
    }
}

TEST(DosboxConf, BadLinesAreRefusedByNumber) {
    struct Case {
        std::string text;
        int line;
        std::string message;
    };
    const Case cases[] = {
        {"[sdl\nfullscreen=false\n", 1, "a section name without its closing \"]\""},
        {"[autoexec]\nmount c \"/home/me/my dos\n", 2, "a quote that is not closed"},
        {"[autoexec]\n\nmount cd /home/me\n", 3, "mount: \"cd\" is not a drive letter"},
        {"[autoexec]\nmount 1 /home/me\n", 2, "mount: \"1\" is not a drive letter"},
        {"[autoexec]\nmount c /home/me -t\n", 2, "-t without its value"},
        {"[autoexec]\nmount -u\n", 2, "mount -u without a drive letter"},
        {"[dos]\nlfn=maybe\n", 2, "lfn is \"maybe\"; DOSBox-X takes true, false or auto"},
    };
    for (const Case& c : cases) {
        // A new error object for each case, so that the line and message of an earlier refusal
        // cannot pass for this one.
        DosboxConfError error;
        EXPECT_FALSE(readDosboxConf(c.text, "dosbox.conf", "/home/me", error)) << c.text;
        EXPECT_EQ(error.line, c.line) << c.text;
        EXPECT_EQ(error.message, c.message) << c.text;
    }
}

TEST(DosboxConfFiles, TheStartFolderFirstThenEachDosboxOfTheUser) {
    const fs::path root = fs::temp_directory_path() / ("tvx-conf-files-" + std::to_string(::getpid()));
    // A process id can come round again, so a tree left by an earlier run is cleared first; its
    // files would change which configuration is found.
    fs::remove_all(root);
    const fs::path home = root / "home", start = root / "start";
    fs::create_directories(start);
    const fs::path old = fs::current_path();
    // The search looks in the current folder, which belongs to the whole process, so the old one
    // is remembered and put back at the end.
    fs::current_path(start);
    auto touch = [](const fs::path& file) {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << "[autoexec]\n";
    };
    const std::string h = home.string();
    // With no file anywhere there is no result. From here files are added from the lowest rank to
    // the highest and the earlier ones stay, so each step shows that the new file wins over those
    // before it.
    EXPECT_FALSE(findDosboxConf(h, ""));
    touch(home / ".config/dosbox-x/dosbox-x-2024.12.04.conf");
    touch(home / ".config/dosbox-x/dosbox-x-2025.05.03.conf");
    EXPECT_EQ(findDosboxConf(h, ""), h + "/.config/dosbox-x/dosbox-x-2025.05.03.conf");
    touch(root / "xdg/dosbox/dosbox-staging.conf");
    // The second argument names the folder to use for configurations in place of ~/.config. Once
    // it is empty again, below, the file under xdg is no longer found.
    EXPECT_EQ(findDosboxConf(h, (root / "xdg").string()), (root / "xdg/dosbox/dosbox-staging.conf").string());
    touch(home / ".config/dosbox/dosbox-staging.conf");
    EXPECT_EQ(findDosboxConf(h, ""), h + "/.config/dosbox/dosbox-staging.conf");
    touch(home / ".dosbox/dosbox-0.74.conf");
    EXPECT_EQ(findDosboxConf(h, ""), h + "/.dosbox/dosbox-0.74.conf");
    touch(home / ".dosbox/dosbox-0.74-3.conf");
    // The later release must win although "-" sorts before "." in ASCII: taking the last file name
    // in byte order would pick dosbox-0.74.conf.
    EXPECT_EQ(findDosboxConf(h, ""), h + "/.dosbox/dosbox-0.74-3.conf");
    touch(start / "dosbox.conf");
    // A file in the start folder comes back as its bare name, relative to that folder, and not as
    // a full path.
    EXPECT_EQ(findDosboxConf(h, ""), "dosbox.conf");
    touch(start / "dosbox-x.conf");
    EXPECT_EQ(findDosboxConf(h, ""), "dosbox-x.conf");
    // Without a home only the start folder is looked at.
    fs::remove(start / "dosbox-x.conf");
    fs::remove(start / "dosbox.conf");
    // The files under home still exist at this point, so finding nothing shows that an empty home
    // is not searched.
    EXPECT_FALSE(findDosboxConf("", ""));
    // The current folder is restored before the tree is deleted, since later tests in this process
    // would otherwise run in a folder that is gone.
    fs::current_path(old);
    fs::remove_all(root);

    // The home is shortened only as a whole leading folder: /home/meadow begins with the letters
    // of /home/me but is another folder. The home itself, with nothing after it, is left as it is.
    EXPECT_EQ(withTilde("/home/me/.dosbox/x.conf", "/home/me"), "~/.dosbox/x.conf");
    EXPECT_EQ(withTilde("/home/meadow/x", "/home/me"), "/home/meadow/x");
    EXPECT_EQ(withTilde("/home/me", "/home/me"), "/home/me");
}
