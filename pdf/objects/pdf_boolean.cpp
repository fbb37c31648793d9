/*
 * Reads and writes a Boolean that the engine holds; no copy is kept here, so each read asks the
 * engine again.
 */
#include "pdf/objects/pdf_boolean.h"

#include "engines/pdfvault/pdfvault.h"

namespace NorvaFramework::Pdf::Plumbing {

NF_PDF_DEFINE_CONSTRUCTORS(PdfBoolean, PdfItem, Boolean)

bool PdfBoolean::GetValue() const
{
    uint8_t value = 0;
    CheckedCall([&] { return PdfBooleanGetValue(m_handle, &value); }, "PdfBooleanGetValue(%1%, %2%) == %3%", m_handle,
                &value);
    return value != 0;
}

void PdfBoolean::SetValue(bool value)
{
    // Comes before the comparison, so a closed document is refused even when the value would not
    // change.
    RequireOpen();
    if (GetValue() == value) {
        return;
    }
    CheckedCall([&] { return PdfBooleanSetValue(m_handle, value ? 1 : 0); }, "PdfBooleanSetValue(%1%, %2%) == %3%",
                m_handle, value);
}

std::wstring PdfBoolean::ToString()
{
    return GetValue() ? L"true" : L"false";
}

} // namespace NorvaFramework::Pdf::Plumbing
