#pragma once
// The banner, which reaches back to the title. (Headers only: every .cpp
// under tests/ is built into the tests.)
#include "shell/title.h"
