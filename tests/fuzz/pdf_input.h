// The input opened as a document of the PDF engine, as the framework opens
// a file: `use` runs on it when it loads; it is closed either way.
#pragma once

#include "engines/pdfvault/pdfvault.h"
#include "tests/fuzz/fuzz_target.h"

#include <string>

namespace nf_fuzz {

// The input's file, for walks that read it again by its path.
template <class Use>
std::string WithInputDocument(const uint8_t* data, size_t size, const char* name, Use use)
{
    const std::string path = WriteInput(data, size, name).string();
    const std::u16string widePath(path.begin(), path.end());
    const uint32_t challenge = static_cast<uint32_t>(size) ^ 0x5a5a5a5au;
    PdfDocumentHandle document = nullptr;
    NF_FUZZ_CHECK(PdfDocumentCreate(&document, challenge, PdfVaultHandshakeAnswer(challenge)) == 0);
    NF_FUZZ_CHECK(PdfDocumentSetPath(document, widePath.c_str()) == 0);
    if (PdfDocumentLoad(document, u"") == 0) {
        use(document);
    }
    NF_FUZZ_CHECK(PdfDocumentClose(document) == 0);
    return path;
}

} // namespace nf_fuzz
