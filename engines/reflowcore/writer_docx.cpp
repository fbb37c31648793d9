// Placeholder until the writer lands.
#include "engines/reflowcore/writers.h"

namespace reflowcore {
EngineStatus WriteDocx(const Document&, const std::wstring&, const OptionStore&) { return EngineStatusCode::UnavailableAction; }
} // namespace reflowcore
