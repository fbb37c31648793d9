// WritePptx: the model as a PresentationML package, one slide per page of
// its layout. Every part is built in one pass into a string; the package
// is written once all are made. The slides are drawn on one blank layout
// of one master, so what a slide shows is only what the page held.
//
// The model carries no annotations, so the deck has no speaker notes.
#include "engines/reflowcore/writers/writer_pptx_internal.h"
#include "engines/reflowcore/writers/writers.h"
#include "engines/reflowcore/writers/zip_package.h"

#include <algorithm>
#include <new>
#include <stdexcept>

namespace reflowcore {
namespace pptx {

// Sizes every per-object table to match the document, then counts how often the layout places each
// table and paragraph. A paragraph laid out on the second and third pages ends with two places and
// slide 1, counted from zero; one that is never placed keeps slide -1.
Deck::Deck(const Document& document)
    : document(document), media(document.images.size()), paragraphSlide(document.paragraphs.size(), -1),
      paragraphPlaces(document.paragraphs.size(), 0), paragraphShown(document.paragraphs.size(), 0),
      paragraphNextLine(document.paragraphs.size(), 0), tablePlaces(document.tables.size(), 0),
      tableShown(document.tables.size(), 0), tableNextRow(document.tables.size(), 0),
      tableWritten(document.tables.size(), 0), shapeWritten(document.shapes.size(), 0)
{
    for (size_t p = 0; p < document.pages.size(); ++p)
        for (const LayoutItem& item : document.pages[p].items) {
            // The index is checked against the table's size because a layout item may name no
            // object, or one the document lacks. Such items are passed over.
            if (item.kind == LayoutKind::Table && item.index >= 0 && size_t(item.index) < tablePlaces.size())
                ++tablePlaces[size_t(item.index)];
            if (item.kind == LayoutKind::Paragraph && item.index >= 0 && size_t(item.index) < paragraphPlaces.size()) {
                ++paragraphPlaces[size_t(item.index)];
                // Pages are walked in ascending order and only a negative entry is replaced, so
                // the first slide showing the paragraph wins.
                if (paragraphSlide[size_t(item.index)] < 0)
                    paragraphSlide[size_t(item.index)] = int32_t(p);
            }
        }
}

// Gives the picture's name relative to "ppt/", adding its part on the first request. Image 0 in
// PNG becomes "media/image1.png", stored as "ppt/media/image1.png". An empty name means there is
// nothing to embed: the index is out of range, the data is empty, or the format is neither "png"
// nor "jpeg".
const std::string& Deck::MediaFor(int32_t image)
{
    // The function returns a reference, so the empty answer needs storage that outlives the call.
    static const std::string none;
    if (image < 0 || size_t(image) >= media.size())
        return none;
    std::string& name = media[size_t(image)];
    const Image& picture = document.images[size_t(image)];
    // A filled name marks a picture as already added, so one used on many slides is stored once.
    if (name.empty() && !picture.data.empty() && (picture.format == "png" || picture.format == "jpeg")) {
        name = "media/image" + std::to_string(image + 1) + "." + picture.format;
        // These formats are compressed already, hence the false flag. It also places the part in
        // the second pass of PackageWriter::Write.
        parts.push_back({"ppt/" + name, "", std::string(picture.data.begin(), picture.data.end()), false});
    }
    return name;
}

// Leaves the root element open, so the caller can still add attributes before the first child and
// must close it with End().
XmlWriter StartSlidePart(std::string& out, std::string_view root, size_t expectedSize)
{
    XmlWriter xml = docx::StartPart(out, root, expectedSize);
    xml.Attr("xmlns:a", kDrawingNamespace).Attr("xmlns:r", kRelationshipNamespace).Attr("xmlns:p", kMainNamespace);
    return xml;
}

// Writes the group properties that must precede any shape. The caller opens and closes "p:spTree"
// around this call. Id 1 is taken by the tree itself, so shapes on the same slide need other ids.
void EmptyShapeTree(XmlWriter& xml)
{
    xml.Start("p:nvGrpSpPr")
        .Start("p:cNvPr")
        .Attr("id", 1)
        .Attr("name", "")
        .End()
        .Empty("p:cNvGrpSpPr")
        .Empty("p:nvPr")
        .End();
    xml.Start("p:grpSpPr").Start("a:xfrm");
    // Offset and extent equal their child counterparts, so the group neither moves nor scales the
    // shapes inside it.
    xml.Start("a:off").Attr("x", 0).Attr("y", 0).End().Start("a:ext").Attr("cx", 0).Attr("cy", 0).End();
    xml.Start("a:chOff").Attr("x", 0).Attr("y", 0).End().Start("a:chExt").Attr("cx", 0).Attr("cy", 0).End();
    xml.End().End();
}

namespace {

constexpr const char* kMainType = "application/vnd.openxmlformats-officedocument.presentationml.";
std::string Type(const char* part)
{
    // The argument may itself hold a dot: "presentation.main" gives the type ending in
    // "presentationml.presentation.main+xml".
    return std::string(kMainType) + part + "+xml";
}

// The slide size: the first page's, within what a presentation can hold
// (one inch to 56 inches a side).
std::pair<int64_t, int64_t> SlideSize(const Document& document)
{
    // US Letter in points, used when the document has neither a usable first page nor a section.
    double width = 612;
    double height = 792;
    // A deck has a single slide size, so later pages of another size do not change it. A first
    // page with a zero or negative side falls through to the first section.
    if (!document.pages.empty() && document.pages[0].width > 0 && document.pages[0].height > 0) {
        width = document.pages[0].width;
        height = document.pages[0].height;
    } else if (!document.sections.empty()) {
        width = document.sections[0].pageWidth;
        height = document.sections[0].pageHeight;
    }
    static constexpr int64_t kSmallest = 914400;
    static constexpr int64_t kLargest = 51206400;
    const auto side = [](double points) {
        // The inner clamp keeps a huge value from overflowing the conversion to EMU, at 12700 per
        // point. The outer one applies the format's limits: 612 points give 7772400 and pass
        // unchanged, while 20 points give 254000 and are raised to 914400.
        return std::clamp<int64_t>(docx::Emu(std::clamp(points, 0.0, 10000.0)), kSmallest, kLargest);
    };
    return {side(width), side(height)};
}

// A theme needs every scheme whole: twelve colours, two fonts, and three
// styles of each kind of fill, line and effect.
constexpr const char* kTheme =
    "<a:theme xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" name=\"Office Theme\">"
    "<a:themeElements><a:clrScheme name=\"Office\">"
    "<a:dk1><a:sysClr val=\"windowText\" lastClr=\"000000\"/></a:dk1>"
    "<a:lt1><a:sysClr val=\"window\" lastClr=\"FFFFFF\"/></a:lt1>"
    "<a:dk2><a:srgbClr val=\"44546A\"/></a:dk2><a:lt2><a:srgbClr val=\"E7E6E6\"/></a:lt2>"
    "<a:accent1><a:srgbClr val=\"4472C4\"/></a:accent1><a:accent2><a:srgbClr val=\"ED7D31\"/></a:accent2>"
    "<a:accent3><a:srgbClr val=\"A5A5A5\"/></a:accent3><a:accent4><a:srgbClr val=\"FFC000\"/></a:accent4>"
    "<a:accent5><a:srgbClr val=\"5B9BD5\"/></a:accent5><a:accent6><a:srgbClr val=\"70AD47\"/></a:accent6>"
    "<a:hlink><a:srgbClr val=\"0563C1\"/></a:hlink><a:folHlink><a:srgbClr val=\"954F72\"/></a:folHlink>"
    "</a:clrScheme><a:fontScheme name=\"Office\">"
    "<a:majorFont><a:latin typeface=\"Calibri Light\"/><a:ea typeface=\"\"/><a:cs typeface=\"\"/></a:majorFont>"
    "<a:minorFont><a:latin typeface=\"Calibri\"/><a:ea typeface=\"\"/><a:cs typeface=\"\"/></a:minorFont>"
    "</a:fontScheme><a:fmtScheme name=\"Office\"><a:fillStyleLst>"
    "<a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill><a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill>"
    "<a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill></a:fillStyleLst><a:lnStyleLst>"
    "<a:ln w=\"6350\"><a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill></a:ln>"
    "<a:ln w=\"12700\"><a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill></a:ln>"
    "<a:ln w=\"19050\"><a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill></a:ln></a:lnStyleLst>"
    "<a:effectStyleLst><a:effectStyle><a:effectLst/></a:effectStyle><a:effectStyle><a:effectLst/></a:effectStyle>"
    "<a:effectStyle><a:effectLst/></a:effectStyle></a:effectStyleLst><a:bgFillStyleLst>"
    "<a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill><a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill>"
    "<a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill></a:bgFillStyleLst></a:fmtScheme></a:themeElements>"
    "<a:objectDefaults/><a:extraClrSchemeLst/></a:theme>";

// Gathers all parts in the deck before the zip is filled. Write moves the parts out at the end, so
// one object serves one Write call.
class PackageWriter {
public:
    explicit PackageWriter(const Document& document) : m_deck(document) {}

