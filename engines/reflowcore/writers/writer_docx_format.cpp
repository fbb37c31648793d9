// Run and paragraph properties, colours, relationships and the context the
// parts of one DOCX package share.
#include "engines/reflowcore/writers/writer_docx_internal.h"
#include "engines/reflowcore/writers/writer_fonts.h"

#include <array>
#include <cwctype>

namespace reflowcore::docx {

// Turns text styles and paragraph formats into WordprocessingML property elements, and keeps the
// tables that parts written for one document draw on. Context reads the options once and sizes its
// per-image, per-bookmark, per-paragraph, per-table and per-shape lists from the document, so an
// index in the document is also the index there. BaseText and BaseFormat look up inherited
// formatting, and the two property writers leave out most values that equal the base they are
// given. Writing has side effects on Context: fonts collects the face names used and MediaFor
// appends image parts. The children of w:rPr and w:pPr are written in schema order, so new ones
// must go in at their schema position.
const char* const kBodyNamespaces =
    " xmlns:wpc=\"http://schemas.microsoft.com/office/word/2010/wordprocessingCanvas\""
    " xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\""
    " xmlns:o=\"urn:schemas-microsoft-com:office:office\""
    " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\""
    " xmlns:v=\"urn:schemas-microsoft-com:vml\""
    " xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\""
    " xmlns:w10=\"urn:schemas-microsoft-com:office:word\""
    " xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\""
    " xmlns:wps=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\""
    " xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\""
    " xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"";

// Writes two upper-case hex digits per channel, high nibble first and without a leading "#", so
// Rgb(255, 128, 0) gives "FF8000". The string starts as six zeros and each position is
// overwritten.
std::string HexColour(uint32_t colour)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out(6, '0');
    const uint8_t parts[3] = {RedOf(colour), GreenOf(colour), BlueOf(colour)};
    for (int i = 0; i < 3; ++i) {
        out[size_t(i * 2)] = hex[parts[i] >> 4];
        out[size_t(i * 2 + 1)] = hex[parts[i] & 0xF];
    }
    return out;
}

bool AllowedUrl(std::wstring_view url)
{
    size_t colon = url.find(L':');
    if (colon == std::wstring_view::npos)
        return false;
    std::wstring scheme;
    for (size_t i = 0; i < colon; ++i)
        scheme += wchar_t(std::towlower(wint_t(url[i])));
    return scheme == L"http" || scheme == L"https" || scheme == L"mailto" || scheme == L"ftp";
}

// Appends one entry to the stored XML and returns the id that the referring element must carry.
// The counter moves on at each call and targets are not compared, so adding the same target twice
// gives two ids. External targets need TargetMode, since without it a target is read as a part
// inside the package.
std::string Relationships::Add(std::string_view type, std::wstring_view target, bool external)
{
    std::string id = "rId" + std::to_string(m_next++);
    XmlWriter xml(m_xml);
    xml.Start("Relationship").Attr("Id", std::string_view(id)).Attr("Type", type).Attr("Target", target);
    if (external)
        xml.Attr("TargetMode", "External");
    xml.End();
    return id;
}

// Wraps the entries gathered so far and leaves them in place, so a later call also contains
// whatever Add has appended in between. The extra 200 bytes are room for the declaration and
// wrapper, not a limit.
std::string Relationships::Xml() const
{
    std::string out;
    out.reserve(m_xml.size() + 200);
    XmlWriter(out).Declaration();
    out += "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    out += m_xml;
    out += "</Relationships>";
    return out;
}

namespace {

// The number is cast straight to the enum, so the enumerators must keep the values 0 to 3. An
// absent option reads as 1; a value such as 7 falls back to AsFound.
ImagePlacement PlacementOption(const OptionStore& options)
{
    const int32_t value = options.GetInt(keys::kImageAnchoring, 1);
    return value >= 0 && value <= 3 ? ImagePlacement(value) : ImagePlacement::AsFound;
}

// Works like PlacementOption with the range 0 to 2: an absent option reads as 0, and a number
// outside the range gives WithFallback.
GraphicMode GraphicOption(const OptionStore& options)
{
    const int32_t value = options.GetInt(L"converter.options.docx.graphic.object.writing.mode", 0);
    return value >= 0 && value <= 2 ? GraphicMode(value) : GraphicMode::WithFallback;
}

// Only 12 and 14 pass through. An absent option reads as 0 and becomes 15, and so does a value
// such as 13.
int32_t CompatibilityOption(const OptionStore& options)
{
    const int32_t value = options.GetInt(L"converter.options.msword.compatibility.version", 0);
    return value == 12 || value == 14 ? value : 15;
}

// These live as long as the program, so BaseText and BaseFormat can return references to them when
// the document has no usable style.
const TextStyle kDefaultText{};
const ParagraphFormat kDefaultFormat{};

} // namespace

