// One pair of files per rule, grouped by clause: a conforming file the
// engine converted, changed once so that it still conforms and once so
// that it breaks the rule. The first must validate without a problem, the
// second must fail with the rule's clause named.
#include "tests/unit/engines/archivon/archivon_harness.h"

#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>

namespace {

using namespace nf_archivon_test;

using Change = std::function<void(QPDF&)>;

// Appends a content stream to the first page.
Change Paint(const std::string& content)
{
    // The content is captured by value because the change runs later, inside Alter, when the
    // argument may be gone. The false passed to addPageContents puts the new stream after what the
    // page already paints, so the base file's square and text come first and leave no colour or
    // state of this content applied to them.
    return [content](QPDF& pdf) {
        QPDFPageObjectHelper(FirstPage(pdf)).addPageContents(QPDFObjectHandle::newStream(&pdf, content), false);
    };
}

// Adds a resource to the first page, then the content that may use it.
Change WithResource(const char* kind, const char* name, const std::string& resource, const std::string& content)
{
    // The resource stays text until the change runs, so each file gets an object parsed for it
    // alone. AddToPage then makes it indirect and appends the content, which may be empty when the
    // rule looks at the resource itself and not at its use. Kind and name are kept as bare
    // pointers, so they must be string literals or live as long.
    return [=](QPDF& pdf) { AddToPage(pdf, kind, name, QPDFObjectHandle::parse(resource), content); };
}

// Adds a form of `body` (and `keys`) to the first page; drawn when `drawn`.
Change WithForm(const std::string& keys, const std::string& body, bool drawn)
{
    // A form here is a stream, which QPDFObjectHandle::parse cannot produce from text. The body is
    // therefore attached through newStream and the dictionary is filled in key by key.
    return [=](QPDF& pdf) {
        QPDFObjectHandle form = QPDFObjectHandle::newStream(&pdf, body);
        form.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
        form.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
        form.getDict().replaceKey("/BBox", QPDFObjectHandle::parse("[0 0 10 10]"));
        // The caller's keys go in after the defaults, so a key given twice takes the caller's
        // value: keys holding a BBox would replace the ten by ten one set above.
        for (auto entry : QPDFObjectHandle::parse(keys).ditems()) {
            form.getDict().replaceKey(entry.first, entry.second);
        }
        // Drawn or not, the form is listed in the page's resources; the Do operator is the one
        // difference. A pair of cases that differs in this flag alone therefore shows that a rule
        // applies to painted content and not to resources that merely exist.
        AddToPage(pdf, "/XObject", "/X1", form, drawn ? "q /X1 Do Q\n" : "q Q\n");
    };
}

// In the annotation texts, `/N 0` stands for the appearance stream.
bool IsStreamMarker(QPDFObjectHandle value)
{
    // Parsed text cannot contain a stream, so the integer 0 holds its place. Another integer, or a
    // missing key, is left as written.
    return value.isInteger() && value.getIntValue() == 0;
}

// Sets the first page's annotations.
Change WithAnnotations(const std::string& annotations)
{
    return [annotations](QPDF& pdf) {
        // Parsing inside the change gives each document its own array. The loop below edits the
        // annotations of that array through handles, which share the underlying objects, so the
        // edits show in the list without being copied back.
        QPDFObjectHandle list = QPDFObjectHandle::parse(annotations);
        for (int i = 0; i < list.getArrayNItems(); ++i) {
            QPDFObjectHandle annotation = list.getArrayItem(i);
            // Every annotation here has an empty form as the appearance its AP names.
            QPDFObjectHandle appearance = QPDFObjectHandle::newStream(&pdf, std::string());
            // One appearance stream is made per annotation and shared by its entries, so an
            // annotation with several states points them all at the same empty form. The stream
            // reaches the file only when some entry below refers to it.
            appearance.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
            appearance.getDict().replaceKey("/BBox", QPDFObjectHandle::parse("[0 0 10 10]"));
            // A missing AP comes back as null and fails the dictionary test, so the annotation
            // keeps no appearance. The cases about annotations without one depend on that.
            QPDFObjectHandle ap = annotation.getKey("/AP");
            if (ap.isDictionary()) {
                // getDictAsMap returns a copy of the map, so replacing keys of ap inside the loop
                // does not disturb the iteration. The values in it are still handles on the real
                // objects, which is why value.replaceKey further down changes the file's own
                // subdictionary.
                for (auto [key, value] : ap.getDictAsMap()) {
                    if (IsStreamMarker(value)) {
                        ap.replaceKey(key, appearance);
                    } else if (value.isDictionary()) {
                        // Inside a subdictionary each state is replaced whatever its value is: /N
                        // << /On 0 >> becomes an On state with a form. An empty subdictionary has
                        // nothing to loop over and stays empty, which the case of a button without
                        // any state needs.
                        for (const auto& [state, unused] : value.getDictAsMap()) {
                            value.replaceKey(state, appearance);
                        }
                    }
                }
            }
            // The annotation is made indirect after its appearance is filled in, and its reference
            // takes the place of the direct dictionary in the array.
            list.setArrayItem(i, pdf.makeIndirectObject(annotation));
        }
        // The page's whole Annots entry is replaced. Two uses of this change on one page would
        // leave the annotations of the second alone.
        FirstPage(pdf).replaceKey("/Annots", list);
    };
}

// Runs two changes on the same document, strictly first then second. The order matters where the
// second edits what the first adds: CompactSubtype looks up /F4, so it has to follow
// WithCompactFont, and likewise WithToUnicode follows the change that adds its font.
Change Both(Change first, Change second)
{
    // Both changes are copied into the result, so the combined change can outlive its arguments
    // and can itself be nested in another Both.
    return [first, second](QPDF& pdf) {
        first(pdf);
        second(pdf);
    };
}

// The first page's font of the resource name `name`.
QPDFObjectHandle PageFont(QPDF& pdf, const char* name)
{
    // The handle returned shares the font object with the document, so replacing a key through it
    // alters the file being written. The font must already be among the page's own resources;
    // inherited ones are not searched.
    return FirstPage(pdf).getKey("/Resources").getKey("/Font").getKey(name);
}

// The font the engine embedded for Helvetica, shown on the first page as /F1.
QPDFObjectHandle EmbeddedFont(QPDF& pdf)
{
    // The name /F1 comes from AddUnembeddedFont, which Base applies before the conversion. This
    // lookup depends on the converted page still listing the font under that name.
    return FirstPage(pdf).getKey("/Resources").getKey("/Font").getKey("/F1");
}

// Turns an edit of the embedded font into a Change. The font is looked up when the change runs,
// since each Alter opens the base file anew and a handle from one document is no use in another.
Change OnFont(const std::function<void(QPDF&, QPDFObjectHandle)>& change)
{
    // The edit gets the document as well as the font, so it can create streams or indirect objects
    // in it if it needs to.
    return [change](QPDF& pdf) { change(pdf, EmbeddedFont(pdf)); };
}

// Reads a stream as decoded bytes. Callers parse or edit font programs, ICC profiles and XMP
// packets through it, which the converted file may hold compressed.
std::string StreamText(QPDFObjectHandle stream)
{
    // The generalized level undoes general-purpose filters such as Flate but leaves image codecs
    // alone, so what comes back is the plain program, profile or packet.
    const auto data = stream.getStreamData(qpdf_dl_generalized);
    // The size is passed explicitly because the data is binary: building the string from a pointer
    // alone would stop at the first zero byte.
    return std::string(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
}

// The advance of a glyph of a TrueType program, in thousandths of the em,
// read from its head, hhea and hmtx tables.
long long Advance(const std::string& program, unsigned glyph)
{
    // Reads a big-endian 16-bit number. The casts to unsigned char stop a byte of 0x80 or more
    // from being sign-extended, and at() throws on an offset past the end, so a truncated program
    // ends the test instead of giving a made-up width.
    const auto u16 = [&program](std::size_t at) {
        return (static_cast<unsigned char>(program.at(at)) << 8) | static_cast<unsigned char>(program.at(at + 1));
    };
    // Walks the table directory: records of 16 bytes after a 12-byte header, each starting with
    // its tag. The 32-bit offset is put together from two 16-bit halves, so halves of 1 and 0x0200
    // give 0x10200.
    const auto table = [&](const char* tag) {
        for (unsigned i = 0, n = u16(4); i < n; ++i) {
            if (program.compare(12 + i * 16, 4, tag) == 0) {
                return (static_cast<std::size_t>(u16(12 + i * 16 + 8)) << 16) | u16(12 + i * 16 + 10);
            }
        }
        // The zero is spelled as a size_t because the lambda's return type is deduced and both
        // returns must agree. The lines below assume that hhea, hmtx and head are all present.
        return std::size_t{0};
    };
    // The number of entries in hmtx that carry an advance, which can be smaller than the number of
    // glyphs.
    const unsigned metrics = u16(table("hhea") + 34);
    // Glyphs past the last full entry share its advance, hence the minimum. With 3 entries, glyph
    // 5 reads entry 2, which is 8 bytes into hmtx at 4 bytes an entry.
    const unsigned advance = u16(table("hmtx") + std::min(glyph, metrics - 1) * 4);
    // Scales from the program's units to thousandths: an advance of 1479 in an em of 2048 units is
    // 722.17, rounded to 722. PDF widths use the same thousandths, so the result can go straight
    // into a W array.
    return std::lround(advance * 1000.0 / u16(table("head") + 18));
}

// The number of glyphs of a TrueType program (its maxp table's).
unsigned GlyphCount(const std::string& program)
{
    // The same big-endian reader as in Advance, again throwing on an offset past the end of the
    // program.
    const auto u16 = [&program](std::size_t at) {
        return (static_cast<unsigned char>(program.at(at)) << 8) | static_cast<unsigned char>(program.at(at + 1));
    };
    // Searches the table directory for maxp in the way Advance finds its tables, and reads the
    // count 4 bytes into it.
    for (unsigned i = 0, n = u16(4); i < n; ++i) {
        if (program.compare(12 + i * 16, 4, "maxp") == 0) {
            return u16((static_cast<std::size_t>(u16(12 + i * 16 + 8)) << 16 | u16(12 + i * 16 + 10)) + 4);
        }
    }
    // A program without a maxp table counts as having no glyphs. WithCompositeFont would then
    // write an empty list of widths, leaving all CIDs to DW.
    return 0;
}

// A composite font over the embedded TrueType program, shown as /F2 (the
// codes 43 and 72, which are those CIDs through an Identity CMap), the
// widths of all its CIDs the program's unless the keys give W.
Change WithCompositeFont(const std::string& fontKeys, const std::string& cidFontKeys)
{
    return [=](QPDF& pdf) {
        // The descriptor is copied so that a CIDSet, or a switch to FontFile3, does not reach /F1,
        // which uses the original. The copy is shallow: its FontFile2 is still the very stream /F1
        // embeds, so that stream must not be edited through this font.
        QPDFObjectHandle descriptor = EmbeddedFont(pdf).getKey("/FontDescriptor").shallowCopy();
        // A complete CIDFont to start from. It leaves out CIDToGIDMap on purpose of the callers,
        // who give or withhold that key through cidFontKeys.
        QPDFObjectHandle cid = QPDFObjectHandle::parse(
            "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /ABCDEF+Sans"
            " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /DW 1000 >>");
        // The caller's keys replace the defaults of the same name, which is how a case swaps in
        // another CIDSystemInfo or sets DW to 0.
        for (auto entry : QPDFObjectHandle::parse(cidFontKeys).ditems()) {
            cid.replaceKey(entry.first, entry.second);
        }
        if (cid.hasKey("/CIDSet")) {
            descriptor.replaceKey("/CIDSet", QPDFObjectHandle::newStream(&pdf, std::string(64, '\xff')));
            cid.removeKey("/CIDSet");
        }
        // The program is read from the copied descriptor and decoded once, then used to measure
        // the glyphs below.
        const std::string program = StreamText(descriptor.getKey("/FontFile2"));
        // Without a W in the keys the widths come from the program itself, so a case about another
        // rule does not also fail on widths. A W in the keys is used as it is: [43 [2000 2000]]
        // covers CIDs 43 and 44, and CID 72 falls back to DW.
        if (!cid.hasKey("/W")) {
            // One run starting at CID 0: a program of three glyphs 600, 0 and 250 wide gives [0
            // [600 0 250 ]]. Position equals glyph index, so the widths are right where a CID is
            // its own glyph, as with an Identity CIDToGIDMap.
            std::string widths = "[0 [";
            for (unsigned glyph = 0; glyph < GlyphCount(program); ++glyph) {
                widths += std::to_string(Advance(program, glyph)) + " ";
            }
            cid.replaceKey("/W", QPDFObjectHandle::parse(widths + "]]"));
        }
        // Adding the CIDSet has to come before this, and so does any other edit of the copy, if it
        // is to be made on the plain dictionary; from here the CIDFont holds a reference to it.
        cid.replaceKey("/FontDescriptor", pdf.makeIndirectObject(descriptor));
        QPDFObjectHandle font = QPDFObjectHandle::parse("<< /Type /Font /Subtype /Type0 /BaseFont /ABCDEF+Sans >>");
        // Encoding has no default, so it must be among the font keys.
        for (auto entry : QPDFObjectHandle::parse(fontKeys).ditems()) {
            font.replaceKey(entry.first, entry.second);
        }
        // The name /Stream is a marker, since the keys are parsed text and cannot hold a stream.
        // It asks for the embedded CMap built here in place of a CMap given by name.
        if (font.getKey("/Encoding").isName() && font.getKey("/Encoding").getName() == "/Stream") {
            // The code space covers all two-byte codes but the range maps just 0000 to 00FF, each
            // to the CID of the same number. Code 0048 is therefore CID 72, while 0148 is a valid
            // code with no mapping, which the case of an unmapped code shows.
            QPDFObjectHandle cmap = QPDFObjectHandle::newStream(
                &pdf, "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CMapName /Odd def"
                      " 1 begincodespacerange <0000> <FFFF> endcodespacerange"
                      " 1 begincidrange <0000> <00FF> 0 endcidrange endcmap end end");
            cmap.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/CMap"));
            cmap.getDict().replaceKey("/CMapName", QPDFObjectHandle::newName("/Odd"));
            // The CMap's collection travels in the font keys as CIDSystemInfo and is moved from
            // the font to the CMap here. That lets a case give the CMap and the CIDFont
            // collections that differ in ordering or supplement. The key must be read before the
            // next line removes it.
            cmap.getDict().replaceKey("/CIDSystemInfo", font.getKey("/CIDSystemInfo"));
            font.removeKey("/CIDSystemInfo");
            font.replaceKey("/Encoding", cmap);
        }
        // The array is filled last, when the CIDFont has its widths, descriptor and caller's keys.
        font.replaceKey("/DescendantFonts", QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{cid}));
        // The hexadecimal string holds two codes of two bytes: 002B is 43 and 0048 is 72. Cases
        // that set widths or Unicode values for this font have to address these two codes to
        // affect what is shown.
        AddToPage(pdf, "/Font", "/F2", font, "BT /F2 12 Tf 72 700 Td <002B0048> Tj ET\n");
    };
}

// The composite font /F2's TrueType program given as an OpenType one (FontFile3).
void AsOpenTypeProgram(QPDF& pdf)
{
    // The descriptor hangs from the descendant CIDFont and not from the Type 0 font, so the path
    // goes through DescendantFonts. WithCompositeFont must have run first.
    QPDFObjectHandle descriptor =
        PageFont(pdf, "/F2").getKey("/DescendantFonts").getArrayItem(0).getKey("/FontDescriptor");
    // The program is copied to a new stream because /F1 embeds the same FontFile2 stream;
    // labelling that one would change the simple font as well.
    QPDFObjectHandle program = QPDFObjectHandle::newStream(&pdf, StreamText(descriptor.getKey("/FontFile2")));
    program.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/OpenType"));
    // FontFile2 is dropped so that the descriptor offers a single program. The text of the stream
    // has been read by now, and the stream itself lives on through /F1.
    descriptor.removeKey("/FontFile2");
    descriptor.replaceKey("/FontFile3", program);
}

// The composite font /F2's CIDToGIDMap made a stream: each of the first
// 256 CIDs its own glyph, or (`zeros`) glyph 0.
Change WithGlyphMap(bool zeros)
{
    return [zeros](QPDF& pdf) {
        // The map holds two bytes per CID, high byte first. CID 43 sits at bytes 86 and 87, which
        // are 00 2B when each CID is its own glyph and 00 00 when zeros is set. The high byte is 0
        // throughout because the CIDs stop at 255, and the codes 43 and 72 the font shows lie
        // inside that range.
        std::string map;
        for (int cid = 0; cid < 256; ++cid) {
            map += '\0';
            map += zeros ? '\0' : static_cast<char>(cid);
        }
        // The key replaces the Identity name that WithCompositeFont was given, so the font must
        // exist before this change runs.
        FirstPage(pdf)
            .getKey("/Resources")
            .getKey("/Font")
            .getKey("/F2")
            .getKey("/DescendantFonts")
            .getArrayItem(0)
            .replaceKey("/CIDToGIDMap", QPDFObjectHandle::newStream(&pdf, map));
    };
}

// The composite font /F2 given an embedded CMap of two-byte codes below
// 8000 (each its CID) and one-byte codes from 80, the code 80 the CID
// `cid`, and shown once more as <80 002B>: one code of each length.
Change WithMixedCMap(int cid)
{
    return [cid](QPDF& pdf) {
        // The first byte decides the length of a code: 00 to 7F begins a two-byte code and 80 to
        // FF is a code by itself. The string <80002B> is thus read as 80, which shows the chosen
        // CID, and then 002B, which shows CID 43. Reading it in fixed pairs would misplace both.
        QPDFObjectHandle cmap = QPDFObjectHandle::newStream(
            &pdf, "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CMapName /Mixed def\n"
                  "2 begincodespacerange <0000> <7FFF> <80> <FF> endcodespacerange\n"
                  "1 begincidrange <0000> <7FFF> 0 endcidrange\n1 begincidchar <80> " +
                      std::to_string(cid) + " endcidchar\nendcmap end end\n");
        cmap.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/CMap"));
        cmap.getDict().replaceKey("/CMapName", QPDFObjectHandle::newName("/Mixed"));
        cmap.getDict().replaceKey(
            "/CIDSystemInfo", QPDFObjectHandle::parse("<< /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>"));
        // The new CMap takes over from the Encoding the font had. The earlier text <002B0048>
        // still shows CIDs 43 and 72, since the two-byte range maps each code to itself.
        FirstPage(pdf).getKey("/Resources").getKey("/Font").getKey("/F2").replaceKey("/Encoding", cmap);
        // Paint returns a change, which is called at once on this document. The font is selected
        // again because the new stream begins its own text object.
        Paint("BT /F2 12 Tf 72 640 Td <80002B> Tj ET\n")(pdf);
    };
}

// The first ICC profile of the output intents, as an ICCBased space of `n` components named /CS1.
Change WithIccSpace(int n)
{
    return [n](QPDF& pdf) {
        // Depends on the converted file having an output intent with an embedded profile, which
        // the base files get from the conversion.
        QPDFObjectHandle profile = pdf.getRoot().getKey("/OutputIntents").getArrayItem(0).getKey("/DestOutputProfile");
        // The profile is copied so that a false N is written on the copy alone. Changing the
        // original would put the output intent at fault too, and the case would no longer isolate
        // the colour space.
        QPDFObjectHandle copy = QPDFObjectHandle::newStream(&pdf, StreamText(profile));
        // N is the only thing the cases vary: 3 agrees with the RGB profile, while 1 and 4
        // contradict it without a byte of the profile changing.
        copy.getDict().replaceKey("/N", QPDFObjectHandle::newInteger(n));
        QPDFObjectHandle space = QPDFObjectHandle::newArray(
            std::vector<QPDFObjectHandle>{QPDFObjectHandle::newName("/ICCBased"), pdf.makeIndirectObject(copy)});
        AddToPage(pdf, "/ColorSpace", "/CS1", space, "/CS1 cs 1 0 0 sc 0 0 5 5 re f\n");
    };
}

// The output intent's profile, its major version made `version`, as the
// first page's DefaultRGB, painted through by DeviceRGB.
Change WithDefaultRgb(char version)
{
    return [version](QPDF& pdf) {
        QPDFObjectHandle profile = pdf.getRoot().getKey("/OutputIntents").getArrayItem(0).getKey("/DestOutputProfile");
        // Works on the decoded bytes, because the version field has a fixed place in the
        // uncompressed profile.
        std::string data = StreamText(profile);
        // One byte is overwritten, so the profile keeps its length and layout. The cases use 4 as
        // a version that is accepted and 5 as one that is not.
        data.at(8) = version;
        // Again a new stream, leaving the output intent with its valid profile; the fault can then
        // come from the default space alone.
        QPDFObjectHandle copy = QPDFObjectHandle::newStream(&pdf, data);
        copy.getDict().replaceKey("/N", QPDFObjectHandle::newInteger(3));
        QPDFObjectHandle space = QPDFObjectHandle::newArray(
            std::vector<QPDFObjectHandle>{QPDFObjectHandle::newName("/ICCBased"), pdf.makeIndirectObject(copy)});
        // The content selects DeviceRGB with rg and never names the space. It is the resource name
        // /DefaultRGB that routes the painting through the profile, so the name must stay exactly
        // this.
        AddToPage(pdf, "/ColorSpace", "/DefaultRGB", space, "1 0 0 rg 0 0 5 5 re f\n");
    };
}

// A JPEG2000 image of `channels` channels, drawn on the first page; its
// data is the file format's header boxes only, which is what the rules read.
// With `depthBox`, a bpcc box gives each channel's depth (all alike).
// Each of `specifications` is a colr box's method and APPROX field.
// JPEG2000 data of one pixel: a JP2 header of `channels` channels, a bpcc
// box when `depthBox`, and colour specifications of (method, approximation).
std::string JpxBytes(int channels, bool depthBox, const std::vector<std::pair<int, int>>& specifications)
{
    // The lengths are passed to these string constructors because the boxes contain zero bytes,
    // which would otherwise end the literal.
    std::string header("\0\0\0\x0cjP  \r\n\x87\n", 12);
    // The box states its own size first: 0x16 is 22, the 8 bytes of length and name plus 14 of
    // content. Editing the content means keeping that byte and the constructor's length in step.
    std::string ihdr("\0\0\0\x16ihdr\0\0\0\x01\0\0\0\x01\0\0\x07\x07\0\0", 22);
    // Sets the low byte of the two-byte channel count, which follows the 8-byte box head and two
    // 4-byte dimensions: 8 + 4 + 4 = 16 for the high byte, 17 for the low. Counts up to 255 fit.
    ihdr[17] = static_cast<char>(channels);
    std::string colr;
    for (const auto& [method, approximation] : specifications) {
        // The literal is split after \x0f because a hexadecimal escape takes in all hex digits
        // that follow, and the c of colr is one. The box length 0x0f is 15, matching the length
        // given to the constructor.
        std::string box("\0\0\0\x0f"
                        "colr\x01\0\0\0\0\0\x10",
                        15);
        // Byte 8 is the first after the box head and holds the method; byte 10 holds the
        // approximation. The byte between them stays 0.
        box[8] = static_cast<char>(method);
        box[10] = static_cast<char>(approximation);
        colr += box;
    }
    // Stays empty unless a depth box is asked for, so the concatenation below needs no special
    // case.
    std::string bpcc;
    if (depthBox) {
        // One depth byte per channel after the 8-byte head. The length is patched in afterwards:
        // for 3 channels it is 8 + 3 = 11. All depths are alike, so the case that uses it fails on
        // the presence of the box and not on differing depths.
        bpcc = std::string("\0\0\0\0bpcc", 8) + std::string(static_cast<std::size_t>(channels), '\x07');
        bpcc[3] = static_cast<char>(bpcc.size());
    }
    std::string jp2h("\0\0\0\0jp2h", 8);
    // The outer box counts its children as well as its own 8 bytes. Three channels with one colour
    // specification give 8 + 22 + 15 = 45, and a depth box of 11 makes it 56. Just the lowest
    // length byte is written, so the sum must stay below 256.
    jp2h[3] = static_cast<char>(8 + ihdr.size() + bpcc.size() + colr.size());
    // The header box contains the channel box first, then the depths, then the colours, in the
    // order the lengths were added up.
    return header + jp2h + ihdr + bpcc + colr;
}

// Wraps JPEG2000 data as an image XObject. It gives no ColorSpace, so the colour has to come from
// the data itself; the case with an empty list of specifications depends on that.
QPDFObjectHandle JpxImage(QPDF& pdf, const std::string& data)
{
    QPDFObjectHandle image = QPDFObjectHandle::newStream(&pdf);
    // The data is handed over with its filter name, since it is already in encoded form. Passing
    // it as plain stream content would label it as raw samples.
    image.replaceStreamData(data, QPDFObjectHandle::newName("/JPXDecode"), QPDFObjectHandle::newNull());
    for (auto entry : QPDFObjectHandle::parse("<< /Type /XObject /Subtype /Image /Width 1 /Height 1 >>").ditems()) {
        image.getDict().replaceKey(entry.first, entry.second);
    }
    return image;
}

// The defaults describe an image without a depth box and with one colour specification. An empty
// list is different from the default: it makes data that specifies no colour at all.
Change WithJpx(int channels, bool depthBox = false, std::vector<std::pair<int, int>> specifications = {{1, 0}})
{
    // The data is built when the change runs, from copies of the three arguments, and the image is
    // painted in a ten by ten square so that it counts as shown.
    return [channels, depthBox, specifications](QPDF& pdf) {
        AddToPage(pdf, "/XObject", "/Im1", JpxImage(pdf, JpxBytes(channels, depthBox, specifications)),
                  "q 10 0 0 10 0 0 cm /Im1 Do Q\n");
    };
}

// An RGB image whose soft mask is JPEG2000 data of `channels` channels.
Change WithJpxSoftMask(int channels)
{
    return [channels](QPDF& pdf) {
        // One pixel of three 8-bit components needs exactly 3 bytes. The base image is complete
        // and plain, so a problem reported for it can come only from its soft mask.
        QPDFObjectHandle image = QPDFObjectHandle::newStream(&pdf, std::string(3, '\0'));
        for (auto entry : QPDFObjectHandle::parse("<< /Type /XObject /Subtype /Image /Width 1 /Height 1"
                                                  " /ColorSpace /DeviceRGB /BitsPerComponent 8 >>")
                              .ditems()) {
            image.getDict().replaceKey(entry.first, entry.second);
        }
        // The mask is built like the images of WithJpx, with one colour specification and no depth
        // box. The page never names it directly; it is reached through the image that uses it.
        image.getDict().replaceKey("/SMask",
                                   pdf.makeIndirectObject(JpxImage(pdf, JpxBytes(channels, false, {{1, 0}}))));
        AddToPage(pdf, "/XObject", "/Im2", image, "q 10 0 0 10 0 0 cm /Im2 Do Q\n");
    };
}

// An image of JPEG2000 data of `channels` channels that the first page names but does not paint.
Change WithUnpaintedJpx(int channels)
{
    return [channels](QPDF& pdf) {
        // The content saves and restores the graphics state and paints nothing. With 2 channels
        // this image would break a rule if it were painted, as the pair in the Graphics test
        // shows.
        AddToPage(pdf, "/XObject", "/Im1", JpxImage(pdf, JpxBytes(channels, false, {{1, 0}})), "q Q\n");
    };
}

// The embedded CMap of the first page's composite font /F2 builds on `name`.
Change UsingCMap(const char* name)
{
    return [name](QPDF& pdf) {
        // The Encoding must be the embedded CMap stream by now, not a name, because the key goes
        // in the stream's dictionary. The CMap program itself is left as it was.
        PageFont(pdf, "/F2").getKey("/Encoding").getDict().replaceKey("/UseCMap", QPDFObjectHandle::newName(name));
    };
}

// The bytes of a file, empty when it cannot be read.
std::string FileBytes(const std::string& path)
{
    // Binary mode keeps the bytes as they are on disk, which matters because callers compute
    // offsets in them.
    std::ifstream in(path, std::ios::binary);
    // A file that could not be opened yields an iterator already at its end, hence the empty
    // string. Callers test for that instead of catching an error. The inner parentheses keep the
    // statement an expression taking two iterators.
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The CFF table of an installed OpenType font; empty when it is not installed.
std::string InstalledCff()
{
    // The path is where the distribution's package puts the font. The tests that need it report a
    // failure naming the package when it is missing.
    const std::string otf = FileBytes("/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf");
    // Each byte is widened to an unsigned 32-bit value before it is shifted; a byte of 0x80 or
    // more shifted by 24 in a signed int would overflow.
    const auto u32 = [&otf](std::size_t at) {
        return (static_cast<uint32_t>(static_cast<unsigned char>(otf.at(at))) << 24) |
               (static_cast<uint32_t>(static_cast<unsigned char>(otf.at(at + 1))) << 16) |
               (static_cast<uint32_t>(static_cast<unsigned char>(otf.at(at + 2))) << 8) |
               static_cast<unsigned char>(otf.at(at + 3));
    };
    // The table count is the upper half of the 32-bit number at offset 4, so 0x000C0080 gives 12
    // tables. The size test comes first, which makes the count 0 for an empty file instead of
    // letting at() throw.
    for (uint32_t i = 0, n = otf.size() > 12 ? u32(4) >> 16 : 0; i < n; ++i) {
        // Table tags have four characters, so the name is padded with a space; comparing three
        // would not match the length asked for.
        if (otf.compare(12 + i * 16, 4, "CFF ") == 0) {
            // The record holds the table's offset at 8 and its length at 12, and substr takes them
            // in that order.
            return otf.substr(u32(12 + i * 16 + 8), u32(12 + i * 16 + 12));
        }
    }
    return std::string();
}

// Builds the descriptor shared by the simple font /F4 and the CIDFont /F5. The two differ in the
// label of the program, Type1C for one and CIDFontType0C for the other. The callers check that the
// program is installed before they get here, since an empty one would be embedded without
// complaint.
QPDFObjectHandle CompactDescriptor(QPDF& pdf, const char* subtype)
{
    QPDFObjectHandle program = QPDFObjectHandle::newStream(&pdf, InstalledCff());
    program.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName(subtype));
    QPDFObjectHandle descriptor = QPDFObjectHandle::parse(
        "<< /Type /FontDescriptor /FontName /NimbusSans-Regular /Flags 32 /FontBBox [0 0 1000 1000]"
        " /ItalicAngle 0 /Ascent 700 /Descent -200 /CapHeight 700 /StemV 80 >>");
    descriptor.replaceKey("/FontFile3", program);
    // The descriptor is returned as a reference, so a change made later through the font, such as
    // CompactSubtype or the CharSet, reaches the same object.
    return pdf.makeIndirectObject(descriptor);
}

// A Type 1 font /F4 of a compact program, the CFF table of an installed
// OpenType font, showing "H" as code 72; its width the metrics file's
// plus `widthChange`, code 72 named `name` by Differences.
Change WithCompactFont(int widthChange, const std::string& name)
{
    return [=](QPDF& pdf) {
        const std::string afm = FileBytes("/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.afm");
        // A failed assertion returns from this lambda only. Alter carries on and writes the file
        // without the font, so validation results that follow such a failure mean nothing; the
        // message about the package is the one to read.
        ASSERT_FALSE(InstalledCff().empty() || afm.empty()) << "fonts-urw-base35 is not installed";
        // Finds the metrics line of H. The separators around the name keep longer names that begin
        // with H from matching.
        const std::size_t metric = afm.find("; N H ;");
        // Searches backwards from the name for the width on the same line and skips the 3
        // characters of its keyword. A line with WX 722 gives 722, and a change of 100 gives 822.
        // The conforming part 1 case adds 1, so a difference of one thousandth has to be
        // tolerated.
        const int width = std::atoi(afm.c_str() + afm.rfind("WX ", metric) + 3) + widthChange;
        QPDFObjectHandle font = QPDFObjectHandle::parse(
            "<< /Type /Font /Subtype /Type1 /BaseFont /NimbusSans-Regular /FirstChar 72 /LastChar 72 >>");
        // First and last character are both 72, so the array holds exactly one width.
        font.replaceKey("/Widths", QPDFObjectHandle::parse("[" + std::to_string(width) + "]"));
        // Differences names code 72 explicitly and so overrides the base encoding for it. With the
        // name H the glyph is found; with an invented name such as Hzzq the code leads to no glyph
        // of the program.
        font.replaceKey("/Encoding", QPDFObjectHandle::parse("<< /Type /Encoding /BaseEncoding /WinAnsiEncoding"
                                                             " /Differences [72 /" +
                                                             name + "] >>"));
        font.replaceKey("/FontDescriptor", CompactDescriptor(pdf, "/Type1C"));
        AddToPage(pdf, "/Font", "/F4", pdf.makeIndirectObject(font), "BT /F4 12 Tf 72 500 Td (H) Tj ET\n");
    };
}

// The compact font /F4's program labelled of the format `subtype`.
Change CompactSubtype(const char* subtype)
{
    return [subtype](QPDF& pdf) {
        // Relabels the program without touching its bytes, so a failure is about the Subtype
        // alone. WithCompactFont has to run first.
        PageFont(pdf, "/F4")
            .getKey("/FontDescriptor")
            .getKey("/FontFile3")
            .getDict()
            .replaceKey("/Subtype", QPDFObjectHandle::newName(subtype));
    };
}

// The installed dingbats Type 1 program embedded as /F6, which its own
// encoding encodes (the font dictionary names none), showing `text`.
Change WithProgramEncodedFont(const std::string& text)
{
    return [=](QPDF& pdf) {
        const std::string program = FileBytes("/usr/share/fonts/type1/urw-base35/D050000L.t1");
        // The encrypted part of a Type 1 program starts after this keyword. Its position gives the
        // split between the lengths written below.
        const std::size_t clear = program.find("eexec");
        // Without the program the search finds nothing. Stopping here also keeps the arithmetic
        // below from running on a position that does not exist.
        ASSERT_NE(clear, std::string::npos) << "fonts-urw-base35 is not installed";
        QPDFObjectHandle file = QPDFObjectHandle::newStream(&pdf, program);
        // The clear part includes the five letters of the keyword and the one byte after them,
        // hence 6. The second length is all that remains, so the three lengths add up to the size
        // of the program.
        file.getDict().replaceKey("/Length1", QPDFObjectHandle::newInteger(static_cast<long long>(clear + 6)));
        file.getDict().replaceKey("/Length2",
                                  QPDFObjectHandle::newInteger(static_cast<long long>(program.size() - clear - 6)));
        file.getDict().replaceKey("/Length3", QPDFObjectHandle::newInteger(0));
        QPDFObjectHandle descriptor =
            QPDFObjectHandle::parse("<< /Type /FontDescriptor /FontName /D050000L /Flags 4 /FontBBox [-1 -143 981 820]"
                                    " /ItalicAngle 0 /Ascent 820 /Descent -143 /CapHeight 700 /StemV 80 >>");
        descriptor.replaceKey("/FontFile", file);
        // Code 33 has the first width and the loop adds zeros for 34 to 127, 94 of them. That
        // makes 95 entries, as FirstChar 33 and LastChar 127 require. The conforming case shows
        // code 33 and the faulty one code 127, both inside the range.
        std::string widths = "[974";
        for (int code = 34; code <= 127; ++code) {
            widths += " 0";
        }
        // No Encoding is given, so the codes go through the one built into the program. Adding an
        // Encoding here would defeat the case.
        QPDFObjectHandle font = QPDFObjectHandle::parse(
            "<< /Type /Font /Subtype /Type1 /BaseFont /D050000L /FirstChar 33 /LastChar 127 /Widths " + widths +
            "] >>");
        font.replaceKey("/FontDescriptor", pdf.makeIndirectObject(descriptor));
        // unparse writes the text with the escapes or hexadecimal form PDF syntax needs, so a
        // control character such as 0x7F can be shown without breaking the content stream.
        AddToPage(pdf, "/Font", "/F6", pdf.makeIndirectObject(font),
                  "BT /F6 12 Tf 72 400 Td " + QPDFObjectHandle::newString(text).unparse() + " Tj ET\n");
    };
}

// The compact font /F4 showing "H" with the CharSet `charSet`, named as a
// subset (`subset`) or as the whole font.
Change WithCharSet(bool subset, const std::string& charSet)
{
    // Starts from a compact font that is valid in itself, with the right width and name, so the
    // CharSet is the one thing left to judge.
    return Both(WithCompactFont(0, "H"), [subset, charSet](QPDF& pdf) {
        QPDFObjectHandle font = FirstPage(pdf).getKey("/Resources").getKey("/Font").getKey("/F4");
        // Six capital letters and a plus sign mark a font as a subset in PDF. The pair of cases
        // uses the same incomplete CharSet, /A for a font showing H, and differs in this prefix
        // alone.
        const std::string name = subset ? "/ABCDEF+NimbusSans-Regular" : "/NimbusSans-Regular";
        font.replaceKey("/BaseFont", QPDFObjectHandle::newName(name));
        QPDFObjectHandle descriptor = font.getKey("/FontDescriptor");
        // BaseFont and FontName are changed together. Leaving one behind would make the two names
        // disagree and add a second difference to the case.
        descriptor.replaceKey("/FontName", QPDFObjectHandle::newName(name));
        descriptor.replaceKey("/CharSet", QPDFObjectHandle::newString(charSet));
    });
}

// A composite font /F5 over the same compact program as a CIDFont (its CIDs
// its glyphs), showing the CID `cid` invisibly (mode 3).
Change WithCompactCidFont(const std::string& cid)
{
    return [cid](QPDF& pdf) {
        // As in WithCompactFont, a failure here ends the lambda and not the test.
        ASSERT_FALSE(InstalledCff().empty()) << "fonts-urw-base35 is not installed";
        // A CIDFont of type 0 has no CIDToGIDMap: its CIDs select glyphs through the compact
        // program itself.
        QPDFObjectHandle cidFont = QPDFObjectHandle::parse(
            "<< /Type /Font /Subtype /CIDFontType0 /BaseFont /NimbusSans-Regular"
            " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /DW 1000 >>");
        cidFont.replaceKey("/FontDescriptor", CompactDescriptor(pdf, "/CIDFontType0C"));
        QPDFObjectHandle font = QPDFObjectHandle::parse(
            "<< /Type /Font /Subtype /Type0 /BaseFont /NimbusSans-Regular /Encoding /Identity-H >>");
        font.replaceKey("/DescendantFonts", QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{cidFont}));
        // The CID is given as four hexadecimal digits, two bytes under Identity-H. 0024 is glyph
        // 36 and EA60 is 60000, which the program does not have. Rendering mode 3 paints nothing,
        // so the faulty case also shows that .notdef is judged for invisible text.
        AddToPage(pdf, "/Font", "/F5", pdf.makeIndirectObject(font), "BT 3 Tr /F5 12 Tf <" + cid + "> Tj ET\n");
    };
}