    EngineStatus Write(const std::string& path);

private:
    void AddPart(std::string name, std::string contentType, std::string data)
    {
        // Parts added here are XML, so they are marked for compression; pictures enter the list
        // through Deck::MediaFor instead.
        m_deck.parts.push_back({std::move(name), std::move(contentType), std::move(data), true});
    }
    void AddRelationships(const std::string& folder, const std::string& part, const docx::Relationships& relationships)
    {
        // Package rules fix this location: relationships of "ppt/slides/slide1.xml" belong in
        // "ppt/slides/_rels/slide1.xml.rels".
        AddPart(folder + "/_rels/" + part + ".rels", "", relationships.Xml());
    }
    std::string PresentationPart(const std::vector<std::string>& slideIds) const;
    void MasterParts();
    std::string AppPart() const;

    Deck m_deck;
};

// Takes the relationship ids of the slides in deck order. The children must appear in the order
// the schema sets: masters, slides, slide size, notes size.
std::string PackageWriter::PresentationPart(const std::vector<std::string>& slideIds) const
{
    std::string out;
    XmlWriter xml = StartSlidePart(out, "p:presentation", 512 + slideIds.size() * 40);
    xml.Attr("saveSubsetFonts", 1);
    // Master ids start at 2^31, which does not fit an int, hence the 64-bit value. "rId1" holds
    // only while Write adds the master as its first relationship.
    xml.Start("p:sldMasterIdLst")
        .Start("p:sldMasterId")
        .Attr("id", int64_t(2147483648))
        .Attr("r:id", "rId1")
        .End()
        .End();
    if (!slideIds.empty()) {
        xml.Start("p:sldIdLst");
        // Slide ids below 256 are not allowed, so three slides get 256, 257 and 258. These are
        // separate from the relationship ids beside them.
        for (size_t s = 0; s < slideIds.size(); ++s)
            xml.Start("p:sldId").Attr("id", int64_t(256 + s)).Attr("r:id", std::string_view(slideIds[s])).End();
        xml.End();
    }
    const auto [cx, cy] = SlideSize(m_deck.document);
    xml.Start("p:sldSz").Attr("cx", cx).Attr("cy", cy).End();
    // The notes size is required even without notes; this is 7.5 by 10 inches.
    xml.Start("p:notesSz").Attr("cx", int64_t(6858000)).Attr("cy", int64_t(9144000)).End();
    xml.End();
    return out;
}

// Adds the master, its blank layout and the theme. Master and layout refer to each other, and both
// relationships are needed for the package to open.
void PackageWriter::MasterParts()
{
    std::string master;
    {
        XmlWriter xml = StartSlidePart(master, "p:sldMaster");
        // Index 1001 picks the first background fill of the theme, and "bg1" supplies its colour.
        // The map below leads that to "lt1", the window colour.
        xml.Start("p:cSld")
            .Start("p:bg")
            .Start("p:bgRef")
            .Attr("idx", 1001)
            .Empty("a:schemeClr", "val", "bg1")
            .End()
            .End();
        xml.Start("p:spTree");
        EmptyShapeTree(xml);
        xml.End().End();
        // Shapes name colours by role, and this map ties the roles to theme entries. Accents and
        // link colours map to themselves but must still be listed.
        xml.Start("p:clrMap").Attr("bg1", "lt1").Attr("tx1", "dk1").Attr("bg2", "lt2").Attr("tx2", "dk2");
        for (const char* accent :
             {"accent1", "accent2", "accent3", "accent4", "accent5", "accent6", "hlink", "folHlink"})
            xml.Attr(accent, accent);
        xml.End();
        // The layout id must differ from the master's, as both share one range, so it is the next
        // number. "rId1" is the layout because its relationship is added first below.
        xml.Start("p:sldLayoutIdLst")
            .Start("p:sldLayoutId")
            .Attr("id", int64_t(2147483649))
            .Attr("r:id", "rId1")
            .End()
            .End();
        xml.End();
    }
    AddPart("ppt/slideMasters/slideMaster1.xml", Type("slideMaster"), std::move(master));
    docx::Relationships masterRelationships;
    masterRelationships.Add(RelType("slideLayout"), "../slideLayouts/slideLayout1.xml");
    masterRelationships.Add(RelType("theme"), "../theme/theme1.xml");
    AddRelationships("ppt/slideMasters", "slideMaster1.xml", masterRelationships);

    std::string layout;
    {
        XmlWriter xml = StartSlidePart(layout, "p:sldLayout");
        xml.Attr("type", "blank").Attr("preserve", 1);
        xml.Start("p:cSld").Attr("name", "Blank").Start("p:spTree");
        EmptyShapeTree(xml);
        xml.End().End();
        // The layout defines no colours of its own and keeps the master's map.
        xml.Start("p:clrMapOvr").Empty("a:masterClrMapping").End();
        xml.End();
    }
    AddPart("ppt/slideLayouts/slideLayout1.xml", Type("slideLayout"), std::move(layout));
    docx::Relationships layoutRelationships;
    layoutRelationships.Add(RelType("slideMaster"), "../slideMasters/slideMaster1.xml");
    AddRelationships("ppt/slideLayouts", "slideLayout1.xml", layoutRelationships);

    std::string theme;
    // The theme text starts at its root element, so the declaration is written first. Raw keeps
    // its markup unescaped.
    XmlWriter(theme).Declaration().Raw(kTheme);
    AddPart("ppt/theme/theme1.xml", "application/vnd.openxmlformats-officedocument.theme+xml", std::move(theme));
}

std::string PackageWriter::AppPart() const
{
    std::string out;
    XmlWriter xml = docx::StartPart(out, "Properties");
    xml.Attr("xmlns", "http://schemas.openxmlformats.org/officeDocument/2006/extended-properties")
        .Attr("xmlns:vt", "http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes");
    xml.Start("Application").Raw("NorvaFramework").End();
    xml.Start("PresentationFormat").Raw("Custom").End();
    // Write makes one slide per page, so the page count is the slide count.
    xml.Start("Slides").Raw(std::to_string(m_deck.document.pages.size())).End();
    xml.Start("Notes").Raw("0").End();
    xml.Start("DocSecurity").Raw("0").End();
    xml.End();
    return out;
}

// Builds the slides first, then the parts that refer to them, and the package lists last. The
// order matters, since the slide pass can add media parts and yields the ids PresentationPart
// needs.
EngineStatus PackageWriter::Write(const std::string& path)
{
    const Document& document = m_deck.document;
    docx::Relationships presentation;
    // Must stay the first relationship added, because PresentationPart names the master as "rId1".
    presentation.Add(RelType("slideMaster"), "slideMasters/slideMaster1.xml");
    std::vector<std::string> slideIds;
    slideIds.reserve(document.pages.size());
    for (size_t s = 0; s < document.pages.size(); ++s) {
        const std::string name = "slide" + std::to_string(s + 1) + ".xml";
        // The returned id is kept so the slide list refers to exactly this relationship.
        slideIds.push_back(presentation.Add(RelType("slide"), "slides/" + name));
        docx::Relationships relationships;
        relationships.Add(RelType("slideLayout"), "../slideLayouts/slideLayout1.xml");
        std::string slide = SlideXml(m_deck, s, relationships);
        AddPart("ppt/slides/" + name, Type("slide"), std::move(slide));
        // Runs after SlideXml, so relationships added while the slide is drawn are in the file.
        AddRelationships("ppt/slides", name, relationships);
    }
    presentation.Add(RelType("presProps"), "presProps.xml");
    presentation.Add(RelType("viewProps"), "viewProps.xml");
    presentation.Add(RelType("theme"), "theme/theme1.xml");
    presentation.Add(RelType("tableStyles"), "tableStyles.xml");

    AddPart("ppt/presentation.xml", Type("presentation.main"), PresentationPart(slideIds));
    AddRelationships("ppt", "presentation.xml", presentation);
    MasterParts();
    std::string properties;
    // Closed at once: the part has to exist, but an empty root is enough.
    StartSlidePart(properties, "p:presentationPr").End();
    AddPart("ppt/presProps.xml", Type("presProps"), std::move(properties));
    std::string view;
    {
        // The block ends the writer before the string it fills is moved into the part list.
        XmlWriter xml = StartSlidePart(view, "p:viewPr");
        xml.Start("p:normalViewPr")
            .Start("p:restoredLeft")
            .Attr("sz", 15620)
            .End()
            .Start("p:restoredTop")
            .Attr("sz", 94660)
            .End()
            .End();
        xml.Start("p:gridSpacing").Attr("cx", 76200).Attr("cy", 76200).End();
        xml.End();
    }
    AddPart("ppt/viewProps.xml", Type("viewProps"), std::move(view));
    std::string tableStyles;
    docx::StartPart(tableStyles, "a:tblStyleLst")
        .Attr("xmlns:a", kDrawingNamespace)
        .Attr("def", "{5C22544A-7EE6-4342-B048-85BDC9FD1C3A}")
        .End();
    AddPart("ppt/tableStyles.xml", Type("tableStyles"), std::move(tableStyles));
    AddPart("docProps/core.xml", "application/vnd.openxmlformats-package.core-properties+xml",
            docx::CorePropertiesXml(document));
    AddPart("docProps/app.xml", "application/vnd.openxmlformats-officedocument.extended-properties+xml", AppPart());

    // Targets here start at the package root, unlike those above, which are relative to the part
    // that owns them.
    docx::Relationships package;
    package.Add(RelType("officeDocument"), "ppt/presentation.xml");
    package.Add("http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties",
                "docProps/core.xml");
    package.Add(RelType("extended-properties"), "docProps/app.xml");

    ZipPackage zip;
    // Content types are listed after the last part is added and before the loop below moves the
    // names out. That loop takes compressed parts first, then the others; each part matches one
    // pass only, so none is added twice or after being moved from.
    zip.Add("[Content_Types].xml", docx::ContentTypesXml(m_deck.parts));
    zip.Add("_rels/.rels", package.Xml());
    // The XML parts first, the pictures after them.
    for (const bool media : {false, true})
        for (docx::Part& part : m_deck.parts)
            if (part.compress != media)
                zip.Add(std::move(part.name), std::move(part.data), part.compress);
    return zip.Commit(path);
}

} // namespace
} // namespace pptx

// The options are not used. Exceptions raised while building or writing become status codes here,
// so callers need only check the result.
EngineStatus WritePptx(const Document& document, const std::wstring& path, const OptionStore&)
{
    if (path.empty())
        return EngineStatusCode::IOError;
    try {
        pptx::PackageWriter writer(document);
        return writer.Write(ToUtf8(path));
    } catch (const std::bad_alloc&) {
        // bad_alloc derives from std::exception, so it has to be caught first to keep its own
        // status.
        return EngineStatusCode::NotEnoughMemory;
    } catch (const std::exception&) {
        return EngineStatusCode::Fail;
    }
}

} // namespace reflowcore
