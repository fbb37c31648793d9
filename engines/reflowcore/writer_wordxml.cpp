// Placeholder until this writer lands.
#include "engines/reflowcore/writers.h"

namespace reflowcore {

EngineStatus WriteWordXml(const Document&, const std::wstring&, const OptionStore&)
{
    return EngineStatusCode::UnavailableAction;
}

} // namespace reflowcore
