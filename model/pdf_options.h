// The option sets written into a conversion-engine converter before it
// works on a document model: the base every set derives from (a set that
// only resets the converter), and the settings under which a PDF file
// becomes a model, which also carry the engine's progress and warning calls
// to the front end's handlers.
#pragma once

#include "converters/converter_setting.h"
#include "engines/reflowcore/reflowcore.h"
#include "foundation/event_args.h"
#include "foundation/memory_size.h"
#include "runtime/crossing.h"

#include <cstdint>
#include <memory>
#include <string>

namespace NorvaFramework {
class PageRange;
namespace Converters::Plumbing {
class SelectedAreas;
}
} // namespace NorvaFramework

namespace NorvaFramework::Model::Plumbing {

class Options : public MemorySized {
public:
    Options() : Options(0) {}
    ~Options() override = default;

    // Resets every option of the converter; each set writes its own keys
    // after that.
    virtual void Execute(PDFCONVERTERHANDLE converter);
    uint32_t CalcMemorySize() override;

    uint32_t GetObjectType() const { return m_objectType; }

protected:
    explicit Options(uint32_t objectType) : m_objectType(objectType) {}

private:
    uint32_t m_objectType;
};

using OptionsSmartPtr = std::shared_ptr<Options>;

} // namespace NorvaFramework::Model::Plumbing

namespace NorvaFramework::Model {

// The read-write properties of PdfOptions that are plain values, as
// (type, name, default): one field, getter and setter each.
#define NF_PDF_OPTIONS_VALUES(X)                                                                                       \
    X(int32_t, ConvertMode, 0)                                                                                         \
    X(int32_t, ReconstructionMode, 0)                                                                                  \
    X(int32_t, DecimalSeparator, 0)                                                                                    \
    X(int32_t, ExcelTablesOnSheet, 0)                                                                                  \
    X(int32_t, ThousandsSeparator, 0)                                                                                  \
    X(int32_t, TextRecovery, 2)                                                                                        \
    X(int32_t, TextRecoveryNSE, 2)                                                                                     \
    X(int32_t, TextRecoveryEngine, 0)                                                                                  \
    X(int32_t, TextRecoveryEngineNse, 0)                                                                               \
    X(int32_t, HeaderAndFooterMode, 0)                                                                                 \
    X(int32_t, FootnotesMode, 1)                                                                                       \
    X(int32_t, MarkupAnnotConversionType, 1)                                                                           \
    X(bool, AverageCharacterScaling, true)                                                                             \
    X(bool, MergeParagraphIndents, true)                                                                               \
    X(bool, AutoRotate, true)                                                                                          \
    X(bool, GraphicsAsImages, false)                                                                                   \
    X(bool, DetectSoftHyphens, false)                                                                                  \
    X(bool, DetectLanguage, true)                                                                                      \
    X(bool, KeepBackgroundColorText, false)                                                                            \
    X(bool, KeepInvisibleText, false)                                                                                  \
    X(bool, TablesFromContent, false)                                                                                  \
    X(bool, PreserveColumnsInNonTableContent, true)                                                                    \
    X(bool, AutoDetectSeparators, true)                                                                                \
    X(bool, DetectTiledPages, true)                                                                                    \
    X(bool, DetectLists, true)                                                                                         \
    X(bool, KeepLineBreaks, false)                                                                                     \
    X(bool, DetectTables, true)                                                                                        \
    X(bool, DetectTaggedTables, true)                                                                                  \
    X(bool, DetectToc, true)                                                                                           \
    X(bool, ExposeTargetDocumentPagination, false)                                                                     \
    X(bool, ExposeSourceDocumentPagination, false)                                                                     \
    X(bool, TransformPrivateUnicode, false)

class PdfOptions : public Plumbing::Options {
public:
    PdfOptions();
    ~PdfOptions() override;

    void Execute(PDFCONVERTERHANDLE converter) override;
    uint32_t CalcMemorySize() override;
    virtual void OnProgress(ProgressEventArgsSmartPtr args);
    virtual void OnWarning(WarningEventArgsSmartPtr args);

#define NF_PDF_OPTIONS_ACCESSORS(Type, Name, Default) NF_SETTING_ACCESSORS(Type, Name)
    NF_PDF_OPTIONS_VALUES(NF_PDF_OPTIONS_ACCESSORS)
#undef NF_PDF_OPTIONS_ACCESSORS

    // The password is only ever written into the converter: no text or
    // trace line shows it.
    const std::wstring& GetPassword() const
    {
        return m_password;
    }
    void SetPassword(const std::wstring& password)
    {
        m_password = password;
    }
    const std::wstring& GetTextRecoveryLanguage() const
    {
        return m_textRecoveryLanguage;
    }
    // A new language is kept in the OCR engine's form of its code.
    void SetTextRecoveryLanguage(const std::wstring& language);
    std::shared_ptr<PageRange> GetPageRange() const
    {
        return m_pageRange;
    }
    void SetPageRange(std::shared_ptr<PageRange> range)
    {
        m_pageRange = std::move(range);
    }
    std::shared_ptr<Converters::Plumbing::SelectedAreas> GetSelectedAreas() const
    {
        return m_selectedAreas;
    }
    void SetSelectedAreas(std::shared_ptr<Converters::Plumbing::SelectedAreas> areas)
    {
        m_selectedAreas = std::move(areas);
    }
    void SetCustomData(void* data)
    {
        m_customData = reinterpret_cast<uint64_t>(data);
    }

    // Raised when a progress handler cancels; the core model clears it
    // before it builds a model and reads it after a failed build.
    bool IsCanceled() const
    {
        return m_canceled;
    }
    void ClearCanceled()
    {
        m_canceled = false;
    }

    // The converter's callbacks, with the options object as their context.
    static int32_t ProgressCallback(uint32_t progress, uint32_t maximum, uint32_t statusCode, const wchar_t* statusText,
                                    void* context);
    static int32_t WarningCallback(const wchar_t* warningKey, void* context);

    static std::shared_ptr<PdfOptions> DynamicCast(const Plumbing::OptionsSmartPtr& options)
    {
        return std::dynamic_pointer_cast<PdfOptions>(options);
    }

private:
    void WriteConvertMode(PDFCONVERTERHANDLE converter) const;
    void WriteSelectedAreas(PDFCONVERTERHANDLE converter) const;

    std::wstring m_password;
    std::wstring m_textRecoveryLanguage;
    std::shared_ptr<Converters::Plumbing::SelectedAreas> m_selectedAreas;
    std::shared_ptr<PageRange> m_pageRange;
    bool m_canceled = false;
    uint64_t m_customData = 0;
#define NF_PDF_OPTIONS_FIELD(Type, Name, Default) Type m_##Name = Default;
    NF_PDF_OPTIONS_VALUES(NF_PDF_OPTIONS_FIELD)
#undef NF_PDF_OPTIONS_FIELD
};

using PdfOptionsSmartPtr = std::shared_ptr<PdfOptions>;

#undef NF_PDF_OPTIONS_VALUES

} // namespace NorvaFramework::Model

NF_TYPE_NAME(NorvaFramework::Model::Plumbing::Options);
NF_TYPE_NAME(NorvaFramework::Model::PdfOptions);
