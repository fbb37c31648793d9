// The JSON writer: the whole model as one JSON document (layout in
// README.md, "JSON output"), with the source and target pagination when
// the options ask for them. Images are files in the companion folder
// "<name>_files/" beside the document, as for HTML.
#include "engines/reflowcore/writers/writer_images.h"
#include "engines/reflowcore/writers/writer_json_values.h"
#include "engines/reflowcore/writers/writer_paths.h"
#include "engines/reflowcore/writers/writer_xml.h"
#include "engines/reflowcore/writers/writers.h"

#include <string>
#include <type_traits>
#include <vector>

namespace reflowcore {
namespace {

// Indexes in the model are signed and may be negative, so the sign is tested before the cast to
// size_t; an empty list has no valid index.
bool Valid(int32_t index, size_t size)
{
    return index >= 0 && size_t(index) < size;
}

// A colour field: "#rrggbb", or null for none.
struct ColourOf {
    // A type of its own, because Field chooses the output by type and a bare uint32_t would be
    // written as a decimal number.
    uint32_t value;
};

// Commas and nesting of a JSON text written in one pass.
class JsonOut {
public:
    explicit JsonOut(size_t reserve) { m_out.reserve(reserve); }

    void BeginObject() { Open('{'); }
    void EndObject() { Close('}'); }
    void BeginArray() { Open('['); }
    void EndArray() { Close(']'); }

    // Writes the name unescaped, so it must be plain ASCII without quotes or backslashes. A value
    // must follow at once: m_afterKey makes the next Separate skip its comma.
    void Key(const char* name)
    {
        Separate();
        m_out += '"';
        m_out += name;
        m_out += "\":";
        m_afterKey = true;
    }
    void String(std::wstring_view text)
    {
        Separate();
        m_out += '"';
        AppendJsonEscaped(m_out, text);
        m_out += '"';
    }
    // For text that needs no escaping, such as type names and image references; anything else has
    // to go through String.
    void Ascii(std::string_view text)
    {
        Separate();
        m_out += '"';
        m_out += text;
        m_out += '"';
    }
    void Number(double value)
    {
        Separate();
        AppendNumber(m_out, value);
    }
    void Integer(int64_t value)
    {
        Separate();
        m_out += std::to_string(value);
    }
    void Bool(bool value)
    {
        Separate();
        m_out += value ? "true" : "false";
    }
    void Null()
    {
        Separate();
        m_out += "null";
    }
    void Colour(uint32_t colour)
    {
        // Null() does its own Separate, so this branch returns before the one below; running both
        // after a key would put a comma before the value.
        if (colour == kNoColour) {
            Null();
            return;
        }
        Separate();
        m_out += '"';
        AppendColour(m_out, colour);
        m_out += '"';
    }

    template <class T>
    void Field(const char* name, const T& value)
    {
        Key(name);
        // bool is tested first because it is also an integral type and would come out as 0 or 1.
        // Enums are written as their numbers, so renumbering a model enum changes the output. What
        // matches no branch must convert to a wide string view.
        if constexpr (std::is_same_v<T, bool>)
            Bool(value);
        else if constexpr (std::is_same_v<T, ColourOf>)
            Colour(value.value);
        else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>)
            Integer(int64_t(value));
        else if constexpr (std::is_floating_point_v<T>)
            Number(value);
        else
            String(value);
    }

    std::string Take()
    {
        // The text is moved out, so this can be called only once, after the last EndObject.
        m_out += '\n';
        return std::move(m_out);
    }

private:
    void Separate()
    {
        // Runs before each key and value. In {"a":1,"b":2} the key a finds the flag true and
        // clears it, the value 1 follows a key and adds nothing, and the key b finds the flag
        // false and writes the comma.
        if (m_afterKey) {
            m_afterKey = false;
            return;
        }
        if (!m_first.empty()) {
            if (!m_first.back())
                m_out += ',';
            m_first.back() = false;
        }
    }
    void Open(char c)
    {
        // The comma belongs to the enclosing level, so Separate must run before the new level is
        // pushed.
        Separate();
        m_out += c;
        m_first.push_back(true);
    }
    void Close(char c)
    {
        // Needs a matching Open, since pop_back on an empty vector is undefined. The enclosing
        // level's flag was already cleared when this one opened, so the next item there gets its
        // comma.
        m_first.pop_back();
        m_out += c;
    }

