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

bool Valid(int32_t index, size_t size)
{
    return index >= 0 && size_t(index) < size;
}

// A colour field: "#rrggbb", or null for none.
struct ColourOf {
    uint32_t value;
};

// Commas and nesting of a JSON text written in one pass.
class JsonOut {
public:
    explicit JsonOut(size_t reserve) { out_.reserve(reserve); }

    void BeginObject() { Open('{'); }
    void EndObject() { Close('}'); }
    void BeginArray() { Open('['); }
    void EndArray() { Close(']'); }

    void Key(const char* name)
    {
        Separate();
        out_ += '"';
        out_ += name;
        out_ += "\":";
        afterKey_ = true;
    }
    void String(std::wstring_view text)
    {
        Separate();
        out_ += '"';
        AppendJsonEscaped(out_, text);
        out_ += '"';
    }
    void Ascii(std::string_view text)
    {
        Separate();
        out_ += '"';
        out_ += text;
        out_ += '"';
    }
    void Number(double value)
    {
        Separate();
        AppendNumber(out_, value);
    }
    void Integer(int64_t value)
    {
        Separate();
        out_ += std::to_string(value);
    }
    void Bool(bool value)
    {
        Separate();
        out_ += value ? "true" : "false";
    }
    void Null()
    {
        Separate();
        out_ += "null";
    }
    void Colour(uint32_t colour)
    {
        if (colour == kNoColour) {
            Null();
            return;
        }
        Separate();
        out_ += '"';
        AppendColour(out_, colour);
        out_ += '"';
    }

    template <class T>
    void Field(const char* name, const T& value)
    {
        Key(name);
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
        out_ += '\n';
        return std::move(out_);
    }

private:
    void Separate()
    {
        if (afterKey_) {
            afterKey_ = false;
            return;
        }
        if (!first_.empty()) {
            if (!first_.back())
                out_ += ',';
            first_.back() = false;
        }
    }
    void Open(char c)
    {
        Separate();
        out_ += c;
        first_.push_back(true);
    }
    void Close(char c)
    {
        first_.pop_back();
        out_ += c;
    }

    std::string out_;
    std::vector<bool> first_;
    bool afterKey_ = false;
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

class JsonBuilder {
public:
    JsonBuilder(const Document& document, const OptionStore& options, CompanionImages& images)
        : document_(document), options_(options), images_(images), json_(Estimate(document)),
          tableWritten_(document.tables.size()), boxWritten_(document.textBoxes.size()),
          shapeWritten_(document.shapes.size())
    {
    }

    std::string Build()
    {
        json_.BeginObject();
        json_.Field("format", std::wstring(L"reflow-document"));
        json_.Field("version", 1);
        Facts();
        Styles();
        Lists();
        Sections();
        Extras();
        if (options_.GetBool(keys::kSourcePagination, false))
            SourcePagination();
        if (options_.GetBool(keys::kTargetPagination, false))
            TargetPagination();
        json_.EndObject();
        return json_.Take();
    }

private:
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
        json_.Key(name);
        json_.BeginArray();
        for (const auto& item : items) {
            json_.BeginObject();
            write(item);
            json_.EndObject();
        }
        json_.EndArray();
    }

    // Indexes and measures.
    template <class T>
    void Values(const char* name, const std::vector<T>& values)
    {
        json_.Key(name);
        json_.BeginArray();
        for (const T value : values)
            json_.Number(double(value));
        json_.EndArray();
    }

    void Facts()
    {
        json_.Key("document");
        json_.BeginObject();
        json_.Field("language", document_.language);
        json_.Field("title", document_.title);
        json_.Field("author", document_.author);
        json_.Field("subject", document_.subject);
        json_.Field("keywords", document_.keywords);
        json_.Field("pageCount", document_.pages.size());
        json_.Field("ocred", document_.ocred);
        json_.Field("autoRotated", document_.autoRotated);
        json_.EndObject();
    }

    void Box(const char* name, const Rect& box)
    {
        json_.Key(name);
        json_.BeginArray();
        for (const double v : {box.left, box.top, box.right, box.bottom})
            json_.Number(v);
        json_.EndArray();
    }

