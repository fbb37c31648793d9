// Placeholder until the reader lands.
#include "engines/reflowcore/pdf_source.h"

namespace reflowcore {
EngineStatus PdfSource::Open(const std::wstring&, const std::wstring&, std::unique_ptr<PdfSource>&)
{
    return EngineStatusCode::UnavailableAction;
}
EngineStatus PdfSource::OpenDatabase(uint64_t, std::unique_ptr<PdfSource>&) { return EngineStatusCode::UnavailableAction; }
} // namespace reflowcore