    std::string m_out;
    // One entry per open object or array, innermost last; true until that level has its first
    // item. The outermost value has no entry and gets no comma.
    std::vector<bool> m_first;
    bool m_afterKey = false;
};

const char* LayoutKindName(LayoutKind kind)
{
    switch (kind) {
    case LayoutKind::Image:
        return "image";
    case LayoutKind::Table:
        return "table";
    case LayoutKind::Group:
        return "group";
    case LayoutKind::Graphic:
        return "graphic";
    case LayoutKind::TextBox:
        return "textBox";
    default:
        return "paragraph";
    }
}

// Walks the model and writes it through m_json. Sections pull in their tables, shapes, text boxes
// and images as nested objects by way of Blocks and Block, and Extras then does the same for
// headers, footers and footnotes. The written flags are shared across these, so a container shows
// up where it is first met.
class JsonBuilder {
public:
    JsonBuilder(const Document& document, const OptionStore& options, CompanionImages& images)
        : m_document(document), m_options(options), m_images(images), m_json(Estimate(document)),
          m_tableWritten(document.tables.size()), m_boxWritten(document.textBoxes.size()),
          m_shapeWritten(document.shapes.size())
    {
    }

    // Good for one call: Take moves the text out and the written flags stay set. Section bodies
    // come before the extras, so a table used in both is written in the body and left out of the
    // header or footer.
    std::string Build()
    {
        m_json.BeginObject();
        m_json.Field("format", std::wstring(L"reflow-document"));
        m_json.Field("version", 1);
        Facts();
        Styles();
        Lists();
        Sections();
        Extras();
        if (m_options.GetBool(keys::kSourcePagination, false))
            SourcePagination();
        if (m_options.GetBool(keys::kTargetPagination, false))
            TargetPagination();
        m_json.EndObject();
        return m_json.Take();
    }

private:
    // Only a size to reserve, so a low guess costs a reallocation and nothing else. Ten paragraphs
    // with three runs each give 4096 + 5120 + 7680 = 16896 bytes.
    static size_t Estimate(const Document& document)
    {
        size_t estimate = 4096 + document.paragraphs.size() * 512;
        for (const Paragraph& paragraph : document.paragraphs)
            estimate += paragraph.runs.size() * 256;
        return estimate;
    }

    // An array of objects, one per item, each written by `write`.
    template <class Items, class Write>
    void ArrayOf(const char* name, const Items& items, Write write)
    {
        // The callback adds only the fields, as the braces are written here. It may call ArrayOf
        // again, since JsonOut tracks the nesting, and an empty list still gives the key with [].
        m_json.Key(name);
        m_json.BeginArray();
        for (const auto& item : items) {
            m_json.BeginObject();
            write(item);
            m_json.EndObject();
        }
        m_json.EndArray();
    }

    // Indexes and measures.
    template <class T>
    void Values(const char* name, const std::vector<T>& values)
    {
        m_json.Key(name);
        m_json.BeginArray();
        for (const T value : values)
            m_json.Number(double(value));
        m_json.EndArray();
    }

    void Facts()
    {
        m_json.Key("document");
        m_json.BeginObject();
        m_json.Field("language", m_document.language);
        m_json.Field("title", m_document.title);
        m_json.Field("author", m_document.author);
        m_json.Field("subject", m_document.subject);
        m_json.Field("keywords", m_document.keywords);
        m_json.Field("pageCount", m_document.pages.size());
        m_json.Field("ocred", m_document.ocred);
        m_json.Field("autoRotated", m_document.autoRotated);
        m_json.EndObject();
    }

    void Box(const char* name, const Rect& box)
    {
        m_json.Key(name);
        m_json.BeginArray();
        // Two corners in the order left, top, right, bottom, not a position with a width and
        // height.
        for (const double v : {box.left, box.top, box.right, box.bottom})
            m_json.Number(v);
        m_json.EndArray();
    }

