/*
 * Reads the text of a DOSBox configuration file into a DosboxConf: the folders mounted, the PATH
 * the autoexec leaves, the long file name setting, a start of another COMMAND.COM, and notes on
 * mounts passed over. readDosboxConf cuts the text into lines and hands each to one Reader, whose
 * current section decides whether it is a setting or a batch line. The Reader follows the batch
 * lines as a shell would, so their order counts: variables, PATH and mounts have the values the
 * lines above gave them. The first line that fails ends the reading, with its number and message
 * in the caller's error.
 */
#include "dosside/dosbox_conf.h"

#include <map>

#include "platform/dosfs/ascii_case.h"

namespace {

std::string upper(std::string_view text) { return upperAscii(std::string(text)); }

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (isBlank(text.front()) || text.front() == '\r')) text.remove_prefix(1);
    while (!text.empty() && (isBlank(text.back()) || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

// DOSBox's split of a command's arguments: words between blanks, and a word
// that starts with a quote runs to the next quote, blanks and all. False for
// a quote that is never closed.
bool splitArguments(std::string_view text, std::vector<std::string>& words) {
    std::size_t i = 0;
    while (i < text.size()) {
        if (isBlank(text[i])) {
            ++i;
        } else if (text[i] == '"') {
            const std::size_t end = text.find('"', i + 1);
            if (end == std::string_view::npos) return false;
            words.emplace_back(text.substr(i + 1, end - i - 1));
            i = end + 1;
        } else {
            std::size_t end = i;
            while (end < text.size() && !isBlank(text[end])) ++end;
            words.emplace_back(text.substr(i, end - i));
            i = end;
        }
    }
    return true;
}

// A batch line with its %NAME% variables replaced, as DOSBox's shell does
// before it runs the line; "%%" is one "%".
std::string expanded(std::string_view line, const std::map<std::string, std::string>& variables) {
    std::string out;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] != '%') {
            out += line[i];
            continue;
        }
        const std::size_t end = line.find('%', i + 1);
        // A "%" without a partner is kept, together with the rest of the line.
        if (end == std::string_view::npos) {
            out += line.substr(i);
            break;
        }
        if (end == i + 1) {
            // A name that is not in the map is replaced by nothing. The lookup is in upper case
            // because setLine stores names that way.
            out += '%';
        } else if (const auto it = variables.find(upper(line.substr(i + 1, end - i - 1))); it != variables.end()) {
            out += it->second;
        }
        // Stops on the closing "%", which the loop's own step then passes.
        i = end;
    }
    return out;
}

// Takes "c" or "C:" and gives 'C'. "C:\" is too long and "1" is no letter, so both give nullopt.
std::optional<char> driveLetterOf(std::string_view word) {
    if (word.empty() || word.size() > 2 || (word.size() == 2 && word[1] != ':')) return std::nullopt;
    const char letter = upperAsciiChar(word[0]);
    if (letter < 'A' || letter > 'Z') return std::nullopt;
    return letter;
}

std::vector<std::string> pathEntries(const std::string& dosPath) {
    std::vector<std::string> entries;
    std::size_t start = 0;
    while (start < dosPath.size()) {
        const std::size_t end = std::min(dosPath.find(';', start), dosPath.size());
        if (end > start) entries.push_back(dosPath.substr(start, end - start));
        start = end + 1;
    }
    return entries;
}

// Sections only DOSBox-X has; their presence marks one of its files.
bool isDosboxXSection(const std::string& name) {
    static const char* const names[] = {"pc98", "ttf", "dosv", "vsync", "4dos", "config", "video", "parallel",
                                        "printer", "ne2000"};
    for (const char* n : names)
        if (name == n) return true;
    return name.rfind("ide,", 0) == 0 || name.rfind("fdc,", 0) == 0;
}

// The value has to be in lower case already; nullopt is a word not known here, which settingLine
// turns into an error.
std::optional<LfnSetting> lfnSettingOf(const std::string& value) {
    if (value == "true" || value == "1" || value == "yes" || value == "on") return LfnSetting::on;
    if (value == "false" || value == "0" || value == "no" || value == "off") return LfnSetting::off;
    if (value == "auto" || value == "autostart") return LfnSetting::automatic;
    return std::nullopt;
}

