// The tagged-PDF writer, model side: the structure of the document as the
// layout analysis recovered it (headings, paragraphs, lists, tables,
// figures, notes), each element with the page boxes of the words it owns.
// Headers and footers own nothing, so their marks become artifacts.
#include "engines/reflowcore/writers/writer_paths.h"
#include "engines/reflowcore/writers/writer_tagged_pdf_plan.h"
#include "engines/reflowcore/writers/writer_xml.h"
#include "engines/reflowcore/writers/writers.h"

#include <algorithm>
#include <unordered_map>

namespace reflowcore {

namespace {

using tagging::TagArea;
using tagging::TagElement;
using tagging::TagPlan;

bool Valid(int32_t index, size_t size)
{
    return index >= 0 && static_cast<size_t>(index) < size;
}

class PlanBuilder {
public:
    explicit PlanBuilder(const Document& document) : m_document(document) {}

    TagPlan Build()
    {
        m_plan.language = ToUtf8(m_document.language);
        m_plan.hasTitle = !m_document.title.empty();
        for (const Section& section : m_document.sections)
            Blocks(section.body, -1, 0);
        for (const Footnote& note : m_document.footnotes) {
            const int32_t element = Add("Note", -1);
            Blocks(note.content, element, 0);
        }
        return std::move(m_plan);
    }

private:
    int32_t Add(const char* type, int32_t parent)
    {
        TagElement& element = m_plan.elements.emplace_back();
        element.type = type;
        element.parent = parent;
        return static_cast<int32_t>(m_plan.elements.size() - 1);
    }

    void Blocks(const std::vector<BlockRef>& blocks, int32_t parent, int depth)
    {
        if (depth >= kMaxNesting)
            return;
        // Runs of list paragraphs make one list; a deeper level nests in
        // the body of the item before it.
        struct OpenList {
            int32_t level;
            int32_t list;
            int32_t lastBody;
        };
        std::vector<OpenList> lists;
        for (const BlockRef& block : blocks) {
            const bool listItem = block.kind == BlockKind::Paragraph &&
                                  Valid(block.index, m_document.paragraphs.size()) &&
                                  m_document.paragraphs[size_t(block.index)].list >= 0;
            if (!listItem) {
                lists.clear();
                Block(block, parent, depth);
                continue;
            }
            const Paragraph& paragraph = m_document.paragraphs[size_t(block.index)];
            while (!lists.empty() && lists.back().level > paragraph.listLevel)
                lists.pop_back();
            if (lists.empty() || lists.back().level < paragraph.listLevel) {
                const int32_t host = lists.empty() ? parent : lists.back().lastBody;
                lists.push_back({paragraph.listLevel, Add("L", host), -1});
            }
            lists.back().lastBody = AddListItem(paragraph, lists.back().list);
        }
    }

    void Block(const BlockRef& block, int32_t parent, int depth)
    {
        switch (block.kind) {
        case BlockKind::Paragraph:
            if (Valid(block.index, m_document.paragraphs.size()))
                AddParagraph(m_document.paragraphs[size_t(block.index)], parent);
            break;
        case BlockKind::Table:
            if (Valid(block.index, m_document.tables.size()))
                AddTable(m_document.tables[size_t(block.index)], parent, depth);
            break;
        case BlockKind::Image:
            if (Valid(block.index, m_document.images.size()))
                AddFigure(m_document.images[size_t(block.index)], parent);
            break;
        case BlockKind::TextBox:
            if (Valid(block.index, m_document.textBoxes.size()))
                Blocks(m_document.textBoxes[size_t(block.index)].content, parent, depth + 1);
            break;
        case BlockKind::Shape:
            break;
        }
    }

    int32_t HeadingLevel(const Paragraph& paragraph) const
    {
        int32_t level = paragraph.format.outlineLevel;
        if (level == 0 && Valid(paragraph.style, m_document.styles.size()))
            level = m_document.styles[size_t(paragraph.style)].paragraph.outlineLevel;
        return level >= 1 && level <= 9 ? std::min(level, 6) : 0;
    }

    void AddParagraph(const Paragraph& paragraph, int32_t parent)
    {
        static const char* const kHeadings[] = {"H1", "H2", "H3", "H4", "H5", "H6"};
        const int32_t level = HeadingLevel(paragraph);
        const int32_t element = Add(level > 0 ? kHeadings[level - 1] : "P", parent);
        AddText(paragraph, element, element);
    }