    // Writes an object as a value, so the caller has to write its key first; Format works the same
    // way.
    void Text(const TextStyle& text)
    {
        m_json.BeginObject();
        m_json.Field("font", text.font);
        m_json.Field("size", text.size);
        m_json.Field("weight", text.weight);
        m_json.Field("bold", text.Bold());
        m_json.Field("italic", text.italic);
        m_json.Field("underline", text.underline);
        m_json.Field("underlineColour", ColourOf{text.underlineColour});
        m_json.Field("strikeThrough", text.strikeThrough);
        m_json.Field("smallCaps", text.smallCaps);
        m_json.Field("colour", ColourOf{text.colour});
        m_json.Field("highlight", ColourOf{text.highlight});
        m_json.Field("charSpacing", text.charSpacing);
        m_json.Field("wordSpacing", text.wordSpacing);
        m_json.Field("textRise", text.textRise);
        m_json.Field("textScale", text.textScale);
        m_json.Field("rightToLeft", text.rightToLeft);
        m_json.EndObject();
    }

    void Format(const ParagraphFormat& format)
    {
        m_json.BeginObject();
        m_json.Field("alignment", format.alignment);
        m_json.Field("leftIndent", format.leftIndent);
        m_json.Field("rightIndent", format.rightIndent);
        m_json.Field("firstLineIndent", format.firstLineIndent);
        m_json.Field("spaceBefore", format.spaceBefore);
        m_json.Field("spaceAfter", format.spaceAfter);
        m_json.Field("lineSpacingType", format.lineSpacingType);
        m_json.Field("lineSpacing", format.lineSpacing);
        m_json.Field("outlineLevel", format.outlineLevel);
        m_json.Field("rightToLeft", format.rightToLeft);
        m_json.Field("keepWithNext", format.keepWithNext);
        m_json.Field("pageBreakBefore", format.pageBreakBefore);
        ArrayOf("tabs", format.tabs, [&](const TabStop& tab) {
            m_json.Field("position", tab.position);
            m_json.Field("alignment", tab.alignment);
            m_json.Field("leader", tab.leader);
        });
        m_json.EndObject();
    }

    void Styles()
    {
        ArrayOf("styles", m_document.styles, [&](const Style& style) {
            m_json.Field("name", style.name);
            m_json.Field("kind", style.kind);
            m_json.Field("basedOn", style.basedOn);
            m_json.Key("text");
            Text(style.text);
            m_json.Key("paragraph");
            Format(style.paragraph);
        });
    }

    void Lists()
    {
        ArrayOf("lists", m_document.lists, [&](const List& list) {
            ArrayOf("levels", list.levels, [&](const ListLevel& level) {
                m_json.Field("format", level.format);
                m_json.Field("bullet", level.bullet);
                m_json.Field("prefix", level.prefix);
                m_json.Field("suffix", level.suffix);
                m_json.Field("start", level.start);
                m_json.Field("indent", level.indent);
                m_json.Field("hanging", level.hanging);
                m_json.Key("labelStyle");
                Text(level.labelStyle);
            });
        });
    }

    void Sections()
    {
        ArrayOf("sections", m_document.sections, [&](const Section& section) {
            m_json.Field("firstPage", section.firstPage);
            m_json.Field("lastPage", section.lastPage);
            // An index outside headersFooters is written as -1, so a reader can use any other
            // value on the array of that name.
            m_json.Field("header", Valid(section.header, m_document.headersFooters.size()) ? section.header : -1);
            m_json.Field("footer", Valid(section.footer, m_document.headersFooters.size()) ? section.footer : -1);
            m_json.Key("body");
            Blocks(section.body, 0);
        });
    }

    void Blocks(const std::vector<BlockRef>& blocks, int32_t depth)
    {
        m_json.BeginArray();
        // The limit bounds the recursion through cells and text boxes. Past it the array is still
        // opened and closed but stays empty, because the caller has already written the key and a
        // value must follow.
        if (depth <= kMaxNesting)
            for (const BlockRef& block : blocks)
                Block(block, depth);
        m_json.EndArray();
    }

