// The page's scanned-page flags.
#include "pdf/objects/pdf_page.h"

#include "engines/pdfvault/pdfvault.h"

namespace NorvaFramework::Pdf::Plumbing {

// One engine call fills all three flags. The loaded mark is set last, so if CheckEngineStatus
// throws, the next query asks the engine again.
void PdfPage::LoadScannedPageInfo()
{
    RequireOpen();
    void* const document = NativeDocument::GetHandle(GetNativeDocument());
    CheckEngineStatus(PdfDocumentIsScannedPage(document, m_handle, &m_isScanned, &m_isVectorText, &m_hasInvisibleText),
                      "PdfDocumentIsScannedPage(%1%,%2%,%3%,%4%,%5%) == %6%", document, m_handle, &m_isScanned,
                      &m_isVectorText, &m_hasInvisibleText);
    m_scannedPageInfoLoaded = true;
}

// The flag comes by reference because the load below writes the member it names; passed by value,
// the first query would return what the member held before.
bool PdfPage::ScannedFlag(const int32_t& flag)
{
    if (!m_scannedPageInfoLoaded) {
        LoadScannedPageInfo();
    }
    return flag != 0;
}

bool PdfPage::IsScanned()
{
    return ScannedFlag(m_isScanned);
}
bool PdfPage::IsVectorText()
{
    return ScannedFlag(m_isVectorText);
}
bool PdfPage::HasInvisibleText()
{
    return ScannedFlag(m_hasInvisibleText);
}

} // namespace NorvaFramework::Pdf::Plumbing
