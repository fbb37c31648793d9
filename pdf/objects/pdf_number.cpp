#include "pdf/objects/pdf_number.h"

#include "engines/pdfvault/pdfvault.h"
#include "pdf/objects/pdf_text_codecs.h"


namespace NorvaFramework::Pdf::Plumbing {

NF_PDF_DEFINE_CONSTRUCTORS(PdfNumber, PdfItem, Number)
NF_PDF_DEFINE_OPTIONAL_CONSTRUCTOR(PdfNumber, PdfItem, Number)

double PdfNumber::GetValue() const
{
    double value = 0.0;
    CheckedCall([&] { return PdfNumberGetValue(m_handle, &value); }, "PdfNumberGetValue(%1%, %2%) == %3%", m_handle,
                &value);
    return value;
}

void PdfNumber::SetValue(double value)
{
    RequireOpen();
    if (GetValue() == value) {
        return;
    }
    CheckedCall([&] { return PdfNumberSetValue(m_handle, value); }, "PdfNumberSetValue(%1%, %2%) == %3%", m_handle,
                value);
}

std::wstring PdfNumber::ToString()
{
    return PdfRealSyntax(GetValue());
}

} // namespace NorvaFramework::Pdf::Plumbing