    void Block(const BlockRef& block, int32_t depth)
    {
        // A block that is invalid or already written adds nothing, not even null, so the array can
        // be shorter than the block list.
        switch (block.kind) {
        case BlockKind::Paragraph:
            // Paragraphs and images lead to no further blocks, so they need no written flag and
            // may appear more than once.
            if (Valid(block.index, m_document.paragraphs.size()))
                ParagraphJson(m_document.paragraphs[size_t(block.index)], block.index);
            break;
        case BlockKind::Table:
            // Valid must come first, as it guards the index into the flags. Tables can hold
            // blocks, so the flag also ends a cycle, such as a cell whose content leads back to
            // its own table.
            if (Valid(block.index, m_document.tables.size()) && FirstTime(m_tableWritten, block.index))
                TableJson(m_document.tables[size_t(block.index)], block.index, depth);
            break;
        case BlockKind::Image:
            if (Valid(block.index, m_document.images.size()))
                ImageJson(block.index);
            break;
        case BlockKind::Shape:
            if (Valid(block.index, m_document.shapes.size()) && FirstTime(m_shapeWritten, block.index))
                ShapeJson(m_document.shapes[size_t(block.index)], block.index, depth);
            break;
        case BlockKind::TextBox:
            if (Valid(block.index, m_document.textBoxes.size()) && FirstTime(m_boxWritten, block.index))
                TextBoxJson(m_document.textBoxes[size_t(block.index)], block.index, depth);
            break;
        }
    }

    // Leaves the object open, so each caller has to end it with EndObject.
    void Begin(const char* type, int32_t index)
    {
        m_json.BeginObject();
        m_json.Key("type");
        m_json.Ascii(type);
        m_json.Field("index", index);
    }

    void ParagraphJson(const Paragraph& paragraph, int32_t index)
    {
        Begin("paragraph", index);
        m_json.Field("text", paragraph.Text());
        m_json.Field("style", paragraph.style);
        m_json.Key("format");
        Format(paragraph.format);
        m_json.Field("list", paragraph.list);
        m_json.Field("listLevel", paragraph.listLevel);
        m_json.Field("listLabel", paragraph.listLabel);
        m_json.Field("page", paragraph.page);
        m_json.Field("lastPage", paragraph.lastPage);
        Box("box", paragraph.bounds);
        // In a run, "format" holds the text attributes from Text, whereas the paragraph's own
        // "format" comes from Format; a reader must tell them apart by where they stand.
        ArrayOf("runs", paragraph.runs, [&](const Run& run) {
            m_json.Field("text", run.text);
            m_json.Key("format");
            Text(run.style);
            m_json.Field("characterStyle", run.characterStyle);
            m_json.Field("hyperlink", run.hyperlink);
            m_json.Field("field", run.field);
            m_json.Field("inlineImage", run.inlineImage);
            m_json.Field("footnote", run.footnote);
            Values("bookmarkStarts", run.bookmarkStarts);
            Values("bookmarkEnds", run.bookmarkEnds);
            m_json.Field("lineBreakAfter", run.lineBreakAfter);
        });
        m_json.EndObject();
    }

    void BorderJson(const char* name, const Border& border)
    {
        m_json.Key(name);
        m_json.BeginObject();
        m_json.Field("weight", border.weight);
        m_json.Field("colour", ColourOf{border.colour});
        m_json.Field("style", border.style);
        m_json.EndObject();
    }

    void TableJson(const Table& table, int32_t index, int32_t depth)
    {
        Begin("table", index);
        m_json.Field("page", table.page);
        m_json.Field("lastPage", table.lastPage);
        Box("box", table.bounds);
        m_json.Field("ruled", table.ruled);
        m_json.Field("cellsGap", table.cellsGap);
        m_json.Field("alignment", table.alignment);
        Values("columnWidths", table.columnWidths);
        ArrayOf("rows", table.rows, [&](const TableRow& row) {
            m_json.Field("height", row.height);
            m_json.Field("header", row.header);
            // Merged cells are written too, with their flag, so the position in the array matches
            // the position in the row.
            ArrayOf("cells", row.cells, [&](const TableCell& cell) {
                m_json.Field("columnSpan", cell.columnSpan);
                m_json.Field("rowSpan", cell.rowSpan);
                m_json.Field("merged", cell.merged);
                Box("box", cell.bounds);
                m_json.Field("fill", ColourOf{cell.fill});
                BorderJson("left", cell.left);
                BorderJson("top", cell.top);
                BorderJson("right", cell.right);
                BorderJson("bottom", cell.bottom);
                m_json.Field("verticalAlignment", cell.verticalAlignment);
                m_json.Key("content");
                // A table in a cell of a depth 0 table is met at depth 1, one in its own cells at
                // depth 2, until the limit in Blocks gives empty arrays.
                Blocks(cell.content, depth + 1);
            });
        });
        m_json.EndObject();
    }

