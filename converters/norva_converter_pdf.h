// The base of every converter that drives the conversion engine: it owns
// one engine handle from construction to Close, holds the settings all of
// them share (password, page range, image watermark, layout flags, the
// switch that turns off repairing) and runs the common conversion: the
// shared keys, the engine callbacks, DoConversion for each source.
#pragma once

#include "converters/converter.h"
#include "converters/settings_access.h"
#include "engines/reflowcore/reflowcore.h"

#include <memory>
#include <string>

namespace NorvaFramework {
// A declaration is enough for the shared_ptr member and accessors here; code that calls into the
// range includes foundation/page_range.h, as the .cpp does.
class PageRange;
}

namespace NorvaFramework::Converters {

// The inline setters only store their value; the engine sees it when Convert writes the keys. The
// constructor is protected, so only derived converters can be created.
class NorvaConverterPdf : public Converter {
public:
    ~NorvaConverterPdf() override;

    void Convert() override;
    // Throws std::invalid_argument for a null document. The using line below keeps the base's
    // other overloads visible, which this override would otherwise hide.
    void AddSourceFile(std::shared_ptr<NorvaFramework::Plumbing::Document> document) override;
    using Converter::AddSourceFile;
    // May be called repeatedly: once the handle is gone, later calls return at once. Unlike the
    // destructor, it raises a failed close.
    void Close() override;
    uint32_t CalcMemorySize() override;

    const std::wstring& GetPassword() const { return m_password; }
    void SetPassword(const std::wstring& password) { m_password = password; }
    std::shared_ptr<PageRange> GetPageRange() const { return m_pageRange; }
    void SetPageRange(std::shared_ptr<PageRange> range) { m_pageRange = std::move(range); }
    std::shared_ptr<Plumbing::ImageWatermark> GetImageWatermark() const { return m_imageWatermark; }
    void SetImageWatermark(std::shared_ptr<Plumbing::ImageWatermark> watermark);

    bool GetDetectSoftHyphens() const { return m_detectSoftHyphens; }
    void SetDetectSoftHyphens(bool value) { m_detectSoftHyphens = value; }
    bool GetKeepLineBreaks() const { return m_keepLineBreaks; }
    void SetKeepLineBreaks(bool value) { m_keepLineBreaks = value; }
    bool GetDetectLanguage() const { return m_detectLanguage; }
    void SetDetectLanguage(bool value) { m_detectLanguage = value; }
    bool GetNoRepairing() const { return m_noRepairing; }
    void SetNoRepairing(bool value) { m_noRepairing = value; }
    bool GetGraphicsAsImages() const { return m_graphicsAsImages; }
    void SetGraphicsAsImages(bool value) { m_graphicsAsImages = value; }
    bool GetKeepInvisibleText() const { return m_keepInvisibleText; }
    void SetKeepInvisibleText(bool value) { m_keepInvisibleText = value; }
    bool GetKeepBackgroundColorText() const { return m_keepBackgroundColorText; }
    void SetKeepBackgroundColorText(bool value) { m_keepBackgroundColorText = value; }

    // The converter keeps ownership, so the caller must not close the handle. Null after Close.
    PDFCONVERTERHANDLE GetEngineHandle() const { return m_engine; }

    // Gives null for a null pointer or a converter of another type; otherwise the result shares
    // ownership with the argument.
    static std::shared_ptr<NorvaConverterPdf> DynamicCast(const std::shared_ptr<Converter>& converter)
    {
        return std::dynamic_pointer_cast<NorvaConverterPdf>(converter);
    }

protected:
    explicit NorvaConverterPdf(bool tagging = false);

    // Protected so that derived converters can pass it to engine calls; nothing in this class
    // creates a new handle after Close.
    PDFCONVERTERHANDLE m_engine = nullptr;

private:
    void CloseEngine();

    std::wstring m_password;
    bool m_detectSoftHyphens = false;
    bool m_keepLineBreaks = false;
    // The one flag here that starts as true.
    bool m_detectLanguage = true;
    // NorvaConverterPdf::Convert writes no key for this flag, unlike the other six.
    bool m_noRepairing = false;
    bool m_graphicsAsImages = false;
    bool m_keepInvisibleText = false;
    bool m_keepBackgroundColorText = false;
    // Null means all pages.
    std::shared_ptr<PageRange> m_pageRange;
    std::shared_ptr<Plumbing::ImageWatermark> m_imageWatermark;
};

} // namespace NorvaFramework::Converters

NF_TYPE_NAME(NorvaFramework::Converters::NorvaConverterPdf);