// Lists are sized here from the document's own counts and are indexed by position afterwards. The
// bookmark passes below rely on paragraphBookmarks already having one entry per paragraph.
Context::Context(const Document& document_, const OptionStore& options)
    : document(document_), imagePlacement(PlacementOption(options)), graphicMode(GraphicOption(options)),
      compatibilityMode(CompatibilityOption(options)), media(document_.images.size()),
      bookmarkState(document_.bookmarks.size(), 0), paragraphBookmarks(document_.paragraphs.size()),
      tableWritten(document_.tables.size(), 0), shapeGrouped(document_.shapes.size(), 0)
{
    // A bookmark that no run starts covers the paragraph it names.
    std::vector<bool> named(document.bookmarks.size(), false);
    // First pass: mark each bookmark that some run starts. Indices outside the bookmark list are
    // skipped.
    for (const reflowcore::Paragraph& paragraph : document.paragraphs)
        for (const reflowcore::Run& run : paragraph.runs)
            for (int32_t b : run.bookmarkStarts)
                if (b >= 0 && size_t(b) < named.size())
                    named[size_t(b)] = true;
    // Second pass: if no run starts bookmark 2 and it names paragraph 5, then
    // paragraphBookmarks[5] receives 2. A paragraph index out of range drops the bookmark from
    // these lists. Several bookmarks on one paragraph stay in ascending order.
    for (size_t b = 0; b < document.bookmarks.size(); ++b) {
        const int32_t at = document.bookmarks[b].paragraph;
        if (!named[b] && at >= 0 && size_t(at) < paragraphBookmarks.size())
            paragraphBookmarks[size_t(at)].push_back(int32_t(b));
    }
}

// Falls back in steps: the requested style, then style 0, then the built-in defaults. The result
// is a reference into the document's styles or to a constant, so there is nothing to free.
const TextStyle& Context::BaseText(int32_t paragraphStyle) const
{
    if (const Style* style = StyleAt(paragraphStyle))
        return style->text;
    if (const Style* normal = StyleAt(0))
        return normal->text;
    return kDefaultText;
}

// Same fallback order as BaseText, so an index that finds no style resolves to style 0 in both.
const ParagraphFormat& Context::BaseFormat(int32_t paragraphStyle) const
{
    if (const Style* style = StyleAt(paragraphStyle))
        return style->paragraph;
    if (const Style* normal = StyleAt(0))
        return normal->paragraph;
    return kDefaultFormat;
}

// Returns the image's name relative to the word folder and adds its part to the package on first
// use. Later calls find the name in media and return it without adding the bytes again. An empty
// result means that there is no picture to refer to: the index is out of range, the format is
// neither PNG nor JPEG, or the data is empty.
const std::string& Context::MediaFor(int32_t index)
{
    static const std::string none;
    if (index < 0 || size_t(index) >= document.images.size())
        return none;
    // A reference into the list, so assigning to it below is what records the image as written.
    std::string& name = media[size_t(index)];
    if (!name.empty())
        return name;
    const Image& image = document.images[size_t(index)];
    // "jpeg" and "jpg" share one extension, so both kinds of name end in ".jpeg".
    const char* extension = image.format == "png"                             ? "png"
                            : image.format == "jpeg" || image.format == "jpg" ? "jpeg"
                                                                              : nullptr;
    if (extension == nullptr || image.data.empty())
        return none;
    // The number comes from the image's index, not from a count of written parts: index 0 gives
    // "media/image1.png", and a skipped image leaves a gap. The part itself is stored with "word/"
    // in front.
    name = "media/image" + std::to_string(index + 1) + "." + extension;
    parts.push_back(Part{"word/" + name, "", std::string(image.data.begin(), image.data.end()), false});
    return name;
}