    // The item's label words go to its Lbl, the rest to its LBody; the body
    // element is returned for a nested list.
    int32_t AddListItem(const Paragraph& paragraph, int32_t list)
    {
        const int32_t item = Add("LI", list);
        const int32_t label = Add("Lbl", item);
        const int32_t body = Add("LBody", item);
        AddText(paragraph, label, body);
        return body;
    }

    void AddTable(const Table& table, int32_t parent, int depth)
    {
        const int32_t element = Add("Table", parent);
        for (const TableRow& row : table.rows) {
            const int32_t tr = Add("TR", element);
            for (const TableCell& cell : row.cells) {
                if (cell.merged)
                    continue;
                const int32_t td = Add(row.header ? "TH" : "TD", tr);
                Blocks(cell.content, td, depth + 1);
            }
        }
    }

    void AddFigure(const Image& image, int32_t parent)
    {
        const int32_t element = Add("Figure", parent);
        m_plan.elements[size_t(element)].figures.push_back({image.page, image.bounds});
        m_plan.elements[size_t(element)].alt = ToUtf8(image.altText);
    }

    // The boxes of a paragraph's lines: label words to `labels`, the others
    // to `body`. The model keeps one page per paragraph and its lines in
    // order, so a line that starts above the one before it is on the next
    // page.
    void AddText(const Paragraph& paragraph, int32_t labels, int32_t body)
    {
        for (const Run& run : paragraph.runs) {
            if (Valid(run.inlineImage, m_document.images.size()))
                AddFigure(m_document.images[size_t(run.inlineImage)], body);
        }
        if (paragraph.lines.empty()) {
            m_plan.elements[size_t(body)].text.push_back({paragraph.page, paragraph.bounds});
            return;
        }
        int32_t page = paragraph.page;
        double lastTop = -1;
        for (const LayoutLine& line : paragraph.lines) {
            if (lastTop >= 0 && line.box.top < lastTop - 1 && page < paragraph.lastPage)
                ++page;
            lastTop = line.box.top;
            if (labels == body || line.words.empty()) {
                m_plan.elements[size_t(body)].text.push_back({page, line.box});
                continue;
            }
            Rect label;
            Rect rest;
            for (const LayoutWord& word : line.words)
                (word.listLabel ? label : rest) = (word.listLabel ? label : rest).United(word.box);
            // The words' boxes stop at the glyphs; the line's height keeps
            // a show that draws above or below them inside.
            for (auto [element, box] : {std::pair{labels, label}, std::pair{body, rest}}) {
                if (!box.Empty())
                    m_plan.elements[size_t(element)].text.push_back(
                        {page, Rect{box.left, std::min(box.top, line.box.top), box.right,
                                    std::max(box.bottom, line.box.bottom)}});
            }
        }
    }

    const Document& m_document;
    TagPlan m_plan;
};

} // namespace

tagging::TagPlan tagging::BuildTagPlan(const Document& document)
{
    TagPlan plan = PlanBuilder(document).Build();
    // The source's content is marked where it shows; a page the reader
    // turned to read its text upright is turned back.
    std::unordered_map<int32_t, const PageLayout*> turned;
    for (const PageLayout& layout : document.pages)
        if (layout.autoRotation == 90 || layout.autoRotation == 180 || layout.autoRotation == 270)
            turned[layout.sourcePage] = &layout;
    if (turned.empty())
        return plan;
    for (TagElement& element : plan.elements)
        for (auto* areas : {&element.text, &element.figures})
            for (TagArea& area : *areas) {
                auto found = turned.find(area.page);
                if (found != turned.end())
                    area.box = TurnRect(area.box, 360 - found->second->autoRotation, found->second->width,
                                        found->second->height);
            }
    return plan;
}

EngineStatus WriteTaggedPdf(const Document& document, const DocumentSource& source, const std::wstring& path,
                            const OptionStore& options)
{
    if (PathTooLong(path))
        return EngineStatusCode::IOError;
    tagging::TagSource from;
    from.path = source.path.empty() ? std::string() : NativePath(source.path);
    from.database = source.database;
    from.password = ToUtf8(options.GetString(keys::kPassword, L""));
    return tagging::WriteTagPlan(tagging::BuildTagPlan(document), from, NativePath(path));
}

} // namespace reflowcore
