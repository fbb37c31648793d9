// The kinds of sections, headers and footers, shapes, text boxes, graphics, fills, tables and cells: their type codes, members and records.
#include "engines/norvacore/norvacore_frames.h"
#include "engines/norvacore/norvacore_store.h"

namespace norvacore {

void RegisterFrameTypes(TypeRegistry&) {}

} // namespace norvacore
