#pragma once
// The wording of the teaching editor's help pages, one page per screen that
// offers "?" (shown by showHelpPage).
#include "teach/help_pages.h"

// The pages, one per screen that offers "?".
const HelpPage& listHelpPage();
const HelpPage& typeHelpPage();
const HelpPage& fileNameHelpPage();
const HelpPage& extensionHelpPage();
const HelpPage& commandPart1HelpPage();
const HelpPage& commandPart2HelpPage();
const HelpPage& extraCommandHelpPage();
const HelpPage& saveHelpPage();