// A Type 3 font /F3 whose code 1 names the glyph `name`, shown on the first page.
Change WithType3Font(const std::string& name)
{
    return [name](QPDF& pdf) {
        QPDFObjectHandle font = QPDFObjectHandle::parse(
            "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 500 700] /FontMatrix [0.001 0 0 0.001 0 0]"
            " /FirstChar 1 /LastChar 1 /Widths [500] /Resources << >> >>");
        // The same name goes into Differences and, below, into CharProcs. Code 1 thus always has a
        // procedure, and a case about names varies the name without losing the glyph.
        font.replaceKey("/Encoding", QPDFObjectHandle::parse("<< /Type /Encoding /Differences [1 /" + name + "] >>"));
        QPDFObjectHandle procs = QPDFObjectHandle::newDictionary();
        // The first operand of d1 is the glyph's width, 500, the same as the Widths entry.
        // Changing one without the other would bring in a disagreement about widths.
        procs.replaceKey("/" + name, QPDFObjectHandle::newStream(&pdf, "500 0 0 0 500 700 d1 0 0 500 700 re f"));
        font.replaceKey("/CharProcs", procs);
        // Code 1 is written as <01>. Under the font matrix of 0.001 the glyph space is in
        // thousandths, so the box of 500 by 700 is half an em wide.
        AddToPage(pdf, "/Font", "/F3", pdf.makeIndirectObject(font), "BT /F3 12 Tf 72 600 Td <01> Tj ET\n");
    };
}

