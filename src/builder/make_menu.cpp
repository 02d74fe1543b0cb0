/*
 * Makes one folder's menu in ordered stages that hand results on through s.menu.
 */
#include "builder/make_menu.h"

#include "builder/capture.h"
#include "builder/capture_listing.h"
#include "builder/matching.h"
#include "builder/menu_pages.h"
#include "core/program_state.h"

void makeMenu(ProgramState& s) {
    captureDirectory(s);
    matchCommands(s);
    // Not before matching, which still reads dirEntries.
    releaseListingLines(s.menu);
    writeMenuPages(s);
}
