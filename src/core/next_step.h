#pragma once
// Where the program goes after one of its steps. Every step returns this to
// the one loop in runProgram (shell/startup.cpp), which alone moves on: no
// step calls the step after it, so the program's whole path reads in that
// loop.
enum class Next {
    startUp,     // the first start: the command text is the first key
    restart,     // every field back to its launch value, then the title
    title,       // the title and the main menu drawn, a pass looked for
    mainMenu,    // the main menu's keys and the work the choice does
    singleMenu,  // the menu of the current folder (choice 1 or 2), then the exit
    passFolder,  // the folder a pass has taken up: its menu, made as the pass says
    passStep,    // a pass directory's menu written: the next one, or the pass's end
    exitScreen,  // the exit screen, then the end of the program
};
