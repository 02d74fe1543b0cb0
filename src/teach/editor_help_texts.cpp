// The wording of the teaching editor's help pages. Each page states what the
// user needs at that screen; titles and status lines are fixed.
#include "teach/editor_help_texts.h"

namespace {
// Strings rather than chars, because upArrow + " and " must join text; with a char the + would
// move a pointer along the literal. The bytes 0x18 and 0x19 show as arrows in the DOS character
// set, and at one byte each they count as one column when showHelpPage measures its lines.
const std::string upArrow(1, '\x18');
const std::string downArrow(1, '\x19');
}  // namespace

// The page is built on the first call and copies the arrow strings then, so that call must come
// after this file's globals have been initialised.
const HelpPage& listHelpPage() {
    static const HelpPage page{
        "Teaching TVX new commands",
        {
            "This teaching screen lets you customise the way TVX builds its menus.",
            "Commands are edited, deleted and added by pointing with the",
            upArrow + " and " + downArrow + " arrow keys to a line and pressing [ENTER].",
            "[END] goes straight to the first blank line, where a new command is taught.",
            "TVX then guides you through its questions, one screen at a time.",
            "",
            "[ESC] quits at any time, and [?] at any time explains the current question.",
            "",
            "For every command TVX needs to know what to type at the DOS prompt,",
            "and when to put the command on a menu.",
            "",
            "There are 5 types of command; press [?] at the TYPE question",
            "for a description of each of them.",
        },
        "-=[Press [ESC] to Quit, Press [ENTER] to return to the teaching screen]=-"};
    // Refers to the one static page, which stays valid until the program ends, so pressing ? again
    // does not build it anew. The other pages work the same way.
    return page;
}

// The five types listed here are also counted on the list page and grouped on the COMMAND PART 1
// page, so adding or renaming one touches all three. With 17 text lines under a title and its
// dashes, 19 rows, this is the tallest page; showHelpPage prints a page in one go without paging,
// so added lines still have to fit the screen.
const HelpPage& typeHelpPage() {
    // Continuation lines start with seven spaces, the length of "MENU - ", to stand under the
    // description. That holds on screen because showHelpPage pads lines on the right only, which
    // gives them a common left edge.
    static const HelpPage page{
        "Selecting Command TYPE",
        {
            "There are 5 types of command:",
            "",
            "MENU - added to all menus, as a literal command.",
            "",
            "MOVE - decides which directory names may appear on the menus, and so",
            "       how the menus link to each other.  Use MOVES Carefully!",
            "       Without \"..\" in the command listing no menu can move toward",
            "       the root directory.",
            "",
            "SWAP - adds a literal command, but only when a given filename.ext is",
            "       in the directory.",
            "",
            "USE1 - adds a command when a given filename.ext is found, and uses the",
            "       matched name WITHOUT its extension as all or part of the command.",
            "",
            "USE2 - adds a command when a given filename.ext is found, and uses the",
            "       matched name WITH its extension as all or part of the command.",
        },
        "-=[Press [ESC] to Quit, Press [ENTER] to return to TYPE Selection Screen]=-"};
    return page;
}

// Describes what storedFileName does with an answer, including its cut to 8 characters. That rule
// does not look for a dot: GO.BAT would be stored whole, which is why the text asks only for the
// part before it.
const HelpPage& fileNameHelpPage() {
    static const HelpPage page{
        "Filename Matching",
        {
            "The FILENAME triggers adding the command to a menu when it matches the",
            "name of a file in the menu's directory.  No wildcard characters (*).",
            "",
            "Press [ENTER] alone to keep the FILENAME listed above it.",
            "",
            "A space and [ENTER] empties the FILENAME: the command is then added",
            "on the strength of the 3-character extension alone.  A new command",
            "starts with no FILENAME.",
            "",
            "The FILENAME is the whole name: GO matches GO.BAT, never GOX.BAT.",
            "For a MOVE command type the name of the directory, or its start:",
            "UT offers UTIL.",
            "",
            "Only the up to 8 characters before the dot are asked for:",
            "type AUTOEXEC for AUTOEXEC.BAT.",
        },
        "-=[Press [ESC] to Quit, Press [ENTER] to return to FILENAME Match Screen]=-"};
    return page;
}

