// The protected save in process, with a handler of the base class, which
// the front end cannot make: it removes protection like no handler, and
// only with owner rights.
#include "pdf/document/pdf_document.h"
#include "pdf/document/pdf_security_handler.h"

#include "foundation/exceptions.h"
#include "tests/unit/scratch_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

using NorvaFramework::Pdf::PdfDocument;
using NorvaFramework::Pdf::PdfSecurityHandler;

const char* const kUserAndOwner = "qpdf/encrypted/enc-R3,V2,U=view,O=master.pdf";

std::wstring Corpus(const std::string& relative)
{
    return (std::filesystem::path(NF_CORPUS_DIR) / relative).wstring();
}

// The authentication mode of the file opened afresh without a password, or
// the failure text.
std::string OpenedWithoutPassword(const std::wstring& path)
{
    PdfDocument again(path);
    try {
        again.Open();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "mode " + std::to_string(again.GetAuthenticationMode());
}

TEST(PdfDocumentSecurity, BaseClassHandlerRemovesProtectionOnlyForTheOwner)
{
    unit::ScratchFolder scratch;
    const std::wstring out = (scratch.path / "out.pdf").wstring();
    const auto base = std::make_shared<PdfSecurityHandler>();
    EXPECT_EQ(base->GetObjectType(), 0u);
    EXPECT_EQ(base->GetMemorySize(), 32u);

    PdfDocument user(Corpus(kUserAndOwner));
    user.Open(L"view");
    try {
        user.SaveAsProtected(out, base, 0, false);
        ADD_FAILURE() << "a user's save removed the protection";
    } catch (const NorvaFramework::invalid_operation& e) {
        EXPECT_STREQ(e.what(), "UserButMustBeOwner");
    }
    EXPECT_FALSE(std::filesystem::exists(out));

    PdfDocument owner(Corpus(kUserAndOwner));
    owner.Open(L"master");
    owner.SetPath(out);
    EXPECT_EQ(owner.SaveProtectedNativeObject(base, 0, true), 0u);
    EXPECT_FALSE(owner.GetDirty());
    EXPECT_EQ(OpenedWithoutPassword(out), "mode 0");
}

} // namespace
