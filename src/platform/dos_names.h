#pragma once
// DOS 8.3 names for host names, given the way DOSBox 0.74's drive cache gives
// them, so that a menu made on the host names the same entries when its
// folder is mounted in the emulator.
#include <string>
#include <string_view>
#include <vector>

// DOS names for the host names of one folder, given in the order the host
// lists them (readdir order, "." and ".." included when the host lists them).
// A name keeps its own upper-case form when it has no blank, a base of at
// most eight characters before its first full stop and at most three after
// it, and no earlier name took that form; every other name gets a "~N" name.
// Characters are kept as they are (a-z upper-cased), blanks dropped.
std::vector<std::string> assignDosNames(const std::vector<std::string>& hostNamesInListingOrder);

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
