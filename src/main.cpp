// Placeholder: replaced by the host start-up (drives, terminal view, keys).
#include "shell/startup.h"
#include "platform/platform.h"

int main() { return 0; }
