// The engine calls and store records of the paginator and the layout records.
#pragma once

#include "engines/norvacore/norvacore.h"
#include "engines/storecore/storecore.h"