    void Text(const TextStyle& text)
    {
        json_.BeginObject();
        json_.Field("font", text.font);
        json_.Field("size", text.size);
        json_.Field("weight", text.weight);
        json_.Field("bold", text.Bold());
        json_.Field("italic", text.italic);
        json_.Field("underline", text.underline);
        json_.Field("underlineColour", ColourOf{text.underlineColour});
        json_.Field("strikeThrough", text.strikeThrough);
        json_.Field("smallCaps", text.smallCaps);
        json_.Field("colour", ColourOf{text.colour});
        json_.Field("highlight", ColourOf{text.highlight});
        json_.Field("charSpacing", text.charSpacing);
        json_.Field("wordSpacing", text.wordSpacing);
        json_.Field("textRise", text.textRise);
        json_.Field("textScale", text.textScale);
        json_.Field("rightToLeft", text.rightToLeft);
        json_.EndObject();
    }

    void Format(const ParagraphFormat& format)
    {
        json_.BeginObject();
        json_.Field("alignment", format.alignment);
        json_.Field("leftIndent", format.leftIndent);
        json_.Field("rightIndent", format.rightIndent);
        json_.Field("firstLineIndent", format.firstLineIndent);
        json_.Field("spaceBefore", format.spaceBefore);
        json_.Field("spaceAfter", format.spaceAfter);
        json_.Field("lineSpacingType", format.lineSpacingType);
        json_.Field("lineSpacing", format.lineSpacing);
        json_.Field("outlineLevel", format.outlineLevel);
        json_.Field("rightToLeft", format.rightToLeft);
        json_.Field("keepWithNext", format.keepWithNext);
        json_.Field("pageBreakBefore", format.pageBreakBefore);
        ArrayOf("tabs", format.tabs, [&](const TabStop& tab) {
            json_.Field("position", tab.position);
            json_.Field("alignment", tab.alignment);
            json_.Field("leader", tab.leader);
        });
        json_.EndObject();
    }

    void Styles()
    {
        ArrayOf("styles", document_.styles, [&](const Style& style) {
            json_.Field("name", style.name);
            json_.Field("kind", style.kind);
            json_.Field("basedOn", style.basedOn);
            json_.Key("text");
            Text(style.text);
            json_.Key("paragraph");
            Format(style.paragraph);
        });
    }

    void Lists()
    {
        ArrayOf("lists", document_.lists, [&](const List& list) {
            ArrayOf("levels", list.levels, [&](const ListLevel& level) {
                json_.Field("format", level.format);
                json_.Field("bullet", level.bullet);
                json_.Field("prefix", level.prefix);
                json_.Field("suffix", level.suffix);
                json_.Field("start", level.start);
                json_.Field("indent", level.indent);
                json_.Field("hanging", level.hanging);
                json_.Key("labelStyle");
                Text(level.labelStyle);
            });
        });
    }

    void Sections()
    {
        ArrayOf("sections", document_.sections, [&](const Section& section) {
            json_.Field("firstPage", section.firstPage);
            json_.Field("lastPage", section.lastPage);
            json_.Field("header", Valid(section.header, document_.headersFooters.size()) ? section.header : -1);
            json_.Field("footer", Valid(section.footer, document_.headersFooters.size()) ? section.footer : -1);
            json_.Key("body");
            Blocks(section.body, 0);
        });
    }

    void Blocks(const std::vector<BlockRef>& blocks, int32_t depth)
    {
        json_.BeginArray();
        if (depth <= kMaxNesting)
            for (const BlockRef& block : blocks)
                Block(block, depth);
        json_.EndArray();
    }

    void Block(const BlockRef& block, int32_t depth)
    {
        switch (block.kind) {
        case BlockKind::Paragraph:
            if (Valid(block.index, document_.paragraphs.size()))
                ParagraphJson(document_.paragraphs[size_t(block.index)], block.index);
            break;
        case BlockKind::Table:
            if (Valid(block.index, document_.tables.size()) && FirstTime(tableWritten_, block.index))
                TableJson(document_.tables[size_t(block.index)], block.index, depth);
            break;
        case BlockKind::Image:
            if (Valid(block.index, document_.images.size()))
                ImageJson(block.index);
            break;
        case BlockKind::Shape:
            if (Valid(block.index, document_.shapes.size()) && FirstTime(shapeWritten_, block.index))
                ShapeJson(document_.shapes[size_t(block.index)], block.index, depth);
            break;
        case BlockKind::TextBox:
            if (Valid(block.index, document_.textBoxes.size()) && FirstTime(boxWritten_, block.index))
                TextBoxJson(document_.textBoxes[size_t(block.index)], block.index, depth);
            break;
        }
    }

    void Begin(const char* type, int32_t index)
    {
        json_.BeginObject();
        json_.Key("type");
        json_.Ascii(type);
        json_.Field("index", index);
    }