// Holds what one line leaves for the next: the section, the variables and the result so far. The
// line methods return false only through fail, so a false result comes with error_ filled in.
class Reader {
public:
    Reader(const std::string& home, DosboxConfError& error) : home_(home), error_(error) {
        // Seeds %PATH% with the PATH conf starts with, so that a first line such as "PATH
        // %PATH%;C:\UTIL" adds to it and does not expand to nothing.
        variables_["PATH"] = conf.dosPath;
    }

    DosboxConf conf;

    bool sectionLine(int line, std::string_view text) {
        // The first "]" ends the name and the text after it is ignored. In "[dos]" close is 4, so
        // three characters from position 1 are taken.
        const std::size_t close = text.find(']');
        if (close == std::string_view::npos) return fail(line, "a section name without its closing \"]\"");
        section_ = lower(trimmed(text.substr(1, close - 1)));
        if (isDosboxXSection(section_)) conf.dosboxX = true;
        return true;
    }

    bool settingLine(int line, std::string_view text) {
        const std::size_t equals = text.find('=');
        if (equals == std::string_view::npos) return true;  // DOSBox passes over such a line
        const std::string key = lower(trimmed(text.substr(0, equals)));
        const std::string value(trimmed(text.substr(equals + 1)));
        if (section_ == "dos" && key == "lfn") {
            // The key alone marks the file as DOSBox-X's, before its value is looked at.
            conf.dosboxX = true;
            const std::optional<LfnSetting> lfn = lfnSettingOf(lower(value));
            if (!lfn) return fail(line, "lfn is \"" + value + "\"; DOSBox-X takes true, false or auto");
            conf.lfn = *lfn;
        }
        // DOSBox-X's CONFIG.SYS section may name the shell DOS starts.
        if (section_ == "config" && key == "shell" && !value.empty() && !conf.interpreter) {
            std::vector<std::string> words;
            // Only the first word counts, as the program; what follows are its arguments. The
            // result is not needed, since words read before an unclosed quote are still in the
            // list.
            splitArguments(value, words);
            if (!words.empty()) noteInterpreter(line, words[0]);
        }
        return true;
    }

    bool autoexecLine(int line, std::string_view raw) {
        // Variables are replaced before the command is cut off, so one may supply the command
        // itself. rest is a view into text, which has to live as long as it does.
        const std::string text = expanded(raw, variables_);
        std::string_view rest = trimmed(text);
        while (!rest.empty() && rest.front() == '@') rest = trimmed(rest.substr(1));
        // A command's name ends where DOS ends it: "PATH=C:\UTIL", "COMMAND/C".
        constexpr std::string_view nameEnds = " \t=;,/";
        std::size_t wordEnd = 0;
        while (wordEnd < rest.size() && nameEnds.find(rest[wordEnd]) == std::string_view::npos) ++wordEnd;
        // A backslash or colon does not end the name, so "C:\DOS\COMMAND.COM /P" keeps its whole
        // path for noteInterpreter.
        const std::string command = upper(rest.substr(0, wordEnd));
        const std::string_view arguments = rest.substr(wordEnd);
        if (command == "MOUNT") return mountLine(line, arguments);
        if (command == "IMGMOUNT") return imageLine(line, arguments);
        if (command == "PATH") return pathLine(arguments);
        if (command == "SET") return setLine(arguments);
        // The first start recorded is the one that stays; later ones are not looked at.
        if (!conf.interpreter) noteInterpreter(line, command);
        return true;
    }

    bool inAutoexec() const { return section_ == "autoexec"; }

    bool fail(int line, const std::string& message) {
        error_ = {line, message};
        return false;
    }

private:
    // Both references belong to the caller and have to outlive the Reader.
    const std::string& home_;
    DosboxConfError& error_;
    std::string section_;
    // Names are in upper case. The PATH entry always equals conf.dosPath, which is why changes to
    // it go through setPath.
    std::map<std::string, std::string> variables_;

    // The options of MOUNT and IMGMOUNT that take the next word as their value.
    static bool takesValue(const std::string& option) {
        static const char* const options[] = {"-t", "-label", "-size", "-freesize", "-usecd", "-fs", "-ide"};
        for (const char* o : options)
            if (option == o) return true;
        return false;
    }

