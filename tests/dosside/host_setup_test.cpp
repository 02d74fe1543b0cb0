// The built tvx with a HOME of its own holding a DOSBox configuration: the
// drives, PATH and shell it takes from there, what the TVX_ variables still
// decide, the line on stderr, and a bad file refused before anything is
// written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

#include "support/run_tvx.h"

namespace fs = std::filesystem;

namespace {

// What tvx said about its set-up: its standard error before the summary of
// what it wrote (which has tests of its own).
std::string setupLines(const std::string& err) { return err.substr(0, err.find("tvx: wrote ")); }

std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A home folder whose DOS tree is ~/dos, with GAMES and UTIL in it.
struct Home {
    Home() {
        static int counter = 0;
        root = fs::temp_directory_path() / ("tvx-host-setup-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        home = root / "home";
        tree = home / "dos";
        fs::create_directories(tree / "GAMES");
        fs::create_directories(tree / "UTIL");
        std::ofstream(tree / "GAMES" / "RUN.BAT") << "echo\r\n";
    }
    ~Home() { fs::remove_all(root); }
    void conf(const std::string& text, const std::string& relative = ".dosbox/dosbox-0.74-3.conf") {
        fs::create_directories((home / relative).parent_path());
        std::ofstream(home / relative, std::ios::binary) << text;
    }
    TvxRun run(std::vector<std::string> args, std::map<std::string, std::string> env = {},
               const fs::path& folder = {}) {
        env["HOME"] = home.string();
        return runTvx({folder.empty() ? tree / "GAMES" : folder, std::move(args), env, "", 60});
    }
    bool menuWritten() const { return fs::exists(tree / "GAMES" / "Z-Z.BAT"); }
    std::string batch() const { return readBytes(tree / "GAMES" / "Z-Z.BAT"); }
    fs::path root, home, tree;
};

bool dosboxForm(const std::string& batch) { return batch.find("if errorlevel 33 set err=:33\r\n") != std::string::npos; }
bool forForm(const std::string& batch) { return batch.find("for %%a in (") != std::string::npos; }

}  // namespace

TEST(HostSetup, TheUsersDosboxConfGivesDrivesPathAndShell) {
    Home h;
    h.conf("[sdl]\nfullscreen=false\n\n[autoexec]\n# the tree\n@mount D \"~/dos\" -t dir\nimgmount E ~/cd.iso -t iso\n"
           "PATH %PATH%;D:\\UTIL\n");
    const TvxRun run = h.run({"2", "A", "N"});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(setupLines(run.err),
              "tvx: drives from ~/.dosbox/dosbox-0.74-3.conf: D = ~/dos; menus for DOSBox's own shell\n"
              "tvx: ~/.dosbox/dosbox-0.74-3.conf line 7: drive E is a disk image (imgmount); its files are not offered\n");
    EXPECT_TRUE(dosboxForm(h.batch()));
    EXPECT_FALSE(forForm(h.batch()));
    // The title names the drive as DOSBox mounts it.
    const std::string screen = readBytes(h.tree / "GAMES" / "Z-Z.ANS");
    EXPECT_NE(screen.find("D:\\GAMES"), std::string::npos);
    EXPECT_EQ(screen.find("C:\\"), std::string::npos);
    // Z-KEY.COM goes to the root of D: no TVX.EXE on the PATH marks another place.
    EXPECT_TRUE(fs::exists(h.tree / "Z-KEY.COM"));

    // The PATH is the configuration's: with TVX.EXE in D:\UTIL, that is home.
    std::ofstream(h.tree / "UTIL" / "TVX.EXE") << "MZ";
    fs::remove(h.tree / "Z-KEY.COM");
    ASSERT_EQ(h.run({"2", "A", "N"}).exitStatus, 0);
    EXPECT_TRUE(fs::exists(h.tree / "UTIL" / "Z-KEY.COM"));
    EXPECT_FALSE(fs::exists(h.tree / "Z-KEY.COM"));
}

TEST(HostSetup, EachVariableStillDecidesItsOwnItem) {
    struct Case {
        std::string name;
        std::map<std::string, std::string> env;
        std::vector<std::string> args;  // before the command text
        bool dosbox;                    // the DOSBox form; else FOR
        std::string err;                // "" for none; "*" for not looked at
    };
    const Case cases[] = {
        {"TVX_DOS_SHELL=command", {{"TVX_DOS_SHELL", "command"}}, {}, false,
         "tvx: drives from ~/.dosbox/dosbox-0.74-3.conf: D = ~/dos\n"},
        // A drive variable is the user's own mapping: the configuration is not looked for.
        {"TVX_DRIVE_C", {{"TVX_DRIVE_C", "@tree"}}, {}, false, ""},
        // Named, it is read, and the variable takes its own drive.
        {"--dosbox-conf with TVX_DRIVE_C", {{"TVX_DRIVE_C", "@tree"}}, {"--dosbox-conf", "@conf"}, true,
         "tvx: drives from ~/.dosbox/dosbox-0.74-3.conf: C = ~/dos (TVX_DRIVE_C), D = ~/dos; menus for DOSBox's own "
         "shell\n"},
        {"TVX_DOSBOX_CONF with TVX_DRIVE_D", {{"TVX_DRIVE_D", "@tree"}, {"TVX_DOSBOX_CONF", "@conf"}}, {}, false,
         "tvx: drives from ~/.dosbox/dosbox-0.74-3.conf: D = ~/dos (TVX_DRIVE_D)\n"},
    };
    for (const Case& c : cases) {
        Home h;
        h.conf("[autoexec]\nmount d ~/dos\n");
        std::map<std::string, std::string> env;
        for (auto [name, value] : c.env)
            env[name] = value == "@tree" ? h.tree.string() : value == "@conf" ? (h.home / ".dosbox/dosbox-0.74-3.conf").string() : value;
        std::vector<std::string> args;
        for (const std::string& a : c.args) args.push_back(a == "@conf" ? (h.home / ".dosbox/dosbox-0.74-3.conf").string() : a);
        for (const char* a : {"2", "A", "N"}) args.push_back(a);
        const TvxRun run = h.run(args, env);
        ASSERT_EQ(run.exitStatus, 0) << c.name << ": " << run.err;
        EXPECT_EQ(setupLines(run.err), c.err) << c.name;
        EXPECT_EQ(dosboxForm(h.batch()), c.dosbox) << c.name;
        EXPECT_EQ(forForm(h.batch()), !c.dosbox) << c.name;
    }
}

TEST(HostSetup, AnAutoexecThatStartsAnotherCommandComGetsTheForForm) {
    struct Case {
        std::string autoexec;
        bool commandComInFdos;
        bool forLines;
    };
    const Case cases[] = {
        {"D:\\FDOS\\COMMAND.COM /P", false, true},
        {"PATH D:\\FDOS;Z:\\\ncommand", true, true},
        {"PATH D:\\FDOS;Z:\\\ncommand", false, false},  // DOS finds DOSBox's own in Z:\ .
        {"PATH Z:\\;D:\\FDOS\ncommand", true, false},
        {"Z:\\COMMAND.COM", false, false},
    };
    for (const Case& c : cases) {
        Home h;
        fs::create_directories(h.tree / "FDOS");
        if (c.commandComInFdos) std::ofstream(h.tree / "FDOS" / "COMMAND.COM") << "x";
        h.conf("[autoexec]\nmount d ~/dos\n" + c.autoexec + "\n");
        const TvxRun run = h.run({"2", "A", "N"});
        ASSERT_EQ(run.exitStatus, 0) << c.autoexec << ": " << run.err;
        EXPECT_EQ(forForm(h.batch()), c.forLines) << c.autoexec;
        EXPECT_EQ(run.err.find("menus for a DOS COMMAND.COM") != std::string::npos, c.forLines) << run.err;
    }
}

TEST(HostSetup, AnUnusableConfigurationStopsBeforeAnythingIsWritten) {
    struct Case {
        std::string name, text;
        std::string err;
    };
    const Case cases[] = {
        {"bad mount", "[autoexec]\nmount dd ~/dos\n",
         "tvx: ~/.dosbox/dosbox-0.74-3.conf line 2: mount: \"dd\" is not a drive letter\n"},
        {"open quote", "[autoexec]\nmount d \"~/dos\n", "tvx: ~/.dosbox/dosbox-0.74-3.conf line 2: a quote that is not closed\n"},
        {"missing folder", "[autoexec]\nmount d ~/nowhere\n",
         "tvx: ~/.dosbox/dosbox-0.74-3.conf line 2 (mount D ~/nowhere) is not a folder that can be used as drive D:\n"},
        {"start folder on no drive", "[autoexec]\nmount d ~/dos/UTIL\n", "*"},
    };
    for (const Case& c : cases) {
        Home h;
        h.conf(c.text);
        const TvxRun run = h.run({"2", "A", "N"});
        EXPECT_EQ(run.exitStatus, 2) << c.name;
        if (c.err == "*")
            EXPECT_NE(run.err.find("is on no DOS drive"), std::string::npos) << run.err;
        else
            EXPECT_EQ(setupLines(run.err), c.err) << c.name;
        EXPECT_FALSE(h.menuWritten()) << c.name;
        EXPECT_FALSE(fs::exists(h.tree / "Z-KEY.COM")) << c.name;
    }
    Home h;
    const TvxRun missing = h.run({"--dosbox-conf", (h.root / "none.conf").string(), "2", "A", "N"});
    EXPECT_EQ(missing.exitStatus, 2);
    EXPECT_EQ(missing.err, "tvx: the DOSBox configuration " + (h.root / "none.conf").string() + " cannot be read\n");
    EXPECT_FALSE(h.menuWritten());
}

TEST(HostSetup, AConfigurationWithoutMountsLeavesDriveCTheStartFolder) {
    Home h;
    h.conf("[sdl]\nfullscreen=false\n[autoexec]\n");
    const TvxRun run = h.run({"2", "A", "N"});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(setupLines(run.err), "tvx: ~/.dosbox/dosbox-0.74-3.conf mounts no drive: drive C is the folder tvx started in\n");
    EXPECT_TRUE(forForm(h.batch()));  // no mapping from DOSBox: the default form
}

TEST(HostSetup, TheAutoexecAddsOnlyWhatTheUsersConfigurationLacks) {
    Home h;
    h.conf("[autoexec]\nmount d ~/dos\n");
    const std::string head =
        "REM Kalvorin: lines for the end of the [autoexec] section of ~/.dosbox/dosbox-0.74-3.conf.\n"
        "REM Mounted there already: D:.\n";
    const std::string tail = "D:\nCD \\GAMES\nREM Type Z-Z in a folder with a menu to show it.\n";
    TvxRun run = h.run({"--dosbox-autoexec"});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.out, head +
                           "REM The PATH there lacks D:\\, where Z-KEY.COM is: this line adds it.\n"
                           "PATH %PATH%;D:\\\n"
                           "REM No TVX.EXE on this PATH: tvx --install-dos-tvx FOLDER writes one.\n"
                           "REM DOSBox has no MORE: tvx --install-dos-tvx FOLDER writes one beside TVX.EXE.\n" +
                           tail);

