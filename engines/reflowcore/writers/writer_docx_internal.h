// Shared state of the DOCX writer: the parts made so far, the
// relationships of the part being written, the ids the parts agree on.
#pragma once

#include "engines/reflowcore/model/reflow_model.h"
#include "engines/reflowcore/model/reflow_options.h"
#include "engines/reflowcore/writers/writer_xml.h"

#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace reflowcore::docx {

inline int64_t Twips(double points)
{
    return std::isfinite(points) ? std::llround(points * 20) : 0;
}
inline int64_t Emu(double points)
{
    return std::isfinite(points) ? std::llround(points * 12700) : 0;
}
// The size a picture is shown at, in EMU: as placed, else its box, else
// its pixels at 96 per inch; never nothing, never past what a page holds.
std::pair<int64_t, int64_t> ShownSize(const Image& image);
// "RRGGBB" as the format spells colours.
std::string HexColour(uint32_t colour);
// Only these leave the document as external links.
bool AllowedUrl(std::wstring_view url);

// A part's XML: the declaration and its root element, started.
inline XmlWriter StartPart(std::string& out, std::string_view root, size_t expectedSize = 1024)
{
    out.reserve(expectedSize);
    XmlWriter xml(out);
    xml.Declaration();
    xml.Start(root);
    return xml;
}

// Namespaces of every part that holds body content.
extern const char* const kBodyNamespaces;

namespace rel {
inline constexpr const char* kImage = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";
inline constexpr const char* kHyperlink =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink";
} // namespace rel

class Relationships {
public:
    std::string Add(std::string_view type, std::wstring_view target, bool external);
    std::string Add(std::string_view type, std::string_view target) { return Add(type, Widen(target), false); }
    bool Empty() const { return m_xml.empty(); }
    std::string Xml() const;
    // The relationship of an image of the model, made once per part.
    std::vector<std::string> images;

private:
    static std::wstring Widen(std::string_view text) { return std::wstring(text.begin(), text.end()); }
    std::string m_xml;
    int m_next = 1;
};

// What the options ask of pictures and drawings.
enum class ImagePlacement : int32_t { AllInline = 0, AsFound = 1, ToParagraph = 2, ToPage = 3 };
enum class GraphicMode : int32_t { WithFallback = 0, DrawingOnly = 1, VmlOnly = 2 };

struct Part {
    std::string name;        // inside the package ("word/document.xml")
    std::string contentType; // empty for media and relationships (the defaults cover them)
    std::string data;
    bool compress = true;
};

struct Context {
    Context(const Document& document, const OptionStore& options);

    const Document& document;
    ImagePlacement imagePlacement = ImagePlacement::AsFound;
    GraphicMode graphicMode = GraphicMode::WithFallback;
    int32_t compatibilityMode = 15;

    std::vector<std::string> styleIds; // per model style
    std::string tableStyleId;          // for ruled tables without borders of their own
    std::string hyperlinkStyleId;
    std::string footnoteReferenceStyleId;
    std::string footnoteTextStyleId;
    std::vector<std::string> tocStyleIds; // "TOC 1" to "TOC 9"
    std::vector<std::string> media;       // per model image: its name in word/media, once written
    std::vector<Part> parts;
    std::set<std::wstring> fonts;
    uint32_t nextDrawingId = 1;
    uint32_t nextZOrder = 1;
    // Bookmarks: 1 once started, 2 once ended; and the ones a paragraph
    // holds without any run naming them.
    std::vector<uint8_t> bookmarkState;
    std::vector<std::vector<int32_t>> paragraphBookmarks;
    // A table or a grouped shape has one place in the document: a second
    // reference (or one to itself) is not followed, which also bounds the
    // work on a model whose containers point back into each other.
    std::vector<uint8_t> tableWritten;
    std::vector<uint8_t> shapeGrouped;

    const Style* StyleAt(int32_t index) const
    {
        return index >= 0 && size_t(index) < document.styles.size() ? &document.styles[size_t(index)] : nullptr;
    }
    const TextStyle& BaseText(int32_t paragraphStyle) const;
    const ParagraphFormat& BaseFormat(int32_t paragraphStyle) const;
    // The media part of an image ("media/image3.png"), written on first use;
    // empty when the image has nothing a document can show.
    const std::string& MediaFor(int32_t image);
};

