// A small PDF written by the test (tests/abi/pdf_fixture.h) opened in the
// PDF engine, its fixture objects reached as the engine's direct items.
#pragma once

#include "engines/pdfvault/pdfvault.h"
#include "tests/abi/pdf_fixture.h"
#include "tests/unit/scratch_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace unit {

// The engine document of a file; the caller closes it (or hands it to a
// NativeDocument, which does).
inline PdfDocumentHandle LoadFile(const std::string& path)
{
    PdfDocumentHandle document = nullptr;
    EXPECT_EQ(PdfDocumentCreate(&document, 5, PdfVaultHandshakeAnswer(5)), 0u);
    EXPECT_EQ(PdfDocumentSetPath(document, std::u16string(path.begin(), path.end()).c_str()), 0u);
    EXPECT_EQ(PdfDocumentLoad(document, u""), 0u);
    return document;
}

// The engine document of the fixture, written into the folder.
inline PdfDocumentHandle LoadFixture(const ScratchFolder& folder, const std::vector<std::string>& objects)
{
    const std::string path = (folder.path / "fixture.pdf").string();
    fe::WriteFixture(path, objects);
    return LoadFile(path);
}

// The content of the k-th fixture object.
inline PdfItemHandle FixtureObject(PdfDocumentHandle document, int k)
{
    PdfItemHandle reference = nullptr;
    PdfItemHandle object = nullptr;
    PdfItemHandle item = nullptr;
    EXPECT_EQ(PdfItemCreate(2, &reference), 0u);
    EXPECT_EQ(PdfReferenceSetObjectID(reference, fe::FixtureNumber(k)), 0u);
    EXPECT_EQ(PdfReferenceGetObject(document, reference, &object), 0u);
    EXPECT_EQ(PdfObjectGetItem(object, &item), 0u);
    return item;
}

inline bool IsDirty(PdfDocumentHandle document)
{
    int32_t dirty = 0;
    PdfDocumentGetDirty(document, &dirty);
    return dirty != 0;
}

} // namespace unit