// Gives the first page's font `font` a ToUnicode map of the CMap `mappings`
// ("1 beginbfchar <01> <0041> endbfchar", say).
Change WithToUnicode(const char* font, const std::string& mappings)
{
    return [=](QPDF& pdf) {
        // Just the mapping section varies; the surrounding CMap text is fixed. Mappings must
        // therefore bring their own begin and end operators together with the right count.
        const std::string cmap = "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
                                 "1 begincodespacerange <0000> <FFFF> endcodespacerange\n" +
                                 mappings + "\nendcmap CMapName currentdict /CMap defineresource pop end end\n";
        // A ToUnicode the font already has is replaced. The font must be on the page before this
        // runs.
        FirstPage(pdf)
            .getKey("/Resources")
            .getKey("/Font")
            .getKey(font)
            .replaceKey("/ToUnicode", QPDFObjectHandle::newStream(&pdf, cmap));
    };
}

// The catalog metadata's pdfaid:conformance made `conformance`.
Change Claiming(char conformance)
{
    return [conformance](QPDF& pdf) {
        QPDFObjectHandle metadata = pdf.getRoot().getKey("/Metadata");
        // The packet is edited as decoded text and put back whole.
        std::string packet = StreamText(metadata);
        const std::string tag = "<pdfaid:conformance>";
        // Overwrites the single character after the opening tag, so the packet keeps its length.
        // It relies on the engine writing the conformance as an element whose value is one letter,
        // not as an attribute.
        packet.at(packet.find(tag) + tag.size()) = conformance;
        // The null filter and parameters clear those of the old stream. Were they kept, the plain
        // text stored here would be taken for compressed data.
        metadata.replaceStreamData(packet, QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull());
    };
}

// A form drawn on the first page that shows text in the page's font /F1,
// its own resources naming the font or (`own` false) none.
Change FormShowingText(bool own)
{
    return [own](QPDF& pdf) {
        // WithForm is applied on the spot, which lists the form as /X1 and draws it. The content
        // names /F1 in both cases; whether the form can resolve it from its own resources is what
        // varies.
        WithForm("<< >>", "BT /F1 9 Tf (H) Tj ET", true)(pdf);
        QPDFObjectHandle resources = FirstPage(pdf).getKey("/Resources");
        if (own) {
            // The font dictionary is new but points to the page's font object, so the font is the
            // same embedded one either way.
            QPDFObjectHandle fonts = QPDFObjectHandle::newDictionary();
            fonts.replaceKey("/F1", resources.getKey("/Font").getKey("/F1"));
            QPDFObjectHandle mine = QPDFObjectHandle::newDictionary();
            mine.replaceKey("/Font", fonts);
            // The lookup by /X1 depends on the name WithForm uses. Without this entry a reader
            // would have to fall back on the page's resources.
            resources.getKey("/XObject").getKey("/X1").getDict().replaceKey("/Resources", mine);
        }
    };
}

// The first page's resources moved to the root of the pages tree, where
// the page inherits them (`inherited`), or dropped.
Change PageResources(bool inherited)
{
    return [inherited](QPDF& pdf) {
        QPDFObjectHandle page = FirstPage(pdf);
        if (inherited) {
            // The resources are attached to the root of the tree before the page lets go of them.
            // In the other case they are removed with no replacement, so the page has none of its
            // own and inherits none.
            pdf.getRoot().getKey("/Pages").replaceKey("/Resources", page.getKey("/Resources"));
        }
        page.removeKey("/Resources");
    };
}

// Optional content of two groups, the default configuration's Order listing
// the groups of `order` (0: the first, 1: the second), and a second
// configuration named `otherName`.
Change WithOptionalContent(const std::vector<int>& order, const std::string& otherName)
{
    return [=](QPDF& pdf) {
        // The groups are indirect objects, so OCGs and Order refer to the same group by reference.
        // Two direct dictionaries with equal names would not be the same group.
        QPDFObjectHandle groups = QPDFObjectHandle::newArray();
        for (const char* name : {"(One)", "(Two)"}) {
            groups.appendItem(
                pdf.makeIndirectObject(QPDFObjectHandle::parse(std::string("<< /Type /OCG /Name ") + name + " >>")));
        }
        QPDFObjectHandle listed = QPDFObjectHandle::newArray();
        // The indices decide which groups are listed and in what order. {1, 0} lists both, merely
        // swapped, and conforms; {1} leaves out the first group and breaks the rule.
        for (int index : order) {
            listed.appendItem(groups.getArrayItem(index));
        }
        // The default configuration is always called Default, so passing that name for the other
        // one makes a duplicate.
        QPDFObjectHandle defaults = QPDFObjectHandle::parse("<< /Name (Default) >>");
        defaults.replaceKey("/Order", listed);
        QPDFObjectHandle other = QPDFObjectHandle::newDictionary();
        // newString takes raw bytes, so a name in UTF-16 with its zero bytes arrives intact,
        // provided the caller gives the string its length.
        other.replaceKey("/Name", QPDFObjectHandle::newString(otherName));
        QPDFObjectHandle properties = QPDFObjectHandle::newDictionary();
        properties.replaceKey("/OCGs", groups);
        properties.replaceKey("/D", defaults);
        properties.replaceKey("/Configs", QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{other}));
        pdf.getRoot().replaceKey("/OCProperties", properties);
    };
}

// Sets the catalog's `key` to the PDF object `value` (none: removes the key).
Change InCatalog(const char* key, const char* value)
{
    return [=](QPDF& pdf) {
        // A null value removes the key. Removing one that is absent changes nothing, so a null can
        // also serve as the conforming half of a pair.
        if (value == nullptr) {
            pdf.getRoot().removeKey(key);
        } else {
            pdf.getRoot().replaceKey(key, QPDFObjectHandle::parse(value));
        }
    };
}

// A gray image XObject of one sample of `bits` bits, drawn on the first page.
Change WithImageOfDepth(int bits)
{
    return [bits](QPDF& pdf) {
        // Two bytes cover one sample of up to 16 bits: a 12-bit sample also rounds up to 2 bytes.
        // The data is long enough at either depth the cases use, and the depth is the only thing
        // that varies.
        QPDFObjectHandle image = QPDFObjectHandle::newStream(&pdf, std::string(2, '\x80'));
        image.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
        image.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/Image"));
        image.getDict().replaceKey("/Width", QPDFObjectHandle::newInteger(1));
        image.getDict().replaceKey("/Height", QPDFObjectHandle::newInteger(1));
        image.getDict().replaceKey("/ColorSpace", QPDFObjectHandle::newName("/DeviceGray"));
        image.getDict().replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(bits));
        AddToPage(pdf, "/XObject", "/Im1", image, "q 10 0 0 10 0 0 cm /Im1 Do Q\n");
    };
}

// A luminosity soft mask whose group paints `content`, set by a graphics
// state of the first page before it fills a square.
Change WithSoftMask(const std::string& content)
{
    return [content](QPDF& pdf) {
        // The group is a stream and is put together separately; the parsed graphics state below
        // has no way to contain it.
        QPDFObjectHandle group = QPDFObjectHandle::newStream(&pdf, content);
        for (auto entry : QPDFObjectHandle::parse("<< /Type /XObject /Subtype /Form /BBox [0 0 10 10]"
                                                  " /Group << /S /Transparency /CS /DeviceRGB >> >>")
                              .ditems()) {
            group.getDict().replaceKey(entry.first, entry.second);
        }
        QPDFObjectHandle state =
            QPDFObjectHandle::parse("<< /Type /ExtGState /SMask << /Type /Mask /S /Luminosity >> >>");
        // getKey returns a handle on the nested dictionary, so adding G there completes the state
        // itself.
        state.getKey("/SMask").replaceKey("/G", group);
        // The state is set before the fill because a soft mask affects only what is painted after
        // it. Without the fill the mask would be selected but nothing would be painted through it.
        AddToPage(pdf, "/ExtGState", "/GS8", state, "q /GS8 gs 0 0 5 5 re f Q\n");
    };
}

// A tint transform of one component.
constexpr const char* kTint = "<< /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >>";

// A type 1 halftone of a round spot.
constexpr const char* kScreen = "<< /HalftoneType 1 /Frequency 60 /Angle 45 /SpotFunction /Round >>";

// One rule as a pair of changes to the same base file. The clause is the one the faulty file must
// be reported under, the code selects the level of both the base and the validation, and the rule
// is free text that appears in failure messages and has no effect on the outcome.
struct RuleCase {
    const char* clause;
    int32_t code;
    const char* rule;
    Change conforming;
    Change faulty;
};

// Adds to the shared fixture the base files and the two-sided check that the tests below are built
// on. Each test gets a new fixture object, so bases are shared among the cases of a test but
// converted again for the next test. Cases must treat a base as read-only and write to another
// name.
class ArchivonRulesTest : public ArchivonTest {
protected:
    // A converted file of the level: one page of a red square and text in
    // an embedded font /F1, made once per level. At the A levels, which the
    // conversion does not reach (it makes no structure), the file of the
    // laxer level tagged: marked, a structure tree of one Document
    // element, the catalog's Lang, and the claim of level A.
    std::string Base(int32_t code)
    {
        // The bases are made on first use, so a test pays for the levels it needs and no others.
        auto found = m_bases.find(code);
        if (found == m_bases.end() && (code == k1A || code == k2A)) {
            // The recursion goes one step deep: 1A asks for 1B and 2A for 2U, neither of which
            // enters this branch. The call may add to the map, which leaves existing std::map
            // iterators valid, and found is assigned again below anyway.
            const std::string laxer = Base(code == k1A ? k1B : k2U);
            const std::string base = At("base-" + std::to_string(code) + ".pdf");
            Alter(laxer, base, [](QPDF& pdf, QPDFWriter*) {
                // The tree must be indirect before the element refers to it: the element's P
                // points to the tree and the tree's K back to the element, a cycle that direct
                // objects cannot express.
                QPDFObjectHandle tree = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /StructTreeRoot >>"));
                QPDFObjectHandle document = QPDFObjectHandle::parse("<< /Type /StructElem /S /Document >>");
                document.replaceKey("/P", tree);
                // Tests that use an A level find this element at K of the tree and hang their own
                // elements under it.
                tree.replaceKey("/K", pdf.makeIndirectObject(document));
                pdf.getRoot().replaceKey("/StructTreeRoot", tree);
                pdf.getRoot().replaceKey("/MarkInfo", QPDFObjectHandle::parse("<< /Marked true >>"));
                pdf.getRoot().replaceKey("/Lang", QPDFObjectHandle::newString("en-US"));
                // The packet of the laxer base claims B or U. Without this step the tagged file
                // would still make the weaker claim.
                Claiming('A')(pdf);
            });
            // The tagged file is stored without being validated here. Its conformance is checked
            // by the conforming half of each pair that starts from it.
            found = m_bases.emplace(code, base).first;
        }
        // Reached for the levels the engine can produce. After the branch above found is no longer
        // the end, so an A level skips this one.
        if (found == m_bases.end()) {
            const std::string plain = At("plain.pdf");
            WritePlainPdf(plain);
            const std::string withText = At("text.pdf");
            // Adds Hello in a Helvetica that is not embedded. The conversion has to embed a font
            // for it, and that becomes the /F1 the font cases alter.
            Alter(plain, withText, [](QPDF& pdf, QPDFWriter*) { AddUnembeddedFont(pdf, "Helvetica", "Hello"); });
            const std::string base = At("base-" + std::to_string(code) + ".pdf");
            // A failed expectation does not stop the test, and the path is cached all the same.
            // When the conversion breaks, look at this first failure before the cases that follow
            // from it.
            ExpectConforming(withText, base, code);
            found = m_bases.emplace(code, base).first;
        }
        return found->second;
    }

