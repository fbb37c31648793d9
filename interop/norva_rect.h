// The engines' rectangle, as the interop geometry uses it.
#pragma once

#include "engines/norva_rect.h"
