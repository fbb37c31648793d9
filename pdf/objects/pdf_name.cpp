/*
 * Reads a name's bytes from the engine on each call and converts them between their escaped form
 * and wide text. Reading decodes, SetValue encodes, and ToString formats the bytes still encoded.
 */
#include "pdf/objects/pdf_name.h"

#include "engines/pdfvault/pdfvault.h"
#include "pdf/objects/pdf_text_codecs.h"

#include <algorithm>

namespace NorvaFramework::Pdf::Plumbing {

NF_PDF_DEFINE_CONSTRUCTORS(PdfName, PdfItem, Name)

std::string_view PdfName::EngineBytes() const
{
    const char* bytes = nullptr;
    uint32_t length = 0;
    CheckedCall([&] { return PdfNameGetValue(m_handle, &bytes, &length); }, "PdfNameGetValue(%1%, %2%, %3%) == %4%",
                m_handle, &bytes, &length);
    return bytes != nullptr ? std::string_view(bytes, length) : std::string_view();
}

std::string PdfName::GetEncodedValue() const
{
    // Copied, because the view lapses with a later engine call.
    return std::string(EngineBytes());
}

std::wstring PdfName::GetValue() const
{
    // Most names are plain ASCII, which reads as itself.
    const std::string_view encoded = EngineBytes();
    // A '#' may start an escape, so "A#20B" goes to the decoder; so does a zero byte, or a
    // negative one where char is signed.
    const bool plain = std::all_of(encoded.begin(), encoded.end(), [](char c) { return c > 0 && c != '#'; });
    return plain ? std::wstring(encoded.begin(), encoded.end()) : DecodePdfName(std::string(encoded));
}

void PdfName::SetValue(const std::wstring& value)
{
    // Comes before the comparison, so that even an unchanged value passes this check.
    RequireOpen();
    if (GetValue() == value) {
        return;
    }
    const std::string encoded = EncodePdfName(value, false);
    CheckedCall([&] { return PdfNameSetValue(m_handle, encoded.c_str()); }, "PdfNameSetValue(%1%, %2%) == %3%",
                m_handle, encoded);
}

std::wstring PdfName::ToString()
{
    return PdfNameSyntax(GetEncodedValue());
}

} // namespace NorvaFramework::Pdf::Plumbing
