// WriteDocx: the model as a WordprocessingML package. Each part is built
// in one pass into a string; the package is written once all are made.
//
// Options read here:
// - image.anchoring: 0 every picture inline; 1 (the default) pictures as
//   found (inline, or anchored on the page where they float); 2 floating
//   pictures anchored to their paragraph; 3 anchored to the page.
// - docx.graphic.object.writing.mode: 0 shapes and text boxes as drawings
//   with a VML copy for older readers; 1 drawings only; 2 VML only.
// - msword.compatibility.version: 12, 14 or 15 (0 and anything else: 15),
//   the compatibility mode the document asks of its reader.
#include "engines/reflowcore/writers/writer_doc_common.h"
#include "engines/reflowcore/writers/writer_docx_internal.h"
#include "engines/reflowcore/writers/writers.h"
#include "engines/reflowcore/writers/zip_package.h"

#include <algorithm>
#include <cwctype>
#include <map>
#include <new>
#include <stdexcept>

namespace reflowcore {
namespace docx {
namespace {

// The prefix ends in a dot because Type appends the part's own name and "+xml" to it: "styles"
// gives "...wordprocessingml.styles+xml".
constexpr const char* kMainType = "application/vnd.openxmlformats-officedocument.wordprocessingml.";
constexpr const char* kRelationship = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

std::string Type(const char* part)
{
    return std::string(kMainType) + part + "+xml";
}
std::string RelType(const char* part)
{
    return std::string(kRelationship) + part;
}

// One header or footer part that some section refers to. Header fills it in at the first
// reference, and HeaderFooterParts writes the content once the whole body is done.
struct HeaderPart {
    std::string name; // "header1.xml"
    std::string relationship;
    const Section* section = nullptr; // the first section that shows it
};

// Letters and digits only, in lower case: how a printed contents line and
// the entry it shows are compared.
std::wstring Key(std::wstring_view text)
{
    // Spaces, dot leaders and punctuation drop out, so a printed "1. Intro ..... 12" becomes
    // "1intro12", which is the key of the title "1. Intro" followed by the page number.
    std::wstring key;
    for (wchar_t c : text)
        if (std::iswalnum(wint_t(c)))
            key += wchar_t(std::towlower(wint_t(c)));
    return key;
}

// Where the body shows the table of contents as printed: body paragraphs
// in a row that each give an entry's title and then a page number. The
// model's entries come from the outline or the headings as well, so a
// document without printed contents gets none added.
struct PrintedToc {
    // The default matches no section index, so DocumentPart's comparison fails for each section
    // when no printed contents were found.
    size_t section = size_t(-1);
    size_t first = 0;
    size_t count = 0;
};

// Finds the first run of consecutive body paragraphs that read as contents lines. Sections and
// start positions are tried in order, and a run only counts if its lines follow the order of
// document.toc.
PrintedToc FindPrintedToc(const Document& document, const std::vector<const Section*>& sections)
{
    PrintedToc found;
    if (document.toc.empty())
        return found;
    // Entries by title; a line is a title followed by its page number.
    std::map<std::wstring, std::vector<size_t>> titles;
    // A title without letters or digits has an empty key and is left out. Otherwise a paragraph
    // holding nothing but a page number would match it.
    for (size_t t = 0; t < document.toc.size(); ++t) {
        std::wstring key = Key(document.toc[t].title);
        if (!key.empty())
            titles[std::move(key)].push_back(t);
    }
    // Tests one block as a contents line. The second argument is the lowest entry index still
    // allowed; a match moves it past the entry found, so entries may be skipped but never go
    // backwards.
    auto isEntry = [&](BlockRef block, size_t& next) {
        if (block.kind != BlockKind::Paragraph || block.index < 0 || size_t(block.index) >= document.paragraphs.size())
            return false;
        // Bad block indexes were turned away above, so this lookup is within range.
        const std::wstring line = Key(document.paragraphs[size_t(block.index)].Text());
        // The title may end in digits of its own: every split of the
        // trailing digits is tried, the page number at least one digit.
        for (size_t split = line.size(); split > 0 && std::iswdigit(wint_t(line[split - 1])); --split) {
            // For the title "Chapter 2" on page 15 the key is "chapter215". The first try looks up
            // "chapter21" and fails, the second looks up "chapter2" and succeeds, leaving "15" as
            // the page number.
            auto entries = titles.find(line.substr(0, split - 1));
            if (entries == titles.end())
                continue;
            // The indexes under a title were added in rising order, so a binary search works. With
            // "Summary" at entries 2 and 7 and 3 as the lowest index allowed, entry 7 is taken.
            auto at = std::lower_bound(entries->second.begin(), entries->second.end(), next);
            if (at != entries->second.end()) {
                next = *at + 1;
                return true;
            }
        }
        return false;
    };
    // One matching line could be ordinary text that ends in a number, so two in a row are asked
    // for, unless the table of contents has a single entry.
    const size_t wanted = std::min<size_t>(2, document.toc.size());
    for (size_t s = 0; s < sections.size(); ++s) {
        const std::vector<BlockRef>& body = sections[s]->body;
        for (size_t i = 0; i < body.size(); ++i) {
            // Each start position is judged afresh, with all entries allowed again.
            size_t next = 0;
            size_t count = 0;
            while (i + count < body.size() && isEntry(body[i + count], next))
                ++count;
            // A run that is too short is passed over and the search goes on from the next
            // paragraph. After the first good run the search ends, so a later printed list stays
            // in the body as plain paragraphs.
            if (count >= wanted && count > 0)
                return PrintedToc{s, i, count};
        }
    }
    return found;
}

// Builds the parts in memory and then zips them. The body goes first because writing it decides
// which headers and footers exist and adds relationships that are serialised near the end.
class PackageWriter {
public:
    PackageWriter(const Document& document, const OptionStore& options) : m_context(document, options)
    {
        // Paragraphs and runs name their styles by id while the body is written, long before the
        // styles part is built, so the ids have to be settled here.
        AssignStyleIds(m_context);
    }

