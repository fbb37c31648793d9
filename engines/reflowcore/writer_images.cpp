// Placeholder until the writer lands.
#include "engines/reflowcore/writers.h"

namespace reflowcore {
EngineStatus WriteImages(const Document&, const std::wstring&, int32_t, const OptionStore&)
{
    return EngineStatusCode::UnavailableAction;
}
} // namespace reflowcore
