// Placeholder until this writer lands.
#include "engines/reflowcore/workbook_model.h"
#include "engines/reflowcore/writers.h"

namespace reflowcore {

EngineStatus WriteXlsx(const Document&, const std::wstring&, const OptionStore&)
{
    // Returns before looking at the path, so no file is created or replaced.
    return EngineStatusCode::UnavailableAction;
}

EngineStatus WriteTables(const Document&, const std::wstring&, const OptionStore&)
{
    return EngineStatusCode::UnavailableAction;
}

Workbook BuildTableWorkbook(const Document&, const OptionStore&)
{
    // A default Workbook has an empty sheet list, so callers can't count on a first sheet.
    return {};
}

Workbook BuildDocumentWorkbook(const Document&, const OptionStore&)
{
    return {};
}

} // namespace reflowcore
