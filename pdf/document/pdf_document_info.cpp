#include "pdf/document/info.h"
#include "pdf/document/pdf_document.h"

#include "foundation/tracer.h"

namespace NorvaFramework::Pdf {

std::shared_ptr<Info> PdfDocument::GetInfo()
{
    TraceScope scope(L"PdfDocument::GetInfo()");
    // An Info made before a close and a new open belongs to the engine
    // document of then.
    if (!m_info || m_info->GetNativeDocument() != GetNativeDocument()) {
        m_info.reset();
        m_info = std::make_shared<Info>(GetNativeDocument());
        OnMemorySizeChanged();
    }
    return m_info;
}

} // namespace NorvaFramework::Pdf