    // Without a clause the file must conform, else fail with the clause named.
    void ExpectCase(const std::string& clause, int32_t code, const std::string& source)
    {
        // Each call starts a new log in the session, so the outcome holds the problems of this
        // file alone.
        const Outcome outcome = session.Validate(source, code);
        // Conforming means both a zero status and no clause. Warnings are kept apart in the
        // outcome and do not count against the file.
        if (clause.empty()) {
            EXPECT_EQ(outcome.status, 0);
            EXPECT_TRUE(outcome.clauses.empty()) << Listed(outcome.clauses);
        } else {
            // The faulty file must name the expected clause but may name others as well, since one
            // change can break more than one rule.
            EXPECT_NE(outcome.status, 0);
            EXPECT_EQ(outcome.clauses.count(Wide(clause)), 1u)
                << "clause " << clause << ", named " << Listed(outcome.clauses);
        }
    }

    // Joins clauses for messages, each followed by a space: one clause gives "6.1.4 " with the
    // space at the end. Narrowing character by character is enough for clause numbers, which are
    // digits and dots. The test of an entry at offset zero compares with this exact text.
    static std::string Listed(const std::set<std::wstring>& clauses)
    {
        std::string text;
        for (const std::wstring& clause : clauses) {
            text += std::string(clause.begin(), clause.end()) + " ";
        }
        return text;
    }

    // Checks each case in both directions. The conforming file goes through the same writer and a
    // similar change, so when it passes and the faulty one fails, the difference lies in the rule
    // and not in the rewriting or in the kind of object added.
    void Run(const std::vector<RuleCase>& cases)
    {
        for (const RuleCase& c : cases) {
            // Puts the clause and the rule in front of any failure inside the loop, which is
            // needed because all cases report from the same lines.
            SCOPED_TRACE(std::string(c.clause) + " " + c.rule);
            // The two names are used again for each case, so after a run the folder holds the
            // files of the last case only.
            const std::string good = At("good.pdf");
            const std::string bad = At("bad.pdf");
            // Both files start from the unaltered base. Changes never build on those of the other
            // half or of an earlier case.
            Alter(Base(c.code), good, [&c](QPDF& pdf, QPDFWriter*) { c.conforming(pdf); });
            Alter(Base(c.code), bad, [&c](QPDF& pdf, QPDFWriter*) { c.faulty(pdf); });
            ExpectCase(std::string(), c.code, good);
            ExpectCase(c.clause, c.code, bad);
        }
    }

    // The path of the finished base file for each level code.
    std::map<int32_t, std::string> m_bases;
};

// For rules the base file already meets. The file is still opened and written again, so it goes
// through the same writer as its faulty counterpart.
Change Nothing()
{
    return [](QPDF&) {};
}

// Balanced saves and restores of the given depth: 3 gives three q operators, then three Q. The
// balance matters because the depth should be the only thing wrong with the content.
std::string Nested(int depth)
{
    std::string content;
    for (int i = 0; i < depth; ++i) {
        content += "q ";
    }
    for (int i = 0; i < depth; ++i) {
        content += "Q ";
    }
    return content + "\n";
}

TEST_F(ArchivonRulesTest, FileStructure)
{
    // Well above the limit of 32767 bytes, while the conforming case uses 30000.
    const std::string longString(40000, 'x');
    // Limits are tested from both sides, and the side that fails may depend on use: a form nested
    // 30 deep that is not drawn conforms, while 29 levels in the page's own content do not.
    // Content goes through Paint as raw text, so malformed strings and numbers reach the file as
    // typed.
    Run({
        {"6.1.12", k1B, "reals within 32767", Paint("30000.5 Tz\n"), Paint("60000.5 Tz\n")},
        {"6.1.13", k2B, "integers of 32 bits, also those beyond 64 bits", Paint("2147483647 Tz\n"),
         Paint("99999999999999999999 Tz\n")},
        {"6.1.12", k1B, "an integer beyond 64 bits in a dictionary", Nothing(),
         [](QPDF& pdf) {
             // The number is given as the text of a real, which qpdf keeps as written. That is how
             // a value too large for 64 bits gets into a dictionary at all.
             FirstPage(pdf).replaceKey("/Foo", QPDFObjectHandle::newReal(std::string("99999999999999999999")));
         }},
        {"6.1.13", k2B, "reals not closer to zero than 1.175e-38", Paint("0.5 Tz\n"),
         Paint("0.000000000000000000000000000000000000000001 Tz\n")},
        {"6.1.13", k2B, "a real too near zero for a double is no zero", Paint("0.000 Tz\n"),
         Paint("0." + std::string(400, '0') + "1 Tz\n")},
        {"6.1.13", k2B, "strings of 32767 bytes at most", Paint("BT (" + std::string(30000, 'x') + ") Tj ET\n"),
         Paint("BT (" + longString + ") Tj ET\n")},
        {"6.1.12", k1B, "nesting of q in what is painted", WithForm("<< >>", Nested(30), false), Paint(Nested(29))},
        {"6.1.13", k2B, "page boundaries of 3 to 14400 units",
         [](QPDF& pdf) { FirstPage(pdf).replaceKey("/CropBox", QPDFObjectHandle::parse("[0 0 3 3]")); },
         [](QPDF& pdf) { FirstPage(pdf).replaceKey("/CropBox", QPDFObjectHandle::parse("[0 0 2 20000]")); }},
        {"6.1.6", k1B, "hexadecimal strings of whole bytes", Paint("BT <4142> Tj ET\n"), Paint("BT <414> Tj ET\n")},
        {"6.1.8", k2B, "colorant names are UTF-8",
         WithResource("/ColorSpace", "/CS1", "[/Separation /A#C3#A9 /DeviceGray " + std::string(kTint) + "]", ""),
         WithResource("/ColorSpace", "/CS1", "[/Separation /A#FF /DeviceGray " + std::string(kTint) + "]", "")},
        {"6.1.8", k2B, "font names are UTF-8; names of other kinds need not be",
         WithResource("/ExtGState", "/A#FF", "<< /Type /ExtGState >>", ""), OnFont([](QPDF&, QPDFObjectHandle font) {
             // newName takes the raw byte, where the parsed resources of the case before spell it
             // #FF. A lone FF byte is not valid UTF-8.
             font.replaceKey("/BaseFont", QPDFObjectHandle::newName("/A\xff"));
         })},
        {"6.1.12", k2B, "permissions of UR3 and DocMDP only",
         [](QPDF& pdf) { pdf.getRoot().replaceKey("/Perms", QPDFObjectHandle::parse("<< /DocMDP << >> >>")); },
         [](QPDF& pdf) { pdf.getRoot().replaceKey("/Perms", QPDFObjectHandle::parse("<< /UR << >> >>")); }},
        {"6.1.12", k2B, "with DocMDP, signature references without digests",
         InCatalog("/Perms", "<< /DocMDP << /Type /Sig /Reference [<< /TransformMethod /DocMDP >>] >> >>"),
         InCatalog("/Perms", "<< /DocMDP << /Type /Sig /Reference [<< /TransformMethod /DocMDP"
                             " /DigestMethod /MD5 >>] >> >>")},
        {"6.1.7.2", k2B, "filters PDF defines",
         WithResource("/XObject", "/X9", "<< /Type /XObject /Subtype /Form /BBox [0 0 1 1] >>", ""),
         [](QPDF& pdf) {
             // The stream hangs from the catalog because the writer leaves out objects that
             // nothing refers to. The filter name has to be unknown to qpdf, which then passes the
             // data through as it is.
             QPDFObjectHandle stream = QPDFObjectHandle::newStream(&pdf);
             stream.replaceStreamData("x", QPDFObjectHandle::newName("/BrotliDecode"), QPDFObjectHandle::newNull());
             pdf.getRoot().replaceKey("/PieceData", stream);
         }},
        {"6.1.10", k1B, "inline images without LZW", Paint("BI /W 1 /H 1 /CS /G /BPC 8 /F /AHx ID 00> EI\n"),
         Paint("BI /W 1 /H 1 /CS /G /BPC 8 /F /LZW ID \x80\x0b\x60\x50\x22\x0c\x0c\x85\x01 EI\n")},
        {"6.1.10", k2B, "inline images with the filters PDF lists",
         Paint("BI /W 1 /H 1 /CS /G /BPC 8 /F /AHx ID 00> EI\n"),
         Paint("BI /W 1 /H 1 /CS /G /BPC 8 /F /JBIG2Decode ID \x80 EI\n")},
    });
}

// An embedded file of `data` in the catalog's name tree, its specification
// of the keys `specKeys`, its stream of /Type /EmbeddedFile when `typed`.
Change WithEmbeddedFile(const std::string& data, const std::string& specKeys, bool typed = true)
{
    return [=](QPDF& pdf) {
        // The data may be a whole PDF file, so it is held as a string with its length and not as
        // text.
        QPDFObjectHandle file = QPDFObjectHandle::newStream(&pdf, data);
        if (typed) {
            file.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/EmbeddedFile"));
        }
        // The caller's keys decide whether the specification has F, UF or both; Type and EF are
        // set here for all cases.
        QPDFObjectHandle spec = QPDFObjectHandle::parse(specKeys);
        spec.replaceKey("/Type", QPDFObjectHandle::newName("/Filespec"));
        spec.replaceKey("/EF", QPDFObjectHandle::newDictionary());
        spec.getKey("/EF").replaceKey("/F", file);
        // The parsed array holds just the key (a). Names in a name tree come in pairs, so the
        // specification appended next completes the entry.
        QPDFObjectHandle names = QPDFObjectHandle::parse("<< /EmbeddedFiles << /Names [(a)] >> >>");
        names.getKey("/EmbeddedFiles").getKey("/Names").appendItem(pdf.makeIndirectObject(spec));
        // Replaces the catalog's Names as a whole, including any other name trees it had.
        pdf.getRoot().replaceKey("/Names", names);
    };
}

TEST_F(ArchivonRulesTest, EmbeddedFiles)
{
    // A converted file serves as the embedded one, so the conforming cases embed something that is
    // itself PDF/A. The plain word text is the counterexample.
    const std::string archived = FileBytes(Base(k2B));
    const std::string named = "<< /F (a.pdf) /UF (a.pdf) >>";
    // The third case drops the stream's Type, to show that an embedded file is recognised by where
    // it is referenced and judged just the same. The last varies the specification and not the
    // data.
    Run({
        {"6.1.11", k1B, "no embedded files at part 1", Nothing(), WithEmbeddedFile(FileBytes(Base(k1B)), named)},
        {"6.8", k2B, "an embedded file is a PDF/A file", WithEmbeddedFile(archived, named),
         WithEmbeddedFile("text", named)},
        {"6.8", k2B, "an embedded file stream that does not say its type is an embedded file",
         WithEmbeddedFile(archived, named, false), WithEmbeddedFile("text", named, false)},
        {"6.8", k2B, "an embedded file's specification has F and UF", WithEmbeddedFile(archived, named),
         WithEmbeddedFile(archived, "<< /F (a.pdf) >>")},
    });
    // The conversion names the file by UF as well.
    const std::string source = At("embedded-f-only.pdf");
    // The source is the faulty file of the last case above, with F alone. Converting it must add
    // UF, since the result is checked to conform.
    Alter(Base(k2B), source, [&](QPDF& pdf, QPDFWriter*) { WithEmbeddedFile(archived, "<< /F (a.pdf) >>")(pdf); });
    ExpectConforming(source, At("embedded-2b.pdf"), k2B);
}

// The first page without output intents, content or fonts: nothing that needs an intent.
void WithoutIntent(QPDF& pdf)
{
    // Removes what could need an intent, in step with the intent itself. Callers that want the
    // profile must take it before calling this.
    pdf.getRoot().removeKey("/OutputIntents");
    // The base page paints its square in DeviceRGB, which without an intent would be a fault of
    // its own. An empty stream is put in place of the content, and later changes append to it.
    FirstPage(pdf).replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, std::string()));
    FirstPage(pdf).getKey("/Resources").removeKey("/Font");
}

// Without intents, a page of the given Group ("": none) that paints transparently.
Change TransparentWithoutIntent(const char* group)
{
    return [group](QPDF& pdf) {
        // The page is emptied first. In the other order the content that sets the transparent
        // state would be wiped again.
        WithoutIntent(pdf);
        // An empty string leaves the page without a Group, the faulty half of the pair.
        if (*group != '\0') {
            FirstPage(pdf).replaceKey("/Group", QPDFObjectHandle::parse(group));
        }
        // An opacity of 0.5 makes the state transparent. Selecting it is all the content does.
        AddToPage(pdf, "/ExtGState", "/GS1", QPDFObjectHandle::parse("<< /Type /ExtGState /ca 0.5 >>"), "/GS1 gs\n");
    };
}

// Without intents, a page of the given Group ("": none) that fills with an
// uncoloured pattern over an ICCBased space (the intent's profile), the
// pattern painting transparently.
Change UncolouredPatternWithoutIntent(const char* group)
{
    return [group](QPDF& pdf) {
        // The profile is fetched before the intents are removed. The handle keeps the object
        // usable, and the colour space below gives it a place in the file again.
        QPDFObjectHandle profile = pdf.getRoot().getKey("/OutputIntents").getArrayItem(0).getKey("/DestOutputProfile");
        WithoutIntent(pdf);
        if (*group != '\0') {
            FirstPage(pdf).replaceKey("/Group", QPDFObjectHandle::parse(group));
        }
        // The pattern's content sets no colour, as an uncoloured pattern must not: the colour
        // comes from the page. It does select /GS1 from the pattern's own resources, so the
        // transparency is found only by reading the pattern.
        QPDFObjectHandle pattern = QPDFObjectHandle::newStream(&pdf, "/GS1 gs 0 0 5 5 re f");
        for (auto entry : QPDFObjectHandle::parse("<< /PatternType 1 /PaintType 2 /TilingType 1 /BBox [0 0 10 10]"
                                                  " /XStep 10 /YStep 10 /Resources << /ExtGState << /GS1"
                                                  " << /Type /ExtGState /ca 0.5 >> >> >> >>")
                              .ditems()) {
            pattern.getDict().replaceKey(entry.first, entry.second);
        }
        // The 0 stands where the profile belongs, since parsed text cannot refer to an object of
        // this document; the next line puts the profile in.
        QPDFObjectHandle space = QPDFObjectHandle::parse("[/Pattern [/ICCBased 0]]");
        space.getArrayItem(1).setArrayItem(1, profile);
        AddToPage(pdf, "/ColorSpace", "/P1", space, "");
        // The operands of scn are the three components of the underlying space, then the pattern's
        // name. The page's own content contains nothing transparent, which leaves the pattern as
        // the sole source.
        AddToPage(pdf, "/Pattern", "/T1", pattern, "/P1 cs 1 0 0 /T1 scn 0 0 5 5 re f\n");
    };
}

