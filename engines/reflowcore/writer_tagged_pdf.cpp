// Placeholder until this writer lands.
#include "engines/reflowcore/writers.h"

namespace reflowcore {

EngineStatus WriteTaggedPdf(const Document&, const DocumentSource&, const std::wstring&, const OptionStore&)
{
    return EngineStatusCode::UnavailableAction;
}

} // namespace reflowcore
