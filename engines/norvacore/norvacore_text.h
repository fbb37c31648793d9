// The engine calls and store records of paragraphs, runs, styles, style templates, fonts, lists, hyperlinks, bookmarks and the TOC.
#pragma once

#include "engines/norvacore/norvacore.h"
#include "engines/storecore/storecore.h"
