#include "platform/dos_error.h"

// Placeholder: replaced by the host platform implementation.
const char* dosMessageForErrno(int) { return dosmsg::accessError; }
