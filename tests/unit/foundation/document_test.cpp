// The abstract document's protocol and the registry of open native
// documents, with derived documents of the test's own whose engine work
// returns the statuses a case needs.
#include "engines/pdfvault/pdfvault.h"
#include "foundation/document.h"
#include "foundation/engine_failure.h"
#include "foundation/exceptions.h"

#include "tests/unit/scratch_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

namespace fs = std::filesystem;
using namespace NorvaFramework;
using Plumbing::Document;
using Plumbing::NativeDocument;

namespace {

// The answer has to be computed from the same number that is passed to the create call, here 99.
// The handle is meant to be given to a NativeDocument, which then closes it.
void* NewEngineDocument()
{
    void* handle = nullptr;
    EXPECT_EQ(PdfDocumentCreate(&handle, 99, PdfVaultHandshakeAnswer(99)), 0u);
    return handle;
}

using Scratch = unit::ScratchFolder;

// Attaches an engine document when opened and reports the statuses it is given.
class ScriptedDocument : public Document {
public:
    using Document::Document;
    // The engine document is attached before the status is returned, so even a scripted failure
    // leaves one attached.
    uint32_t OpenNativeObject(const std::wstring&) override
    {
        AttachNativeDocument(std::make_shared<NativeDocument>(NewEngineDocument()));
        return openStatus;
    }
    uint32_t SaveNativeObject() override { return Record(false); }
    uint32_t SaveOptimizedNativeObject() override { return Record(true); }

