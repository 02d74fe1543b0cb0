#pragma once
// The single program-wide state that every screen reads or writes, with the
// tables that live longer than one screen.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/command_row.h"
#include "core/menu_types.h"
#include "platform/machine/platform.h"

// The tables of the menu being made, emptied at every title display.
// Emptied for every menu by clearPerMenuTables, field by field: a new field
// needs its line there.
struct MenuTables {
    // The kept lines of the listing, one after another (the header lines
    // whole, the entry lines cut), in one text sized once for them.
    std::string dirText;
    // Every kept line of the listing, a view into dirText, and always one
    // free slot after the last for the tree sort. A view is a third of the
    // size of a string that holds a line, and needs no block of its own.
    std::vector<std::string_view> dirEntries = std::vector<std::string_view>(dirEntryRoom);
    int dirEntryCount = 0;
    // Whether an entry of the folder is a host link, which may lead out of
    // the drives; without one, no entry's own path needs that look.
    bool folderHoldsLinks = true;
    std::array<bool, commandRowsInTable + 2> rowProducedSelection{};
    std::array<MenuItem, 102> menuItems{};
    int selectionCount = 0;
    std::array<bool, 5> typeMarks{};
    // Every match in the order it was made, the first 90 of which are
    // menuItems until the menu is laid out on pages.
    std::vector<MatchedSelection> matches;
    // The page of the menu being laid out and written, and how many it has.
    int pageNumber = 1;
    int pageCount = 1;
    // The highest page number of the menu files that the listing showed
    // (Z-Z3.BAT: 3), for the pages that a smaller menu no longer has.
    int listedPageCount = 1;
};

struct ProgramState {
    Platform* io = nullptr;

    std::string commandText;
    // The key the main menu takes next: the command text at the first start,
    // else the last key the menu read.
    std::string pendingKey;
    // The main-menu choice being carried out, 1-8 (1-4 are written into
    // Z-Z.BAT and TVX.DIR for the menus to be made again); in a pass the
    // single-menu choice (1 or 2) it makes for each directory.
    int menuChoice = 0;
    // The line 0-6 of the main menu that is lit.
    int mainMenuLine = 0;
    // The screen row printChoiceLine lights (0: none); see ScopedHighlight.
    int highlightRow = 0;
    std::string homeDir;
    std::string targetDir = ".";

    // An automatic pass: one menu per directory record of TVX.DIR.
    bool autoPass = false;
    int passRecord = 0;   // the record of the directory being made
    // The scratch listing (TVX.TMP in the current directory) that stays for
    // the next listing, which empties it: between the folders of a pass, and
    // from the drive check to a single menu's listing. True while this
    // process may have left one (removeKeptListing).
    bool listingKept = false;
    int percentDone = 0;  // in hundredths of a per cent
    // The folder whose leftover temporaries this process removed at its
    // title (the home folder): between the folders of a pass the title
    // comes again, and nothing but a killed writer leaves them.
    std::string strayTemporariesRemovedIn;
    // The pass's progress file is advanced by this process: from its second
    // folder on, nothing another run left needs tidying before a step.
    bool passAdvancedHere = false;

    // The command line the process was given, kept for restarts.
    std::string launchCommandText;
    // --yes: the pass's "Proceed (Y/n)" question is answered Y without a
    // key, for scripts; kept for restarts like the command line.
    bool answerYes = false;

    CommandTable commandTable{};
    int commandCount = 0;
    bool commandTableLoaded = false;

    MenuStyle menuStyle;
    std::array<std::string, 128> ansiCodeTable{};
    BorderStrings borders;

    MenuTables menu;
    // The title line of the menu, taken from the listing of its folder.
    std::string menuTitle;

    Console& console() { return io->console; }
    Keyboard& keyboard() { return io->keyboard; }
    DosDisk& disk() { return io->disk; }
};

// Empties the per-menu tables (each title display does this).
void clearPerMenuTables(ProgramState& s);
// Resets every field and table to its launch value; the platform stays.
void resetProgramState(ProgramState& s);
