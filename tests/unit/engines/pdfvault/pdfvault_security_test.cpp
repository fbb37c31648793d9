// The engine's password protection called directly: protection is changed
// or removed only with owner rights, a removal applies to one write of one
// document, and the wiped buffers that hold passwords.
#include "engines/npal/npal_secure_text.h"
#include "engines/pdfvault/pdfvault.h"

#include "tests/unit/engines/pdfvault/page_fixture.h"
#include "tests/unit/scratch_folder.h"

#include <gtest/gtest.h>

#include <string>

using pagetest::Corpus;
using pagetest::OpenPdf;
using pagetest::U16;

namespace {

const char* const kUserAndOwner = "qpdf/encrypted/enc-R3,V2,U=view,O=master.pdf";
const char* const kOwnerOnly = "qpdf/encrypted/enc-R3,V2,O=master.pdf";

// The algorithm a written file is encrypted with (as the engine reads it
// back), 0 for none.
uint32_t AlgorithmOf(const std::string& path)
{
    OpenPdf pdf(path, "master");
    uint32_t algorithm = 99;
    uint32_t permissions = 0;
    uint32_t mode = 0;
    EXPECT_EQ(PdfDocumentGetPermissions(pdf.document, &algorithm, &permissions, &mode), 0u) << path;
    return algorithm;
}

EngineStatus SaveTo(const OpenPdf& pdf, const std::string& path)
{
    PdfDocumentSetPath(pdf.document, U16(path).c_str());
    return PdfDocumentSave(pdf.document);
}

TEST(PdfVaultSecurity, UserRightsChangeNoProtection)
{
    unit::ScratchFolder scratch;
    const std::string out = (scratch.path / "out.pdf").string();
    struct Case {
        const char* file;
        const char* password;
    };
    // The empty password of a file without a user password is the user's too.
    for (const Case& c : {Case{kUserAndOwner, "view"}, Case{kOwnerOnly, ""}}) {
        SCOPED_TRACE(c.file);
        std::filesystem::remove(out);
        OpenPdf pdf(Corpus(c.file), c.password);
        ASSERT_EQ(pdf.status, 0u);
        PdfDocumentSetPath(pdf.document, U16(out).c_str());
        EXPECT_EQ(PdfDocumentClearSecuritySettings(pdf.document), 31u);
        EXPECT_EQ(PdfDocumentSaveEx(pdf.document, 6, 0xF3C, u"o", u"u", 0), 31u);
        EXPECT_FALSE(std::filesystem::exists(out));
        // A plain save keeps the protection as it was.
        EXPECT_EQ(PdfDocumentSave(pdf.document), 0u);
        EXPECT_EQ(AlgorithmOf(out), 3u);
    }
    OpenPdf unloaded(Corpus(kUserAndOwner), "wrong");
    EXPECT_EQ(PdfDocumentClearSecuritySettings(unloaded.document), 4u);
    EXPECT_EQ(PdfDocumentSaveEx(unloaded.document, 6, 0xF3C, u"o", u"u", 0), 4u);
}

TEST(PdfVaultSecurity, RemovalAppliesToOneWriteOfOneDocument)
{
    unit::ScratchFolder scratch;
    const auto file = [&](const char* name) { return (scratch.path / name).string(); };
    {
        OpenPdf pdf(Corpus(kUserAndOwner), "master");
        ASSERT_EQ(PdfDocumentClearSecuritySettings(pdf.document), 0u);
        EXPECT_EQ(SaveTo(pdf, file("plain.pdf")), 0u);
        EXPECT_EQ(SaveTo(pdf, file("again.pdf")), 0u);
        // A write that fails uses the removal up as well.
        ASSERT_EQ(PdfDocumentClearSecuritySettings(pdf.document), 0u);
        EXPECT_NE(SaveTo(pdf, file("missing/folder.pdf")), 0u);
        EXPECT_EQ(SaveTo(pdf, file("after-failure.pdf")), 0u);
        // Protection asked for is one write's too.
        PdfDocumentSetPath(pdf.document, U16(file("protected.pdf")).c_str());
        EXPECT_EQ(PdfDocumentSaveEx(pdf.document, 2, 0xF3C, u"master", u"", 0), 0u);
        EXPECT_EQ(SaveTo(pdf, file("after-protected.pdf")), 0u);
        // A removal asked for and never written ends with its document.
        ASSERT_EQ(PdfDocumentClearSecuritySettings(pdf.document), 0u);
    }
    EXPECT_EQ(AlgorithmOf(file("plain.pdf")), 0u);
    EXPECT_EQ(AlgorithmOf(file("again.pdf")), 3u);
    EXPECT_EQ(AlgorithmOf(file("after-failure.pdf")), 3u);
    EXPECT_EQ(AlgorithmOf(file("protected.pdf")), 2u);
    EXPECT_EQ(AlgorithmOf(file("after-protected.pdf")), 3u);
    for (int i = 0; i < 4; ++i) {
        OpenPdf next(Corpus(kUserAndOwner), "master");
        EXPECT_EQ(SaveTo(next, file("next.pdf")), 0u);
        EXPECT_EQ(AlgorithmOf(file("next.pdf")), 3u);
    }
}

TEST(PdfVaultSecurity, RecoveryChecksTheCallersBuffer)
{
    OpenPdf pdf(Corpus(kUserAndOwner), "view");
    char16_t buffer[8] = {u'x', u'x', u'x', u'x', u'x', u'x', u'x', u'x'};
    uint64_t length = 3;
    EXPECT_EQ(PdfDocumentInquireUserPasswordByOwnerPassword(pdf.document, u"master", buffer, &length), 3u);
    EXPECT_EQ(length, 3u);
    length = 4;
    EXPECT_EQ(PdfDocumentInquireUserPasswordByOwnerPassword(pdf.document, u"master", buffer, &length), 0u);
    EXPECT_EQ(std::u16string(buffer), u"view");
    EXPECT_EQ(length, 4u);
    EXPECT_EQ(PdfDocumentInquireUserPasswordByOwnerPassword(pdf.document, u"master", nullptr, &length), 3u);
    EXPECT_EQ(PdfDocumentInquireUserPasswordByOwnerPassword(pdf.document, u"master", buffer, nullptr), 3u);
    EXPECT_EQ(PdfDocumentInquireUserPasswordByOwnerPassword(pdf.document, u"view", buffer, &length), 31u);
}

// A short text lives inside the string object, a long one on the heap:
// both buffers end zeroed, up to their capacity.
TEST(SecureText, WipesEveryBufferItHeld)
{
    for (const std::string& secret : {std::string("short"), std::string(200, 'p')}) {
        SCOPED_TRACE(secret.size());
        std::string text = secret;
        const char* buffer = text.data();
        const std::size_t capacity = text.capacity();
        norva::pal::WipeText(text);
        EXPECT_TRUE(text.empty());
        EXPECT_EQ(text.data(), buffer);
        EXPECT_EQ(std::string(buffer, capacity), std::string(capacity, '\0'));

        std::string source = secret;
        const char* sourceBuffer = source.data();
        const std::size_t sourceCapacity = source.capacity();
        norva::pal::SecureText<char> held(std::move(source));
        EXPECT_EQ(held.view(), secret);
        // Moved-from strings keep their buffer only when it is inside them.
        if (source.data() == sourceBuffer) {
            EXPECT_EQ(std::string(sourceBuffer, sourceCapacity), std::string(sourceCapacity, '\0'));
        }
        norva::pal::SecureText<char> moved(std::move(held));
        EXPECT_EQ(moved.view(), secret);
        EXPECT_TRUE(held.empty());
    }
}

} // namespace