    // With TVX.EXE installed in D:\UTIL and that on the configuration's PATH,
    // nothing is missing.
    h.conf("[autoexec]\nmount d ~/dos\npath %path%;d:\\util\n");
    ASSERT_EQ(h.run({"--install-dos-tvx", "D:\\UTIL"}).exitStatus, 0);
    run = h.run({"--dosbox-autoexec"});
    EXPECT_EQ(run.out, head + tail);

    // A TVX_PATH that puts the home elsewhere: the configuration's PATH lacks it.
    fs::create_directories(h.tree / "TOOLS");
    ASSERT_EQ(h.run({"--install-dos-tvx", "D:\\TOOLS"}, {{"TVX_PATH", "D:\\TOOLS"}}).exitStatus, 0);
    run = h.run({"--dosbox-autoexec"}, {{"TVX_PATH", "D:\\TOOLS"}});
    EXPECT_EQ(run.out, head +
                           "REM The PATH there lacks D:\\TOOLS, where Z-KEY.COM is: this line adds it.\n"
                           "PATH %PATH%;D:\\TOOLS\n" + tail);

    // A drive of the user's own variable is mounted; the configuration's is not repeated.
    fs::create_directories(h.root / "floppy");
    run = h.run({"--dosbox-conf", (h.home / ".dosbox/dosbox-0.74-3.conf").string(), "--dosbox-autoexec"},
                {{"TVX_DRIVE_A", (h.root / "floppy").string()}});
    EXPECT_NE(run.out.find("mount A \"" + (h.root / "floppy").string() + "\" -t floppy\n"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("mount D"), std::string::npos) << run.out;
}

// Menus made for a configuration whose PATH does not reach Z-KEY.COM would
// end at once in DOSBox with "No key reader": the run says which line adds
// it, and says nothing when the PATH has it.
TEST(HostSetup, APathWithoutTheKeyReaderIsToldWithTheLineThatAddsIt) {
    const std::string note = "tvx: the menus call Z-KEY.COM in D:\\, which the PATH of ~/.dosbox/dosbox-0.74-3.conf "
                             "lacks: add \"PATH %PATH%;D:\\\" to its [autoexec] (tvx --dosbox-autoexec prints it)\n";
    const struct {
        std::string path;
        bool told;
    } cases[] = {{"PATH Z:\\;D:\\UTIL\n", true}, {"", true}, {"PATH %PATH%;D:\\\n", false}, {"set path=z:\\;d:\\\n", false}};
    for (const auto& c : cases) {
        Home h;
        h.conf("[autoexec]\nmount d ~/dos\n" + c.path);
        const TvxRun run = h.run({"1", "A", "N"});
        ASSERT_EQ(run.exitStatus, 0) << run.err;
        EXPECT_EQ(run.err.find(note) != std::string::npos, c.told) << c.path << run.err;
    }
}

// A DOSBox-X configuration gives DOSBox-X's short names (a,b is A_B~1 there,
// a name DOSBox 0.74's rules do not offer) and its [dos] lfn; the variables
// still decide.
TEST(HostSetup, ADosboxXConfigurationGivesItsShortNames) {
    const std::string xConf = ".config/dosbox-x/dosbox-x-2025.05.03.conf";
    const struct {
        std::string name, file, text;
        std::map<std::string, std::string> env;
        bool dosboxXNames, twinsOffered;
    } cases[] = {
        {"DOSBox-X", xConf, "[autoexec]\nmount d ~/dos\n", {}, true, false},
        {"DOSBox-X with lfn", xConf, "[dos]\nlfn=true\n[autoexec]\nmount d ~/dos\n", {}, true, true},
        {"DOSBox-X, lfn auto", xConf, "[dos]\nlfn=auto\n[autoexec]\nmount d ~/dos\n", {}, true, false},
        {"DOSBox-X, TVX_DOS_NAMES=dosbox", xConf, "[autoexec]\nmount d ~/dos\n", {{"TVX_DOS_NAMES", "dosbox"}}, false, true},
        {"DOSBox 0.74", ".dosbox/dosbox-0.74-3.conf", "[autoexec]\nmount d ~/dos\n", {}, false, true},
    };
    for (const auto& c : cases) {
        Home h;
        fs::create_directories(h.tree / "GAMES" / "a,b");
        fs::create_directories(h.tree / "GAMES" / "Music");
        fs::create_directories(h.tree / "GAMES" / "MUSIC");
        h.conf(c.text, c.file);
        const TvxRun run = h.run({"1", "A", "N"}, c.env);
        ASSERT_EQ(run.exitStatus, 0) << c.name << ": " << run.err;
        const std::string batch = h.batch();
        EXPECT_EQ(batch.find("\r\nCD A_B~1 \r\n") != std::string::npos, c.dosboxXNames) << c.name;
        EXPECT_EQ(batch.find("\r\nCD MUSIC \r\n") != std::string::npos, c.twinsOffered) << c.name;
    }
}

// --list and --undo see the tree on the drives that made its menus: with
// the tree mounted as D: by the user's configuration, its menus are D:'s.
TEST(HostSetup, ListAndUndoTakeTheDrivesFromTheConfigurationToo) {
    Home h;
    h.conf("[autoexec]\nmount d ~/dos\n");
    ASSERT_EQ(h.run({"1", "A", "N"}).exitStatus, 0);
    const TvxRun list = h.run({"--list"});
    ASSERT_EQ(list.exitStatus, 0) << list.err;
    EXPECT_EQ(list.out.rfind("D:\\GAMES: ", 0), 0u) << list.out;
    const TvxRun undo = h.run({"--undo"});
    ASSERT_EQ(undo.exitStatus, 0) << undo.err;
    EXPECT_NE(undo.out.find("D:\\GAMES"), std::string::npos) << undo.out;
    EXPECT_FALSE(h.menuWritten());
}
