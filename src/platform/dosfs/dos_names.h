#pragma once
// DOS 8.3 names for host names, given the way DOSBox 0.74's drive cache gives
// them, so that a menu made on the host names the same entries when its
// folder is mounted in the emulator.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dosfs/name_list.h"

// Whose drive cache names the entries: DOSBox 0.74's, or DOSBox-X's, which
// numbers more names and, without long file names, checks whether a plain
// name is taken in a way that can miss.
enum class DosNamer : std::uint8_t { dosbox, dosboxX };

struct DosNameRules {
    DosNamer namer = DosNamer::dosbox;
    // DOSBox-X's [dos] lfn: its shell then also takes long names, and a plain
    // name is taken when an earlier entry has it as its host name in any case.
    bool lfn = false;
    bool operator==(const DosNameRules&) const = default;
};

// The rules the program names host entries by, the same for every folder
// of every drive; set once from the settings before the folders are read
// (a change drops the folder tables read before it).
DosNameRules dosNameRules();
void setDosNameRules(DosNameRules rules);

// DOS names for the host names of one folder, given in the order the host
// lists them (readdir order, "." and ".." included when the host lists them).
// DOSBox: a name keeps its own upper-case form when it has no blank, a base
// of at most eight characters before its first full stop and at most three
// after it, and no earlier name took that form; every other name gets a
// "~N" name. Characters are kept as they are (a-z upper-cased), blanks
// dropped. DOSBox-X: also numbered are names that are not 8.3 ("VER1~1.3"),
// that hold a character DOS refuses (which becomes "_": "A_B~1") or that
// start with a full stop; and whether an earlier name took the form is
// looked up by halves in the names so far in listing order, which can miss
// one ("Music" and "MUSIC" can both be "MUSIC").
std::vector<std::string> assignDosNames(const std::vector<std::string>& hostNamesInListingOrder,
                                        DosNameRules rules = dosNameRules());
// The same names, for a folder as it is read: the list compact, each name at
// most twelve bytes.
NameList dosNamesOf(const NameList& hostNamesInListingOrder, DosNameRules rules = dosNameRules());

// A DOS path component as it is compared with DOS names: a-z upper-cased and
// a trailing full stop (empty extension) dropped.
std::string dosComparable(std::string_view component);

// True for a name the program may create: 8.3 from letters, digits and
// ! # $ & ' ( ) - @ ^ _ ` { } ~ (this also keeps out "...", "/" and control
// bytes, which would reach other host entries).
bool creatableDosName(std::string_view dosName);

// True when DOS takes every character of the text in a path on a command
// line: letters, digits, blanks (which it drops), full stops and
// $ # @ ( ) ! { } ` ~ _ - & ' + ^ and a few code page 437 letters. DOSBox
// keeps other characters in its names (",", ";", "=", "[", "]", UTF-8 bytes),
// which DOS then refuses; "%" is refused here too, since a batch file would
// expand it.
bool dosTakesCharacters(std::string_view text);

// The name and extension fields of a DOS name on a listing line: split at
// its last full stop, except for a name that starts with one.
struct DosNameFields {
    std::string name;
    std::string extension;
};
DosNameFields dosNameFields(std::string_view dosName);