    void ParagraphJson(const Paragraph& paragraph, int32_t index)
    {
        Begin("paragraph", index);
        json_.Field("text", paragraph.Text());
        json_.Field("style", paragraph.style);
        json_.Key("format");
        Format(paragraph.format);
        json_.Field("list", paragraph.list);
        json_.Field("listLevel", paragraph.listLevel);
        json_.Field("listLabel", paragraph.listLabel);
        json_.Field("page", paragraph.page);
        json_.Field("lastPage", paragraph.lastPage);
        Box("box", paragraph.bounds);
        ArrayOf("runs", paragraph.runs, [&](const Run& run) {
            json_.Field("text", run.text);
            json_.Key("format");
            Text(run.style);
            json_.Field("characterStyle", run.characterStyle);
            json_.Field("hyperlink", run.hyperlink);
            json_.Field("field", run.field);
            json_.Field("inlineImage", run.inlineImage);
            json_.Field("footnote", run.footnote);
            Values("bookmarkStarts", run.bookmarkStarts);
            Values("bookmarkEnds", run.bookmarkEnds);
            json_.Field("lineBreakAfter", run.lineBreakAfter);
        });
        json_.EndObject();
    }

    void BorderJson(const char* name, const Border& border)
    {
        json_.Key(name);
        json_.BeginObject();
        json_.Field("weight", border.weight);
        json_.Field("colour", ColourOf{border.colour});
        json_.Field("style", border.style);
        json_.EndObject();
    }

    void TableJson(const Table& table, int32_t index, int32_t depth)
    {
        Begin("table", index);
        json_.Field("page", table.page);
        json_.Field("lastPage", table.lastPage);
        Box("box", table.bounds);
        json_.Field("ruled", table.ruled);
        json_.Field("cellsGap", table.cellsGap);
        json_.Field("alignment", table.alignment);
        Values("columnWidths", table.columnWidths);
        ArrayOf("rows", table.rows, [&](const TableRow& row) {
            json_.Field("height", row.height);
            json_.Field("header", row.header);
            ArrayOf("cells", row.cells, [&](const TableCell& cell) {
                json_.Field("columnSpan", cell.columnSpan);
                json_.Field("rowSpan", cell.rowSpan);
                json_.Field("merged", cell.merged);
                Box("box", cell.bounds);
                json_.Field("fill", ColourOf{cell.fill});
                BorderJson("left", cell.left);
                BorderJson("top", cell.top);
                BorderJson("right", cell.right);
                BorderJson("bottom", cell.bottom);
                json_.Field("verticalAlignment", cell.verticalAlignment);
                json_.Key("content");
                Blocks(cell.content, depth + 1);
            });
        });
        json_.EndObject();
    }

    void ImageJson(int32_t index)
    {
        const Image& image = document_.images[size_t(index)];
        Begin("image", index);
        json_.Field("page", image.page);
        Box("box", image.bounds);
        json_.Field("width", image.width);
        json_.Field("height", image.height);
        json_.Field("pixelWidth", image.pixelWidth);
        json_.Field("pixelHeight", image.pixelHeight);
        json_.Field("format", std::wstring(image.format.begin(), image.format.end()));
        json_.Field("wrapping", image.wrapping);
        json_.Field("altText", image.altText);
        json_.Field("hyperlink", image.hyperlink);
        json_.Key("file");
        const std::string& reference = images_.Reference(index);
        if (reference.empty())
            json_.Null();
        else
            json_.Ascii(reference);
        json_.EndObject();
    }

    void ShapeJson(const Shape& shape, int32_t index, int32_t depth)
    {
        Begin("shape", index);
        json_.Field("kind", shape.kind);
        json_.Field("page", shape.page);
        Box("box", shape.bounds);
        json_.Field("rotation", shape.rotation);
        json_.Field("lineColour", ColourOf{shape.lineColour});
        json_.Field("lineWeight", shape.lineWeight);
        json_.Field("lineStyle", shape.lineStyle);
        json_.Field("fill", ColourOf{shape.fill});
        json_.Field("wrapping", shape.wrapping);
        ArrayOf("path", shape.path, [&](const PathSegment& segment) {
            json_.Field("kind", segment.kind);
            json_.Key("points");
            json_.BeginArray();
            const int count = segment.kind == PathSegmentKind::CurveTo ? 3
                              : segment.kind == PathSegmentKind::Close ? 0
                                                                       : 1;
            for (int i = 0; i < count; ++i) {
                json_.Number(segment.points[i].x);
                json_.Number(segment.points[i].y);
            }
            json_.EndArray();
        });
        json_.Key("children");
        json_.BeginArray();
        if (depth <= kMaxNesting)
            for (const int32_t child : shape.children)
                if (Valid(child, document_.shapes.size()) && FirstTime(shapeWritten_, child))
                    ShapeJson(document_.shapes[size_t(child)], child, depth + 1);
        json_.EndArray();
        json_.EndObject();
    }

