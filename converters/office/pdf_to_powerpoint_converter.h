// The PowerPoint converter: PDF to PPTX presentations, with the markup
// annotations carried as speaker notes when asked.
#pragma once

#include "converters/office/office_conversion_step.h"

#include <cstdint>
#include <memory>
#include <string>

namespace NorvaFramework::Converters {

class PdfToPowerPointConverter : public OfficeFileConverter {
public:
    PdfToPowerPointConverter();
    ~PdfToPowerPointConverter() override;

    // Refuses a markup annotation type other than 0, 1, 2 and an embedding
    // mode other than 0, 2, after writing the keys before them.
    void Convert() override;
    std::wstring GetOutputFileExtension() override;
    uint32_t CalcMemorySize() override;

    bool GetDetectLists() const { return m_detectLists; }
    void SetDetectLists(bool value) { m_detectLists = value; }
    bool GetSplitTiledSlides() const { return m_splitTiledSlides; }
    void SetSplitTiledSlides(bool value) { m_splitTiledSlides = value; }
    // Stored unchanged: Convert checks them.
    int32_t GetMarkupAnnotConversionType() const { return m_markupAnnotConversionType; }
    void SetMarkupAnnotConversionType(int32_t value) { m_markupAnnotConversionType = value; }
    int32_t GetEmbedFontsMode() const { return m_embedFontsMode; }
    void SetEmbedFontsMode(int32_t value) { m_embedFontsMode = value; }
    // A view of the markup annotation type: any type but 0 reads true;
    // true stores 1.
    bool GetTextAnnotationsAsSpeakerNotes() const { return m_markupAnnotConversionType != 0; }
    void SetTextAnnotationsAsSpeakerNotes(bool value) { m_markupAnnotConversionType = value ? 1 : 0; }

    static int32_t Convert(const std::wstring& source, const std::wstring& target);
    static int32_t Convert(const std::wstring& source, const std::wstring& target, bool overwrite);

    static std::shared_ptr<PdfToPowerPointConverter> DynamicCast(const std::shared_ptr<Converter>& converter)
    {
        return std::dynamic_pointer_cast<PdfToPowerPointConverter>(converter);
    }

private:
    bool m_detectLists = true;
    bool m_splitTiledSlides = true;
    int32_t m_markupAnnotConversionType = 1;
    int32_t m_embedFontsMode = 0;
};

} // namespace NorvaFramework::Converters

NF_TYPE_NAME(NorvaFramework::Converters::PdfToPowerPointConverter);