    EngineStatus openStatus = 0;
    EngineStatus saveStatus = 0;
    int plainSaves = 0;
    int optimizedSaves = 0;
    // The optimization flag as the writer saw it, which can differ from its value before the save.
    bool flagDuringSave = false;

private:
    // Serves both writers: counts the call under its kind, notes the flag and returns the scripted
    // status.
    uint32_t Record(bool optimized)
    {
        ++(optimized ? optimizedSaves : plainSaves);
        flagDuringSave = GetRequiresOptimization();
        return saveStatus;
    }
};

// Returns the message of the E that f raises, or a fixed text if nothing was raised. An exception
// of another type is not caught here and fails the test, so the type is checked along with the
// message.
template <class E>
std::string Raised(const std::function<void()>& f)
{
    try {
        f();
    } catch (const E& e) {
        return e.what();
    }
    return "(nothing raised)";
}

TEST(NativeDocument, RegistryHoldsEachHandleOnce)
{
    EXPECT_EQ(Raised<invalid_operation>([] { NativeDocument(nullptr); }), "UnknownFrameworkError");
    void* handle = NewEngineDocument();
    auto native = std::make_shared<NativeDocument>(handle);
    EXPECT_TRUE(NativeDocument::IsValidNativeDocument(native));
    EXPECT_EQ(NativeDocument::GetHandle(native), handle);
    // The handle is already registered by native, so the constructor throws.
    EXPECT_EQ(Raised<invalid_operation>([&] { NativeDocument second(handle); }), "UnknownFrameworkError");
    EXPECT_TRUE(NativeDocument::IsValidNativeDocument(native)); // the refused second one closed nothing

    // Closes the engine document while the shared pointer lives on; from then on the object is no
    // longer valid and its handle reads as null.
    NativeDocument::closeNativeDocument(native);
    EXPECT_FALSE(NativeDocument::IsValidNativeDocument(native));
    EXPECT_EQ(NativeDocument::GetHandle(native), nullptr);
    // A second close finds nothing registered and raises no error.
    NativeDocument::closeNativeDocument(native);
    NativeDocument::closeNativeDocumentInternal(handle); // absent: only traced
    EXPECT_FALSE(NativeDocument::IsValidNativeDocument(nullptr));
    EXPECT_EQ(NativeDocument::GetHandle(nullptr), nullptr);
    EXPECT_EQ(native->GetMemorySize(), 56u);
}

TEST(NativeDocument, TemporaryFileBelongsToTheNativeDocument)
{
    Scratch scratch;
    const std::wstring first = scratch.File("first.pdf");
    const std::wstring second = scratch.File("second.pdf");
    auto native = std::make_shared<NativeDocument>(NewEngineDocument());
    NativeDocument::setTemporaryPath(native, first);
    // Replacing a path deletes the old file. Setting the same path again must not count as a
    // replacement, or the file just set would be lost.
    NativeDocument::setTemporaryPath(native, first);
    EXPECT_TRUE(fs::exists(first));
    NativeDocument::setTemporaryPath(native, second);
    EXPECT_FALSE(fs::exists(first));
    EXPECT_TRUE(fs::exists(second));
    NativeDocument::setTemporaryPath(nullptr, second); // only traced
    // Drops the last reference, which also deletes the temporary file still set.
    native.reset();
    EXPECT_FALSE(fs::exists(second));
}

TEST(Document, BaseLeavesTheEngineWorkToDerivedDocuments)
{
    Scratch scratch;
    Document doc(scratch.File("in.pdf"));
    EXPECT_EQ(doc.GetExtension(), L".rnd");
    EXPECT_EQ(doc.GetMemorySize(), 120u);
    EXPECT_EQ(Raised<invalid_operation>([&] { doc.GetCatalog(); }), "Document::GetCatalog() must be overriden");
    EXPECT_EQ(Raised<not_implemented>([&] { doc.Create(); }), "NotImplemented");
    // The file exists, so Open gets past its own checks and reaches the method that the base class
    // does not provide.
    EXPECT_EQ(Raised<invalid_operation>([&] { doc.Open(); }), "Document::OpenNativeObject() must be overriden");
    EXPECT_EQ(Raised<invalid_operation>([&] { doc.SaveNativeObject(); }),
              "Document::SaveNativeObject() must be overriden");
    EXPECT_EQ(Raised<invalid_operation>([&] { doc.SaveOptimizedNativeObject(); }),
              "Document::SaveOptimizedNativeObject() must be overriden");
    // No engine document was attached, so Save is refused before any writer is called; Close has
    // nothing to do and still reports 0.
    EXPECT_EQ(Raised<invalid_operation>([&] { doc.Save(); }), "DontUseNativeDocumentAfterClose");
    EXPECT_EQ(doc.Close(), 0u);

    // The path is checked before the engine work: without these checks, both documents would fail
    // with the message about OpenNativeObject instead.
    Document unset;
    EXPECT_EQ(Raised<invalid_operation>([&] { unset.Open(); }), "PathMustBeSet");
    // Built from the folder path, since scratch.File would create the file.
    Document missing((scratch.path / "missing.pdf").wstring());
    EXPECT_EQ(Raised<file_not_found>([&] { missing.Open(); }),
              "File not found (" + (scratch.path / "missing.pdf").string() + ")");
}

TEST(Document, OpenStatusesBecomeTheirErrors)
{
    Scratch scratch;
    const std::wstring path = scratch.File("in.pdf");
    struct Case {
        EngineStatus status;
        std::string kind;
        std::string message;
    };
    // Statuses 5, 6 and 10 become invalid_operation with a message of their own, and 31 becomes a
    // framework_error for the password. Statuses without an entry, such as 7 and 33, end as
    // UnknownFrameworkError.
    const Case cases[] = {
        {5, "invalid", "BadDataOpeningFile"},      {6, "invalid", "FileSystemError"},
        {10, "invalid", "FileHasCopyProtection"},  {31, "framework", "WrongPassword"},
        {7, "framework", "UnknownFrameworkError"}, {33, "framework", "UnknownFrameworkError"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        ScriptedDocument doc(path);
        doc.openStatus = c.status;
        try {
            doc.Open(L"password");
            ADD_FAILURE() << "nothing raised";
        } catch (const framework_error& e) {
            // The handler that runs shows which type was raised; comparing kind here checks it
            // against the table.
            EXPECT_EQ(c.kind, "framework");
            EXPECT_EQ(e.what(), c.message);
        } catch (const invalid_operation& e) {
            EXPECT_EQ(c.kind, "invalid");
            EXPECT_EQ(e.what(), c.message);
        }
        // The failed status stays readable and the document does not count as loaded, yet the same
        // object refuses another Open.
        EXPECT_EQ(doc.GetLastError(), c.status);
        EXPECT_FALSE(doc.IsLoaded());
        EXPECT_EQ(Raised<invalid_operation>([&] { doc.Open(); }), "DocumentAlreadyOpen");
    }
}

TEST(Document, SaveCoreChoosesTheWriterAndKeepsTheStateOfAFailure)
{
    Scratch scratch;
    ScriptedDocument doc(scratch.File("in.pdf"));
    doc.Open();
    doc.SetDirty(true);
    doc.SetRequiresOptimization(true);
    doc.saveStatus = 6;
    // With the flag set, plain Save picks the optimized writer. The flag is cleared before the
    // writer runs and stays cleared after the failure, while the document stays dirty, so its
    // changes can still be saved.
    EXPECT_EQ(Raised<framework_error>([&] { doc.Save(); }), "IOError");
    EXPECT_EQ(doc.optimizedSaves, 1);
    EXPECT_FALSE(doc.flagDuringSave);
    EXPECT_FALSE(doc.GetRequiresOptimization());
    EXPECT_TRUE(doc.GetDirty());
    EXPECT_EQ(doc.GetLastError(), 6u);

    struct Case {
        EngineStatus status;
        std::string message;
    };
    // The same numbers mean other things when saving: 31 is a wrong password on opening, but here
    // it says that the owner is needed.
    const Case refusals[] = {{31, "UserButMustBeOwner"}, {32, "NoUserAndNoOwner"}, {33, "UserButNoOwner"}};
    for (const Case& c : refusals) {
        doc.saveStatus = c.status;
        EXPECT_EQ(Raised<invalid_operation>([&] { doc.Save(0, false); }), c.message);
        EXPECT_TRUE(doc.GetDirty());
    }
    // A status without a message of its own gives a framework_error reading "unknown".
    doc.saveStatus = 34;
    EXPECT_EQ(Raised<framework_error>([&] { doc.Save(0, false); }), "unknown");

    doc.saveStatus = 0;
    doc.Save(0, false);
    EXPECT_FALSE(doc.GetDirty());
    // Three refusals, the status 34 and the successful save make five; failed attempts count too.
    EXPECT_EQ(doc.plainSaves, 5);
    // The successful save cleared the dirty flag, and a plain Save with nothing changed is
    // refused.
    EXPECT_EQ(Raised<invalid_operation>([&] { doc.Save(); }), "DocumentNotModified");

    // The mode of the one-argument forms is the field as it was before the path changed.
    const std::wstring other = scratch.File("other.pdf");
    // The document is unmodified and other.pdf already exists, yet the save under a new path runs
    // the writer and takes over that path.
    doc.SetOverwriteMode(1);
    doc.SaveOptimizedAs(other);
    EXPECT_EQ(doc.optimizedSaves, 2);
    EXPECT_EQ(doc.GetPath(), other);
}

TEST(Document, TemporaryFileOfADocumentWithoutEngineDocument)
{
    Scratch scratch;
    const std::wstring first = scratch.File("first.tmp");
    const std::wstring second = scratch.File("second.tmp");
    {
        // With no engine document to own it, the temporary file belongs to the Document: replacing
        // the path deletes the old file, and the destructor deletes the last one.
        Document doc;
        doc.SetTemporaryPath(first);
        doc.SetTemporaryPath(second);
        EXPECT_FALSE(fs::exists(first)); // nobody else owned it
        EXPECT_TRUE(fs::exists(second));
    }
    EXPECT_FALSE(fs::exists(second));

    // Set before opening, replaced after: the first file is still the document's to delete.
    const std::wstring before = scratch.File("before.tmp");
    const std::wstring after = scratch.File("after.tmp");
    ScriptedDocument opened(scratch.File("in.pdf"));
    opened.SetTemporaryPath(before);
    opened.Open();
    opened.SetTemporaryPath(after);
    EXPECT_FALSE(fs::exists(before));
    // Close deletes the current temporary file at once, while the Document object is still alive.
    opened.Close();
    EXPECT_FALSE(fs::exists(after));
}

} // namespace