    void TextBoxJson(const TextBox& box, int32_t index, int32_t depth)
    {
        Begin("textBox", index);
        json_.Field("page", box.page);
        Box("box", box.bounds);
        json_.Field("textDirection", box.textDirection);
        json_.Field("fill", ColourOf{box.fill});
        BorderJson("border", box.border);
        json_.Field("wrapping", box.wrapping);
        json_.Key("content");
        Blocks(box.content, depth + 1);
        json_.EndObject();
    }

    // What the sections refer to by index.
    void Extras()
    {
        ArrayOf("headersFooters", document_.headersFooters, [&](const HeaderFooter& part) {
            json_.Field("firstPageOnly", part.firstPageOnly);
            json_.Key("content");
            Blocks(part.content, 1);
        });
        ArrayOf("footnotes", document_.footnotes, [&](const Footnote& footnote) {
            json_.Field("mark", footnote.mark);
            json_.Key("content");
            Blocks(footnote.content, 1);
        });
        ArrayOf("hyperlinks", document_.hyperlinks, [&](const Hyperlink& link) {
            json_.Field("url", link.url);
            json_.Field("bookmark", link.bookmark);
        });
        ArrayOf("bookmarks", document_.bookmarks, [&](const Bookmark& bookmark) {
            json_.Field("name", bookmark.name);
            json_.Field("paragraph", bookmark.paragraph);
        });
        ArrayOf("toc", document_.toc, [&](const TocEntry& entry) {
            json_.Field("title", entry.title);
            json_.Field("level", entry.level);
            json_.Field("bookmark", entry.bookmark);
            json_.Field("page", entry.page);
        });
    }

    void SourcePagination()
    {
        ArrayOf("sourcePagination", document_.pages, [&](const PageLayout& page) {
            json_.Field("sourcePage", page.sourcePage);
            json_.Field("width", page.width);
            json_.Field("height", page.height);
            json_.Field("ocred", page.ocred);
            json_.Field("autoRotation", page.autoRotation);
            ArrayOf("items", page.items, [&](const LayoutItem& item) {
                json_.Key("type");
                json_.Ascii(LayoutKindName(item.kind));
                json_.Field("index", item.index);
                Box("box", item.bounds);
            });
        });
    }

    void TargetPagination()
    {
        json_.Key("targetPagination");
        json_.BeginArray();
        for (size_t i = 0; i < document_.sections.size(); ++i) {
            const Section& section = document_.sections[i];
            json_.BeginObject();
            json_.Field("section", i);
            json_.Field("pageWidth", section.pageWidth);
            json_.Field("pageHeight", section.pageHeight);
            json_.Field("leftMargin", section.leftMargin);
            json_.Field("rightMargin", section.rightMargin);
            json_.Field("topMargin", section.topMargin);
            json_.Field("bottomMargin", section.bottomMargin);
            json_.Field("landscape", section.landscape);
            json_.Field("columns", section.columns);
            json_.Field("columnSpacing", section.columnSpacing);
            Values("columnWidths", section.columnWidths);
            json_.Field("background", ColourOf{section.background});
            json_.Field("firstPage", section.firstPage);
            json_.Field("lastPage", section.lastPage);
            json_.EndObject();
        }
        json_.EndArray();
    }

    const Document& document_;
    const OptionStore& options_;
    CompanionImages& images_;
    JsonOut json_;
    std::vector<bool> tableWritten_;
    std::vector<bool> boxWritten_;
    std::vector<bool> shapeWritten_;
};

} // namespace

EngineStatus WriteJson(const Document& document, const std::wstring& path, const OptionStore& options)
{
    if (path.empty() || PathTooLong(path))
        return EngineStatusCode::IOError;
    CompanionImages images(document, path, ImageExport::Files, ImageFileType::Own, 0);
    const std::string json = JsonBuilder(document, options, images).Build();
    if (images.Status() != EngineStatusCode::Success)
        return images.Status();
    return WriteWholeFile(NativePath(path), json);
}

} // namespace reflowcore