    EngineStatus Write(const std::string& path);

private:
    std::string SectionProperties(const Section& section);
    std::string Header(int32_t index, bool footer, const Section& section);
    void DocumentPart();
    void HeaderFooterParts();
    void FootnotesPart();
    std::string SettingsPart() const;
    std::string FontTablePart() const;
    std::string CorePart() const;
    std::string AppPart() const;
    std::string ContentTypes() const;
    void AddPart(std::string name, std::string contentType, std::string data)
    {
        // The final flag asks for compression, and Write also sorts the zip entries by it. An
        // empty content type means the part gets no entry of its own in the content types and
        // falls back on its extension.
        m_context.parts.push_back(Part{std::move(name), std::move(contentType), std::move(data), true});
    }
    void AddRelationships(const std::string& partName, const Relationships& relationships)
    {
        // A part that refers to nothing outside itself gets no relationships file.
        if (!relationships.Empty())
            AddPart("word/_rels/" + partName + ".rels", "", relationships.Xml());
    }

    // Shared by all PartWriters of the package: bookmark states, drawing ids, stacking order and
    // the marks for tables already written carry over from the body to headers and notes.
    Context m_context;
    // Relationships of word/document.xml. The body, its header references and the footnotes part
    // all add to it, so it may only be turned into XML after them.
    Relationships m_documentRelationships;
    // Keyed by the index into headersFooters and whether it serves as a footer. The same content
    // used both ways therefore becomes two parts, with different root elements.
    std::map<std::pair<int32_t, bool>, HeaderPart> m_headers;
};

// Returns the relationship id for a header or footer, or an empty string when the index points at
// nothing. Sections that share an index share one part and one id.
std::string PackageWriter::Header(int32_t index, bool footer, const Section& section)
{
    if (index < 0 || size_t(index) >= m_context.document.headersFooters.size())
        return {};
    // The lookup inserts the entry before the size is read below, so numbering starts at 1.
    // Headers and footers share the count: header1.xml may be followed by footer2.xml.
    HeaderPart& part = m_headers[{index, footer}];
    if (part.name.empty()) {
        part.name = std::string(footer ? "footer" : "header") + std::to_string(m_headers.size()) + ".xml";
        part.relationship = m_documentRelationships.Add(RelType(footer ? "footer" : "header"), part.name);
        part.section = &section;
    }
    return part.relationship;
}

// Returns w:sectPr as a string of its own, because it goes either at the end of the body or inside
// the last paragraph of a section. The schema fixes the order of the child elements: references,
// page size, margins, columns, title page.
std::string PackageWriter::SectionProperties(const Section& section)
{
    std::string out;
    XmlWriter xml(out);
    xml.Start("w:sectPr");
    bool titlePage = false;
    for (const bool footer : {false, true}) {
        const int32_t index = footer ? section.footer : section.header;
        const std::string id = Header(index, footer, section);
        // An empty id also covers a bad index, so the lookup in headersFooters below needs no
        // check of its own.
        if (id.empty())
            continue;
        // A reference of type "first" has no effect unless the section also carries w:titlePg, so
        // the flag is remembered and that element written at the end.
        const bool first = m_context.document.headersFooters[size_t(index)].firstPageOnly;
        titlePage = titlePage || first;
        xml.Start(footer ? "w:footerReference" : "w:headerReference")
            .Attr("w:type", first ? "first" : "default")
            .Attr("r:id", std::string_view(id))
            .End();
    }
    // A page wider than tall counts as landscape even if the model does not say so. The width and
    // height are written as they are, not swapped.
    const bool landscape = section.landscape || section.pageWidth > section.pageHeight;
    // Sizes are in twips, 20 to a point, and are kept between 240 (12 points) and 31680 (22
    // inches). A Letter page of 612 by 792 points becomes 12240 by 15840.
    xml.Start("w:pgSz")
        .Attr("w:w", std::clamp<int64_t>(Twips(section.pageWidth), 240, 31680))
        .Attr("w:h", std::clamp<int64_t>(Twips(section.pageHeight), 240, 31680));
    if (landscape)
        xml.Attr("w:orient", "landscape");
    xml.End();
    // A negative margin becomes 0.
    const auto margin = [](double points) { return std::clamp<int64_t>(Twips(points), 0, 31680); };
    // Headers and footers sit halfway into their margin, but at most 36 points from the page edge:
    // a 72 point top margin gives 36, a 50 point one gives 25.
    xml.Start("w:pgMar")
        .Attr("w:top", margin(section.topMargin))
        .Attr("w:right", margin(section.rightMargin))
        .Attr("w:bottom", margin(section.bottomMargin))
        .Attr("w:left", margin(section.leftMargin))
        .Attr("w:header", margin(std::min(36.0, section.topMargin / 2)))
        .Attr("w:footer", margin(std::min(36.0, section.bottomMargin / 2)))
        .Attr("w:gutter", 0)
        .End();
    // Zero or a negative count becomes one column, and 45 is the upper limit.
    const int32_t columns = std::clamp(section.columns, 1, 45);
    xml.Start("w:cols").Attr("w:space", std::max<int64_t>(0, Twips(section.columnSpacing)));
    if (columns > 1)
        xml.Attr("w:num", columns);
    // Single widths are used only when there is one for each column. Otherwise the columns are
    // equal, with just the common spacing between them.
    if (columns > 1 && section.columnWidths.size() == size_t(columns)) {
        xml.Attr("w:equalWidth", 0);
        for (int32_t c = 0; c < columns; ++c) {
            xml.Start("w:col").Attr("w:w", std::max<int64_t>(Twips(section.columnWidths[size_t(c)]), 20));
            // The spacing belongs to the gap after a column, so the last column has none.
            if (c + 1 < columns)
                xml.Attr("w:space", std::max<int64_t>(0, Twips(section.columnSpacing)));
            xml.End();
        }
    }
    xml.End();
    if (titlePage)
        xml.Empty("w:titlePg");
    xml.End();
    return out;
}

void PackageWriter::DocumentPart()
{
    const Document& document = m_context.document;
    std::string out;
    // A rough size to spare reallocations; the string still grows as needed.
    out.reserve(4096 + document.paragraphs.size() * 400);
    XmlWriter(out).Declaration();
    out += "<w:document";
    out += kBodyNamespaces;
    out += '>';
    // WordprocessingML has one background for the whole document, so the first section's colour
    // stands for all. SettingsPart tests the same condition to have it shown.
    if (!document.sections.empty() && document.sections[0].background != kNoColour)
        out += "<w:background w:color=\"" + HexColour(document.sections[0].background) + "\"/>";
    out += "<w:body>";

    // A document without sections still shows its paragraphs on one.
    Section loose;
    const std::vector<const Section*> sections = word::SectionsOf(document, loose);

    // Searched once over all sections, so at most one place in the body is replaced.
    const PrintedToc toc = FindPrintedToc(document, sections);
    for (size_t s = 0; s < sections.size(); ++s) {
        const Section& section = *sections[s];
        PartWriter writer(m_context, m_documentRelationships, out, &section);
        // A copy, since the printed contents and the closing paragraph are cut from it while the
        // model stays const.
        std::vector<BlockRef> body = section.body;
        if (s == toc.section) {
            // The printed contents give way to a live table of contents.
            writer.Blocks(std::vector<BlockRef>(body.begin(), body.begin() + std::ptrdiff_t(toc.first)), 0);
            writer.Toc();
            // What came before has been written already, so it goes along with the printed lines.
            // With first 3 and count 10, blocks 0 to 2 were written, 3 to 12 are dropped and 13
            // onwards remain for the code below.
            body.erase(body.begin(), body.begin() + std::ptrdiff_t(toc.first + toc.count));
        }
        const std::string properties = SectionProperties(section);
        // The last section's properties are a direct child of w:body and come after all blocks,
        // unlike those of earlier sections, which live in a paragraph.
        if (s + 1 == sections.size()) {
            writer.Blocks(body, 0);
            // A bookmark whose end was never reached would leave its start without a partner, so
            // the remaining ones are closed before the body ends.
            writer.CloseOpenBookmarks();
            out += properties;
            break;
        }
        // A section ends with the paragraph that holds its properties.
        const bool closingParagraph = !body.empty() && body.back().kind == BlockKind::Paragraph &&
                                      body.back().index >= 0 && size_t(body.back().index) < document.paragraphs.size();
        if (closingParagraph) {
            const int32_t last = body.back().index;
            // Taken out of the list so that Blocks does not write it a second time without the
            // properties.
            body.pop_back();
            writer.Blocks(body, 0);
            ParagraphExtras extras;
            extras.sectionProperties = &properties;
            writer.Paragraph(last, &extras);
        } else {
            writer.Blocks(body, 0);
            // After a table, a drawing or an unusable last block, or in an empty section, an empty
            // paragraph is added to hold the properties.
            writer.EmptyParagraph(&properties);
        }
    }
    out += "</w:body></w:document>";
    AddPart("word/document.xml", Type("document.main"), std::move(out));
}

// Has to run after DocumentPart, which fills m_headers through SectionProperties. Only content
// that some section refers to becomes a part.
void PackageWriter::HeaderFooterParts()
{
    for (const auto& [key, part] : m_headers) {
        // Header checked the index before it made the entry.
        const HeaderFooter& content = m_context.document.headersFooters[size_t(key.first)];
        const char* root = key.second ? "w:ftr" : "w:hdr";
        std::string out;
        XmlWriter(out).Declaration();
        out += std::string("<") + root + kBodyNamespaces + ">";
        // Relationship ids are looked up in the file that belongs to the part, so each header or
        // footer needs a set of its own.
        Relationships relationships;
        PartWriter writer(m_context, relationships, out, part.section);
        // Blocks returns false when nothing was written or a table came last. A closing paragraph
        // is needed in both cases.
        if (!writer.Blocks(content.content, 0))
            writer.EmptyParagraph();
        out += std::string("</") + root + ">";
        AddPart("word/" + part.name, Type(key.second ? "footer" : "header"), std::move(out));
        AddRelationships(part.name, relationships);
    }
}

// Writes all notes into one part. Without notes there is neither a part nor a relationship to it.
void PackageWriter::FootnotesPart()
{
    const Document& document = m_context.document;
    if (document.footnotes.empty())
        return;
    std::string out;
    XmlWriter(out).Declaration();
    out += "<w:footnotes";
    out += kBodyNamespaces;
    // The separators take ids -1 and 0, so real notes start at 1. SettingsPart names the same two
    // ids, and FootnoteReference counts from 1 to match.
    out += "><w:footnote w:type=\"separator\" w:id=\"-1\"><w:p><w:pPr><w:spacing w:after=\"0\" w:line=\"240\" "
           "w:lineRule=\"auto\"/></w:pPr><w:r><w:separator/></w:r></w:p></w:footnote>"
           "<w:footnote w:type=\"continuationSeparator\" w:id=\"0\"><w:p><w:pPr><w:spacing w:after=\"0\" "
           "w:line=\"240\" w:lineRule=\"auto\"/></w:pPr><w:r><w:continuationSeparator/></w:r></w:p></w:footnote>";
    // Shared by all notes, because they end up in the same part.
    Relationships relationships;
    const Section* section = document.sections.empty() ? nullptr : &document.sections[0];
    for (size_t n = 0; n < document.footnotes.size(); ++n) {
        const Footnote& note = document.footnotes[n];
        PartWriter writer(m_context, relationships, out, section);
        writer.Xml().Start("w:footnote").Attr("w:id", int32_t(n + 1));
        // A copy, as the first paragraph is removed once it has been written together with the
        // mark.
        std::vector<BlockRef> rest = note.content;
        const bool leading = !rest.empty() && rest.front().kind == BlockKind::Paragraph && rest.front().index >= 0 &&
                             size_t(rest.front().index) < document.paragraphs.size();
        if (leading) {
            writer.FootnoteParagraph(rest.front().index, note);
            rest.erase(rest.begin());
        } else {
            // The note's mark needs a paragraph of its own.
            XmlWriter& xml = writer.Xml();
            xml.Start("w:p")
                .Start("w:pPr")
                .Empty("w:pStyle", "w:val", std::string_view(m_context.footnoteTextStyleId))
                .End();
            xml.Start("w:r")
                .Start("w:rPr")
                .Empty("w:rStyle", "w:val", std::string_view(m_context.footnoteReferenceStyleId))
                .End()
                .Empty("w:footnoteRef")
                .End()
                .End();
        }
        // With nothing left over, the note already ends in the paragraph written above. If the
        // remaining blocks end in a table or write nothing, an empty paragraph closes the note.
        if (!writer.Blocks(rest, 0) && !rest.empty())
            writer.EmptyParagraph();
        writer.Xml().End();
    }
    out += "</w:footnotes>";
    AddPart("word/footnotes.xml", Type("footnotes"), std::move(out));
    AddRelationships("footnotes.xml", relationships);
    // Added only here, so Write must call this method before it serialises the document's
    // relationships.
    m_documentRelationships.Add(RelType("footnotes"), "footnotes.xml");
}

std::string PackageWriter::SettingsPart() const
{
    std::string out;
    XmlWriter xml = StartPart(out, "w:settings");
    xml.Attr("xmlns:w", "http://schemas.openxmlformats.org/wordprocessingml/2006/main");
    xml.Empty("w:zoom", "w:percent", 100);
    // Readers do not show the w:background of the document part unless this setting is present.
    if (!m_context.document.sections.empty() && m_context.document.sections[0].background != kNoColour)
        xml.Empty("w:displayBackgroundShape");
    xml.Empty("w:defaultTabStop", "w:val", 720);
    xml.Empty("w:characterSpacingControl", "w:val", "doNotCompress");
    // Points the reader at the two separator notes that FootnotesPart writes, under the same
    // condition.
    if (!m_context.document.footnotes.empty())
        xml.Start("w:footnotePr").Empty("w:footnote", "w:id", -1).Empty("w:footnote", "w:id", 0).End();
    // Without this setting a reader takes the document for one of the oldest compatibility mode
    // and lays it out by those rules.
    xml.Start("w:compat")
        .Start("w:compatSetting")
        .Attr("w:name", "compatibilityMode")
        .Attr("w:uri", "http://schemas.microsoft.com/office/word")
        .Attr("w:val", m_context.compatibilityMode)
        .End()
        .End();
    xml.End();
    return out;
}

// Lists the fonts the context holds at the time of the call. Write calls it after the body,
// headers, notes and styles, so names added by those are included.
std::string PackageWriter::FontTablePart() const
{
    std::string out;
    XmlWriter xml = StartPart(out, "w:fonts");
    xml.Attr("xmlns:w", "http://schemas.openxmlformats.org/wordprocessingml/2006/main");
    for (const std::wstring& font : m_context.fonts)
        xml.Start("w:font")
            .Attr("w:name", std::wstring_view(font))
            .Empty("w:family", "w:val", "auto")
            .Empty("w:pitch", "w:val", "variable")
            .End();
    xml.End();
    return out;
}

std::string PackageWriter::CorePart() const
{
    return CorePropertiesXml(m_context.document);
}

std::string PackageWriter::AppPart() const
{
    std::string out;
    XmlWriter xml = StartPart(out, "Properties");
    xml.Attr("xmlns", "http://schemas.openxmlformats.org/officeDocument/2006/extended-properties")
        .Attr("xmlns:vt", "http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes");
    xml.Start("Application").Raw("NorvaFramework").End();
    xml.Start("DocSecurity").Raw("0").End();
    // The page count is left out rather than given as zero when the model has no pages.
    if (!m_context.document.pages.empty())
        xml.Start("Pages").Raw(std::to_string(m_context.document.pages.size())).End();
    xml.End();
    return out;
}

std::string PackageWriter::ContentTypes() const
{
    return ContentTypesXml(m_context.parts);
}

EngineStatus PackageWriter::Write(const std::string& path)
{
    const Document& document = m_context.document;
    // Targets are relative to the word folder, where the document part lives. The numbering
    // relationship and its part depend on the same test, so neither appears without the other.
    m_documentRelationships.Add(RelType("styles"), "styles.xml");
    m_documentRelationships.Add(RelType("settings"), "settings.xml");
    m_documentRelationships.Add(RelType("webSettings"), "webSettings.xml");
    m_documentRelationships.Add(RelType("fontTable"), "fontTable.xml");
    if (!document.lists.empty())
        m_documentRelationships.Add(RelType("numbering"), "numbering.xml");

    // The order matters: the body registers headers and footers, the next call writes them, and
    // the notes add the last relationship to the document.
    DocumentPart();
    HeaderFooterParts();
    FootnotesPart();
    AddPart("word/styles.xml", Type("styles"), StylesXml(m_context));
    if (!document.lists.empty())
        AddPart("word/numbering.xml", Type("numbering"), NumberingXml(m_context));
    AddPart("word/settings.xml", Type("settings"), SettingsPart());
    AddPart("word/webSettings.xml", Type("webSettings"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<w:webSettings "
            "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:optimizeForBrowser/>"
            "<w:allowPNG/></w:webSettings>");
    AddPart("word/fontTable.xml", Type("fontTable"), FontTablePart());
    // Comes after all calls that add document relationships; one added later would be missing from
    // the file.
    AddPart("word/_rels/document.xml.rels", "", m_documentRelationships.Xml());
    AddPart("docProps/core.xml", "application/vnd.openxmlformats-package.core-properties+xml", CorePart());
    AddPart("docProps/app.xml", "application/vnd.openxmlformats-officedocument.extended-properties+xml", AppPart());

    // The relationships of the package itself, with targets relative to its root. They lead a
    // reader to the main document and the two property parts.
    Relationships package;
    package.Add(RelType("officeDocument"), "word/document.xml");
    package.Add("http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties",
                "docProps/core.xml");
    package.Add(RelType("extended-properties"), "docProps/app.xml");

    ZipPackage zip;
    // Must come before the loop below, which moves the part names and data out of m_context.parts.
    zip.Add("[Content_Types].xml", ContentTypes());
    zip.Add("_rels/.rels", package.Xml());
    // The XML parts first, the pictures after them.
    for (const bool media : {false, true})
        for (Part& part : m_context.parts)
            if (part.compress != media)
                zip.Add(std::move(part.name), std::move(part.data), part.compress);
    // The result of writing the package becomes the result of the whole conversion.
    return zip.Commit(path);
}

} // namespace

std::string CorePropertiesXml(const Document& document)
{
    std::string out;
    XmlWriter xml = StartPart(out, "cp:coreProperties");
    xml.Attr("xmlns:cp", "http://schemas.openxmlformats.org/package/2006/metadata/core-properties")
        .Attr("xmlns:dc", "http://purl.org/dc/elements/1.1/")
        .Attr("xmlns:dcterms", "http://purl.org/dc/terms/")
        .Attr("xmlns:dcmitype", "http://purl.org/dc/dcmitype/")
        .Attr("xmlns:xsi", "http://www.w3.org/2001/XMLSchema-instance");
    // Pointers into the document, so no string is copied. Only fields that have a value are
    // written.
    const std::pair<const char*, const std::wstring*> fields[] = {
        {"dc:title", &document.title},       {"dc:subject", &document.subject},   {"dc:creator", &document.author},
        {"cp:keywords", &document.keywords}, {"dc:language", &document.language},
    };
    for (const auto& [name, value] : fields)
        if (!value->empty())
            xml.Start(name).Text(*value).End();
    xml.End();
    return out;
}

// Maps file extensions to default types and then overrides them part by part. A part with an empty
// type, such as a relationships file, relies on the default for its extension.
std::string ContentTypesXml(const std::vector<Part>& parts)
{
    std::string out;
    XmlWriter xml = StartPart(out, "Types");
    xml.Attr("xmlns", "http://schemas.openxmlformats.org/package/2006/content-types");
    xml.Start("Default")
        .Attr("Extension", "rels")
        .Attr("ContentType", "application/vnd.openxmlformats-package.relationships+xml")
        .End();
    xml.Start("Default").Attr("Extension", "xml").Attr("ContentType", "application/xml").End();
    xml.Start("Default").Attr("Extension", "png").Attr("ContentType", "image/png").End();
    xml.Start("Default").Attr("Extension", "jpeg").Attr("ContentType", "image/jpeg").End();
    // Part names here are absolute, so "word/document.xml" is listed as "/word/document.xml".
    for (const Part& part : parts)
        if (!part.contentType.empty())
            xml.Start("Override")
                .Attr("PartName", std::string_view("/" + part.name))
                .Attr("ContentType", std::string_view(part.contentType))
                .End();
    xml.End();
    return out;
}

} // namespace docx

EngineStatus WriteDocx(const Document& document, const std::wstring& path, const OptionStore& options)
{
    if (path.empty())
        return EngineStatusCode::IOError;
    // Building the writer already does work on the model, so it sits inside the try as well. Out
    // of memory is caught first because std::bad_alloc is itself a std::exception and would
    // otherwise be reported as a plain failure.
    try {
        docx::PackageWriter writer(document, options);
        return writer.Write(ToUtf8(path));
    } catch (const std::bad_alloc&) {
        return EngineStatusCode::NotEnoughMemory;
    } catch (const std::exception&) {
        return EngineStatusCode::Fail;
    }
}

} // namespace reflowcore
