// The converter director's slots, each on its own: the virtual it
// overrides, what its callback receives and what its answer becomes; the
// explicit operations run the class's own whatever is connected. Over the
// office-document base, the lowest converter with a public constructor.
#include "converters/directors/converter_director.h"
#include "converters/pdf_to_office_document_converter.h"
#include "foundation/event_args.h"
#include "runtime/box.h"
#include "runtime/utf16.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using NorvaFramework::ProgressEventArgs;
using NorvaFramework::WarningEventArgs;
using NorvaFramework::Converters::Converter;
using NorvaFramework::Converters::PdfToOfficeDocumentConverter;
using Director = NorvaFramework::Converters::Directors::ConverterDirector<PdfToOfficeDocumentConverter>;

// The callbacks are plain functions without a context argument, so they record into globals. SetUp
// resets the call list and the text, but not the flag or the handle.
std::vector<std::string> g_calls;
std::u16string g_text;
// Starts at a value that is neither 0 nor 1, so a later 1 proves that the callback wrote it.
uint32_t g_flag = 7;
// A non-null marker that is never dereferenced. The test expects null afterwards, which a variable
// starting as null could not prove.
void* g_handle = reinterpret_cast<void*>(1);

void OnConvert()
{
    g_calls.push_back("Convert");
}
void OnAddPath(const char16_t* path)
{
    g_calls.push_back("AddSourceFile(path)");
    g_text = path;
}
void OnAddDocument(void* document)
{
    g_calls.push_back("AddSourceFile(document)");
    g_handle = document;
}
int32_t OnConvertTo(const char16_t* path, uint32_t overwrite)
{
    g_calls.push_back("ConvertTo");
    g_text = path;
    g_flag = overwrite;
    return 7;
}
void OnClose()
{
    g_calls.push_back("Close");
}
char16_t* OnSourceExtension()
{
    g_calls.push_back("GetSourceFileExtension");
    return nf::NewWBuffer(L"txt");
}
char16_t* OnOutputExtension()
{
    g_calls.push_back("GetOutputFileExtension");
    // A null answer is allowed and becomes an empty extension on the director's side.
    return nullptr;
}
void* OnDoConversion(void* source)
{
    g_calls.push_back("DoConversion");
    // The callback receives a heap copy of the source and owns it, so it deletes the copy here.
    // The path has to be read before that.
    auto* copy = static_cast<Converter::SourceFile*>(source);
    g_text = nf::ToUtf16(copy->GetPath());
    delete copy;
    return nullptr;
}
// Cancels through the event's box, then releases it as the front end does.
void OnProgress(void* event)
{
    g_calls.push_back("OnProgress");
    nf::Held<ProgressEventArgs>(event)->Cancel();
    nf::FreeBox<ProgressEventArgs>(event);
}
void OnWarning(void* event)
{
    g_calls.push_back("OnWarning");
    // The description is copied into the global before the box is freed, since nothing may be read
    // through the box afterwards.
    g_text = nf::ToUtf16(nf::Held<WarningEventArgs>(event)->GetDescription());
    nf::FreeBox<WarningEventArgs>(event);
}
uint32_t OnCalcMemorySize()
{
    g_calls.push_back("CalcMemorySize");
    return 99;
}

class ConverterDirectorSlots : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_calls.clear();
        g_text.clear();
        // The slots are matched by position, and several share a type: Convert with Close, the two
        // extension getters, and the three that take a single void*. A swap among those compiles,
        // and the recorded names are what reveal it.
        director.slots.Connect(OnConvert, OnAddPath, OnAddDocument, OnConvertTo, OnClose, OnSourceExtension,
                               OnOutputExtension, OnDoConversion, OnProgress, OnWarning, OnCalcMemorySize);
    }

    Director director;
};

