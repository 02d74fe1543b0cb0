#pragma once
// A builder header that reaches up into the shell: the layer check must
// reject it (test include_layers_rejects_upward).
#include "shell/main_menu.h"