    void ImageJson(int32_t index)
    {
        const Image& image = m_document.images[size_t(index)];
        Begin("image", index);
        m_json.Field("page", image.page);
        Box("box", image.bounds);
        m_json.Field("width", image.width);
        m_json.Field("height", image.height);
        m_json.Field("pixelWidth", image.pixelWidth);
        m_json.Field("pixelHeight", image.pixelHeight);
        // Widened char by char because Field takes wide text; this is right for ASCII names such
        // as "png".
        m_json.Field("format", std::wstring(image.format.begin(), image.format.end()));
        m_json.Field("wrapping", image.wrapping);
        m_json.Field("altText", image.altText);
        m_json.Field("hyperlink", image.hyperlink);
        m_json.Key("file");
        // This call may write the image file, on the first use of the index. A second block with
        // the same image gets the same reference and no new file.
        const std::string& reference = m_images.Reference(index);
        // An image without data gives null rather than an empty string. A failed write still gives
        // a name here, and WriteJson reports the failure afterwards.
        if (reference.empty())
            m_json.Null();
        else
            m_json.Ascii(reference);
        m_json.EndObject();
    }

    void ShapeJson(const Shape& shape, int32_t index, int32_t depth)
    {
        Begin("shape", index);
        m_json.Field("kind", shape.kind);
        m_json.Field("page", shape.page);
        Box("box", shape.bounds);
        m_json.Field("rotation", shape.rotation);
        m_json.Field("lineColour", ColourOf{shape.lineColour});
        m_json.Field("lineWeight", shape.lineWeight);
        m_json.Field("lineStyle", shape.lineStyle);
        m_json.Field("fill", ColourOf{shape.fill});
        m_json.Field("wrapping", shape.wrapping);
        ArrayOf("path", shape.path, [&](const PathSegment& segment) {
            m_json.Field("kind", segment.kind);
            m_json.Key("points");
            m_json.BeginArray();
            // Points are written flat as x, y pairs: CurveTo gives six numbers, Close an empty
            // array, and the other kinds two numbers.
            const int count = segment.kind == PathSegmentKind::CurveTo ? 3
                              : segment.kind == PathSegmentKind::Close ? 0
                                                                       : 1;
            for (int i = 0; i < count; ++i) {
                m_json.Number(segment.points[i].x);
                m_json.Number(segment.points[i].y);
            }
            m_json.EndArray();
        });
        m_json.Key("children");
        m_json.BeginArray();
        // Children are shape indexes, not blocks, so the checks of Block are repeated here. The
        // flag stops a shape that is its own descendant, and marks a child so that a later block
        // does not write it again.
        if (depth <= kMaxNesting)
            for (const int32_t child : shape.children)
                if (Valid(child, m_document.shapes.size()) && FirstTime(m_shapeWritten, child))
                    ShapeJson(m_document.shapes[size_t(child)], child, depth + 1);
        m_json.EndArray();
        m_json.EndObject();
    }

    void TextBoxJson(const TextBox& box, int32_t index, int32_t depth)
    {
        Begin("textBox", index);
        m_json.Field("page", box.page);
        Box("box", box.bounds);
        m_json.Field("textDirection", box.textDirection);
        m_json.Field("fill", ColourOf{box.fill});
        BorderJson("border", box.border);
        m_json.Field("wrapping", box.wrapping);
        m_json.Key("content");
        Blocks(box.content, depth + 1);
        m_json.EndObject();
    }