TEST_F(ArchivonRulesTest, Graphics)
{
    // Many pairs separate naming from painting. Setting black with k alone conforms and filling
    // after it does not; a form, mask or image counts once it is drawn. Among several JPEG2000
    // colour specifications the one whose approximation is 1 decides: {4, 0}, {1, 1} passes on
    // method 1, while {1, 0}, {4, 1} fails on method 4, and two marked ones fail by themselves.
    Run({
        {"6.2.3.3", k1B, "DeviceCMYK painted without a CMYK intent", Paint("0 0 0 1 k\n"),
         Paint("0 0 0 1 k 0 0 10 10 re f\n")},
        {"6.2.4.3", k2B, "DeviceCMYK of a form that is drawn", WithForm("<< >>", "0 0 0 1 k 0 0 5 5 re f", false),
         WithForm("<< >>", "0 0 0 1 k 0 0 5 5 re f", true)},
        {"6.2.4.3", k2B, "what a soft mask's group paints", WithSoftMask("1 0 0 rg 0 0 5 5 re f"),
         WithSoftMask("0 0 0 1 k 0 0 5 5 re f")},
        {"6.2.4.3", k2B, "the stroke colour of text", Paint("0 0 0 1 K BT 3 Tr /F1 12 Tf (a) Tj ET\n"),
         Paint("0 0 0 1 K BT /F1 12 Tf (a) Tj ET\n")},
        {"6.2.3.2", k1B, "an ICCBased space's N is its profile's", WithIccSpace(3), WithIccSpace(1)},
        {"6.2.4.2", k2B, "an ICCBased space's N is its profile's", WithIccSpace(3), WithIccSpace(4)},
        {"6.2.4.2", k2B, "a default space that device colours are painted in has a valid profile",
         WithDefaultRgb('\x04'), WithDefaultRgb('\x05')},
        {"6.2.4", k1B, "inline images do not interpolate", Paint("BI /W 1 /H 1 /CS /G /BPC 8 /I false ID \x80 EI\n"),
         Paint("BI /W 1 /H 1 /CS /G /BPC 8 /I true ID \x80 EI\n")},
        {"6.2.5", k1B, "forms drawn hold no PostScript", WithForm("<< /PS 0 >>", "", false),
         WithForm("<< /PS 0 >>", "", true)},
        {"6.2.9", k2B, "forms drawn are no reference XObjects",
         WithForm("<< /Ref << /F (x.pdf) /Page 0 >> >>", "", false),
         WithForm("<< /Ref << /F (x.pdf) /Page 0 >> >>", "", true)},
        {"6.2.8", k1B, "graphics states' intents are standard",
         WithResource("/ExtGState", "/GS1", "<< /Type /ExtGState /RI /Saturation >>", "/GS1 gs\n"),
         WithResource("/ExtGState", "/GS1", "<< /Type /ExtGState /RI /Custom >>", "/GS1 gs\n")},
        {"6.2.9", k1B, "rendering intents are standard", Paint("/Perceptual ri\n"), Paint("/Custom ri\n")},
        {"6.2.10", k1B, "operators are PDF's", Paint("q Q BX EX\n"), Paint("BX 1 0 0 setrgbcolor EX\n")},
        {"6.2.2", k2B, "operators are PDF's", Paint("q Q\n"), Paint("1 0 0 setrgbcolor\n")},
        {"6.2.6", k2B, "rendering intents are standard", Paint("/Saturation ri\n"), Paint("/Custom ri\n")},
        {"6.2.2", k2B, "a form that names resources holds its own", FormShowingText(true), FormShowingText(false)},
        {"6.2.2", k2B, "a page's resources may be inherited from the pages tree, but it needs some",
         PageResources(true), PageResources(false)},
        {"6.2.5", k2B, "halftones of type 1 or 5",
         WithResource("/ExtGState", "/GS1",
                      "<< /Type /ExtGState /HT << /Type /Halftone /HalftoneType 1 /Frequency 60 /Angle 45"
                      " /SpotFunction /Round >> >>",
                      "/GS1 gs\n"),
         WithResource("/ExtGState", "/GS1",
                      "<< /Type /ExtGState /HT << /Type /Halftone /HalftoneType 6 /Width 1 /Height 1 >> >>",
                      "/GS1 gs\n")},
        {"6.2.8.3", k2B, "JPEG2000 images of 1, 3 or 4 channels", WithJpx(3), WithJpx(2)},
        {"6.2.8.3", k2B, "one bit depth for all channels, without a bpcc box", WithJpx(3), WithJpx(3, true)},
        {"6.2.8.3", k2B, "a soft mask's JPEG2000 data too", WithJpxSoftMask(1), WithJpxSoftMask(2)},
        {"6.2.8.3", k2B, "an image of no ColorSpace has JPEG2000 data that specifies a colour", WithJpx(3),
         WithJpx(3, false, {})},
        {"6.2.8.3", k2B, "of several colour specifications, the one marked best has an allowed method",
         WithJpx(3, false, {{4, 0}, {1, 1}}), WithJpx(3, false, {{1, 0}, {4, 1}})},
        {"6.2.8.3", k2B, "of several colour specifications, exactly one is marked best",
         WithJpx(3, false, {{1, 1}, {2, 0}}), WithJpx(3, false, {{1, 1}, {2, 1}})},
        {"6.2.8.1", k2B, "inline images of 1, 2, 4, 8 or 16 bits", Paint("BI /W 1 /H 1 /CS /G /BPC 4 ID \x80 EI\n"),
         Paint("BI /W 1 /H 1 /CS /G /BPC 3 ID \x80 EI\n")},
        {"6.2.8.1", k2B, "image masks of 1 bit", Paint("BI /W 1 /H 1 /IM true /BPC 1 ID \x80 EI\n"),
         Paint("BI /W 1 /H 1 /IM true /BPC 2 ID \x80 EI\n")},
        {"6.2.8.1", k2B, "images of 16 bits but not 12", WithImageOfDepth(16), WithImageOfDepth(12)},
        {"6.2.5", k2B, "a spot colorant's halftone has a transfer function",
         WithResource("/ExtGState", "/GS1",
                      "<< /Type /ExtGState /HT << /Type /Halftone /HalftoneType 5 /Default " + std::string(kScreen) +
                          " /Spot1 << /HalftoneType 1 /Frequency 60 /Angle 45 /SpotFunction /Round"
                          " /TransferFunction /Identity >> >> >>",
                      "/GS1 gs\n"),
         WithResource("/ExtGState", "/GS1",
                      "<< /Type /ExtGState /HT << /Type /Halftone /HalftoneType 5 /Default " + std::string(kScreen) +
                          " /Spot1 " + kScreen + " >> >>",
                      "/GS1 gs\n")},
        {"6.2.5", k2B, "a type 5 halftone's components are of type 1, its default without a transfer function",
         WithResource("/ExtGState", "/GS1",
                      "<< /Type /ExtGState /HT << /Type /Halftone /HalftoneType 5 /Default " + std::string(kScreen) +
                          " /Cyan " + kScreen + " >> >>",
                      "/GS1 gs\n"),
         WithResource("/ExtGState", "/GS1",
                      "<< /Type /ExtGState /HT << /Type /Halftone /HalftoneType 5 /Default " + std::string(kScreen) +
                          " /Cyan << /HalftoneType 10 /Xsquare 1 /Ysquare 1 >> >> >>",
                      "/GS1 gs\n")},
        {"6.2.5", k2B, "a halftone gives its type; a type 5 halftone's default component may have a transfer function",
         WithResource("/ExtGState", "/GS1",
                      "<< /Type /ExtGState /HT << /Type /Halftone /HalftoneType 5 /Default << /HalftoneType 1"
                      " /Frequency 60 /Angle 45 /SpotFunction /Round /TransferFunction /Identity >> >> >>",
                      "/GS1 gs\n"),
         WithResource("/ExtGState", "/GS1",
                      "<< /Type /ExtGState /HT << /Type /Halftone /Frequency 60 /Angle 45 /SpotFunction /Round >> >>",
                      "/GS1 gs\n")},
        {"6.2.4.4", k2B, "DeviceN spot colorants in Colorants",
         WithResource("/ColorSpace", "/CS1",
                      "[/DeviceN [/Spot1] /DeviceGray << /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >>"
                      " << /Colorants << /Spot1 [/Separation /Spot1 /DeviceGray << /FunctionType 2 /Domain [0 1]"
                      " /C0 [0] /C1 [1] /N 1 >>] >> >>]",
                      ""),
         WithResource("/ColorSpace", "/CS1",
                      "[/DeviceN [/Spot1] /DeviceGray << /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >>]", "")},
        {"6.2.4.4", k2B, "Separations of one name alike",
         Both(WithResource("/ColorSpace", "/CS1",
                           "[/Separation /Spot1 /DeviceGray << /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >>]",
                           ""),
              WithResource("/ColorSpace", "/CS2",
                           "[/Separation /Spot1 /DeviceGray << /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >>]",
                           "")),
         Both(WithResource("/ColorSpace", "/CS1",
                           "[/Separation /Spot1 /DeviceGray << /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >>]",
                           ""),
              WithResource(
                  "/ColorSpace", "/CS2",
                  "[/Separation /Spot1 /DeviceGray << /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [0.5] /N 1 >>]", ""))},
        {"6.2.10", k2B, "transparency without an intent needs a blending space",
         TransparentWithoutIntent("<< /S /Transparency /CS [/CalRGB << /WhitePoint [0.9505 1 1.089] >>] >>"),
         TransparentWithoutIntent("")},
        {"6.2.10", k2B, "what an uncoloured pattern paints is read",
         UncolouredPatternWithoutIntent("<< /S /Transparency /CS [/CalRGB << /WhitePoint [0.9505 1 1.089] >>] >>"),
         UncolouredPatternWithoutIntent("")},
        {"6.4", k1B, "opacity 1 as single precision reads it",
         WithResource("/ExtGState", "/GS1", "<< /Type /ExtGState /ca 0.9999999 >>", "/GS1 gs\n"),
         WithResource("/ExtGState", "/GS1", "<< /Type /ExtGState /ca 0.99 >>", "/GS1 gs\n")},
    });
}

// The TrueType font /F1 flagged symbolic, its program's cmap subtables
// relabelled as the symbol encoding (3,0) (or the platform and encoding
// `label` gives, and then only the first subtable kept), with the Encoding
// `encoding` or none.
Change AsSymbolic(const char* encoding, const std::string& label = std::string("\0\x03\0\0", 4))
{
    // Any label other than the default also cuts the cmap table down to its first subtable. With
    // the default label all subtables stay and are relabelled alike.
    const bool first = label != std::string("\0\x03\0\0", 4);
    return OnFont([encoding, label, first](QPDF&, QPDFObjectHandle font) {
        QPDFObjectHandle descriptor = font.getKey("/FontDescriptor");
        descriptor.replaceKey("/Flags", QPDFObjectHandle::newInteger(4));
        QPDFObjectHandle file = descriptor.getKey("/FontFile2");
        // The program of /F1 is edited in memory and written back to the same stream, so other
        // fonts that share the stream would see the change.
        std::string program = StreamText(file);
        const auto u16 = [&program](std::size_t at) {
            return static_cast<std::size_t>((static_cast<unsigned char>(program.at(at)) << 8) |
                                            static_cast<unsigned char>(program.at(at + 1)));
        };
        // Looks through the font's table directory for cmap; the other tables are passed over.
        for (std::size_t table = 0; table < u16(4); ++table) {
            const std::size_t record = 12 + table * 16;
            if (program.compare(record, 4, "cmap") != 0) {
                continue;
            }
            // The table's offset, joined from two 16-bit halves. The edits below replace bytes
            // with as many others, so this offset and those of the other tables stay right.
            const std::size_t at = (u16(record + 8) << 16) | u16(record + 10);
            if (first) {
                // The subtable count has to be lowered before the loop below, which reads it again
                // from the program and then visits the first record only.
                program.replace(at + 2, 2, std::string("\0\x01", 2));
            }
            for (std::size_t subtable = 0; subtable < u16(at + 2); ++subtable) {
                // Subtable records take 8 bytes each after a 4-byte head. The first 4 bytes,
                // platform and encoding, are overwritten, and the offset to the data behind them
                // is kept, so the same mapping appears under a new label.
                program.replace(at + 4 + subtable * 8, 4, label);
            }
        }
        // Null filter and parameters go with the new data, which is not compressed.
        file.replaceStreamData(program, QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull());
        // A null encoding removes the key that the converted font has. That is the conforming form
        // of a symbolic TrueType font.
        if (encoding != nullptr) {
            font.replaceKey("/Encoding", QPDFObjectHandle::newName(encoding));
        } else {
            font.removeKey("/Encoding");
        }
    });
}

TEST_F(ArchivonRulesTest, Fonts)
{
    // Makes a change that shifts the width given for H. A shift of 0 writes the same number back,
    // so both halves of the pair take the same path.
    const auto widthOfH = [](int change) {
        return OnFont([change](QPDF&, QPDFObjectHandle font) {
            QPDFObjectHandle widths = font.getKey("/Widths");
            // Widths begins at FirstChar, so the position is a difference: with FirstChar 32, H at
            // 72 is entry 40.
            const int index = 'H' - static_cast<int>(font.getKey("/FirstChar").getIntValue());
            widths.setArrayItem(index, QPDFObjectHandle::newInteger(widths.getArrayItem(index).getIntValue() + change));
        });
    };
    // A CIDFont of the collection UniJIS-UCS2-H maps to, of its Supplement (4) or `supplement`.
    const auto japan1Of = [](int supplement) {
        // The supplement is the variable part, so one helper serves the cases at the limit (4),
        // above it (5) and below it (0).
        return "<< /CIDToGIDMap /Identity /CIDSystemInfo << /Registry (Adobe) /Ordering (Japan1) /Supplement " +
               std::to_string(supplement) + " >> >>";
    };
    const std::string japan1 = japan1Of(4);
    // A composite font with the two-byte CMap built in WithCompositeFont. It is a function, so
    // each use gets its own change to combine with others.
    const auto embeddedCMap = [] {
        return WithCompositeFont(
            "<< /Encoding /Stream /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> >>",
            "<< /CIDToGIDMap /Identity >>");
    };
    // The plain composite font: codes are CIDs and CIDs are glyphs. Cases add a different CMap,
    // glyph map or text to it.
    const auto identity = [] {
        return WithCompositeFont("<< /Encoding /Identity-H >>", "<< /CIDToGIDMap /Identity >>");
    };
    // Where a pair targets one rule, the font around it is kept valid; at part 1 the composite
    // fonts ask for a CIDSet so that they do not fail for lacking one. Width faults are large, 50
    // to 120 thousandths or a flat 2000, and so well clear of the tolerance the case with a
    // difference of 1 shows.
    Run({
        {"6.3.6", k1B, "widths agree with the program", widthOfH(0), widthOfH(120)},
        {"6.2.11.8", k2B, "text shows no .notdef glyph", Paint("BT /F1 12 Tf (H) Tj ET\n"),
         Paint("BT /F1 12 Tf <01> Tj ET\n")},
        {"6.2.11.5", k2B, "widths agree with the program", widthOfH(0), widthOfH(120)},
        {"6.3.7", k1B, "non-symbolic TrueType fonts have WinAnsi or MacRoman", OnFont([](QPDF&, QPDFObjectHandle font) {
             // The letters of Hello have the same codes in both encodings, so the switch keeps the
             // glyphs and widths right.
             font.replaceKey("/Encoding", QPDFObjectHandle::newName("/MacRomanEncoding"));
         }),
         OnFont([](QPDF&, QPDFObjectHandle font) {
             font.replaceKey("/Encoding", QPDFObjectHandle::newName("/StandardEncoding"));
         })},
        {"6.2.11.6", k2B, "Differences of known names need no base encoding", OnFont([](QPDF&, QPDFObjectHandle font) {
             // The encoding dictionary names code 72 as H, which it is anyway, and gives no base
             // encoding. Only the name zzq of the other half is new to the reader.
             font.replaceKey("/Encoding", QPDFObjectHandle::parse("<< /Type /Encoding /Differences [72 /H] >>"));
         }),
         OnFont([](QPDF&, QPDFObjectHandle font) {
             font.replaceKey("/Encoding", QPDFObjectHandle::parse("<< /Type /Encoding /Differences [72 /zzq] >>"));
         })},
        {"6.2.11.6", k2B, "a symbolic TrueType font has no Encoding from part 2 too", AsSymbolic(nullptr),
         AsSymbolic("/WinAnsiEncoding")},
        // A symbolic font of one cmap subtable, a Unicode one, shows its codes through it.
        {"6.2.11.4.1", k2B, "a symbolic TrueType font's one cmap subtable of any kind",
         AsSymbolic(nullptr, std::string("\0\x03\0\x01", 4)),
         Both(AsSymbolic(nullptr, std::string("\0\x03\0\x01", 4)), Paint("BT /F1 12 Tf <01> Tj ET\n"))},
        {"6.3.2", k1B, "no OpenType programs at part 1, whose PDF 1.4 has none", WithCompactFont(0, "H"),
         Both(WithCompactFont(0, "H"), CompactSubtype("/OpenType"))},
        {"6.2.11.5", k2B, "a compact program's widths", WithCompactFont(0, "H"), WithCompactFont(100, "H")},
        {"6.3.6", k1B, "a compact program's widths", WithCompactFont(1, "H"), WithCompactFont(-50, "H")},
        {"6.2.11.2", k2B, "a FontFile3 program of a format PDF names", WithCompactFont(0, "H"),
         Both(WithCompactFont(0, "H"), CompactSubtype("/Type2"))},
        {"6.2.11.4.2", k2B, "from part 2 only a subset's CharSet is checked", WithCharSet(false, "/A"),
         WithCharSet(true, "/A")},
        {"6.2.11.4.1", k2B, "the glyphs shown are in the compact program", WithCompactFont(0, "H"),
         WithCompactFont(0, "Hzzq")},
        {"6.2.11.4.1", k2B, "a Type 3 font's codes shown have glyph procedures", WithType3Font("a"),
         Both(WithType3Font("a"), Paint("BT /F3 12 Tf 72 600 Td <02> Tj ET\n"))},
        {"6.2.11.8", k2B, "a code a Type 1 program's own encoding leaves unnamed is .notdef",
         WithProgramEncodedFont("!"), WithProgramEncodedFont("\x7f")},
        {"6.2.11.8", k2B, "the CIDs shown are in the compact program", WithCompactCidFont("0024"),
         WithCompactCidFont("EA60")},
        {"6.3.2", k1B, "simple fonts have FirstChar", Nothing(),
         OnFont([](QPDF&, QPDFObjectHandle font) { font.removeKey("/FirstChar"); })},
        {"6.3.4", k1B, "fonts shown only invisibly need no program",
         WithResource("/Font", "/F9", "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
                      "BT 3 Tr /F9 9 Tf (a) Tj ET\n"),
         WithResource("/Font", "/F9", "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
                      "BT /F9 9 Tf (a) Tj ET\n")},
        {"6.2.11.4.1", k2B, "text that only clips is rendered: its font needs a program",
         WithResource("/Font", "/F9", "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
                      "BT 3 Tr /F9 9 Tf (a) Tj ET\n"),
         WithResource("/Font", "/F9", "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
                      "q BT 7 Tr /F9 9 Tf (a) Tj ET 0 0 5 5 re f Q\n")},
        {"6.2.11.4.1", k2B, "fonts of a form's resources that nothing shows",
         [](QPDF& pdf) {
             // The form's default resources list a Helvetica that is not embedded and that no text
             // uses. The case conforms because a font is judged by the text shown in it; the other
             // half shows the same font on the page.
             pdf.getRoot().replaceKey(
                 "/AcroForm",
                 QPDFObjectHandle::parse("<< /Fields [] /DR << /Font << /Helv"
                                         " << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >> >>"));
         },
         WithResource("/Font", "/F9", "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
                      "BT /F9 9 Tf (a) Tj ET\n")},
        {"6.3.3.2", k1B, "Type 2 CIDFonts have a CIDToGIDMap",
         WithCompositeFont("<< /Encoding /Identity-H >>", "<< /CIDToGIDMap /Identity /CIDSet 1 >>"),
         WithCompositeFont("<< /Encoding /Identity-H >>", "<< /CIDSet 1 >>")},
        {"6.2.11.5", k2B, "CIDFont widths agree with the program",
         WithCompositeFont("<< /Encoding /Identity-H >>", "<< /CIDToGIDMap /Identity >>"),
         WithCompositeFont("<< /Encoding /Identity-H >>", "<< /CIDToGIDMap /Identity /W [43 [2000 2000]] >>")},
        {"6.2.11.5", k2B, "CIDFont widths of an OpenType program",
         Both(WithCompositeFont("<< /Encoding /Identity-H >>", "<< /CIDToGIDMap /Identity >>"), AsOpenTypeProgram),
         Both(WithCompositeFont("<< /Encoding /Identity-H >>", "<< /CIDToGIDMap /Identity /W [43 [2000 2000]] >>"),
              AsOpenTypeProgram)},
        {"6.2.11.5", k2B, "CIDFont widths through an embedded CMap",
         WithCompositeFont(
             "<< /Encoding /Stream /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> >>",
             "<< /CIDToGIDMap /Identity >>"),
         WithCompositeFont(
             "<< /Encoding /Stream /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> >>",
             "<< /CIDToGIDMap /Identity /W [43 [2000] 72 [2000]] >>")},
        {"6.2.11.8", k2B, "a code the embedded CMap does not map shows CID 0",
         Both(embeddedCMap(), Paint("BT /F2 12 Tf 72 650 Td <0048> Tj ET\n")),
         Both(embeddedCMap(), Paint("BT /F2 12 Tf 72 650 Td <0148> Tj ET\n"))},
        {"6.2.11.8", k2B, "a CMap of codes of one and of two bytes", Both(identity(), WithMixedCMap(72)),
         Both(identity(), WithMixedCMap(0))},
        {"6.2.11.8", k2B, "a CID the CIDToGIDMap sends to glyph 0 is .notdef", Both(identity(), WithGlyphMap(false)),
         Both(identity(), WithGlyphMap(true))},
        // UniJIS-UCS2-H shows the codes 43 and 72 as the CIDs 12 and 41.
        {"6.2.11.5", k2B, "CIDFont widths through a predefined CMap",
         WithCompositeFont("<< /Encoding /UniJIS-UCS2-H >>", japan1),
         WithCompositeFont("<< /Encoding /UniJIS-UCS2-H >>",
                           "<< /CIDToGIDMap /Identity /CIDSystemInfo << /Registry (Adobe) /Ordering (Japan1)"
                           " /Supplement 4 >> /DW 0 /W [43 [2000] 72 [2000]] >>")},
        {"6.2.11.3.1", k2B, "a CIDFont's Supplement is at most its predefined CMap's",
         WithCompositeFont("<< /Encoding /UniJIS-UCS2-H >>", japan1Of(4)),
         WithCompositeFont("<< /Encoding /UniJIS-UCS2-H >>", japan1Of(5))},
        {"6.2.11.3.1", k2B, "a CIDFont gives its Supplement",
         WithCompositeFont("<< /Encoding /UniJIS-UCS2-H >>", japan1Of(0)),
         WithCompositeFont("<< /Encoding /UniJIS-UCS2-H >>",
                           "<< /CIDToGIDMap /Identity /CIDSystemInfo << /Registry (Adobe) /Ordering (Japan1) >> >>")},
        {"6.3.5", k1B, "CIDFont subsets have a CIDSet",
         WithCompositeFont("<< /Encoding /Identity-H >>", "<< /CIDToGIDMap /Identity /CIDSet 1 >>"),
         WithCompositeFont("<< /Encoding /Identity-H >>", "<< /CIDToGIDMap /Identity >>")},
        {"6.3.3.3", k1B, "CMaps other than Identity are embedded",
         WithCompositeFont("<< /Encoding /Identity-V >>", "<< /CIDToGIDMap /Identity /CIDSet 1 >>"),
         WithCompositeFont("<< /Encoding /UniJIS-UCS2-H >>", "<< /CIDToGIDMap /Identity /CIDSet 1 >>")},
        {"6.2.11.3.3", k2B, "CMaps given by name are predefined ones",
         WithCompositeFont("<< /Encoding /UniJIS-UCS2-H >>", japan1),
         WithCompositeFont("<< /Encoding /Odd-H >>", japan1)},
        {"6.2.11.3.1", k2B, "a predefined CMap's collection is its CIDFont's",
         WithCompositeFont("<< /Encoding /UniKS-UCS2-H >>",
                           "<< /CIDToGIDMap /Identity /CIDSystemInfo << /Registry (Adobe) /Ordering (Korea1)"
                           " /Supplement 1 >> >>"),
         WithCompositeFont("<< /Encoding /UniKS-UCS2-H >>", japan1)},
        {"6.2.11.3.3", k2B, "an embedded CMap builds on a predefined CMap only",
         Both(embeddedCMap(), UsingCMap("/Identity-H")), Both(embeddedCMap(), UsingCMap("/Odd-H"))},
        {"6.2.11.3.1", k2B, "a CIDFont's Supplement is at most its CMap's",
         WithCompositeFont(
             "<< /Encoding /Stream /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 1 >> >>",
             "<< /CIDToGIDMap /Identity /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 1 >> >>"),
         WithCompositeFont(
             "<< /Encoding /Stream /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> >>",
             "<< /CIDToGIDMap /Identity /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 1 >> >>")},
        {"6.2.11.3.1", k2B, "a CMap's and its CIDFont's Registry and Ordering agree",
         WithCompositeFont(
             "<< /Encoding /Stream /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> >>",
             "<< /CIDToGIDMap /Identity >>"),
         WithCompositeFont(
             "<< /Encoding /Stream /CIDSystemInfo << /Registry (Adobe) /Ordering (Japan1) /Supplement 0 >> >>",
             "<< /CIDToGIDMap /Identity >>")},
    });
}