// Run and paragraph properties: only what differs from `base` (all of it
// without one).
void WriteRunProperties(XmlWriter& xml, Context& context, const TextStyle& style, const TextStyle* base,
                        std::string_view characterStyle, std::wstring_view language = {});
struct ParagraphExtras {
    std::string_view styleId;
    int32_t numId = 0; // 0 none
    int32_t level = 0;
    const std::string* sectionProperties = nullptr; // a w:sectPr the paragraph closes its section with
};
void WriteParagraphProperties(XmlWriter& xml, const ParagraphFormat& format, const ParagraphFormat* base,
                              const ParagraphExtras& extras);

// Blocks of one part (the body, a header, a footnote) with the
// relationships of that part.
class PartWriter {
public:
    PartWriter(Context& context, Relationships& relationships, std::string& out, const Section* section)
        : m_context(context), m_relationships(relationships), m_xml(out), m_section(section)
    {
    }

    // Returns whether the last element written is a paragraph.
    bool Blocks(const std::vector<BlockRef>& blocks, int depth);
    void Paragraph(int32_t index, const ParagraphExtras* extras);
    void EmptyParagraph(const std::string* sectionProperties = nullptr);
    // The first paragraph of a footnote begins with the note's own mark.
    void FootnoteParagraph(int32_t index, const Footnote& note);
    void Toc();
    void CloseOpenBookmarks();
    XmlWriter& Xml() { return m_xml; }

private:
    void ParagraphBody(int32_t index, const ParagraphExtras* extras, const Footnote* note);
    void Runs(const reflowcore::Paragraph& paragraph, const TextStyle& base);
    void Run(const reflowcore::Run& run, const TextStyle& base, bool inLink);
    void RunText(std::wstring_view text);
    void FootnoteReference(const reflowcore::Run& run, const TextStyle& base);
    void BookmarkStart(int32_t bookmark);
    void BookmarkEnd(int32_t bookmark);
    bool OpenHyperlink(int32_t hyperlink);
    void Table(int32_t index, int depth);
    bool Floating(BlockRef block) const;
    void Drawing(BlockRef block, int depth, bool inLink);
    void ImageDrawing(int32_t index, bool forceInline);
    // The frame of a drawing up to its wp:docPr (inline, or anchored where
    // the bounds say), with the id the drawing gets.
    void FrameStart(bool inlined, const Rect& bounds, int64_t cx, int64_t cy, Wrapping wrapping, std::wstring_view name,
                    std::wstring_view description);
    void ShapeGeometry(const Shape& shape);
    // A wps:wsp shape up to the end of its xfrm, and its end.
    void WpsStart(const Rect& bounds, Wrapping wrapping, double rotation, bool textBox);
    void WpsEnd();
    void ShapeDrawing(int32_t index);
    void TextBoxDrawing(int32_t index, int depth);
    void VmlShape(BlockRef block, int depth);
    void TextBoxContent(const TextBox& box, int depth);

    Context& m_context;
    Relationships& m_relationships;
    XmlWriter m_xml;
    const Section* m_section;
    bool m_inTextBox = false;
};

// The format's words for the model's values, which the Word 2003 XML
// document shares: paragraph and table alignment ("both" for justified),
// underlines, tab stops and their leaders, border styles (Border::style).
const char* Justification(Alignment alignment);
const char* UnderlineValue(Underline underline);
const char* TabValue(TabAlignment alignment);
const char* LeaderValue(TabLeader leader);
const char* BorderValue(int32_t style);
// The grid columns a table needs: as many as its widths, or as the most
// cells (spans counted, up to 1000 each) a row reaches.
size_t GridColumns(const Table& table);

// A style's name as the format spells it: the built-in ones ("heading 1",
// "toc 2", "caption", ...) in lower case, others as they are.
std::wstring StyleName(const std::wstring& name);

// Style ids: a name's ASCII letters and digits ("Style" when none), made
// unique among the ids given so far.
class StyleIds {
public:
    std::string Unique(const std::wstring& name);

private:
    std::set<std::string> m_taken;
};

// The package's core properties (title, subject, author, keywords,
// language) and its content types: the defaults for relationships, XML,
// PNG and JPEG, and an override for each part that names a type.
std::string CorePropertiesXml(const Document& document);
std::string ContentTypesXml(const std::vector<Part>& parts);

std::string StylesXml(Context& context);
std::string NumberingXml(Context& context);
void AssignStyleIds(Context& context);

} // namespace reflowcore::docx
