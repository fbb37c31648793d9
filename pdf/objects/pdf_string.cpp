/*
 * Moves string bytes between an engine handle and the library. Text passes through the PDF text
 * codecs on its way in and out. The accessors all end in GetRawValue or the byte-string
 * SetRawValue, which make the engine calls.
 */
#include "pdf/objects/pdf_string.h"

#include "engines/pdfvault/pdfvault.h"
#include "pdf/objects/pdf_text_codecs.h"

namespace NorvaFramework::Pdf::Plumbing {

NF_PDF_DEFINE_CONSTRUCTORS(PdfString, PdfItem, String)

std::string PdfString::GetRawValue() const
{
    uint32_t length = 0;
    const char* bytes = nullptr;
    CheckedCall([&] { return PdfStringGetValue(m_handle, &length, &bytes); }, "PdfStringGetValue(%1%, %2%, %3%) == %4%",
                m_handle, &length, &bytes);
    // A null pointer gives an empty string whatever the length says; passing the length keeps zero
    // bytes inside the value.
    return std::string(bytes != nullptr ? bytes : "", bytes != nullptr ? length : 0);
}

void PdfString::SetRawValue(const std::string& bytes)
{
    RequireOpen();
    if (GetRawValue() == bytes) {
        return;
    }
    const auto length = static_cast<uint32_t>(bytes.size());
    CheckedCall([&] { return PdfStringSetValue(m_handle, length, bytes.data()); },
                "PdfStringSetValue(%1%, %2%, %3%) == %4%", m_handle, length, bytes);
}

void PdfString::SetRawValue(const BytesArray& bytes)
{
    SetRawValue(BytesArrayToString(bytes));
}

std::wstring PdfString::GetValue() const
{
    return DecodePdfTextString(GetRawValue());
}

void PdfString::SetValue(const std::wstring& text)
{
    // Stored FE FF 00 41 reads as "A", yet setting "A" still writes, because it encodes to the
    // single byte 41.
    SetRawValue(EncodePdfTextString(text));
}

std::wstring PdfString::ToString()
{
    return PdfStringSyntax(GetRawValue());
}

} // namespace NorvaFramework::Pdf::Plumbing