// Level U: every code shown maps to Unicode, through the font's ToUnicode
// map or, failing it, its glyph name (a composite font: a CJK collection's
// predefined CMap), and the map's values are no U+0000, U+FEFF or U+FFFE.
TEST_F(ArchivonRulesTest, UnicodeOfTheTextShown)
{
    // Type 3 glyph names such as zzq say nothing about Unicode, so with them the map decides
    // alone. With the name A the code is mapped already, and a case can then test the values of
    // the map.
    const auto mapped = [](const std::string& name, const std::string& mappings) {
        return Both(WithType3Font(name), WithToUnicode("/F3", mappings));
    };
    // Identity-H and no map: the two codes shown have no Unicode value until a ToUnicode map gives
    // one. Used alone it is the faulty half.
    const auto composite = [] {
        return WithCompositeFont("<< /Encoding /Identity-H >>", "<< /CIDToGIDMap /Identity >>");
    };
    // The Type 3 font shows code 1. A range from 00 with first value 0041 reaches it and gives
    // 0042, whereas a range from 02 passes it by. For the composite font the map must cover both
    // 002B and 0048: the range between them does, and the single entry for 002B does not.
    Run({
        {"6.2.11.7.2", k2U, "glyph names of the standard list", WithType3Font("Aogonek"), WithType3Font("zzq")},
        {"6.2.11.7.2", k2U, "a ligature's name of components that each name a character", WithType3Font("f_f_i.sc"),
         WithType3Font("f_zzq")},
        {"6.2.11.7.2", k2U, "uni and groups of four digits, none of them a surrogate", WithType3Font("uni00410042"),
         WithType3Font("uniD800")},
        {"6.2.11.7.2", k2U, "the map vouches for the codes it maps",
         mapped("zzq", "1 beginbfchar <01> <0041> endbfchar"), mapped("zzq", "1 beginbfchar <02> <0041> endbfchar")},
        {"6.2.11.7.2", k2U, "a range's values count up from its first",
         mapped("zzq", "1 beginbfrange <00> <05> <0041> endbfrange"),
         mapped("zzq", "1 beginbfrange <02> <05> <0041> endbfrange")},
        {"6.2.11.7.2", k2U, "no value U+FFFE", mapped("zzq", "1 beginbfchar <01> <0041> endbfchar"),
         mapped("zzq", "1 beginbfchar <01> <FFFE> endbfchar")},
        {"6.2.11.7.2", k2U, "no value U+0000 in a range's array",
         mapped("A", "1 beginbfrange <01> <01> [<00410042>] endbfrange"),
         mapped("A", "1 beginbfrange <01> <01> [<0000>] endbfrange")},
        {"6.2.11.7.2", k2U, "Identity-H needs a map",
         Both(composite(), WithToUnicode("/F2", "2 beginbfchar <002B> <0048> <0048> <0065> endbfchar")), composite()},
        {"6.2.11.7.2", k2U, "a composite font's map covers every code shown",
         Both(composite(), WithToUnicode("/F2", "1 beginbfrange <002B> <0048> <0048> endbfrange")),
         Both(composite(), WithToUnicode("/F2", "1 beginbfchar <002B> <0048> endbfchar"))},
        {"6.2.11.7.2", k2U, "the dingbats names of a dingbats font",
         Both(WithType3Font("a191"),
              [](QPDF& pdf) {
                  // The name ZapfDingbats is what makes a191 a known glyph name. The faulty half
                  // shows the same glyph name in a font without that name.
                  FirstPage(pdf)
                      .getKey("/Resources")
                      .getKey("/Font")
                      .getKey("/F3")
                      .replaceKey("/BaseFont", QPDFObjectHandle::newName("/ZapfDingbats"));
              }),
         WithType3Font("a191")},
        {"6.6.4", k2U, "a level A claim meets level U", Claiming('A'), Claiming('B')},
        {"6.6.4", k2B, "a level U claim meets level B", Claiming('U'), Claiming('X')},
        {"6.7.11", k1B, "a level A claim meets level B at part 1", Claiming('A'), Claiming('U')},
    });
}

// Overprint mode 1 is not used where ICCBased CMYK is painted with
// overprint, DeviceCMYK through an ICCBased DefaultCMYK included.
// An image no content paints is never shown, so its JPEG2000 data is not
// judged; the report says it was left unchecked.
TEST_F(ArchivonRulesTest, UnpaintedJpegDataIsLeftUncheckedWithAWarning)
{
    // The image has 2 channels, which fails when it is painted. Here it is named and not painted,
    // so the test separates being left unchecked from being found correct.
    const std::string unpainted = At("unpainted.pdf");
    Alter(Base(k2B), unpainted, [](QPDF& pdf, QPDFWriter*) { WithUnpaintedJpx(2)(pdf); });
    const Outcome outcome = session.Validate(unpainted, k2B);
    // The warning must not turn into a failure: the status stays 0 and the clause appears among
    // the warnings, which Session keeps apart from the problems.
    EXPECT_EQ(outcome.status, 0);
    EXPECT_TRUE(outcome.clauses.empty()) << Listed(outcome.clauses);
    EXPECT_EQ(outcome.warnings.count(L"6.2.8.3"), 1u);
    const std::string painted = At("painted.pdf");
    // The counterpart paints an image with an allowed number of channels. Its data is checked, so
    // the warning has to be absent; otherwise it would be raised for any JPEG2000 image.
    Alter(Base(k2B), painted, [](QPDF& pdf, QPDFWriter*) { WithJpx(3)(pdf); });
    EXPECT_EQ(session.Validate(painted, k2B).warnings.count(L"6.2.8.3"), 0u);
}

TEST_F(ArchivonRulesTest, OverprintOfIccBasedCmyk)
{
    const std::string plain = At("cmyk.pdf");
    // The square is in DeviceCMYK, and the conversion has to give the page a DefaultCMYK space for
    // it. The cases below select that space by name, so they need this base and not the one from
    // Base.
    WritePlainPdf(plain, "0 0 0 1 k 100 100 200 200 re f\n");
    const std::string base = At("cmyk-2b.pdf");
    ExpectConforming(plain, base, k2B);
    // An empty clause marks a state that conforms. The state and the painting are separate because
    // neither is a fault without the other.
    const struct {
        const char* clause;
        const char* state;
        const char* paint;
    } cases[] = {
        {"", "<< /Type /ExtGState /OP true /OPM 0 >>", "/DefaultCMYK cs 0 0 0 1 sc 0 0 5 5 re f"},
        {"", "<< /Type /ExtGState /OPM 1 >>", "/DefaultCMYK cs 0 0 0 1 sc 0 0 5 5 re f"},
        {"", "<< /Type /ExtGState /OP true /op false /OPM 1 >>", "/DefaultCMYK cs 0 0 0 1 sc 0 0 5 5 re f"},
        {"", "<< /Type /ExtGState /OP true /OPM 1 >>", "0 0 1 rg 0 0 5 5 re f"},
        {"6.2.4.2", "<< /Type /ExtGState /OP true /OPM 1 >>", "/DefaultCMYK cs 0 0 0 1 sc 0 0 5 5 re f"},
        {"6.2.4.2", "<< /Type /ExtGState /OP true /op false /OPM 1 >>", "/DefaultCMYK CS 0 0 0 1 SC 0 0 5 5 re S"},
        {"6.2.4.2", "<< /Type /ExtGState /op true /OPM 1 >>", "0 0 0 1 k 0 0 5 5 re f"},
    };
    // A fault takes three things together: overprinting turned on for the operation used, mode 1,
    // and ICCBased CMYK as the colour. OP governs strokes and, without an op, fills as well. That
    // is why OP true with op false passes for a fill and fails for a stroke.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.state) + " " + c.paint);
        const std::string target = At("overprint.pdf");
        Alter(base, target, [&c](QPDF& pdf, QPDFWriter*) {
            // The state is set inside a q and Q pair, so it affects this painting only and not
            // what the base page paints.
            AddToPage(pdf, "/ExtGState", "/GS9", QPDFObjectHandle::parse(c.state),
                      std::string("q /GS9 gs ") + c.paint + " Q\n");
        });
        ExpectCase(c.clause, k2B, target);
    }
    // A source that overprints DeviceCMYK in mode 1 converts: the mode becomes 0.
    const std::string overprinting = At("overprinting.pdf");
    // Starts from the plain source and not from the converted base, because here it is the
    // conversion that has to deal with the overprint mode.
    Alter(plain, overprinting, [](QPDF& pdf, QPDFWriter*) {
        AddToPage(pdf, "/ExtGState", "/GS9", QPDFObjectHandle::parse("<< /Type /ExtGState /OP true /OPM 1 >>"),
                  "q /GS9 gs 0 0 0 1 k 0 0 5 5 re f Q\n");
    });
    ExpectConforming(overprinting, At("overprinting-2b.pdf"), k2B);
}

// Catalog, page and output intent entries the levels of part 2 leave out.
TEST_F(ArchivonRulesTest, EntriesPartTwoLeavesOut)
{
    // Group names are compared as text: the sixteen bytes of UTF-16 spell Default and clash with
    // the default configuration, although the bytes differ from the plain string. The lengths are
    // given because the literals contain zero bytes. Removing Requirements, which the base lacks,
    // is a conforming change that alters nothing.
    Run({
        {"6.4.2", k2B, "NeedsRendering is not true", InCatalog("/NeedsRendering", "false"),
         InCatalog("/NeedsRendering", "true")},
        {"6.10", k2B, "no alternate presentations", InCatalog("/Names", "<< >>"),
         InCatalog("/Names", "<< /AlternatePresentations << /Names [] >> >>")},
        {"6.10", k2B, "no presentation steps", Nothing(),
         [](QPDF& pdf) { FirstPage(pdf).replaceKey("/PresSteps", QPDFObjectHandle::parse("<< /Type /NavNode >>")); }},
        {"6.11", k2B, "no requirements", InCatalog("/Requirements", nullptr),
         InCatalog("/Requirements", "[<< /Type /Requirement /S /EnableJavaScripts >>]")},
        {"6.2.3", k2B, "output intents embed their profile", Nothing(),
         [](QPDF& pdf) {
             // The reference to an outside profile is added next to the embedded one, which stays.
             // The entry is thus a fault by its presence.
             pdf.getRoot()
                 .getKey("/OutputIntents")
                 .getArrayItem(0)
                 .replaceKey("/DestOutputProfileRef",
                             QPDFObjectHandle::parse("<< /URLs [(https://example.org/p.icc)] >>"));
         }},
        {"6.9", k2B, "configurations' names are unique", WithOptionalContent({0, 1}, "Other"),
         WithOptionalContent({0, 1}, "Default")},
        {"6.9", k2B, "names are text, whether written in UTF-16 or not",
         WithOptionalContent({0, 1}, std::string("\xFE\xFF\0O", 4)),
         WithOptionalContent({0, 1}, std::string("\xFE\xFF\0D\0e\0f\0a\0u\0l\0t", 16))},
        {"6.9", k2B, "an Order lists every group", WithOptionalContent({1, 0}, "Other"),
         WithOptionalContent({1}, "Other")},
        {"6.2.11.4.1", k2B, "glyphs shown are in the program", Paint("BT /F1 12 Tf (H) Tj ET\n"),
         Paint("BT /F1 12 Tf <01> Tj ET\n")},
    });
}

