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

using namespace fe;

namespace {

std::string Prose()
{
    return std::string(NF_TEST_DATA_DIR) + "/reflow/prose.pdf";
}

std::string Contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class JsonAndTextConverters : public PrivateTemporaryFolderTest {};

TEST_F(JsonAndTextConverters, OneCallConvertWritesTheConvertersOwnFormat)
{
    const std::string json = m_scratch / "prose.txt";
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Converters_PdfToJsonConverter_Convert__SWIG_1)(U16(Prose()).c_str(),
                                                                                         U16(json).c_str()),
              0);
    const std::string jsonText = Contents(json);
    ASSERT_FALSE(jsonText.empty());
    EXPECT_EQ(jsonText.find_first_not_of(" \r\n\t"), jsonText.find('{'));

    const std::string text = m_scratch / "prose.docx";
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Converters_PdfToTextConverter_Convert__SWIG_2)(U16(Prose()).c_str(),
                                                                                         U16(text).c_str(), 1),
              0);
    const std::string plain = Contents(text);
    EXPECT_FALSE(plain.empty());
    EXPECT_NE(plain.substr(0, 2), "PK");
    EXPECT_TRUE(Reports().empty());
    EXPECT_TRUE(TemporaryFolderEmpty());
}

TEST_F(JsonAndTextConverters, PropertiesReadBackThroughTheExports)
{
    void* text = NF_FN(Lib(), new_NorvaFramework_Converters_PdfToTextConverter)();
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Converters_PdfToTextConverter_GetEncoding)(text), 65001);
    NF_FN(Lib(), NorvaFramework_Converters_PdfToTextConverter_SetEncoding)(text, 1252);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Converters_PdfToTextConverter_GetEncoding)(text), 1252);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Converters_PdfToTextConverter_DetectAndRemoveFootnotes_get)(text), 0u);
    NF_FN(Lib(), NorvaFramework_Converters_PdfToTextConverter_DetectAndRemoveFootnotes_set)(text, 7);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Converters_PdfToTextConverter_DetectAndRemoveFootnotes_get)(text), 1u);
    EXPECT_EQ(Lib().TakeString(NF_FN(Lib(), NorvaFramework_Converters_PdfToTextConverter_GetOutputFileExtension)(text)),
              u"txt");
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
