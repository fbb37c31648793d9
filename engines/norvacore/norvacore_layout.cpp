// The kinds of the paginator and the layout records: their type codes, members and records.
#include "engines/norvacore/norvacore_layout.h"
#include "engines/norvacore/norvacore_store.h"

namespace norvacore {

void RegisterLayoutTypes(TypeRegistry&) {}

} // namespace norvacore
