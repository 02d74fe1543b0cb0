#pragma once
// The single program-wide state that every screen reads or writes, with the
// tables that live longer than one screen.
#include <array>
#include <string>
#include <vector>

#include "platform/platform.h"

// One taught command: six text fields, in the order of TVX.CNF.
struct CommandRow {
    std::string fileName;
    std::string commandPart1;
    std::string commandPart2;
    std::string extraCommand;
    std::string extension;
    std::string typeCode;  // "0" MENU ... "4" USE2; "" a blank row
    bool operator==(const CommandRow&) const = default;
};

enum class CommandType { menu = 0, move = 1, swap = 2, use1 = 3, use2 = 4 };

inline constexpr int commandRowsInTable = 240;
// Rows 1-240 and the sort's exchange row 241; row 0 is not used.
using CommandTable = std::array<CommandRow, commandRowsInTable + 2>;

// One selection or group separator of a menu.
struct MenuItem {
    std::string label;
    std::string commandPart1;
    std::string commandTail;
    std::string extraCommand;
    std::string extension;
    std::string typeCode;
    int colourClass = 0;  // 1-5, kept beside the row; moves with it in a sort
    bool operator==(const MenuItem&) const = default;
};

inline constexpr int maxSelections = 90;
// The listing's first room, lines 0-201; a bigger folder makes it grow.
inline constexpr int dirEntryRoom = 202;

struct MenuStyle {
    int styleRows = 6;
    int colourMenu = 1;
    char styleLetter = 'A';
    int borderSet = 0;
    int scheme = 0;
    std::string boxAnswer = "N";
    int boxColourFlag = 1;
    int baseColour = 1;
    int frameColour = 7;
    std::array<int, 7> boxColours{};  // entries 1-6 used
};

// The border strings of one border set for an inner width (buildBorders).
struct BorderStrings {
    std::string vertical;
    std::string top;
    std::string middle;
    std::string bottom;
};

struct ProgramState {
    Platform* io = nullptr;

    std::string commandText;
    std::string pendingKey;
    int menuChoice = 0;
    int highlightRow = 0;
    bool autoPass = false;
    std::string homeDir;
    std::string targetDir = ".";
    int passRecord = 0;
    int percentDone = 0;

    // The command line the process was given, kept for restarts.
    std::string launchCommandText;

    CommandTable commandTable{};
    int commandCount = 0;
    bool commandTableLoaded = false;

    MenuStyle menuStyle;
    std::array<std::string, 128> ansiCodeTable{};
    BorderStrings borders;

    // Per-menu tables, emptied at every title display.
    // Every kept line of the listing, and always one free slot after the
    // last for the tree sort.
    std::vector<std::string> dirEntries = std::vector<std::string>(dirEntryRoom);
    int dirEntryCount = 0;
    std::string menuTitle;
    std::array<bool, commandRowsInTable + 2> rowProducedSelection{};
    std::array<MenuItem, 102> menuItems{};
    int selectionCount = 0;
    std::array<bool, 5> typeMarks{};

    Console& console() { return io->console; }
    Keyboard& keyboard() { return io->keyboard; }
    const DosDisk& disk() { return io->disk; }
};

// Empties the per-menu tables (each title display does this).
void clearPerMenuTables(ProgramState& s);
// Resets every field and table to its launch value; the platform stays.
void resetProgramState(ProgramState& s);

// Positions count from 1; a position past the end reads as a blank.
char charAt(const std::string& text, std::size_t position);
// The decimal number at the start of a text after leading blanks (blanks
// between digits and a sign allowed); 0 when there is none.
long numericValue(const std::string& text);
// A number as text: a leading blank when not negative (" 3", "-1").
std::string numberText(long value);
// Whether text begins with prefix; an empty prefix begins every non-empty
// text and no empty one.
bool beginsWith(const std::string& text, const std::string& prefix);
// Upper-cases the ASCII letters a-z only.
std::string upperAscii(std::string text);
// Real results that become integers round to the nearest, halves to even.
long roundHalfEven(double value);
