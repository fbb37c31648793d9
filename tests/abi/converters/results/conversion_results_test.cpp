// The conversion results through their exports: what each class answers,
// the read-only setters, the temporary files and folders a result deletes
// when its last handle goes, and the casts.
#include "tests/abi/converters/converter_api.h"
#include "tests/abi/document_api.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace fe;

namespace {

// Drives conversion results through their handles: a test makes a result, feeds it paths, then
// compares what the getters answer and which files are still on disk. The helpers wrap the
// repeated exports and turn narrow strings into UTF-16. Files live in a scratch folder, so
// checking them after the last handle goes shows what the result deleted. Casts hand out further
// handles to the same object, and a test releases each of them through the delete export of the
// handle's own class.
class ConversionResults : public ExportTest {
protected:
    void* NewResult(const char* source, int32_t status) const
    {
        return NF_FN(Lib(), new_NorvaFramework_Converters_Plumbing_ConversionResult)(U16(source).c_str(), status);
    }
    // The file holds its own name as contents. The stream is a temporary that closes at the end of
    // its statement, so the file is complete on disk before the path is returned.
    std::string File(const std::string& name) const
    {
        const std::string path = m_folder / name;
        std::ofstream(path) << name;
        return path;
    }
    // Gives up one handle only. The result and its temporary files stay while an upcast handle or
    // a collection entry still shares the object.
    void Delete(void* result) const
    {
        NF_FN(Lib(), delete_NorvaFramework_Converters_Plumbing_ConversionResult)(result);
    }
    void AddResult(void* result, const std::string& path, bool temporary) const
    {
        NF_FN(Lib(), NorvaFramework_Converters_Plumbing_ConversionResult_AddResult)
        (result, U16(path).c_str(), temporary ? 1 : 0);
    }
    // True means that a temporary entry for exactly this path was found and taken off, so the
    // result no longer deletes that file on its account.
    bool RemoveTemporary(void* result, const std::string& path) const
    {
        return NF_FN(Lib(), NorvaFramework_Converters_Plumbing_ConversionResult_RemoveTemporary)(
                   result, U16(path).c_str()) != 0;
    }

    ScratchFolder m_folder;
};

TEST_F(ConversionResults, PlainResultAnswersItsDefaults)
{
    void* plain = NF_FN(Lib(), new_NorvaFramework_Converters_Plumbing_IConversionResult)();
    // The base class accepts a path and a status but keeps neither: the getters below still answer
    // status 3 and no paths.
    NF_FN(Lib(), NorvaFramework_Converters_Plumbing_IConversionResult_AddResult)(plain, u"/x", 1);
    NF_FN(Lib(), NorvaFramework_Converters_Plumbing_IConversionResult_SetStatus)(plain, 0);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Converters_Plumbing_IConversionResult_GetStatus)(plain), 3);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Converters_Plumbing_IConversionResult_GetObjectType)(plain), 0);
    EXPECT_TRUE(
        Strings(Lib(), NF_FN(Lib(), NorvaFramework_Converters_Plumbing_IConversionResult_GetPaths)(plain)).empty());
    EXPECT_EQ(U16(NF_FN(Lib(), NorvaFramework_Converters_Plumbing_IConversionResult_GetSource)(plain)), u"");
    // "/x" was added above with the temporary flag set, yet there is no entry to take off.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Converters_Plumbing_IConversionResult_RemoveTemporary)(plain, u"/x"), 0u);
    // A downcast of an object that is not of the asked class gives null and no report.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Converters_Plumbing_ConversionResult_DynamicCast)(plain), nullptr);
    EXPECT_TRUE(Reports().empty());
    NF_FN(Lib(), delete_NorvaFramework_Converters_Plumbing_IConversionResult)(plain);
}

