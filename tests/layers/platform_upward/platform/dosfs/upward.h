#pragma once
// A file-system header that reaches up into the terminal: the layers inside
// the platform must reject it (test include_layers_rejects_platform_upward).
#include "platform/terminal/key.h"
