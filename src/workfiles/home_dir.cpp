#include "workfiles/home_dir.h"

// Placeholder: replaced by the work files implementation.
std::string findHomeDir(ProgramState&) { return "\\"; }
char readCurrentDrive(ProgramState&) { return 'C'; }
void writeKeyReader(ProgramState&, const std::string&, char) {}
std::string keyReaderPath(const std::string& homeDir, char) { return homeDir + "Z-KEY.COM"; }