    // What the sections refer to by index.
    void Extras()
    {
        // Content here starts at depth 1, not 0 as in a section body, so it may nest one level
        // less.
        ArrayOf("headersFooters", m_document.headersFooters, [&](const HeaderFooter& part) {
            m_json.Field("firstPageOnly", part.firstPageOnly);
            m_json.Key("content");
            Blocks(part.content, 1);
        });
        ArrayOf("footnotes", m_document.footnotes, [&](const Footnote& footnote) {
            m_json.Field("mark", footnote.mark);
            m_json.Key("content");
            Blocks(footnote.content, 1);
        });
        // Written whole and in model order, including unused entries, so that the indexes held
        // elsewhere in the output still fit.
        ArrayOf("hyperlinks", m_document.hyperlinks, [&](const Hyperlink& link) {
            m_json.Field("url", link.url);
            m_json.Field("bookmark", link.bookmark);
        });
        ArrayOf("bookmarks", m_document.bookmarks, [&](const Bookmark& bookmark) {
            m_json.Field("name", bookmark.name);
            m_json.Field("paragraph", bookmark.paragraph);
        });
        ArrayOf("toc", m_document.toc, [&](const TocEntry& entry) {
            m_json.Field("title", entry.title);
            m_json.Field("level", entry.level);
            m_json.Field("bookmark", entry.bookmark);
            m_json.Field("page", entry.page);
        });
    }

    void SourcePagination()
    {
        ArrayOf("sourcePagination", m_document.pages, [&](const PageLayout& page) {
            m_json.Field("sourcePage", page.sourcePage);
            m_json.Field("width", page.width);
            m_json.Field("height", page.height);
            m_json.Field("ocred", page.ocred);
            m_json.Field("autoRotation", page.autoRotation);
            // Items carry only a kind, an index and a box, so nothing is nested and the written
            // flags are not involved.
            ArrayOf("items", page.items, [&](const LayoutItem& item) {
                m_json.Key("type");
                m_json.Ascii(LayoutKindName(item.kind));
                m_json.Field("index", item.index);
                Box("box", item.bounds);
            });
        });
    }

    void TargetPagination()
    {
        m_json.Key("targetPagination");
        m_json.BeginArray();
        // Counts by index instead of using ArrayOf, because the section's number is itself a
        // field.
        for (size_t i = 0; i < m_document.sections.size(); ++i) {
            const Section& section = m_document.sections[i];
            m_json.BeginObject();
            m_json.Field("section", i);
            m_json.Field("pageWidth", section.pageWidth);
            m_json.Field("pageHeight", section.pageHeight);
            m_json.Field("leftMargin", section.leftMargin);
            m_json.Field("rightMargin", section.rightMargin);
            m_json.Field("topMargin", section.topMargin);
            m_json.Field("bottomMargin", section.bottomMargin);
            m_json.Field("landscape", section.landscape);
            m_json.Field("columns", section.columns);
            m_json.Field("columnSpacing", section.columnSpacing);
            Values("columnWidths", section.columnWidths);
            m_json.Field("background", ColourOf{section.background});
            m_json.Field("firstPage", section.firstPage);
            m_json.Field("lastPage", section.lastPage);
            m_json.EndObject();
        }
        m_json.EndArray();
    }

    // The objects behind these three references must outlive the builder; WriteJson sees to that
    // by using the builder as a temporary.
    const Document& m_document;
    const OptionStore& m_options;
    CompanionImages& m_images;
    JsonOut m_json;
    std::vector<bool> m_tableWritten;
    std::vector<bool> m_boxWritten;
    std::vector<bool> m_shapeWritten;
};

} // namespace

EngineStatus WriteJson(const Document& document, const std::wstring& path, const OptionStore& options)
{
    if (path.empty() || PathTooLong(path))
        return EngineStatusCode::IOError;
    // Type Own with no width limit keeps the bytes as they are, so the images are neither
    // converted nor scaled for JSON.
    CompanionImages images(document, path, ImageExport::Files, ImageFileType::Own, 0);
    // Build writes the image files as it goes, so the status is known only after it. On an image
    // failure no JSON is written, but image files already made stay on disk.
    const std::string json = JsonBuilder(document, options, images).Build();
    if (images.Status() != EngineStatusCode::Success)
        return images.Status();
    return WriteWholeFile(NativePath(path), json);
}

} // namespace reflowcore
