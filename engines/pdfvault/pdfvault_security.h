// Inside the PDF engine stand-in: what the writer and the loader take from
// the security functions (pdfvault_security.cpp).
#pragma once

#include "engines/engine_status.h"
#include "engines/npal/npal_secure_text.h"

#include <cstdint>
#include <string>
#include <vector>

class QPDFWriter;

namespace pdfvault {

class Document;

// A password as the file may hold it: UTF-8 (what revisions 5 and 6 take)
// and, when the text has characters beyond ASCII that Latin-1 can hold,
// Latin-1 (what the older revisions were written with). A text with a lone
// surrogate has no candidate. Each candidate is wiped when dropped.
std::vector<norva::pal::SecureText<char>> PasswordCandidates(const std::u16string& password);

// The password as the writer stores it for the algorithm: UTF-8 for
// revisions 5 and 6, Latin-1 for the older ones when it fits (UTF-8 when
// not: the loader tries both). False for a text with a lone surrogate.
bool EncodePassword(const char16_t* password, uint32_t algorithm, norva::pal::SecureText<char>& out);

// How one write treats the document's protection. By default the writer
// keeps the protection the file was loaded with; removing it or writing
// new protection is asked for by PdfDocumentClearSecuritySettings and
// PdfDocumentSaveEx, for the next write of that document only.
class WriteSecurity {
public:
    enum class Mode { Preserve, Remove, Protect };

    void Apply(QPDFWriter& writer) const;

    Mode mode = Mode::Preserve;
    uint32_t algorithm = 0;
    uint32_t permissions = 0;
    norva::pal::SecureText<char> user;
    norva::pal::SecureText<char> owner;
};

// The protection asked for the document's next write, taken (so it applies
// to one write only); Preserve when nothing was asked.
WriteSecurity TakeWriteSecurity(const Document& document);

} // namespace pdfvault
