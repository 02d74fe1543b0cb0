#pragma once
// What a run leaves on the disk, said in a few lines for standard error once
// the program has ended: counts, not a list, however many menus a pass made.
#include <string>

#include "platform/dosfs/dos_disk.h"

// The summary of the files a run wrote (DosDisk::filesWritten); "" when it
// wrote none. Each line starts with "tvx: " and ends with a line feed.
std::string runSummary(const DosDisk::WrittenFiles& written);
