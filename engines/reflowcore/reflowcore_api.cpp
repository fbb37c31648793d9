// Placeholder until the converters land: handles only.
#include "engines/reflowcore/reflowcore.h"

EngineStatus PdfConverterCreate(PDFCONVERTERHANDLE* converter)
{
    if (converter != nullptr)
        *converter = nullptr;
    return EngineStatusCode::UnavailableAction;
}
