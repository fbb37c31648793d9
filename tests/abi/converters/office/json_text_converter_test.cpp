// The JSON and text converters through their exports on a real file: the
// one-call Convert writes the converter's own format whatever the target's
// extension, and the properties read back as the engine takes them.
#include "converters/office/exports/office_exports.h"
#include "tests/abi/converters/converter_api.h"
#include "tests/abi/document_api.h"
#include "tests/abi/private_temporary_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace fe;

namespace {

// Runs the JSON and text converters on two real PDFs, one of prose and one with images, and
// inspects the files they produce. The JSON tests read the output back as text and pull out its
// image references, which must lead to files beside the document. Converters are mostly held by
// FrontConverter and results by FrontResult, so the end of a scope decides when temporary files
// go; the property test handles raw handles and deletes them itself.
std::string Prose()
{
    return std::string(NF_TEST_DATA_DIR) + "/reflow/prose.pdf";
}

// A file that cannot be opened gives an empty string and no error, so callers check for emptiness
// where it matters.
std::string Contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Images()
{
    return std::string(NF_TEST_DATA_DIR) + "/reflow/images.pdf";
}

// The files the JSON document names in its "file" fields.
std::vector<std::string> ImageReferences(const std::string& json)
{
    std::vector<std::string> files;
    const std::string key = "\"file\":";
    // A plain text scan, not a JSON parser. Each search resumes behind the key just found, which
    // guarantees progress and finds the references in document order.
    for (std::size_t at = json.find(key); at != std::string::npos; at = json.find(key, at + key.size())) {
        const std::size_t open = json.find_first_not_of(" ", at + key.size());
        // Values that do not start with a quote, such as null, are passed over. For "file":
        // "a/b.png" at position 0 the key is 7 long, the opening quote is at 8 and the closing one
        // at 16, so 16 - 8 - 1 = 7 characters are taken: a/b.png.
        if (open != std::string::npos && json[open] == '"') {
            files.push_back(json.substr(open + 1, json.find('"', open + 1) - open - 1));
        }
    }
    return files;
}

class JsonAndTextConverters : public PrivateTemporaryFolderTest {
protected:
    // Passes the create, upcast and delete exports as functions, without calling them here; the
    // wrapper is given all it needs to manage the converter's handles.
    FrontConverter Json() const
    {
        return FrontConverter(Lib(), NF_FN(Lib(), new_NorvaFramework_Converters_PdfToJsonConverter),
                              NF_FN(Lib(), NorvaFramework_Converters_PdfToJsonConverter_SWIGSmartPtrUpcast),
                              NF_FN(Lib(), delete_NorvaFramework_Converters_PdfToJsonConverter));
    }
};

TEST_F(JsonAndTextConverters, OneCallConvertWritesTheConvertersOwnFormat)
{
    const std::string json = m_scratch / "prose.txt";
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Converters_PdfToJsonConverter_Convert__SWIG_1)(U16(Prose()).c_str(),
                                                                                         U16(json).c_str()),
              0);
    const std::string jsonText = Contents(json);
    ASSERT_FALSE(jsonText.empty());
    // The two positions agree when the first character that is not white space is the opening
    // brace, so leading blanks are allowed but other text before the object is not.
    EXPECT_EQ(jsonText.find_first_not_of(" \r\n\t"), jsonText.find('{'));

    const std::string text = m_scratch / "prose.docx";
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Converters_PdfToTextConverter_Convert__SWIG_2)(U16(Prose()).c_str(),
                                                                                         U16(text).c_str(), 1),
              0);
    const std::string plain = Contents(text);
    EXPECT_FALSE(plain.empty());
    // A real .docx is a ZIP archive and starts with PK. Its absence shows that the text converter
    // ignored the target's extension.
    EXPECT_NE(plain.substr(0, 2), "PK");
    EXPECT_TRUE(Reports().empty());
    EXPECT_TRUE(TemporaryFolderEmpty());
}

