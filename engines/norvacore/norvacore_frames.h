// The engine calls and store records of sections, headers and footers, shapes, text boxes, graphics, fills, tables and cells.
#pragma once

#include "engines/norvacore/norvacore.h"
#include "engines/storecore/storecore.h"