TEST_F(ConversionResults, ResultIsReadOnlyOnceMade)
{
    void* result = NewResult("/in/a.pdf", 20);
    // The refused value 0 differs from the 20 given at construction, so the check of the status
    // further down can tell whether it was stored.
    NF_FN(Lib(), NorvaFramework_Converters_Plumbing_ConversionResult_SetStatus)(result, 0);
    EXPECT_EQ(Single().slot, "invalid");
    ClearReports();
    NF_FN(Lib(), NorvaFramework_Converters_Plumbing_ConversionResult_SetSource)(result, u"/other");
    EXPECT_EQ(Single().message, "ReadonlyObject");
    ClearReports();
    // The null argument is refused before the read-only rule is reached, so the message names the
    // parameter type and not "ReadonlyObject".
    NF_FN(Lib(), NorvaFramework_Converters_Plumbing_ConversionResult_SetPaths)(result, nullptr);
    EXPECT_EQ(Single().message, "NorvaFramework::StringsArray const & type is null");
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Converters_Plumbing_ConversionResult_GetStatus)(result), 20);
    EXPECT_EQ(U16(NF_FN(Lib(), NorvaFramework_Converters_Plumbing_ConversionResult_GetSource)(result)), u"/in/a.pdf");
    // The upcast handle refers to the same object, so the base export answers the derived type 1,
    // where a plain base object answers 0.
    void* base = NF_FN(Lib(), NorvaFramework_Converters_Plumbing_ConversionResult_SWIGSmartPtrUpcast)(result);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Converters_Plumbing_IConversionResult_GetObjectType)(base), 1);
    NF_FN(Lib(), delete_NorvaFramework_Converters_Plumbing_IConversionResult)(base);
    Delete(result);
}

// Which files a result deletes with its last handle.
TEST_F(ConversionResults, TemporaryOutputsGoWithTheResult)
{
    // One file for each fate: never temporary, temporary, temporary without write permission,
    // temporary but taken off again, and registered twice but taken off once.
    const std::string kept = File("kept.docx");
    const std::string temporary = File("temporary.docx");
    const std::string readOnly = File("read-only.docx");
    const std::string handedOver = File("handed-over.docx");
    const std::string twice = File("twice.docx");
    // On POSIX systems deleting a file needs write permission on its folder, not on the file, so
    // this one has to go as well.
    std::filesystem::permissions(readOnly, std::filesystem::perms::owner_read);
    const std::string folder = m_folder / "pages";
    std::filesystem::create_directories(folder);

    void* result = NewResult("/in/a.pdf", 0);
    AddResult(result, kept, false);
    AddResult(result, temporary, true);
    AddResult(result, readOnly, true);
    AddResult(result, handedOver, true);
    // Two registrations make two entries. The single RemoveTemporary below takes off one, and the
    // other still deletes the file at the end.
    NF_FN(Lib(), NorvaFramework_Converters_Plumbing_ConversionResult_AddTemporaryFile)(result, U16(twice).c_str());
    NF_FN(Lib(), NorvaFramework_Converters_Plumbing_ConversionResult_AddTemporaryFile)(result, U16(twice).c_str());
    NF_FN(Lib(), NorvaFramework_Converters_Plumbing_ConversionResult_AddResultFolder)(result, U16(folder).c_str(), 1);
    // An empty path is stored like any other entry: below, the first removal finds it and the
    // second finds nothing.
    NF_FN(Lib(), NorvaFramework_Converters_Plumbing_ConversionResult_AddTemporaryFile)(result, u"");

    EXPECT_TRUE(RemoveTemporary(result, handedOver));
    EXPECT_TRUE(RemoveTemporary(result, twice));
    EXPECT_FALSE(RemoveTemporary(result, kept));
    EXPECT_TRUE(RemoveTemporary(result, ""));
    EXPECT_FALSE(RemoveTemporary(result, ""));
    // Paths are compared with case: the name now ends in ".docX", matches no entry, and leaves the
    // real file registered for deletion.
    std::string upper = temporary;
    upper.back() = 'X';
    EXPECT_FALSE(RemoveTemporary(result, upper));
    // The list holds results and the result folder in the order they were added. Files from
    // AddTemporaryFile do not appear, and taking handedOver off the temporary entries does not
    // take it off this list.
    const std::vector<std::string> paths =
        Strings(Lib(), NF_FN(Lib(), NorvaFramework_Converters_Plumbing_ConversionResult_GetPaths)(result));
    EXPECT_EQ(paths, (std::vector<std::string>{kept, temporary, readOnly, handedOver, folder}));

    // The collection's copy of the handle keeps it alive.
    void* list = NF_FN(Lib(), new_NorvaFramework_Converters_Plumbing_IConversionResultsCollection__SWIG_0)();
    void* base = NF_FN(Lib(), NorvaFramework_Converters_Plumbing_ConversionResult_SWIGSmartPtrUpcast)(result);
    NF_FN(Lib(), NorvaFramework_Converters_Plumbing_IConversionResultsCollection_Add)(list, base);
    NF_FN(Lib(), delete_NorvaFramework_Converters_Plumbing_IConversionResult)(base);
    Delete(result);
    // Both handles of the test are gone by now, so the file can only be there because the
    // collection still holds the result.
    EXPECT_TRUE(std::filesystem::exists(temporary));
    // This releases the last handle, and the deletions checked below happen here.
    NF_FN(Lib(), delete_NorvaFramework_Converters_Plumbing_IConversionResultsCollection)(list);

    EXPECT_TRUE(std::filesystem::exists(kept));
    EXPECT_TRUE(std::filesystem::exists(handedOver));
    EXPECT_FALSE(std::filesystem::exists(temporary));
    EXPECT_FALSE(std::filesystem::exists(readOnly));
    EXPECT_FALSE(std::filesystem::exists(twice));
    EXPECT_FALSE(std::filesystem::exists(folder));
    EXPECT_TRUE(Reports().empty());
}