// The images of a JSON document are files of its companion folder, which
// the result names after the document: a temporary result deletes both, an
// output folder keeps both, and ConvertTo puts the folder beside its target
// where the document's references find it.
TEST_F(JsonAndTextConverters, TheCompanionFolderOfImagesIsPartOfTheResult)
{
    // One row of the table: outputFolder says who keeps the files after the result is gone, images
    // whether a companion folder is expected.
    struct Case {
        const char* name;
        std::string source;
        bool outputFolder;
        bool images;
    };
    const Case cases[] = {
        {"temporary, with images", Images(), false, true},
        {"output folder, with images", Images(), true, true},
        {"temporary, no images", Prose(), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path out(m_scratch / "out");
        std::vector<std::string> paths;
        {
            // Converter and result live in this inner block, so both are released before the
            // existence checks after it. The paths are copied out to survive them.
            FrontConverter json = Json();
            json.Add(c.source);
            if (c.outputFolder) {
                json.ConvertInto(out.string());
            } else {
                json.Convert();
            }
            FrontResult result(Lib(), json.Base(), 0);
            EXPECT_EQ(result.Status(), 0);
            paths = result.Paths();
            // The document comes first, its folder second. This has to stop the test on a
            // mismatch, since paths[1] is read below.
            ASSERT_EQ(paths.size(), c.images ? 2u : 1u);
            const std::filesystem::path document(paths[0]);
            EXPECT_EQ(document.extension(), ".json");
            const std::vector<std::string> references = ImageReferences(Contents(paths[0]));
            EXPECT_EQ(references.empty(), !c.images);
            if (c.images) {
                // Both sides are normalised as text so that redundant separators or dots do not
                // matter. A document a.json must have the folder a_files next to it.
                EXPECT_EQ(std::filesystem::path(paths[1]).lexically_normal(),
                          (document.parent_path() / (document.stem().string() + "_files")).lexically_normal());
                for (const std::string& reference : references) {
                    EXPECT_TRUE(std::filesystem::is_regular_file(document.parent_path() / reference)) << reference;
                }
            }
        }
        // One comparison covers both outcomes: files in an output folder must still exist,
        // temporary ones must be gone.
        for (const std::string& path : paths) {
            EXPECT_EQ(std::filesystem::exists(path), c.outputFolder) << path;
        }
        EXPECT_TRUE(TemporaryFolderEmpty());
        // The message is evaluated just when the check fails, that is, when there is an element 0
        // to read.
        EXPECT_TRUE(Reports().empty()) << Reports()[0].message;
        // The cases share this path, so it is emptied for the next one. Removing a folder that was
        // not created is not an error.
        std::filesystem::remove_all(out);
    }

    FrontConverter json = Json();
    json.Add(Images());
    const std::filesystem::path target = std::filesystem::path(m_scratch / "placed") / "pictures.json";
    std::filesystem::create_directories(target.parent_path());
    EXPECT_EQ(json.ConvertTo(target.string(), false), 0);
    const std::vector<std::string> references = ImageReferences(Contents(target.string()));
    ASSERT_FALSE(references.empty());
    for (const std::string& reference : references) {
        // References are relative to the document, so they are resolved against the target's
        // folder and not the temporary one where a result would otherwise live.
        EXPECT_TRUE(std::filesystem::is_regular_file(target.parent_path() / reference)) << reference;
    }
    // The refusal arrives as the return value 7; the empty report list at the end shows that no
    // callback was raised for it.
    EXPECT_EQ(json.ConvertTo(target.string(), false), 7) << "an existing target is kept without overwrite";
    // Releases the converter now, so that the temporary folder can be checked before the test
    // ends.
    json.Drop();
    EXPECT_TRUE(TemporaryFolderEmpty());
    EXPECT_TRUE(Reports().empty()) << Reports()[0].message;
}

TEST_F(JsonAndTextConverters, PropertiesReadBackThroughTheExports)
{
    void* text = NF_FN(Lib(), new_NorvaFramework_Converters_PdfToTextConverter)();
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Converters_PdfToTextConverter_GetEncoding)(text), 65001);
    NF_FN(Lib(), NorvaFramework_Converters_PdfToTextConverter_SetEncoding)(text, 1252);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Converters_PdfToTextConverter_GetEncoding)(text), 1252);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Converters_PdfToTextConverter_DetectAndRemoveFootnotes_get)(text), 0u);
    // Any value other than zero means on: 7 goes in and 1 is read back.
    NF_FN(Lib(), NorvaFramework_Converters_PdfToTextConverter_DetectAndRemoveFootnotes_set)(text, 7);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Converters_PdfToTextConverter_DetectAndRemoveFootnotes_get)(text), 1u);
    EXPECT_EQ(Lib().TakeString(NF_FN(Lib(), NorvaFramework_Converters_PdfToTextConverter_GetOutputFileExtension)(text)),
              u"txt");
    // No upcast was made for this converter, so there is a single handle to delete.
    NF_FN(Lib(), delete_NorvaFramework_Converters_PdfToTextConverter)(text);

    void* json = NF_FN(Lib(), new_NorvaFramework_Converters_PdfToJsonConverter)();
    EXPECT_EQ(Lib().TakeString(NF_FN(Lib(), NorvaFramework_Converters_PdfToJsonConverter_GetOutputFileExtension)(json)),
              u"json");
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Converters_PdfToJsonConverter_FootnotesMode_get)(json), 1);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Converters_PdfToJsonConverter_GetWordInstalled)(json), 0u);
    NF_FN(Lib(), delete_NorvaFramework_Converters_PdfToJsonConverter)(json);
    EXPECT_TRUE(Reports().empty());
}

} // namespace