    // The words of a mount line with the options taken out; false for a
    // line DOSBox could not read.
    bool mountWords(int line, std::string_view arguments, std::vector<std::string>& plain,
                    std::map<std::string, std::string>& options) {
        std::vector<std::string> words;
        if (!splitArguments(arguments, words)) return fail(line, "a quote that is not closed");
        for (std::size_t i = 0; i < words.size(); ++i) {
            // A lone "-" is a plain word, as an option needs at least one character after it.
            if (words[i].size() < 2 || words[i][0] != '-') {
                plain.push_back(words[i]);
                continue;
            }
            const std::string option = lower(words[i]);
            if (!takesValue(option)) {
                options[option] = "";
                continue;
            }
            if (i + 1 == words.size()) return fail(line, words[i] + " without its value");
            // Steps over the value so that the loop does not read it again. Lower case lets "-t
            // CDROM" match the types in mountLine.
            options[option] = lower(words[++i]);
        }
        return true;
    }

    // With the home folder "/home/me", "~/dos" becomes "/home/me/dos" and "~" alone becomes
    // "/home/me". An empty home leaves the folder as written.
    std::string withHome(const std::string& folder) const {
        if (home_.empty() || folder.empty() || folder[0] != '~') return folder;
        if (folder.size() == 1 || folder[1] == '/') return home_ + folder.substr(1);
        return folder;  // ~user: left as written
    }

    bool mountLine(int line, std::string_view arguments) {
        std::vector<std::string> plain;
        std::map<std::string, std::string> options;
        if (!mountWords(line, arguments, plain, options)) return false;
        if (plain.empty()) {
            if (options.count("-u")) return fail(line, "mount -u without a drive letter");
            return true;  // MOUNT alone lists the drives
        }
        const std::optional<char> letter = driveLetterOf(plain[0]);
        if (!letter) return fail(line, "mount: \"" + plain[0] + "\" is not a drive letter");
        const std::size_t index = static_cast<std::size_t>(*letter - 'A');
        // Tested before the count of words, because an unmount has only the drive letter. Clearing
        // the entry lets a later line mount the drive again.
        if (options.count("-u")) {
            conf.mounts[index].clear();
            conf.mountLines[index] = 0;
            return true;
        }
        if (plain.size() < 2) return true;  // MOUNT C shows what C is
        const std::string at = "line " + std::to_string(line) + ": ";
        if (*letter == 'Z') {
            conf.notes.push_back(at + "Z: is DOSBox's own drive; the mount is skipped");
            return true;
        }
        // The first mount of a drive wins, and the note names the line that made it. This does not
        // fail the file.
        if (!conf.mounts[index].empty()) {
            conf.notes.push_back(at + std::string(1, *letter) + ": is mounted already (line " +
                                 std::to_string(conf.mountLines[index]) + "), as DOSBox keeps it");
            return true;
        }
        // A mount without -t is taken as a folder. Other types than these three leave the drive
        // unmounted here and add a note.
        const auto type = options.find("-t");
        if (type != options.end() && type->second != "dir" && type->second != "floppy" && type->second != "cdrom") {
            conf.notes.push_back(at + "drive " + std::string(1, *letter) + " (mount -t " + type->second +
                                 ") is skipped");
            return true;
        }
        conf.mounts[index] = withHome(plain[1]);
        conf.mountLines[index] = line;
        return true;
    }

    bool imageLine(int line, std::string_view arguments) {
        std::vector<std::string> plain;
        std::map<std::string, std::string> options;
        if (!mountWords(line, arguments, plain, options)) return false;
        if (plain.empty() || options.count("-u")) return true;
        // Adds a note and mounts nothing. A first word that is not a drive letter, such as a drive
        // number, is passed over without one.
        if (const std::optional<char> letter = driveLetterOf(plain[0]))
            conf.notes.push_back("line " + std::to_string(line) + ": drive " + std::string(1, *letter) +
                                 " is a disk image (imgmount); its files are not offered");
        return true;
    }