TEST_F(ConverterDirectorSlots, EachVirtualReachesItsOwnCallback)
{
    director.Convert();
    director.AddSourceFile(L"/in/a.pdf");
    EXPECT_EQ(g_text, u"/in/a.pdf");
    // The typed empty pointer selects the document overload, and it must arrive as a null handle
    // rather than as a box around nothing.
    director.AddSourceFile(std::shared_ptr<NorvaFramework::Plumbing::Document>());
    EXPECT_EQ(g_handle, nullptr);
    EXPECT_EQ(director.ConvertTo(L"/out/b.docx", true), 7);
    EXPECT_EQ(g_text, u"/out/b.docx");
    EXPECT_EQ(g_flag, 1u);
    director.Close();
    EXPECT_EQ(director.GetSourceFileExtension(), L"txt");
    EXPECT_EQ(director.GetOutputFileExtension(), L"");
    EXPECT_EQ(director.DoConversion(Converter::SourceFile(L"/in/c.pdf")), nullptr);
    EXPECT_EQ(g_text, u"/in/c.pdf");
    auto progress = std::make_shared<ProgressEventArgs>();
    director.OnProgress(progress);
    EXPECT_TRUE(progress->IsCanceled());
    // A count of one shows that the callback's box gave up its share of the event. Had the box
    // leaked, the count would be higher.
    EXPECT_EQ(progress.use_count(), 1);
    director.OnWarning(std::make_shared<WarningEventArgs>(L"converter.warning.cjk.font", 0));
    EXPECT_EQ(g_text, u"converter.warning.cjk.font");
    // The size is asked for through the public getter, which has to end in the overridden
    // calculation to return 99.
    EXPECT_EQ(director.GetMemorySize(), 99u);
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"Convert", "AddSourceFile(path)", "AddSourceFile(document)", "ConvertTo",
                                        "Close", "GetSourceFileExtension", "GetOutputFileExtension", "DoConversion",
                                        "OnProgress", "OnWarning", "CalcMemorySize"}));
}

TEST_F(ConverterDirectorSlots, TheEnginesProgressReachesTheCallbackAndItsCancelStopsTheRun)
{
    EXPECT_EQ(Converter::OnEngineProgress(1, 10, 0, L"page 1", &director), 0);
    EXPECT_TRUE(director.IsCanceled());
    EXPECT_EQ(g_calls, std::vector<std::string>{"OnProgress"});
}

TEST_F(ConverterDirectorSlots, ExplicitOperationsRunTheClassesOwn)
{
    // A converter without a director serves as the reference, so the test does not repeat the
    // class's own values.
    PdfToOfficeDocumentConverter plain;
    EXPECT_EQ(director.GetSourceFileExtensionExplicit(), plain.GetSourceFileExtension());
    EXPECT_EQ(director.GetOutputFileExtensionExplicit(), plain.GetOutputFileExtension());
    EXPECT_EQ(director.CalcMemorySizeExplicit(), plain.CalcMemorySize());
    // Two separate conversions cannot return the same object, so the comparison is just whether
    // each gave null.
    EXPECT_EQ(director.DoConversionExplicit(Converter::SourceFile(L"/in/c.pdf")) == nullptr,
              plain.DoConversion(Converter::SourceFile(L"/in/c.pdf")) == nullptr);
    director.CloseExplicit();
    // The callbacks stayed connected throughout, so an empty list means that no explicit operation
    // went through a slot.
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(ConverterDirectorSlots, WithoutCallbacksTheDirectorIsTheClass)
{
    director.slots.Connect(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                           nullptr);
    PdfToOfficeDocumentConverter plain;
    EXPECT_EQ(director.GetOutputFileExtension(), plain.GetOutputFileExtension());
    EXPECT_EQ(director.GetMemorySize(), plain.GetMemorySize());
    // The answer is 1, to continue, because nothing cancelled the event. With the callback
    // connected the same call answers 0.
    EXPECT_EQ(Converter::OnEngineProgress(1, 10, 0, L"page 1", &director), 1);
    EXPECT_TRUE(g_calls.empty());
}

} // namespace
