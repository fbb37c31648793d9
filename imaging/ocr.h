// An OCR engine instance that recognises component images into the result
// model of ocr_results.h, and the engine's static services: its languages,
// the normalisation of a language into its codes, and its directories.
#pragma once

#include "foundation/memory_size.h"
#include "imaging/image.h"
#include "imaging/ocr_results.h"
#include "runtime/collection_types.h"
#include "runtime/crossing.h"

#include <memory>
#include <string>

namespace NorvaFramework {
class OcrEngineInstance;
} // namespace NorvaFramework

namespace NorvaFramework::Imaging {

class Ocr : public MemorySized {
public:
    // An instance in language "au"; not_implemented without the engine.
    Ocr();
    // An instance in the language ("au" when it converts to an empty text).
    explicit Ocr(const std::wstring& language);
    ~Ocr() override;
    Ocr(const Ocr&) = delete;
    Ocr& operator=(const Ocr&) = delete;
    uint32_t CalcMemorySize() override { return 24; }

    void AddWord(const std::wstring& word);
    // Recognises a component image that needs OCR: "ArgumentNull" for an
    // empty image, "Image must be IsTextComponent" for one that needs none,
    // invalid_operation for one without its component bitmap.
    std::shared_ptr<OcrResults> Process(const ImageSmartPtr& image);

    bool GetTextRecoverySuspects() const { return m_textRecoverySuspects; }
    void SetTextRecoverySuspects(bool value) { m_textRecoverySuspects = value; }
    void* GetOcrEngine() const;

    // The engine's language codes, read once per process.
    static StringsArray& GetLanguages();
    static int32_t Count();
    // The engine's code for a language given in one of its accepted forms
    // (two- and three-letter codes and their variants, blanks and case
    // aside); any other text comes back without blanks, lower-cased.
    static std::wstring NormalizeOcrLanguage(const std::wstring& language);

    static void SetTesseractDataDirectoryLocation(const std::wstring& path);
    // The process-wide text, valid until the next call.
    static const std::wstring& GetTesseractDataDirectoryLocation();
    static void SetIRISBinaryDirectoryLocation(const std::wstring& path);
    static std::wstring GetIRISBinaryDirectoryLocation();

private:
    bool m_textRecoverySuspects = false;
    std::shared_ptr<OcrEngineInstance> m_engine;
};

} // namespace NorvaFramework::Imaging

NF_TYPE_NAME(NorvaFramework::Imaging::Ocr);
