#include "shell/error_report.h"

// Placeholder: replaced by the shell implementation.
int showErrorReport(ProgramState&, const DosError&) { return 1; }