namespace {

// The names are string literals, so the pointer NearestHighlight returns stays valid after the
// call.
struct NamedColour {
    const char* name;
    uint32_t colour;
};

// The colours a highlight can take.
constexpr std::array<NamedColour, 16> kHighlights{{
    {"black", Rgb(0, 0, 0)},
    {"blue", Rgb(0, 0, 255)},
    {"cyan", Rgb(0, 255, 255)},
    {"green", Rgb(0, 255, 0)},
    {"magenta", Rgb(255, 0, 255)},
    {"red", Rgb(255, 0, 0)},
    {"yellow", Rgb(255, 255, 0)},
    {"white", Rgb(255, 255, 255)},
    {"darkBlue", Rgb(0, 0, 128)},
    {"darkCyan", Rgb(0, 128, 128)},
    {"darkGreen", Rgb(0, 128, 0)},
    {"darkMagenta", Rgb(128, 0, 128)},
    {"darkRed", Rgb(128, 0, 0)},
    {"darkYellow", Rgb(128, 128, 0)},
    {"darkGray", Rgb(128, 128, 128)},
    {"lightGray", Rgb(192, 192, 192)},
}};

// The named highlight close to the colour, or none when every one is far
// off (the colour is then kept exactly as shading).
const char* NearestHighlight(uint32_t colour)
{
    // The limit is a squared distance of 6912 and must be undercut. Rgb(250, 250, 10) is 25 + 25 +
    // 100 = 150 from yellow and takes that name. Rgb(255, 165, 0) is 90 * 90 = 8100 from yellow,
    // its nearest entry, and gets none. On a tie the earlier entry wins.
    const char* best = nullptr;
    int bestDistance = 48 * 48 * 3;
    for (const NamedColour& named : kHighlights) {
        const int dr = int(RedOf(colour)) - RedOf(named.colour);
        const int dg = int(GreenOf(colour)) - GreenOf(named.colour);
        const int db = int(BlueOf(colour)) - BlueOf(named.colour);
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = named.name;
        }
    }
    return best;
}

// An element without w:val means on. Off has to be written as "0", because leaving the element out
// would let the inherited setting show through.
void OnOff(XmlWriter& xml, std::string_view name, bool value)
{
    if (value)
        xml.Empty(name);
    else
        xml.Empty(name, "w:val", "0");
}

// Superscript and subscript: a baseline shift of a fifth of the size or
// more; smaller shifts are kept as a raised or lowered position.
int VerticalShift(const TextStyle& style)
{
    // The finite test comes first, so an infinite rise is not taken for superscript.
    if (style.textRise == 0 || !std::isfinite(style.textRise))
        return 0;
    // At size 10 the limit is 2: a rise of 3 gives 1, -3 gives -1 and 1.5 gives 0.
    if (std::abs(style.textRise) >= style.size * 0.2)
        return style.textRise > 0 ? 1 : -1;
    return 0;
}

} // namespace