TEST_F(ArchivonRulesTest, AnnotationsActionsAndForms)
{
    // In each pair the two annotations differ in a single entry. An appearance of /N 0 becomes one
    // stream, and /N << /On 0 >> a subdictionary with a state. A rectangle [1 1 1 1] has neither
    // width nor height and needs no appearance, but [1 1 1 9] has a height and does.
    Run({
        {"6.5.3", k1B, "appearance dictionaries hold N only",
         WithAnnotations("[<< /Type /Annot /Subtype /Square /Rect [1 1 9 9] /F 4 /AP << /N 0 >> >>]"),
         WithAnnotations("[<< /Type /Annot /Subtype /Square /Rect [1 1 9 9] /F 4 /AP << /N 0 /D 0 >> >>]")},
        {"6.3.3", k2B, "a button's normal appearance is a subdictionary",
         WithAnnotations(
             "[<< /Type /Annot /Subtype /Widget /FT /Btn /T (b) /Rect [1 1 9 9] /F 4 /AP << /N << /On 0 >> >> >>]"),
         WithAnnotations("[<< /Type /Annot /Subtype /Widget /FT /Btn /T (b) /Rect [1 1 9 9] /F 4 /AP << /N 0 >> >>]")},
        {"6.3.3", k2B, "a button's appearance subdictionary holds a state",
         WithAnnotations(
             "[<< /Type /Annot /Subtype /Widget /FT /Btn /T (b) /Rect [1 1 9 9] /F 4 /AP << /N << /Off 0 >> >> >>]"),
         WithAnnotations(
             "[<< /Type /Annot /Subtype /Widget /FT /Btn /T (b) /Rect [1 1 9 9] /F 4 /AP << /N << >> >> >>]")},
        {"6.5.3", k1B, "annotation colours need an RGB intent",
         Both(WithoutIntent,
              WithAnnotations("[<< /Type /Annot /Subtype /Square /Rect [1 1 9 9] /F 4 /AP << /N 0 >> >>]")),
         Both(WithoutIntent,
              WithAnnotations("[<< /Type /Annot /Subtype /Square /Rect [1 1 9 9] /F 4 /C [1 0 0] /AP << /N 0 >> >>]"))},
        {"6.9", k1B, "form fields have an appearance",
         WithAnnotations("[<< /Type /Annot /Subtype /Widget /FT /Tx /T (t) /Rect [1 1 9 9] /F 4 /AP << /N 0 >> >>]"),
         WithAnnotations("[<< /Type /Annot /Subtype /Widget /FT /Tx /T (t) /Rect [1 1 9 9] /F 4 >>]")},
        {"6.3.3", k2B, "only an annotation of no width and no height needs no appearance",
         WithAnnotations("[<< /Type /Annot /Subtype /Square /Rect [1 1 1 1] /F 4 >>]"),
         WithAnnotations("[<< /Type /Annot /Subtype /Square /Rect [1 1 1 9] /F 4 >>]")},
        {"6.3.2", k2B, "a popup may have no flags, but flags it has print",
         WithAnnotations("[<< /Type /Annot /Subtype /Popup /Rect [1 1 9 9] >>]"),
         WithAnnotations("[<< /Type /Annot /Subtype /Popup /Rect [1 1 9 9] /F 0 >>]")},
        {"6.3.1", k2B, "annotation types PDF defines",
         WithAnnotations("[<< /Type /Annot /Subtype /Caret /Rect [1 1 9 9] /F 4 /AP << /N 0 >> >>]"),
         WithAnnotations("[<< /Type /Annot /Subtype /Sticker /Rect [1 1 9 9] /F 4 /AP << /N 0 >> >>]")},
        {"6.5.2", k1B, "annotation types PDF 1.4 defines",
         WithAnnotations("[<< /Type /Annot /Subtype /Ink /Rect [1 1 9 9] /F 4 /AP << /N 0 >> >>]"),
         WithAnnotations("[<< /Type /Annot /Subtype /Caret /Rect [1 1 9 9] /F 4 /AP << /N 0 >> >>]")},
        {"6.6.1", k1B, "the Hide action is not allowed",
         WithAnnotations(
             "[<< /Type /Annot /Subtype /Link /Rect [1 1 9 9] /F 4 /A << /S /URI /URI (https://example.org/) >> >>]"),
         WithAnnotations("[<< /Type /Annot /Subtype /Link /Rect [1 1 9 9] /F 4 /A << /S /Hide /T (x) >> >>]")},
        {"6.6.1", k1B, "form fields perform no actions",
         WithAnnotations(
             "[<< /Type /Annot /Subtype /Widget /FT /Btn /T (b) /Rect [1 1 9 9] /F 4 /AP << /N << /On 0 >> >> >>]"),
         WithAnnotations("[<< /Type /Annot /Subtype /Widget /FT /Btn /T (b) /Rect [1 1 9 9] /F 4"
                         " /AP << /N << /On 0 >> >> /A << /S /URI /URI (https://example.org/) >> >>]")},
        {"6.4.1", k2B, "widgets hold no trigger events",
         WithAnnotations(
             "[<< /Type /Annot /Subtype /Widget /FT /Btn /T (b) /Rect [1 1 9 9] /F 4 /AP << /N << /On 0 >> >> >>]"),
         WithAnnotations("[<< /Type /Annot /Subtype /Widget /FT /Btn /T (b) /Rect [1 1 9 9] /F 4"
                         " /AP << /N << /On 0 >> >> /AA << /E << /S /URI /URI (https://example.org/) >> >> >>]")},
        {"6.6.2", k1B, "widgets hold no trigger events (part 1)",
         WithAnnotations(
             "[<< /Type /Annot /Subtype /Widget /FT /Btn /T (b) /Rect [1 1 9 9] /F 4 /AP << /N << /On 0 >> >> >>]"),
         WithAnnotations("[<< /Type /Annot /Subtype /Widget /FT /Btn /T (b) /Rect [1 1 9 9] /F 4"
                         " /AP << /N << /On 0 >> >> /AA << /E << /S /URI /URI (https://example.org/) >> >> >>]")},
        {"6.4.1", k2B, "form fields perform no actions",
         WithAnnotations(
             "[<< /Type /Annot /Subtype /Widget /FT /Btn /T (b) /Rect [1 1 9 9] /F 4 /AP << /N << /On 0 >> >> >>]"),
         WithAnnotations("[<< /Type /Annot /Subtype /Widget /FT /Btn /T (b) /Rect [1 1 9 9] /F 4"
                         " /AP << /N << /On 0 >> >> /A << /S /URI /URI (https://example.org/) >> >>]")},
    });
}

// From part 2 a stream may name the Crypt filter of the Identity crypt
// filter only. The writer takes Crypt filters out, so the file is written
// with another filter's name of as many bytes, then that name replaced.
TEST_F(ArchivonRulesTest, OnlyTheIdentityCryptFilter)
{
    // Both cases have the same filter and differ in the crypt filter's name in the parameters. An
    // empty clause again means the file conforms.
    const struct {
        const char* clause;
        std::string parameters;
    } cases[] = {{"", "<< /Name /Identity >>"}, {"6.1.7.2", "<< /Name /StdCF >>"}};
    for (const auto& c : cases) {
        const std::string& parameters = c.parameters;
        SCOPED_TRACE(parameters);
        const std::string written = At("hex.pdf");
        Alter(Base(k2B), written, [&parameters](QPDF& pdf, QPDFWriter* writer) {
            QPDFObjectHandle stream = QPDFObjectHandle::newStream(&pdf);
            // The data is valid under the filter it is written with: 78 is the hexadecimal code of
            // one character and the bracket ends it. The parameters are those meant for the Crypt
            // filter and are carried along unused until the name is changed.
            stream.replaceStreamData("78>", QPDFObjectHandle::newName("/ASCIIHexDecode"),
                                     QPDFObjectHandle::parse(parameters));
            pdf.getRoot().replaceKey("/PieceData", stream);
            // Keeps the writer from decoding and recompressing the stream, which would drop both
            // the filter name to be replaced and the parameters.
            writer->setDecodeLevel(qpdf_dl_none);
        });
        std::string bytes = FileBytes(written);
        const std::size_t at = bytes.find("/ASCIIHexDecode");
        ASSERT_NE(at, std::string::npos);
        // The name has 15 bytes with its slash; /Crypt has 6 and is padded with 9 spaces. Equal
        // length keeps every later object at the offset the cross-reference table gives.
        bytes.replace(at, 15, "/Crypt         ");
        const std::string crypt = At("crypt.pdf");
        // The temporary stream is closed at the end of the statement, so the bytes are on disk
        // before the validation opens the file.
        std::ofstream(crypt, std::ios::binary) << bytes;
        ExpectCase(c.clause, k2B, crypt);
    }
}