    // The one place where the PATH changes, for PATH and SET PATH= alike, so that later lines
    // expand %PATH% to what conf holds.
    void setPath(const std::string& value) {
        // "PATH ;" empties the PATH in DOS.
        conf.dosPath = value == ";" ? "" : value;
        conf.setsPath = true;
        variables_["PATH"] = conf.dosPath;
    }

    bool pathLine(std::string_view arguments) {
        // As DOSBox's PATH: "=" and blanks before the value are passed over,
        // and PATH with nothing after it only shows the PATH.
        if (trimmed(arguments).empty()) return true;
        // Both "PATH=C:\UTIL" and "PATH C:\UTIL" leave "C:\UTIL". "PATH=" gets past the test above
        // and sets an empty PATH.
        while (!arguments.empty() && (arguments.front() == '=' || isBlank(arguments.front())))
            arguments.remove_prefix(1);
        setPath(std::string(arguments));
        return true;
    }

    bool setLine(std::string_view arguments) {
        arguments = trimmed(arguments);
        const std::size_t equals = arguments.find('=');
        if (equals == std::string_view::npos) return true;  // SET NAME shows it
        // The name is not trimmed at the "=": "SET A =1" sets a variable named "A " with its
        // blank, as DOS does.
        const std::string name = upper(arguments.substr(0, equals));
        const std::string value(arguments.substr(equals + 1));
        if (name == "PATH") {
            setPath(value);
        } else if (value.empty()) {
            // SET NAME= removes the variable; PATH is handled before this, so it becomes empty but
            // stays in the map.
            variables_.erase(name);
        } else {
            variables_[name] = value;
        }
        return true;
    }

    void noteInterpreter(int line, const std::string& program) {
        const std::string name = upper(program);
        // The name starts after the last backslash or colon: in "C:\DOS\COMMAND.COM" cut is 6 and
        // base is "COMMAND.COM", while "C:COMMAND" is cut at 1.
        const std::size_t cut = name.find_last_of("\\:");
        const std::string base = cut == std::string::npos ? name : name.substr(cut + 1);
        if (base != "COMMAND" && base != "COMMAND.COM") return;
        InterpreterStart start;
        start.line = line;
        start.program = program;
        if (cut == std::string::npos) {
            // A bare name is looked for along the PATH as it stands at this line. The list ends at
            // Z:, where DOSBox has its own shell: "C:\DOS;Z:\;D:\BIN" leaves only "C:\DOS".
            for (const std::string& entry : pathEntries(conf.dosPath)) {
                if (upper(entry) == "Z:\\" || upper(entry) == "Z:") break;
                start.searchedFolders.push_back(entry);
            }
        } else {
            start.namesOwnShell = name.rfind("Z:", 0) == 0;
        }
        // DOSBox's own shell is not recorded, which leaves conf.interpreter open for a later line.
        if (start.namesOwnShell) return;
        conf.interpreter = start;
    }
};

}  // namespace

std::optional<DosboxConf> readDosboxConf(std::string_view text, std::string_view fileName, const std::string& home,
                                         DosboxConfError& error) {
    Reader reader(home, error);
    // The test is for the beginning of the name, so fileName has to come without its folder.
    if (lower(fileName).rfind("dosbox-x", 0) == 0) reader.conf.dosboxX = true;
    int line = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        // A last line without a line end runs to the end of the text; start then lies beyond it
        // and the loop stops.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view raw = text.substr(start, end - start);
        start = end + 1;
        // Blank and comment lines count too, so the numbers in errors and notes, from 1, match the
        // file.
        ++line;
        const std::string_view content = trimmed(raw);
        if (content.empty()) continue;
        // This comes before the choice by section, so a line that begins with "#" or "%" is not
        // run as a command in [autoexec] either.
        if (content[0] == '#' || content[0] == '%') {
            // DOSBox-X names itself in the first comment of the files it writes.
            if (content.find("DOSBox-X") != std::string_view::npos) reader.conf.dosboxX = true;
            continue;
        }
        bool good = true;
        if (content[0] == '[')
            good = reader.sectionLine(line, content);
        else if (reader.inAutoexec())
            good = reader.autoexecLine(line, content);
        else
            good = reader.settingLine(line, content);
        if (!good) return std::nullopt;
    }
    return reader.conf;
}
