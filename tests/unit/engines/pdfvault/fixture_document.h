// A fixture file (tests/abi/pdf_fixture.h) opened with the engine, closed
// when it goes.
#pragma once

#include "engines/pdfvault/pdfvault.h"

#include <gtest/gtest.h>

#include <string>

namespace unit {

// Owns one engine document. The checks are EXPECTs, so a failed open marks the test as failed but
// construction goes on.
class FixtureDocument {
public:
    explicit FixtureDocument(const std::string& path)
    {
        // The answer must be worked out from the same number that is passed as the challenge, here
        // 5.
        EXPECT_EQ(PdfDocumentCreate(&m_document, 5, PdfVaultHandshakeAnswer(5)), 0u);
        // Widens byte by byte, which is right for ASCII paths only.
        EXPECT_EQ(PdfDocumentSetPath(m_document, std::u16string(path.begin(), path.end()).c_str()), 0u);
        EXPECT_EQ(PdfDocumentLoad(m_document, u""), 0u);
    }
    ~FixtureDocument() { Close(); }
    // A copy would close the same handle a second time.
    FixtureDocument(const FixtureDocument&) = delete;
    FixtureDocument& operator=(const FixtureDocument&) = delete;

    PdfDocumentHandle Handle() const { return m_document; }
    void Close()
    {
        // The null check lets a test close early and the destructor call Close again.
        if (m_document != nullptr) {
            EXPECT_EQ(PdfDocumentClose(m_document), 0u);
            m_document = nullptr;
        }
    }

    // The content of the k-th fixture object.
    PdfItemHandle Content(int32_t k) const
    {
        PdfItemHandle root = nullptr;
        PdfItemHandle catalog = nullptr;
        PdfItemHandle fixtures = nullptr;
        PdfItemHandle reference = nullptr;
        PdfItemHandle object = nullptr;
        PdfItemHandle content = nullptr;
        EXPECT_EQ(PdfDocumentGetRoot(m_document, &root), 0u);
        EXPECT_EQ(PdfObjectGetItem(root, &catalog), 0u);
        EXPECT_EQ(PdfDictionaryGetValueByKey(catalog, "Fixtures", &fixtures), 0u);
        // The array's entries are references, so each is resolved to its object before the content
        // is taken; k is the array index as it stands.
        EXPECT_EQ(PdfArrayGetValue(fixtures, k, &reference), 0u);
        EXPECT_EQ(PdfReferenceGetObject(m_document, reference, &object), 0u);
        EXPECT_EQ(PdfObjectGetItem(object, &content), 0u);
        return content;
    }

private:
    PdfDocumentHandle m_document = nullptr;
};

} // namespace unit
