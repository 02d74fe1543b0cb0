#pragma once
// A title that draws its banner: the module check must reject the circle
// with banner.h (test include_layers_rejects_cycle).
#include "shell/banner.h"