TEST_F(ConversionResults, PdfAResultCastsToItsBases)
{
    // The last two arguments differ, 5 and 4, so that a swap of PdfAStatus and PdfType would show.
    void* pdfa = NF_FN(Lib(), new_NorvaFramework_Converters_Plumbing_PdfAConversionResult)(u"/in/a.pdf", 0, 5, 4);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Converters_Plumbing_PdfAConversionResult_PdfAStatus_get)(pdfa), 5);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Converters_Plumbing_PdfAConversionResult_PdfType_get)(pdfa), 4);
    void* middle = NF_FN(Lib(), NorvaFramework_Converters_Plumbing_PdfAConversionResult_SWIGSmartPtrUpcast)(pdfa);
    // Each upcast climbs one level, so reaching the base takes two. The object type stays 2
    // through the base handle.
    void* base = NF_FN(Lib(), NorvaFramework_Converters_Plumbing_ConversionResult_SWIGSmartPtrUpcast)(middle);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Converters_Plumbing_IConversionResult_GetObjectType)(base), 2);
    void* again = NF_FN(Lib(), NorvaFramework_Converters_Plumbing_ConversionResult_DynamicCast)(base);
    ASSERT_NE(again, nullptr);
    // A result that was given no OCR step results answers null without a report.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Converters_Plumbing_ConversionResult_GetOcrStepResults)(again), nullptr);
    void* back = NF_FN(Lib(), NorvaFramework_Converters_Plumbing_PdfAConversionResult_DynamicCast)(base);
    EXPECT_NE(back, nullptr);
    EXPECT_TRUE(Reports().empty());
    // Five handles share the one object here: pdfa, middle, base, again and back. The two casts
    // down made new handles, so they need their own release.
    for (void* handle : {back, pdfa}) {
        NF_FN(Lib(), delete_NorvaFramework_Converters_Plumbing_PdfAConversionResult)(handle);
    }
    Delete(middle);
    Delete(again);
    NF_FN(Lib(), delete_NorvaFramework_Converters_Plumbing_IConversionResult)(base);
}

} // namespace
