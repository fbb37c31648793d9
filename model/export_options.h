// The option sets a document model is exported with: each fixes the
// converter's target format and writes its own settings as keys.
#pragma once

#include "model/pdf_options.h"

#include <cstdint>
#include <memory>

namespace NorvaFramework::Model::Export {

// The calling thread's apartment, a state of ours in place of the
// platform's component model: a thread that never entered one counts as
// none, which the Word 97 check takes as single-threaded for its duration.
enum class ThreadApartment { None, SingleThreaded, MainSingleThreaded, MultiThreaded };
void EnterThreadApartment(ThreadApartment apartment);
ThreadApartment CurrentThreadApartment();

class ExportOptions : public Plumbing::Options {
public:
    ExportOptions() : ExportOptions(2) {}

    void Execute(PDFCONVERTERHANDLE converter) override;
    uint32_t CalcMemorySize() override { return sizeof(*this); }

    // 0: the export refuses an existing target; any other value replaces it.
    uint32_t GetOverwriteMode() const { return m_overwriteMode; }
    void SetOverwriteMode(uint32_t mode) { m_overwriteMode = mode; }

    static std::shared_ptr<ExportOptions> DynamicCast(const Plumbing::OptionsSmartPtr& options)
    {
        return std::dynamic_pointer_cast<ExportOptions>(options);
    }

protected:
    explicit ExportOptions(uint32_t objectType) : Options(objectType) {}

private:
    uint32_t m_overwriteMode = 0;
};

// What every export set shares: its type code, its own size, and the cast
// from the option base.
template <class Self, uint32_t ObjectType>
class ExportSet : public ExportOptions {
public:
    ExportSet() : ExportOptions(ObjectType) {}
    uint32_t CalcMemorySize() override { return sizeof(Self); }
    static std::shared_ptr<Self> DynamicCast(const Plumbing::OptionsSmartPtr& options)
    {
        return std::dynamic_pointer_cast<Self>(options);
    }
};

// The sets that only choose the target format.
class ExcelOptions : public ExportSet<ExcelOptions, 6> {
public:
    void Execute(PDFCONVERTERHANDLE converter) override;
};

class PowerPointOptions : public ExportSet<PowerPointOptions, 7> {
public:
    void Execute(PDFCONVERTERHANDLE converter) override;
};

class TxtOptions : public ExportSet<TxtOptions, 3> {
public:
    void Execute(PDFCONVERTERHANDLE converter) override;

    int32_t GetLineLength() const { return m_lineLength; }
    void SetLineLength(int32_t value) { m_lineLength = value; }
    int32_t GetEncoding() const { return m_encoding; }
    void SetEncoding(int32_t value) { m_encoding = value; }
    int32_t GetLineTerminator() const { return m_lineTerminator; }
    void SetLineTerminator(int32_t value) { m_lineTerminator = value; }

private:
    int32_t m_lineLength = 100;
    int32_t m_encoding = 65001;
    int32_t m_lineTerminator = 0;
};

class HtmlOptions : public ExportSet<HtmlOptions, 4> {
public:
    void Execute(PDFCONVERTERHANDLE converter) override;

    int32_t GetWidthLimit() const { return m_widthLimit; }
    void SetWidthLimit(int32_t value) { m_widthLimit = value; }
    bool GetDetectLists() const { return m_detectLists; }
    void SetDetectLists(bool value) { m_detectLists = value; }
    int32_t GetImages() const { return m_images; }
    void SetImages(int32_t value) { m_images = value; }
    int32_t GetImageType() const { return m_imageType; }
    // BMP (1) and TIFF (4) are refused with invalid_operation
    // "InvalidImageType" and the old value kept.
    void SetImageType(int32_t value);
    int32_t GetHtmlNavigationType() const { return m_htmlNavigationType; }
    void SetHtmlNavigationType(int32_t value) { m_htmlNavigationType = value; }

private:
    int32_t m_widthLimit = 0;
    bool m_detectLists = true;
    int32_t m_images = 0;
    int32_t m_imageType = 0;
    int32_t m_htmlNavigationType = 0;
};

class WordOptions : public ExportSet<WordOptions, 5> {
public:
    void Execute(PDFCONVERTERHANDLE converter) override;

    int32_t GetWordDocumentType() const { return m_wordDocumentType; }
    // The value is stored first; the Word 97 form (3) then needs a thread
    // whose apartment is single-threaded: invalid_operation
    // "BadThreadingModel" otherwise, the value staying stored.
    void SetWordDocumentType(int32_t value);
    int32_t GetTargetWordFormat() const { return m_targetWordFormat; }
    void SetTargetWordFormat(int32_t value) { m_targetWordFormat = value; }
    int32_t GetDocxGraphicObjectWritingMode() const { return m_docxGraphicObjectWritingMode; }
    void SetDocxGraphicObjectWritingMode(int32_t value) { m_docxGraphicObjectWritingMode = value; }

private:
    int32_t m_wordDocumentType = 4;
    int32_t m_targetWordFormat = 0;
    int32_t m_docxGraphicObjectWritingMode = 0;
};

using ExportOptionsSmartPtr = std::shared_ptr<ExportOptions>;

} // namespace NorvaFramework::Model::Export

NF_TYPE_NAME(NorvaFramework::Model::Export::ExportOptions);
NF_TYPE_NAME(NorvaFramework::Model::Export::ExcelOptions);
NF_TYPE_NAME(NorvaFramework::Model::Export::PowerPointOptions);
NF_TYPE_NAME(NorvaFramework::Model::Export::TxtOptions);
NF_TYPE_NAME(NorvaFramework::Model::Export::HtmlOptions);
NF_TYPE_NAME(NorvaFramework::Model::Export::WordOptions);