// Rules of how the file's bytes are written. Each fault replaces bytes with
// as many others, or adds bytes after the last cross-reference section
// begins, so that every object stays where the table says it is.
TEST_F(ArchivonRulesTest, HowTheFileIsWritten)
{
    // A change at byte level, for rules that qpdf's object model cannot express because its writer
    // decides the line ends and spacing.
    struct ByteCase {
        // Empty: the changed file still conforms.
        const char* clause;
        int32_t code;
        const char* rule;
        // The text to find. Its last occurrence is the one replaced, and it must occur in the base
        // file.
        std::string from;
        std::string to;
    };
    // Several pairs probe the same spot: a CR in place of the LF after the header, or before an
    // object number, still counts as a line end, while a space does not. Splitting the header from
    // its comment with a second LF is a fault as well.
    const std::vector<ByteCase> cases = {
        {"", k1B, "any version number at part 1", "%PDF-1.4", "%PDF-2.0"},
        {"6.1.2", k2B, "versions up to 1.7 at part 2", "%PDF-1.", "%PDF-9."},
        {"6.1.2", k2B, "from part 2 the header line ends after the version", "\n%\xbf\xf7\xa2\xfe",
         " \n%\xbf\xf7\xa2\xfe"},
        {"6.1.2", k2B, "from part 2 the binary comment follows the header's one EOL", "\n%\xbf\xf7\xa2\xfe",
         "\n\n%\xbf\xf7\xa2\xfe"},
        {"", k2B, "from part 2 too a CR alone ends the header line", "\n%\xbf\xf7\xa2\xfe", "\r%\xbf\xf7\xa2\xfe"},
        {"6.1.4", k1B, "one EOL after the xref keyword", "\nxref\n", "\nxref \n"},
        {"6.1.4", k2B, "one space in subsection headers", "xref\n0 ", "xref\n0  "},
        {"6.1.8", k1B, "endobj after an EOL", "\nendobj", " endobj"},
        {"6.1.9", k2B, "obj followed by an EOL", "1 0 obj\n", "1 0 obj "},
        {"", k2B, "a CR alone is an EOL before the object number", "\n1 0 obj", "\r1 0 obj"},
        {"6.1.9", k2B, "the object number after an EOL", "\n1 0 obj", " 1 0 obj"},
    };
    for (const ByteCase& c : cases) {
        SCOPED_TRACE(std::string(c.clause) + " " + c.rule);
        std::ifstream in(Base(c.code), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Searching from the end picks the last match, so texts that recur, such as endobj, change
        // in one place only.
        const std::size_t at = bytes.rfind(c.from);
        // Stops the test if the base is no longer written with the expected bytes; a case that
        // replaced nothing would prove nothing.
        ASSERT_NE(at, std::string::npos);
        const std::string good = At("good.pdf");
        // The untouched bytes are written out and validated too, so a fault in the changed file
        // can be put down to the replacement.
        std::ofstream(good, std::ios::binary) << bytes;
        bytes.replace(at, c.from.size(), c.to);
        const std::string bad = At("bad.pdf");
        std::ofstream(bad, std::ios::binary) << bytes;
        ExpectCase(std::string(), c.code, good);
        // With an empty clause this line expects the changed file to conform, so such cases check
        // that the engine is not too strict.
        ExpectCase(c.clause, c.code, bad);
    }
}

// Files written as other tools write them still conform: object and
// cross-reference streams, a linearized file, an update appended to the
// file, and values given indirectly where a direct one is usual.
TEST_F(ArchivonRulesTest, OtherWaysOfWritingAConformingFile)
{
    // All variants start from this one conforming file, and each of them is expected to pass: the
    // test guards against false alarms.
    const std::string base = Base(k2B);
    const std::string written = At("written.pdf");
    const struct {
        const char* name;
        std::function<void(QPDF&, QPDFWriter*)> change;
    } cases[] = {
        {"object streams", [](QPDF&, QPDFWriter* writer) { writer->setObjectStreamMode(qpdf_o_generate); }},
        {"linearized", [](QPDF&, QPDFWriter* writer) { writer->setLinearization(true); }},
        {"indirect values",
         [](QPDF& pdf, QPDFWriter*) {
             QPDFObjectHandle page = FirstPage(pdf);
             // Each value is copied before it is made indirect, so the new object is independent
             // whether or not the value was a reference already.
             for (const char* key : {"/MediaBox", "/Resources"}) {
                 page.replaceKey(key, pdf.makeIndirectObject(page.getKey(key).shallowCopy()));
             }
             QPDFObjectHandle intents = pdf.getRoot().getKey("/OutputIntents");
             pdf.getRoot().replaceKey("/OutputIntents", pdf.makeIndirectObject(intents.shallowCopy()));
         }},
        {"resources inherited from the page tree",
         [](QPDF& pdf, QPDFWriter*) {
             // The resources are put on the parent before they are removed from the page, so that
             // the page goes on finding its font.
             QPDFObjectHandle page = FirstPage(pdf);
             page.getKey("/Parent").replaceKey("/Resources", page.getKey("/Resources"));
             page.removeKey("/Resources");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each variant overwrites the same file, which is validated before the next one is
        // written.
        Alter(base, written, c.change);
        ExpectCase(std::string(), k2B, written);
    }

    // An update appended that states the page object anew.
    std::ifstream in(base, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A second reading of the base supplies the page object and the trailer. The new file is still
    // built from the raw bytes, since qpdf's writer would rewrite the file instead of appending to
    // it.
    QPDF pdf;
    pdf.processFile(base.c_str());
    QPDFObjectHandle page = FirstPage(pdf);
    const std::string startxref = "startxref\n";
    // The last startxref is the one in force, and its offset becomes the link to the older table.
    const std::size_t previous = bytes.rfind(startxref);
    ASSERT_NE(previous, std::string::npos);
    // Cuts out the digits between the keyword's line and the next line end. With the keyword at
    // 5000 the digits start at 5010, and a line end at 5014 leaves four of them.
    const std::string offset = bytes.substr(previous + startxref.size(), bytes.find('\n', previous + startxref.size()) -
                                                                             previous - startxref.size());
    // The object will begin where the file now ends, so the offset must be taken before anything
    // is appended.
    const std::size_t object = bytes.size();
    // The object keeps its number, which makes the appended version replace the older one.
    // unparseResolved writes out the dictionary; a plain unparse of an indirect object would give
    // just its reference.
    bytes += std::to_string(page.getObjectID()) + " 0 obj\n" + page.unparseResolved() + "\nendobj\n";
    char entry[32];
    // A cross-reference entry must have exactly 20 bytes: ten digits, a space, five digits, a
    // space, the letter n and two bytes of line end.
    std::snprintf(entry, sizeof entry, "%010zu 00000 n\r\n", object);
    // Taken after the object has been added and before the table is, as startxref has to point at
    // the xref keyword.
    const std::size_t table = bytes.size();
    // The old trailer is reused for its Root and its Size, which still holds because no object
    // number is new.
    QPDFObjectHandle trailer = pdf.getTrailer().shallowCopy();
    // Prev leads to the earlier table, through which all the objects not restated here are found.
    trailer.replaceKey("/Prev", QPDFObjectHandle::newInteger(std::stoll(offset)));
    bytes += "xref\n" + std::to_string(page.getObjectID()) + " 1\n" + entry + "trailer\n" + trailer.unparse() +
             "\nstartxref\n" + std::to_string(table) + "\n%%EOF\n";
    const std::string updated = At("updated.pdf");
    std::ofstream(updated, std::ios::binary) << bytes;
    ExpectCase(std::string(), k2B, updated);
}

// A cross-reference entry in use at offset 0 names a missing object (read
// as null): the table is at fault, and there is no object at the header
// whose syntax the object rules could check.
TEST_F(ArchivonRulesTest, AnEntryAtOffsetZeroIsNoObject)
{
    std::ifstream in(Base(k2B), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Finds the line end in front of the trailer keyword, which is where the new subsection goes.
    const std::size_t trailer = bytes.rfind("\ntrailer");
    const std::size_t size = bytes.find("/Size ", trailer);
    ASSERT_NE(size, std::string::npos);
    // Size is one more than the highest object number, so it is also the first unused number. It
    // goes to the missing object, and the Size is raised by one to include it.
    const int objects = std::atoi(bytes.c_str() + size + 6);
    // The Size is rewritten before the insertion because it lies behind the trailer keyword.
    // Inserting first would move it and make the position found above wrong.
    bytes.replace(size, 6 + std::to_string(objects).size(), "/Size " + std::to_string(objects + 1));
    // The inserted text starts with the line end that closes the previous entry and stops after a
    // space. The line end already in front of trailer completes the new entry to 20 bytes. The
    // table's own start does not move, so startxref stays right.
    bytes.insert(trailer, "\n" + std::to_string(objects) + " 1\n0000000000 00000 n ");
    const std::string written = At("missing-object.pdf");
    std::ofstream(written, std::ios::binary) << bytes;
    const Outcome outcome = session.Validate(written, k2B);
    // Compares the complete list and not just the presence of a clause: a second clause would mean
    // that the object rules had been applied to bytes that are no object. The trailing space comes
    // from Listed.
    EXPECT_EQ(Listed(outcome.clauses), "6.1.4 ");
}

// A DER element of `tag` holding `contents` (shorter than 65536 bytes).
std::string Der(unsigned char tag, const std::string& contents)
{
    // Lengths below 128 are a single byte. Longer ones start with a byte that tells how many
    // length bytes follow: 200 becomes 81 C8 and 300 becomes 82 01 2C. The larger case is tested
    // first, as 300 also passes the second test.
    const std::size_t size = contents.size();
    std::string length(1, static_cast<char>(size));
    if (size >= 0x100) {
        length = std::string{'\x82', static_cast<char>(size >> 8), static_cast<char>(size & 0xFF)};
    } else if (size >= 0x80) {
        length = std::string{'\x81', static_cast<char>(size)};
    }
    return std::string(1, static_cast<char>(tag)) + length + contents;
}

// A distinguished name of one common name.
std::string DerName(const std::string& commonName)
{
    // The result depends on the text alone, so the same issuer gives identical bytes in a
    // certificate and in a signer's reference to it. The cases of matching and differing issuers
    // build on that.
    return Der(0x30, Der(0x31, Der(0x30, Der(0x06, "\x55\x04\x03") + Der(0x0C, commonName))));
}

// One algorithm identifier used wherever the structures ask for one, in certificates, signer infos
// and the signed data. It fills the place with something well formed; no signature is computed
// with it.
const std::string kDerAlgorithm = Der(0x30, Der(0x06, "\x2A\x86\x48\x86\xF7\x0D\x01\x01\x0B") + Der(0x05, ""));

// An X.509 certificate of `serial` issued by `issuer`, with the subject
// key identifier `keyIdentifier` if one is given.
std::string DerCertificate(const std::string& issuer, const std::string& serial, const std::string& keyIdentifier)
{
    std::string fields = Der(0xA0, Der(0x02, "\x02")) + Der(0x02, serial) + kDerAlgorithm + DerName(issuer) +
                         Der(0x30, Der(0x17, "250101000000Z") + Der(0x17, "350101000000Z")) + DerName("signer") +
                         Der(0x30, kDerAlgorithm + Der(0x03, std::string("\0\x01", 2)));
    // An empty identifier leaves out the extensions altogether. The identifier is wrapped twice
    // because an extension carries its value as an encoded element inside another.
    if (!keyIdentifier.empty()) {
        fields += Der(0xA3, Der(0x30, Der(0x30, Der(0x06, "\x55\x1D\x0E") + Der(0x04, Der(0x04, keyIdentifier)))));
    }
    return Der(0x30, Der(0x30, fields) + kDerAlgorithm + Der(0x03, std::string("\0\x01", 2)));
}

// How a SignerInfo names its certificate: by issuer and serial number, or
// (with an empty issuer) by the subject key identifier `serialOrKey`.
std::string DerSignerInfo(const std::string& issuer, const std::string& serialOrKey)
{
    // The two ways of naming a signer come with different version numbers and tags, so the whole
    // beginning is chosen at once. An empty issuer selects the key identifier.
    const std::string signer = issuer.empty() ? Der(0x02, "\x03") + Der(0x80, serialOrKey)
                                              : Der(0x02, "\x01") + Der(0x30, DerName(issuer) + Der(0x02, serialOrKey));
    // The signature is the literal word. The conforming cases pass with it, so what the tests
    // establish is how the structure is judged and not whether a signature verifies.
    return Der(0x30, signer + kDerAlgorithm + kDerAlgorithm + Der(0x04, "signature"));
}

// PKCS#7 signed data of `certificates` and `signers`.
std::string SignedData(const std::vector<std::string>& certificates, const std::vector<std::string>& signers)
{
    // The length is stated here although the bytes contain no zero; the same identifier with
    // another last byte is used below for the content.
    const std::string oid = Der(0x06, std::string("\x2A\x86\x48\x86\xF7\x0D\x01\x07\x02", 9));
    // The inner content gives a type and no data, as befits a detached signature, where the data
    // signed is the file itself.
    std::string fields =
        Der(0x02, "\x01") + Der(0x31, kDerAlgorithm) + Der(0x30, Der(0x06, "\x2A\x86\x48\x86\xF7\x0D\x01\x07\x01"));
    std::string certs;
    for (const std::string& certificate : certificates) {
        certs += certificate;
    }
    // Without certificates the field is left out and not written empty, which is the form the case
    // of no certificate needs.
    if (!certificates.empty()) {
        fields += Der(0xA0, certs);
    }
    std::string infos;
    // The signers are joined in one set. The test passes two to check that more than one is
    // refused.
    for (const std::string& signer : signers) {
        infos += signer;
    }
    fields += Der(0x31, infos);
    // The signed data is wrapped together with its type identifier; this outermost element is what
    // goes into the signature's Contents.
    return Der(0x30, oid + Der(0xA0, Der(0x30, fields)));
}

// The structure tree's Document element gets a child of the type `type`,
// the tree the role map `roleMap` and the child the keys `keys`.
Change WithElement(const char* type, const char* roleMap, const char* keys = "<< >>")
{
    return [=](QPDF& pdf) {
        // Needs a base of an A level, since the others have no structure tree to add to.
        QPDFObjectHandle tree = pdf.getRoot().getKey("/StructTreeRoot");
        QPDFObjectHandle document = tree.getKey("/K");
        // The caller's keys come first and Type, S and P are set over them, so the keys can add a
        // Lang or an ActualText but cannot change the type.
        QPDFObjectHandle element = QPDFObjectHandle::parse(keys);
        element.replaceKey("/Type", QPDFObjectHandle::newName("/StructElem"));
        element.replaceKey("/S", QPDFObjectHandle::newName(type));
        element.replaceKey("/P", document);
        // Replaces what the Document element held, so there is one child at most. Two uses of this
        // change would keep the second element only.
        document.replaceKey("/K", pdf.makeIndirectObject(element));
        // Standard type names need no mapping, but the map is written even when it is empty.
        tree.replaceKey("/RoleMap", QPDFObjectHandle::parse(roleMap));
    };
}

// Text of the Type 3 font /F3 whose code names `glyph`, shown inside
// marked content that gives it an ActualText, or outside any.
Change ShowingGlyph(const std::string& glyph, bool actualText)
{
    if (!actualText) {
        return WithType3Font(glyph);
    }
    // Each change appends a content stream, so the marked content opens in one stream, the text
    // follows in the next and the closing operator in the last. The nesting of Both fixes this
    // order, and swapping the parts would leave the text outside.
    return Both(Paint("/Span << /ActualText (a) >> BDC\n"), Both(WithType3Font(glyph), Paint("EMC\n")));
}

// The glyph `glyph` of /F3 shown as the marked content of MCID 0, the
// content of a structure element on the first page that gives it an
// ActualText or none.
Change ShowingGlyphOfElement(const std::string& glyph, bool actualText)
{
    // The K of 0 in the element's keys refers to the marked content of MCID 0 painted below.
    // Unlike in ShowingGlyph, the ActualText is found through the structure tree and not in the
    // content stream.
    return Both(
        Both(WithElement("/Span", "<< >>", actualText ? "<< /ActualText (a) /K 0 >>" : "<< /K 0 >>"),
             [](QPDF& pdf) {
                 // Pg has to refer to a page of this document, which the parsed keys cannot do, so
                 // it is added when the element exists. The path leads from the tree to the
                 // Document element and on to its child.
                 pdf.getRoot().getKey("/StructTreeRoot").getKey("/K").getKey("/K").replaceKey("/Pg", FirstPage(pdf));
             }),
        Both(Paint("/Span << /MCID 0 >> BDC\n"), Both(WithType3Font(glyph), Paint("EMC\n"))));
}

// A signature field whose value signs the file: its ByteRange, written as
// a placeholder of ten digits a number, is filled in once the file's bytes
// are known, ending `shortBy` bytes before the file does.
TEST_F(ArchivonRulesTest, DigitalSignatures)
{
    // All three have the same issuer and differ in serial number and key identifier; this one has
    // no identifier. A signer can then be matched, or missed, by either way of naming it.
    const std::string ca = DerCertificate("root", "\x01", "");
    const std::string own = DerCertificate("root", "\x05", "key-5");
    const std::string other = DerCertificate("root", "\x06", "key-6");
    // The signers say who signed and the certificates what is enclosed. The faulty cases bring the
    // two out of step, except the first, which leaves both right and shortens the byte range.
    const struct {
        const char* clause;
        const char* rule;
        std::vector<std::string> certificates;
        std::vector<std::string> signers;
        int shortBy;
    } cases[] = {
        {"",
         "the whole file but the signature signed, the signer's certificate among others",
         {ca, own},
         {DerSignerInfo("root", "\x05")},
         0},
        {"", "the signer named by its subject key identifier", {own, other}, {DerSignerInfo("", "key-6")}, 0},
        {"6.4.3", "the byte range stops before the end of the file", {own}, {DerSignerInfo("root", "\x05")}, 10},
        {"6.4.3", "the signed data holds no certificate", {}, {DerSignerInfo("root", "\x05")}, 0},
        {"6.4.3",
         "the signed data holds two signers",
         {own, other},
         {DerSignerInfo("root", "\x05"), DerSignerInfo("root", "\x06")},
         0},
        {"6.4.3", "no certificate has the signer's serial number", {ca, other}, {DerSignerInfo("root", "\x05")}, 0},
        {"6.4.3",
         "the certificate of that serial number has another issuer",
         {own},
         {DerSignerInfo("intermediate", "\x05")},
         0},
        {"6.4.3", "no certificate has the signer's key identifier", {ca, own}, {DerSignerInfo("", "key-6")}, 0},
        {"6.4.3",
         "a certificate cut short is no certificate of the signer",
         {own.substr(0, own.size() - 20)},
         {DerSignerInfo("root", "\x05")},
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        const std::string written = At("signed.pdf");
        Alter(Base(k2B), written, [&c](QPDF& pdf, QPDFWriter*) {
            std::string contents = SignedData(c.certificates, c.signers);
            // Pads the signature to a fixed size with zeros. The size must be settled before the
            // file is written, and the encoded length at the start of the data tells where it
            // really ends.
            contents.resize(1024, '\0');
            // The placeholder numbers have ten digits each, so the space they take is known and
            // real offsets can be written over them without moving anything.
            QPDFObjectHandle signature =
                QPDFObjectHandle::parse("<< /Type /Sig /Filter /Adobe.PPKLite /SubFilter /adbe.pkcs7.detached"
                                        " /ByteRange [0 1111111111 2222222222 3333333333] >>");
            signature.replaceKey("/Contents", QPDFObjectHandle::newString(contents));
            QPDFObjectHandle field =
                QPDFObjectHandle::parse("<< /Type /Annot /Subtype /Widget /FT /Sig /T (s) /Rect [0 0 0 0] /F 4 >>");
            field.replaceKey("/V", pdf.makeIndirectObject(signature));
            // The field is made indirect so that the page's annotations and the form's Fields
            // refer to one object and not to two copies.
            field = pdf.makeIndirectObject(field);
            FirstPage(pdf).replaceKey("/Annots", QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{field}));
            QPDFObjectHandle form = QPDFObjectHandle::parse("<< /SigFlags 3 >>");
            form.replaceKey("/Fields", QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{field}));
            pdf.getRoot().replaceKey("/AcroForm", form);
        });
        std::string bytes = FileBytes(written);
        // Looks for Contents followed by a hexadecimal string. The page has a Contents as well,
        // but its value does not start with an angle bracket.
        const std::size_t begin = bytes.find("/Contents <");
        ASSERT_NE(begin, std::string::npos);
        // The key and its space take 10 bytes, so this is the opening bracket itself. The gap runs
        // from there past the closing bracket, since both brackets belong to the part that is not
        // signed.
        const std::size_t gapBegin = begin + 10;
        const std::size_t gapEnd = bytes.find('>', gapBegin) + 1;
        const std::size_t range = bytes.find("1111111111 2222222222 3333333333");
        ASSERT_NE(range, std::string::npos);
        // Fills a number up to ten characters with spaces behind it, because leading zeros are not
        // needed and spaces between numbers mean nothing in PDF.
        const auto padded = [](std::size_t value) {
            const std::string digits = std::to_string(value);
            return digits + std::string(10 - digits.size(), ' ');
        };
        // The three numbers and two spaces take 32 bytes, as the placeholders did. In a file of
        // 9000 bytes with the gap from 3000 to 5050, the second part starts at 5050 and is 3950
        // long; a shortBy of 10 makes it 3940 and leaves the last bytes unsigned.
        bytes.replace(range, 32,
                      padded(gapBegin) + " " + padded(gapEnd) + " " + padded(bytes.size() - gapEnd - c.shortBy));
        const std::string signedFile = At("signed-filled.pdf");
        std::ofstream(signedFile, std::ios::binary) << bytes;
        ExpectCase(c.clause, k2B, signedFile);
        // What the conversion writes is no longer the bytes signed: it drops the signature.
        ExpectConforming(signedFile, At("signed-2b.pdf"), k2B);
    }
}

TEST_F(ArchivonRulesTest, LogicalStructure)
{
    // A role map is followed until it reaches a standard type: Chapter to Section to Sect gets
    // there, while Chapter to Section and back to Chapter never does. THead counts as standard at
    // part 2 and not at part 1. Names are compared exactly, so Thead is not THead.
    Run({
        {"6.7.2.2", k2A, "the catalog marks the file tagged", Nothing(), InCatalog("/MarkInfo", "<< /Marked false >>")},
        {"6.8.2.2", k1A, "the catalog marks the file tagged", Nothing(), InCatalog("/MarkInfo", nullptr)},
        {"6.8.3.3", k1A, "a structure tree", Nothing(), InCatalog("/StructTreeRoot", nullptr)},
        {"6.7.3.4", k2A, "a non-standard type mapped to a standard one",
         WithElement("/Chapter", "<< /Chapter /Sect >>"), WithElement("/Chapter", "<< /Section /Sect >>")},
        {"6.8.3.4", k1A, "a mapping may pass through other non-standard types",
         WithElement("/Chapter", "<< /Chapter /Section /Section /Sect >>"),
         WithElement("/Chapter", "<< /Chapter /Section /Section /Chapter >>")},
        {"6.8.3.4", k1A, "the table sections of PDF 1.5 are no standard types at part 1", WithElement("/TR", "<< >>"),
         WithElement("/THead", "<< >>")},
        {"6.7.3.4", k2A, "the table sections are standard from part 2", WithElement("/THead", "<< >>"),
         WithElement("/Thead", "<< >>")},
        {"6.7.3.4", k2A, "a standard type is not remapped to a non-standard one", WithElement("/P", "<< /Para /P >>"),
         WithElement("/P", "<< /P /Para /Para /Span >>")},
    });
}

TEST_F(ArchivonRulesTest, NaturalLanguage)
{
    // The tag es-419 stands on both sides: it fails at part 1, which wants letters, and passes at
    // part 2, which takes digits after the first subtag. Subtags are also limited in length, and
    // svizzera9 with its nine characters is one too long. The cases reach Lang in the catalog, in
    // structure elements, in inline property lists and in named ones.
    Run({
        {"6.8.4", k1A, "a catalog Lang of letters at part 1", InCatalog("/Lang", "(en-GB)"),
         InCatalog("/Lang", "(es-419)")},
        {"6.7.4", k2A, "subtags of letters and digits from part 2", InCatalog("/Lang", "(es-419)"),
         InCatalog("/Lang", "(en_US)")},
        {"6.7.4", k2A, "an empty Lang says the language is unknown; a primary subtag has letters only",
         InCatalog("/Lang", "()"), InCatalog("/Lang", "(1en)")},
        {"6.7.4", k2A, "a structure element's Lang", WithElement("/P", "<< >>", "<< /Lang (de-CH) >>"),
         WithElement("/P", "<< >>", "<< /Lang (de CH) >>")},
        {"6.8.4", k1A, "a marked-content property list's Lang", Paint("/Span << /Lang (fr) >> BDC EMC\n"),
         Paint("/Span << /Lang (fr-) >> BDC EMC\n")},
        {"6.7.4", k2A, "a Lang among the page's Properties",
         WithResource("/Properties", "/MC1", "<< /Lang (it-IT) >>", "/Span /MC1 BDC EMC\n"),
         WithResource("/Properties", "/MC1", "<< /Lang (italiano-svizzera9) >>", "/Span /MC1 BDC EMC\n")},
    });
}

// Unicode at the A levels: part 1 takes some fonts as mapped without a
// map; part 2 asks an ActualText of text in the Private Use Area.
TEST_F(ArchivonRulesTest, UnicodeOfLevelA)
{
    // The value <DBC0DC00> is a surrogate pair: (3C0 shifted left by ten) plus 10000 makes
    // U+100000, in a Private Use plane beyond the basic one, so pairs have to be combined before
    // they are judged. The first case is the reverse of level 2U, where the glyph name alone was
    // enough.
    Run({
        {"6.3.8", k1A, "a Type 3 font's glyph names are no map at part 1",
         Both(WithType3Font("A"), WithToUnicode("/F3", "1 beginbfchar <01> <0041> endbfchar")), WithType3Font("A")},
        {"6.2.11.7.3", k2A, "a glyph name of the Private Use Area, inside ActualText", ShowingGlyph("uniE001", true),
         ShowingGlyph("uniE001", false)},
        {"6.2.11.7.3", k2A, "a map's value of the Private Use Area",
         Both(ShowingGlyph("zzq", true), WithToUnicode("/F3", "1 beginbfchar <01> <F8FF> endbfchar")),
         Both(ShowingGlyph("zzq", false), WithToUnicode("/F3", "1 beginbfchar <01> <DBC0DC00> endbfchar"))},
        {"6.2.11.7.3", k2A, "a structure element's ActualText covers its marked content",
         ShowingGlyphOfElement("uniE001", true), ShowingGlyphOfElement("uniE001", false)},
        {"6.2.11.7.2", k2A, "level A asks Unicode as level U does", ShowingGlyph("A", false),
         ShowingGlyph("zzq", false)},
    });
}

} // namespace
