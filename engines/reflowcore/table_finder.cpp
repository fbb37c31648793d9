// Placeholder until the table finder lands.
#include "engines/reflowcore/table_finder.h"

namespace reflowcore {
std::vector<TableGrid> FindTables(const PageContent&, const std::vector<TextLine>&, const OptionStore&) { return {}; }
void JoinContinuedTables(Document&) {}
} // namespace reflowcore
