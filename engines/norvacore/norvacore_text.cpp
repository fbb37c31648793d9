// The kinds of paragraphs, runs, styles, style templates, fonts, lists, hyperlinks, bookmarks and the TOC: their type codes, members and records.
#include "engines/norvacore/norvacore_text.h"
#include "engines/norvacore/norvacore_store.h"

namespace norvacore {

void RegisterTextTypes(TypeRegistry&) {}

} // namespace norvacore