// The padding described here is done by storedExtension: C is stored as C and two blanks, and a
// lone space as three blanks, the form that stands for no extension. A change to that rule needs
// the same change in this wording.
const HelpPage& extensionHelpPage() {
    static const HelpPage page{
        "Extension Matching",
        {
            "The FILE-EXT triggers adding the command to a menu when it matches the",
            "extension of a file in the menu's directory.  No wildcard characters (*).",
            "",
            "Press [ENTER] alone to keep the FILE-EXT listed above it.",
            "A space and [ENTER] mean the file must have no extension at all.",
            "",
            "Extensions are 3 characters long, padded with spaces on the right, so",
            "a shorter answer such as C matches only files whose extension is C.",
            "Only an extension kept shorter in TVX.CNF itself, such as the built-in",
            "ME, matches part of a longer one (ME matches .MEM and .MES too).",
            "",
            "Only the characters after the dot are asked for: type BAT for batch",
            "files.  A particular batch file is named at the FILENAME question.",
        },
        "-=[Press [ESC] to Quit, Press [ENTER] to return to EXTENSION Match Screen]=-"};
    return page;
}

// storedCommandText keeps an answer as typed, with no upper-casing and no cut, though the table
// line shows just its first 16 characters. The example lines are indented by 16 spaces, the length
// of "MENU and SWAP - ".
const HelpPage& commandPart1HelpPage() {
    static const HelpPage page{
        "COMMAND PART 1",
        {
            "COMMAND PART 1 is what the menu types at the DOS prompt:",
            "",
            "MENU and SWAP - the command typed when the selection is chosen.",
            "",
            "MOVE          - CD, the DOS change-directory command.",
            "",
            "USE1          - what is typed before the matched filename:",
            "                BASICA with WIDGET.BAS gives  BASICA WIDGET",
            "",
            "USE2          - what is typed before the matched filename.ext:",
            "                QEDIT with RESUME.DOC gives  QEDIT RESUME.DOC",
            "",
            "No COMMAND PART 1 is needed when the matched file is itself a program",
            "(USE1 with BAT, COM or EXE).",
            "",
            "[ENTER] alone keeps COMMAND PART 1; a space and [ENTER] empties it.",
        },
        "-=[Press [ESC] to Quit, Press [ENTER] to return to PART 1 Screen]=-"};
    return page;
}

// The last text line depends on the caller choosing questions by type: askTextQuestion asks
// whatever question it is given and does not look at the row's type.
const HelpPage& commandPart2HelpPage() {
    static const HelpPage page{
        "COMMAND PART 2",
        {
            "For USE1 and USE2 commands, COMMAND PART 2 is what the menu adds after",
            "the matched name: switches, redirection and the like.",
            "",
            "For example f:9 after a BASICA command line.",
            "",
            "[ENTER] alone keeps COMMAND PART 2; a space and [ENTER] empties it.",
            "MENU, MOVE and SWAP commands are not asked for it and keep theirs.",
        },
        "-=[Press [ESC] to Quit, Press [ENTER] to return to PART 2 Screen]=-"};
    return page;
}

// The answer is stored by the same rule as both command parts, so [ENTER] alone and a lone space
// must mean the same on all three pages.
const HelpPage& extraCommandHelpPage() {
    static const HelpPage page{
        "EXTRA COMMAND",
        {
            "The EXTRA COMMAND is a second literal command, typed every time after",
            "the regular command has finished and before the menu is shown again.",
            "",
            "For example:",
            "  deleting the .BAK files after a word processor has run,",
            "  sorting a directory after moving into it,",
            "  deleting the menu's screen file Z-Z.ANS, so that the menu is made",
            "  again when the command has changed the directory's files.",
            "",
            "[ENTER] alone keeps the EXTRA COMMAND; a space and [ENTER] empties it.",
        },
        // The extra command's page returns to the same screen name as part 1.
        "-=[Press [ESC] to Quit, Press [ENTER] to return to PART 1 Screen]=-"};
    return page;
}

// No entry in textOf points to this page, nor to the list and type pages, so askTextQuestion does
// not show them.
const HelpPage& saveHelpPage() {
    static const HelpPage page{
        "SAVE CHANGES",
        {
            "Check the edited line at the top of the screen.",
            "Deleted Commands change to Blank MENU type commands.",
            "",
            "[ENTER] saves the changes, and TVX uses them from now on.",
            "[ESC] forgets the changes to this command and keeps the command",
            "as it was stored.",
        },
        "-=[Press [ESC] to Quit, Press [ENTER] to return to SAVE CHANGES Screen]=-"};
    return page;
}
