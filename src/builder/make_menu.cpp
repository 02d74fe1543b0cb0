#include "builder/make_menu.h"

#include "builder/capture.h"
#include "builder/matching.h"
#include "builder/menu_pages.h"

void makeMenu(ProgramState& s) {
    captureDirectory(s);
    matchCommands(s);
    writeMenuPages(s);
}