// With no base, values are written out in full, apart from those a guard below rejects, such as an
// empty font or a size of 0. With a base, only differences are written. characterStyle and
// language are not compared with the base and are written whenever they are not empty.
void WriteRunProperties(XmlWriter& xml, Context& context, const TextStyle& style, const TextStyle* base,
                        std::string_view characterStyle, std::wstring_view language)
{
    xml.Raw({}); // the parent's start tag ends before the part that may be taken back
    // Two positions are kept: mark lies before the element and empty just after its unfinished
    // start tag. Any child adds text, so a length still equal to empty means that no property was
    // written.
    const size_t mark = xml.Out().size();
    xml.Start("w:rPr");
    const size_t empty = xml.Out().size();
    auto differs = [&](auto member) { return base == nullptr || style.*member != base->*member; };
    if (!characterStyle.empty())
        xml.Empty("w:rStyle", "w:val", characterStyle);
    if (differs(&TextStyle::font) && !style.font.empty()) {
        const std::wstring font = OfficeFontName(style);
        // Recorded only when the font is really written. The same name fills all four slots, so
        // Latin, East Asian and complex script text use one face.
        context.fonts.insert(font);
        xml.Start("w:rFonts")
            .Attr("w:ascii", std::wstring_view(font))
            .Attr("w:hAnsi", std::wstring_view(font))
            .Attr("w:eastAsia", std::wstring_view(font))
            .Attr("w:cs", std::wstring_view(font))
            .End();
    }
    // Bold() is a method, so the data member test above cannot take it and the comparison is
    // spelled out.
    if (base == nullptr ? style.Bold() : style.Bold() != base->Bold()) {
        OnOff(xml, "w:b", style.Bold());
        OnOff(xml, "w:bCs", style.Bold());
    }
    if (differs(&TextStyle::italic)) {
        OnOff(xml, "w:i", style.italic);
        OnOff(xml, "w:iCs", style.italic);
    }
    if (differs(&TextStyle::smallCaps))
        OnOff(xml, "w:smallCaps", style.smallCaps);
    if (differs(&TextStyle::strikeThrough))
        OnOff(xml, "w:strike", style.strikeThrough);
    // "auto" is written rather than nothing, so a run without a colour can override a coloured
    // base.
    if (differs(&TextStyle::colour))
        xml.Empty("w:color", "w:val", style.colour == kNoColour ? std::string("auto") : HexColour(style.colour));
    if (differs(&TextStyle::charSpacing))
        xml.Empty("w:spacing", "w:val", Twips(style.charSpacing));
    if (differs(&TextStyle::textScale) && style.textScale > 0)
        xml.Empty("w:w", "w:val", std::clamp(style.textScale, 1, 600));
    if (differs(&TextStyle::size) && style.size > 0) {
        // Sizes are in half points: 10.5 becomes 21. The clamp keeps the result between 1 and 1638
        // points.
        const int64_t halfPoints = std::clamp<int64_t>(std::llround(style.size * 2), 2, 3276);
        xml.Empty("w:sz", "w:val", halfPoints);
        xml.Empty("w:szCs", "w:val", halfPoints);
    }
    if (differs(&TextStyle::highlight) && style.highlight != kNoColour) {
        if (const char* named = NearestHighlight(style.highlight))
            xml.Empty("w:highlight", "w:val", named);
    }
    // Line and colour share one element, so a change in either writes both. The colour is left out
    // when there is no underline.
    if (differs(&TextStyle::underline) || differs(&TextStyle::underlineColour)) {
        xml.Start("w:u").Attr("w:val", UnderlineValue(style.underline));
        if (style.underline != Underline::None && style.underlineColour != kNoColour)
            xml.Attr("w:color", std::string_view(HexColour(style.underlineColour)));
        xml.End();
    }
    // Complements the highlight branch above: a colour gets either a name or an exact fill, not
    // both. It stands apart from that branch because w:u comes between the two in the schema.
    if (differs(&TextStyle::highlight) && style.highlight != kNoColour && NearestHighlight(style.highlight) == nullptr)
        xml.Start("w:shd")
            .Attr("w:val", "clear")
            .Attr("w:color", "auto")
            .Attr("w:fill", std::string_view(HexColour(style.highlight)))
            .End();
    // Compares the resulting shifts, not the raw rises. A rise of 3 is superscript at size 10 but
    // not at size 20, so a style of size 20 over such a base writes "baseline" to cancel it.
    const int shift = VerticalShift(style);
    if (base == nullptr ? shift != 0 : shift != VerticalShift(*base))
        xml.Empty("w:vertAlign", "w:val", shift > 0 ? "superscript" : shift < 0 ? "subscript" : "baseline");
    if (differs(&TextStyle::rightToLeft))
        OnOff(xml, "w:rtl", style.rightToLeft);
    if (!language.empty())
        xml.Start("w:lang").Attr("w:val", language).Attr("w:eastAsia", language).Attr("w:bidi", language).End();
    if (xml.Out().size() == empty) {
        // Nothing to say: no element at all.
        xml.End();
        // End has already closed the element in the writer, so only its text remains to be cut
        // off.
        xml.Out().resize(mark);
    } else {
        xml.End();
    }
}

