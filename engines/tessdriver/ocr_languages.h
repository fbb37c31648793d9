// The one table of OCR languages: the two-letter codes the framework and
// the OCR engine speak ("de"), the names a user may give for them ("ger",
// "deu"), and the tesseract data each is read with ("deu"). Every user of
// tesseract maps through it, so that a language one of them accepts is one
// the others can read.
#pragma once

#include <string>
#include <vector>

namespace tessdriver {

// The automatic language: the engine chooses.
inline constexpr const char* kAutomatic = "au";

struct OcrLanguage {
    std::string code;
    // Empty for a language tesseract has no data for.
    std::string tesseract;
    std::vector<std::wstring> forms;
};

const std::vector<OcrLanguage>& OcrLanguages();

// The code of a name as a user wrote it (case and spaces aside); a name no
// row knows comes back lower-cased, without its spaces.
std::wstring NormalizedOcrLanguage(const std::wstring& name);

// The tesseract data of a code, or empty when the code is unknown or
// tesseract has none.
std::string TesseractName(const std::string& code);
// The code of a tesseract data name, or empty.
std::string CodeOfTesseractName(const std::string& name);

// Where the language data is read from: TESSDATA_PREFIX when set, else
// Debian's folder.
std::string TessdataDirectory();
// The codes whose data the directory holds, in code order.
std::vector<std::string> InstalledOcrLanguages(const std::string& directory);

} // namespace tessdriver
