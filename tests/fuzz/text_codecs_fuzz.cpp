// The codecs between PDF string and name bytes and wide text: decoding
// takes any bytes, and what a decode gives encodes to bytes that decode to
// the same text; the syntax writers take any bytes and numbers.
#include "foundation/exceptions.h"
#include "pdf/objects/pdf_text_codecs.h"
#include "tests/fuzz/fuzz_target.h"

#include <cmath>
#include <cstring>
#include <cwchar>

using namespace NorvaFramework::Pdf::Plumbing;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes = nf_fuzz::Bytes(data, size);

    const std::wstring text = DecodePdfTextString(bytes);
    NF_FUZZ_CHECK(DecodePdfTextString(EncodePdfTextString(text)) == text);

    const std::wstring name = DecodePdfName(bytes);
    if (!name.empty()) {
        NF_FUZZ_CHECK(DecodePdfName(EncodePdfName(name, false)) == name);
    }
    PdfNameSyntax(bytes);
    PdfStringSyntax(bytes);

    if (size >= sizeof(double)) {
        double value = 0;
        std::memcpy(&value, data, sizeof value);
        if (std::isfinite(value)) {
            const std::wstring syntax = PdfRealSyntax(value);
            NF_FUZZ_CHECK(std::wcstod(syntax.c_str(), nullptr) == value);
        }
    }
    return 0;
}