// Follows the same rule as WriteRunProperties: everything without a base, differences with one,
// while the extras are written regardless of the base. Outline levels 1 to 9 become 0 to 8 in the
// file, and other values become 9. Without a base that 9 is not written for levels of 0 or below.
void WriteParagraphProperties(XmlWriter& xml, const ParagraphFormat& format, const ParagraphFormat* base,
                              const ParagraphExtras& extras)
{
    xml.Raw({}); // the parent's start tag ends before the part that may be taken back
    const size_t mark = xml.Out().size();
    xml.Start("w:pPr");
    const size_t empty = xml.Out().size();
    auto differs = [&](auto member) { return base == nullptr || format.*member != base->*member; };
    if (!extras.styleId.empty())
        xml.Empty("w:pStyle", "w:val", extras.styleId);
    if (differs(&ParagraphFormat::keepWithNext))
        OnOff(xml, "w:keepNext", format.keepWithNext);
    if (differs(&ParagraphFormat::pageBreakBefore))
        OnOff(xml, "w:pageBreakBefore", format.pageBreakBefore);
    // A numId of 0 or less means that the paragraph is in no list. Word numbering has nine levels,
    // hence the clamp to 0 to 8.
    if (extras.numId > 0) {
        xml.Start("w:numPr");
        xml.Empty("w:ilvl", "w:val", std::clamp(extras.level, 0, 8));
        xml.Empty("w:numId", "w:val", extras.numId);
        xml.End();
    }
    if (differs(&ParagraphFormat::tabs) && !format.tabs.empty()) {
        xml.Start("w:tabs");
        for (const TabStop& tab : format.tabs)
            xml.Start("w:tab")
                .Attr("w:val", TabValue(tab.alignment))
                .Attr("w:leader", LeaderValue(tab.leader))
                .Attr("w:pos", Twips(tab.position))
                .End();
        xml.End();
    }
    if (differs(&ParagraphFormat::rightToLeft))
        OnOff(xml, "w:bidi", format.rightToLeft);
    // One element holds all four values, so a change in one writes the whole set. Negative space
    // before or after becomes 0.
    if (differs(&ParagraphFormat::spaceBefore) || differs(&ParagraphFormat::spaceAfter) ||
        differs(&ParagraphFormat::lineSpacing) || differs(&ParagraphFormat::lineSpacingType)) {
        xml.Start("w:spacing")
            .Attr("w:before", std::max<int64_t>(0, Twips(format.spaceBefore)))
            .Attr("w:after", std::max<int64_t>(0, Twips(format.spaceAfter)));
        // The unit of w:line depends on the rule. Multiple counts 240ths of a line, so 1.5 gives
        // 360, with a tenth of a line as the minimum. The other types use twips, with a minimum of
        // 20, or one point.
        if (format.lineSpacingType == LineSpacingType::Multiple)
            xml.Attr("w:line", std::clamp<int64_t>(std::llround(format.lineSpacing * 240), 24, 31680))
                .Attr("w:lineRule", "auto");
        else
            xml.Attr("w:line", std::clamp<int64_t>(Twips(format.lineSpacing), 20, 31680))
                .Attr("w:lineRule", format.lineSpacingType == LineSpacingType::Exactly ? "exact" : "atLeast");
        xml.End();
    }
    if (differs(&ParagraphFormat::leftIndent) || differs(&ParagraphFormat::rightIndent) ||
        differs(&ParagraphFormat::firstLineIndent)) {
        xml.Start("w:ind").Attr("w:left", Twips(format.leftIndent)).Attr("w:right", Twips(format.rightIndent));
        // A hanging indent is stored as a negative first line but written as a positive w:hanging:
        // -18 gives Twips(18).
        if (format.firstLineIndent < 0)
            xml.Attr("w:hanging", Twips(-format.firstLineIndent));
        else
            xml.Attr("w:firstLine", Twips(format.firstLineIndent));
        xml.End();
    }
    if (differs(&ParagraphFormat::alignment))
        xml.Empty("w:jc", "w:val", Justification(format.alignment));
    // Level 9 of the format is body text.
    if (differs(&ParagraphFormat::outlineLevel) && (base != nullptr || format.outlineLevel > 0))
        xml.Empty("w:outlineLvl", "w:val",
                  format.outlineLevel >= 1 && format.outlineLevel <= 9 ? format.outlineLevel - 1 : 9);
    // Copied in as ready-made XML. It must stay after the properties above, because the schema
    // puts w:sectPr behind them.
    if (extras.sectionProperties != nullptr)
        xml.Raw(*extras.sectionProperties);
    xml.End();
    if (xml.Out().size() == empty + 2) // only "/>" closed it
        xml.Out().resize(mark);
}

// None, and any value without a case, ends at "none". That is a real value in the file and
// switches off an inherited underline.
const char* UnderlineValue(Underline underline)
{
    switch (underline) {
    case Underline::Single:
        return "single";
    case Underline::Double:
        return "double";
    case Underline::Dotted:
        return "dotted";
    case Underline::Dashed:
        return "dash";
    case Underline::Wave:
        return "wave";
    case Underline::None:
        break;
    }
    return "none";
}

// Justified text is called "both" in WordprocessingML. Values without a case become "left".
const char* Justification(Alignment alignment)
{
    switch (alignment) {
    case Alignment::Center:
        return "center";
    case Alignment::Right:
        return "right";
    case Alignment::Justify:
        return "both";
    case Alignment::Left:
        break;
    }
    return "left";
}

// Values without a case fall back to a left tab.
const char* TabValue(TabAlignment alignment)
{
    switch (alignment) {
    case TabAlignment::Center:
        return "center";
    case TabAlignment::Right:
        return "right";
    case TabAlignment::Decimal:
        return "decimal";
    case TabAlignment::Left:
        break;
    }
    return "left";
}

// The spellings differ from those for underlines: dots are "dot" here but "dotted" in
// UnderlineValue, so the two mappings cannot be shared.
const char* LeaderValue(TabLeader leader)
{
    switch (leader) {
    case TabLeader::Dots:
        return "dot";
    case TabLeader::Hyphens:
        return "hyphen";
    case TabLeader::Underline:
        return "underscore";
    case TabLeader::None:
        break;
    }
    return "none";
}

} // namespace reflowcore::docx
