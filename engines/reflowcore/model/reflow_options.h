// The options of one conversion: the keys the caller stored in its
// converter handle, read by each stage with the default it needs. Keys are
// the full dotted names ("converter.options.detect.lists").
#pragma once

#include "engines/reflowcore/model/reflow_geometry.h"

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace reflowcore {

// An area of a page the caller selected; only content inside the areas of
// a page is converted when a page has any.
struct SelectionRectangle {
    int32_t page = 0; // 1-based, as the caller gives it
    int32_t x = 0;    // points from the page's top left
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

class OptionStore {
public:
    using Value = std::variant<bool, int32_t, std::wstring>;

    void Set(const std::wstring& key, Value value) { m_values[key] = std::move(value); }
    void Clear() { m_values.clear(); }
    bool Has(const std::wstring& key) const { return m_values.count(key) != 0; }
    const Value* Find(const std::wstring& key) const
    {
        auto found = m_values.find(key);
        return found == m_values.end() ? nullptr : &found->second;
    }
    // A key stored with another type reads as the fallback (an integer
    // reads as a Boolean: non-zero is true).
    bool GetBool(const std::wstring& key, bool fallback) const
    {
        const Value* value = Find(key);
        if (value == nullptr)
            return fallback;
        if (const bool* b = std::get_if<bool>(value))
            return *b;
        if (const int32_t* i = std::get_if<int32_t>(value))
            return *i != 0;
        return fallback;
    }
    int32_t GetInt(const std::wstring& key, int32_t fallback) const
    {
        const Value* value = Find(key);
        if (value == nullptr)
            return fallback;
        if (const int32_t* i = std::get_if<int32_t>(value))
            return *i;
        if (const bool* b = std::get_if<bool>(value))
            return *b ? 1 : 0;
        return fallback;
    }
    std::wstring GetString(const std::wstring& key, const std::wstring& fallback) const
    {
        const Value* value = Find(key);
        if (value == nullptr)
            return fallback;
        if (const std::wstring* s = std::get_if<std::wstring>(value))
            return *s;
        return fallback;
    }
    const std::map<std::wstring, Value>& All() const { return m_values; }

    std::vector<SelectionRectangle> selection;

private:
    std::map<std::wstring, Value> m_values;
};

// The keys the engine reads.
namespace keys {
inline constexpr const wchar_t* kTargetFormat = L"converter.options.target.format";
inline constexpr const wchar_t* kConvertMode = L"converter.options.convert.mode";
inline constexpr const wchar_t* kReconstructionMode = L"converter.options.reconstruction.mode";
inline constexpr const wchar_t* kPageRange = L"converter.options.page.range";
inline constexpr const wchar_t* kPassword = L"converter.options.pwd";
inline constexpr const wchar_t* kDetectLists = L"converter.options.detect.lists";
inline constexpr const wchar_t* kDetectStyles = L"converter.options.detect.styles";
inline constexpr const wchar_t* kDetectTables = L"converter.options.detect.tables";
inline constexpr const wchar_t* kDetectToc = L"converter.options.detect.toc";
inline constexpr const wchar_t* kDetectLanguage = L"converter.options.detect.language";
inline constexpr const wchar_t* kDetectSoftHyphens = L"converter.options.detect.softhyphens";
inline constexpr const wchar_t* kHeadersAndFooters = L"converter.options.headers.and.footers";
inline constexpr const wchar_t* kFootnotes = L"converter.options.footnotes";
inline constexpr const wchar_t* kKeepLineBreaks = L"converter.options.keep.line.breaks";
inline constexpr const wchar_t* kKeepInvisibleText = L"converter.options.keep.invisible.text";
inline constexpr const wchar_t* kKeepBackgroundColorText = L"converter.options.keep.background.color.text";
inline constexpr const wchar_t* kGraphicsToImage = L"converter.options.convert.graphics.to.image";
inline constexpr const wchar_t* kMergeParagraphIndents = L"converter.options.merge.paragraph.indents";
inline constexpr const wchar_t* kRtl = L"converter.options.support.rtl.writing.direction";
inline constexpr const wchar_t* kMarkupAnnotations = L"converter.options.markup.annotation.conversion.type";
inline constexpr const wchar_t* kImageAnchoring = L"converter.options.image.anchoring";
inline constexpr const wchar_t* kTextEncoding = L"converter.options.extract.text.encoding";
inline constexpr const wchar_t* kTextLineEnds = L"converter.options.extract.text.line.ends";
inline constexpr const wchar_t* kTextLineLength = L"converter.options.extract.text.line.length";
inline constexpr const wchar_t* kTextRareUnicode = L"converter.options.extract.text.rare.unicode";
inline constexpr const wchar_t* kHtmlImageExport = L"converter.options.html.image.export";
inline constexpr const wchar_t* kHtmlImageFormat = L"converter.options.html.image.format";
inline constexpr const wchar_t* kHtmlImageWidthLimit = L"converter.options.html.image.width.limit";
inline constexpr const wchar_t* kHtmlComposeNavigation = L"converter.options.html.compose.navigation";
inline constexpr const wchar_t* kHtmlModeExact = L"converter.options.html.mode.exact";
inline constexpr const wchar_t* kSourcePagination = L"converter.options.expose.source.document.pagination";
inline constexpr const wchar_t* kTargetPagination = L"converter.options.expose.target.document.pagination";
inline constexpr const wchar_t* kUseOcr = L"converter.options.use.ocr";
inline constexpr const wchar_t* kOcrLanguage = L"converter.options.ocr.language";
inline constexpr const wchar_t* kPageAutoRotation = L"converter.options.page.auto.rotation";
inline constexpr const wchar_t* kResultPathTooLong = L"converter.result.path.too.long";
// Set by a run whose OCR language cannot be read (the reason is logged).
inline constexpr const wchar_t* kResultOcrLanguageUnavailable = L"converter.result.ocr.language.unavailable";
} // namespace keys

// Values of target.format.
// "converter.options.convert.mode": 0 converts into "target.format", 3
// writes the source PDF back with structure tags.
inline constexpr int32_t kConvertModeCreateTags = 3;

enum class TargetFormat : int32_t {
    Rtf = 0,
    Doc = 1,
    Text = 2,
    WordXml = 3,
    Xls = 4,
    Html = 5,
    Docx = 7,
    Xlsx = 8,
    Data = 9,
    Pptx = 10,
    Json = 11,
};

// Bounds on hostile input: past them a page or a document ends with a
// status instead of unbounded work.
inline constexpr int32_t kMaxWordsPerPage = 250000;
inline constexpr int32_t kMaxPathsPerPage = 250000;
inline constexpr int64_t kMaxImagePixels = int64_t(20000) * 20000;
inline constexpr int32_t kMaxPages = 1000000;
inline constexpr int32_t kMaxNesting = 64;

} // namespace reflowcore
