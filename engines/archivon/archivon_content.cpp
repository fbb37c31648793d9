// What the content paints, read operator by operator with the resources in
// scope, following every form, pattern, shading, image and Type 3 glyph an
// operator draws.
#include "engines/archivon/archivon_content.h"

#include "engines/archivon/archivon_pdf.h"
#include "engines/pdfvault/pdfvault_budget.h"

#include <qpdf/Pl_Buffer.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <cctype>
#include <cmath>
#include <set>
#include <stdexcept>

namespace archivon {

namespace {

// Device colour families, as bits.
constexpr int kGray = 1;
// Each family is a power of two, so a set of families fits in three bits: 1 | 4 = 5 is gray with
// CMYK. ReadOnce relies on that width when it packs several sets into one key.
constexpr int kRgb = 2;
constexpr int kCmyk = 4;

// The lower bound is derived as -kMaxInteger - 1, so -2147483648 passes and -2147483649 is
// reported.
constexpr long long kMaxInteger = 2147483647LL;
// Counted without the leading slash. QPDF's getName keeps the slash, which is why CheckOperand
// compares with kMaxName + 1.
constexpr std::size_t kMaxName = 127;
// Compared with the deepest level of q a stream reaches: 28 levels pass, 29 are reported.
constexpr int kMaxNesting = 28;
// Forms drawn by forms: deeper than this is a loop or a file made to exhaust the reader.
constexpr int kMaxStreamDepth = 24;

// Consulted at the end of the chain in Operator, so an operator listed here without a branch there
// (re, Td) passes without effect, and one that has neither is reported.
const std::set<std::string>& KnownOperators()
{
    static const std::set<std::string> known = {
        "b",  "B",  "b*", "B*", "BDC", "BI",  "BMC", "BT", "BX", "c",  "cm", "CS", "cs", "d",  "d0",
        "d1", "Do", "DP", "EI", "EMC", "ET",  "EX",  "f",  "F",  "f*", "G",  "g",  "gs", "h",  "i",
        "ID", "j",  "J",  "K",  "k",   "l",   "m",   "M",  "MP", "n",  "q",  "Q",  "re", "RG", "rg",
        "ri", "s",  "S",  "SC", "sc",  "SCN", "scn", "sh", "T*", "Tc", "Td", "TD", "Tf", "TJ", "Tj",
        "TL", "Tm", "Tr", "Ts", "Tw",  "Tz",  "v",   "w",  "W",  "W*", "y",  "'",  "\""};
    return known;
}

bool IsStandardIntent(const std::string& intent)
{
    return OneOf(intent, {"RelativeColorimetric", "AbsoluteColorimetric", "Perceptual", "Saturation"});
}

// Filters an inline image may name, in full or abbreviated.
bool IsInlineFilterAllowed(const std::string& name, int part)
{
    // LZW is refused before the part is looked at, so it is reported at part 1 as well.
    if (OneOf(name, {"LZW", "LZWDecode"})) {
        return false;
    }
    // At part 1 every other name passes. At later parts a name off the list is reported, for
    // example Crypt.
    return part == 1 || OneOf(name, {"AHx", "ASCIIHexDecode", "A85", "ASCII85Decode", "Fl", "FlateDecode", "RL",
                                     "RunLengthDecode", "CCF", "CCITTFaxDecode", "DCT", "DCTDecode"});
}

// The presence of a default space is enough here; Paint has its profile checked once a colour is
// painted through it. DefaultRGB and DefaultCMYK together give 2 | 4 = 6.
int DefaultsOf(QPDFObjectHandle resources)
{
    QPDFObjectHandle spaces = resources.isDictionary() ? resources.getKey("/ColorSpace") : QPDFObjectHandle::newNull();
    if (!spaces.isDictionary()) {
        return 0;
    }
    return (spaces.hasKey("/DefaultGray") ? kGray : 0) | (spaces.hasKey("/DefaultRGB") ? kRgb : 0) |
           (spaces.hasKey("/DefaultCMYK") ? kCmyk : 0);
}

// Drops the slash. Anything but a name gives an empty string, which matches none of the names
// callers compare it with.
std::string NameText(QPDFObjectHandle object)
{
    return object.isName() ? object.getName().substr(1) : std::string();
}

bool IsTrue(QPDFObjectHandle object)
{
    // A missing key reads as null, which is no boolean, so it counts as false.
    return object.isBool() && object.getBoolValue();
}

// The boxes of a JPEG2000 file (or the SIZ marker of a bare codestream)
// that the rules read: channels, bit depths and colour specifications.
void CheckJpx(Findings& findings, const std::string& data, bool hasColorSpace, int page)
{
    // Reading past the end gives 0 instead of touching memory outside the string. The wider
    // readers below are built on this one, so truncated data yields zeros and the checks at the
    // end decide on them.
    const auto u8 = [&data](std::size_t at) -> unsigned {
        return at < data.size() ? static_cast<unsigned char>(data[at]) : 0u;
    };
    const auto u16 = [&u8](std::size_t at) { return (u8(at) << 8) | u8(at + 1); };
    const auto u32 = [&u16](std::size_t at) { return (static_cast<uint32_t>(u16(at)) << 16) | u16(at + 2); };
    // Stays 0 when neither a SIZ marker nor an ihdr box is found; the checks on channel count,
    // depth and missing colour are then skipped.
    unsigned channels = 0;
    unsigned bitDepth = 0;
    bool varying = false;
    int specifications = 0;
    // Counts the colr boxes marked as best approximation. With several specifications exactly one
    // has to carry the mark.
    int best = 0;
    // The specification a reader uses: the only one, or among several the
    // one marked as the best approximation. Only its method counts.
    bool badMethod = false;
    bool jab = false;
    // A bpcc box gives the channels' depths one by one: the data must give one depth for all.
    bool depthsPerChannel = false;
    // A bare codestream opens with the SOC and SIZ markers, and its component count lies at byte
    // 40. No colr box is read on this path, so specifications stays 0 and an image without a
    // ColorSpace is reported.
    if (u16(0) == 0xFF4F && u16(2) == 0xFF51) {
        channels = u16(40);
        // Three bytes per component follow from byte 42, so component 2 is read at 48. The second
        // bound keeps a false count from prolonging the loop.
        for (unsigned c = 0; c < channels && c < 16384; ++c) {
            // The low seven bits hold the depth less one and the top bit the sign: 0x87 gives 7 +
            // 1 = 8 bits.
            const unsigned depth = (u8(42 + c * 3) & 0x7F) + 1;
            varying = varying || (c > 0 && depth != bitDepth);
            bitDepth = depth;
        }
    } else {
        // Boxes, and the boxes of the jp2h superbox.
        std::vector<std::pair<std::size_t, std::size_t>> ranges{{0, data.size()}};
        // The vector grows while it is walked, since a jp2h box appends its own contents as a
        // range. That is why ranges are reached by index and never by iterator or held reference;
        // the limit of 4 bounds the superboxes followed.
        for (std::size_t r = 0; r < ranges.size() && r < 4; ++r) {
            for (std::size_t p = ranges[r].first; p + 8 <= ranges[r].second;) {
                std::size_t length = u32(p);
                std::size_t header = 8;
                // A length of 1 says that the real length follows as 64 bits, which makes the
                // header 16 bytes; a length of 0 means the box runs to the end of its range.
                if (length == 1) {
                    length = static_cast<std::size_t>((static_cast<uint64_t>(u32(p + 8)) << 32) | u32(p + 12));
                    header = 16;
                } else if (length == 0) {
                    length = ranges[r].second - p;
                }
                // A length shorter than the header (4, say) or one that leaves the range makes the
                // next position meaningless, so this range ends here. What was read before is
                // still judged.
                if (length < header || p + length > ranges[r].second) {
                    break;
                }
                const std::string type = data.substr(p + 4, 4);
                const std::size_t body = p + header;
                if (type == "jp2h") {
                    ranges.emplace_back(body, p + length);
                } else if (type == "ihdr") {
                    // The body opens with height and width, four bytes each, so the channel count
                    // is at 8 and the depth byte at 10.
                    channels = u16(body + 8);
                    const unsigned bpc = u8(body + 10);
                    // 255 says that the depths differ between channels. Otherwise the byte is read
                    // as in a SIZ marker: 7 gives 8 bits.
                    varying = bpc == 255;
                    bitDepth = (bpc & 0x7F) + 1;
                } else if (type == "bpcc") {
                    depthsPerChannel = true;
                } else if (type == "colr") {
                    ++specifications;
                    const unsigned method = u8(body);
                    const bool approximates = u8(body + 2) == 1;
                    best += approximates ? 1 : 0;
                    // The first specification sets the facts and the first one marked as best
                    // replaces them; later ones change only the counts. With marks 0, 1, 1 the
                    // second is judged, best ends at 2, and the data is reported for having more
                    // than one best.
                    if (specifications == 1 || (approximates && best == 1)) {
                        badMethod = method < 1 || method > 3;
                        jab = method == 1 && u32(body + 3) == 19;
                    }
                }
                // The length is at least the header's size here, so each round moves forward and
                // the loop ends.
                p += length;
            }
        }
    }
    if (channels != 0 && channels != 1 && channels != 3 && channels != 4) {
        findings.Add(Rule::JpxChannels, std::to_string(channels) + " channels", page);
    }
    // Without a ColorSpace of the image, data that specifies no colour leaves the image none.
    const bool noColour = channels != 0 && specifications == 0;
    // A ColorSpace on the image overrides what the data says, so none of these conditions counts
    // then. Two specifications with no mark give best = 0 and are reported.
    if (!hasColorSpace && ((specifications > 1 && best != 1) || badMethod || jab || noColour)) {
        findings.Add(Rule::JpxColourSpecification, std::string(), page);
    }
    // A bpcc box is reported even where no channel count was found; the depth range of 1 to 38 is
    // judged only when there is one.
    if (depthsPerChannel || (channels != 0 && (varying || bitDepth < 1 || bitDepth > 38))) {
        findings.Add(Rule::JpxBitDepth, std::string(), page);
    }
}

bool IsJpx(QPDFObjectHandle dictionary)
{
    // The caller passes the raw stream bytes to CheckJpx. They are JPEG2000 data only when
    // JPXDecode is the sole filter, so a chain of two filters is not taken for JPX.
    QPDFObjectHandle filter = dictionary.getKey("/Filter");
    return IsNamed(filter, "/JPXDecode") ||
           (filter.isArray() && filter.getArrayNItems() == 1 && IsNamed(filter.getArrayItem(0), "/JPXDecode"));
}

// A graphics state that paints transparently.
bool IsTransparent(QPDFObjectHandle state)
{
    if (!state.isDictionary()) {
        return false;
    }
    QPDFObjectHandle mask = state.getKey("/SMask");
    QPDFObjectHandle blend = state.getKey("/BM");
    // A blend mode may be an array of alternatives, of which the first is judged. An empty array
    // stays an array, fails the isName test below and counts as opaque.
    QPDFObjectHandle mode = blend.isArray() && blend.getArrayNItems() > 0 ? blend.getArrayItem(0) : blend;
    // The small tolerance keeps a rounded 1.0 opaque: 0.9999995 passes, 0.99 does not.
    return (!mask.isNull() && !IsNamed(mask, "/None")) || NumberOf(state, "/CA", 1.0) < 1.0 - 1e-6 ||
           NumberOf(state, "/ca", 1.0) < 1.0 - 1e-6 ||
           (mode.isName() && !IsNamed(mode, "/Normal") && !IsNamed(mode, "/Compatible"));
}

// Where a stream is read: the resource dictionaries to look names up in
// (innermost first), the device families its default colour spaces
// cover, and the page it is drawn on.
struct Scope {
    std::vector<QPDFObjectHandle> resources;
    // Only ever grows on the way inward, because Inner adds bits with OR.
    int covered = 0;
    int page = -1;
    // Raised by Inner for each nested stream and tested in Read, which ends endless recursion.
    int depth = 0;
    // The stream has a resource dictionary of its own (a page's may be inherited).
    bool ownResources = true;
    // A name of the stream was looked up among the resources.
    mutable bool lookedUp = false;

    // Gives the scope of a nested stream. Its own dictionary goes in front, so its names win over
    // outer ones. Without one the outer dictionaries still resolve names, and Read reports the
    // stream if it looked any up. A page covering RGB (2) and a form with DefaultCMYK (4) give 6
    // inside the form.
    Scope Inner(QPDFObjectHandle own) const
    {
        Scope inner = *this;
        inner.ownResources = own.isDictionary();
        inner.lookedUp = false;
        if (own.isDictionary()) {
            inner.resources.insert(inner.resources.begin(), own);
            inner.covered |= DefaultsOf(own);
        }
        ++inner.depth;
        return inner;
    }
};

// The colours a painting operator uses: the device families of the current
// fill and stroke colour spaces (0 for none, or one of no device family).
struct Colours {
    // A form drawn by Do starts with the values current at that point; a page, a soft mask's group
    // and an appearance start from these defaults.
    int fill = 0;
    int stroke = 0;
    // The families of an uncoloured pattern's underlying space, when the
    // fill or stroke space is a pattern space.
    int fillPatternBase = 0;
    int strokePatternBase = 0;
    // While this is set, PaintFill takes the pattern base instead of fill, which SetSpace leaves
    // at 0.
    bool fillIsPattern = false;
    bool strokeIsPattern = false;
    // The space is ICCBased of four components (CMYK).
    bool fillIccCmyk = false;
    bool strokeIccCmyk = false;
    // Overprint (op, OP) and its mode, as the graphics states set them.
    bool overprintFill = false;
    bool overprintStroke = false;
    // CheckOverprint objects to the value 1 alone.
    int overprintMode = 0;
    // The text rendering mode set by Tr. ShowText treats 3 and 7 apart because neither paints a
    // colour.
    int textMode = 0;
    // An index into the fonts the checks collect, -1 for none. An index stays right when
    // SelectFont appends to that list, which a pointer might not.
    long font = -1;
    // Inside marked content whose property list gives ActualText.
    bool actualText = false;
};

} // namespace

// Reads one content stream. QPDF's parser hands it objects in order; operands gather until an
// operator arrives and is carried out against the graphics state on top of m_stack. Nested streams
// get a reader of their own through Read, with a new stack, while everything that must outlast a
// stream (fonts, profiles, streams already read, the operator budget) lives in m_checks.
class ContentChecks::Reader final : public QPDFObjectHandle::ParserCallbacks {
public:
    Reader(ContentChecks& checks, Scope scope, Colours colours, bool uncolouredGlyphs = false,
           QPDFObjectHandle source = QPDFObjectHandle::newNull(), bool isPage = false)
        : m_checks(checks), m_findings(checks.m_findings), m_scope(std::move(scope)), m_uncoloured(uncolouredGlyphs),
          m_source(source), m_isPage(isPage)
    {
        // Callers may have looked names up in this scope already, as ReadForm does for a group's
        // colour space. Those lookups must not count as names used by this stream.
        m_scope.lookedUp = false;
        // The bottom state is never popped, which is what makes Now() valid at every moment.
        m_stack.push_back(colours);
    }

    // The overload that knows positions. The parsed string no longer shows how it was written, so
    // the hexadecimal check needs the offset into the raw bytes.
    void handleObject(QPDFObjectHandle object, size_t offset, size_t length) override
    {
        if (object.isString()) {
            CheckHexString(offset, length);
        }
        handleObject(object);
    }

    void handleObject(QPDFObjectHandle object) override
    {
        if (!object.isOperator()) {
            CheckOperand(object);
            // Operands past 256 are still checked against the limits but not kept, so a stream of
            // endless operands cannot fill memory.
            if (m_operands.size() < 256) {
                m_operands.push_back(object);
            }
            return;
        }
        // The budget is set once per page and shared by all streams read for it. When a nested
        // stream spends it, its Read catches the exception, but the count stays negative, so the
        // enclosing reader throws at its next operator, and so on outward.
        if (--m_checks.m_operatorsLeft < 0) {
            // Reported as a stream that could not be read: the rest of the
            // page is left unchecked.
            throw std::length_error("page content past the work budget of a page");
        }
        Operator(object.getOperatorValue());
        // Operands belong to one operator only; left in place they would be taken for the next
        // one's.
        m_operands.clear();
    }
    void handleEOF() override {}

    int MaxDepth() const { return m_maxDepth; }

    // Reads one stream (or a page's contents) with this reader.
    static void Read(ContentChecks& checks, QPDFObjectHandle stream, const Scope& scope, const Colours& colours,
                     bool isPage = false, bool uncolouredGlyphs = false)
    {
        // Ends the recursion that ReadOnce cannot stop, such as through direct streams, which have
        // no object number to remember.
        if (scope.depth > kMaxStreamDepth) {
            return;
        }
        Reader reader(checks, scope, colours, uncolouredGlyphs, stream, isPage);
        try {
            // A page's contents may be an array of streams that only make sense joined, so the
            // page helper parses them as one; other content is a single stream.
            if (isPage) {
                QPDFPageObjectHelper(stream).parseContents(&reader);
            } else {
                stream.parseAsContents(&reader);
            }
        } catch (const std::exception& e) {
            // Findings made before the exception stay, and the two checks below still run on what
            // was read. A message that tells of an integer overflow counts as a breach of the
            // integer limit too.
            checks.m_findings.AddWarning(Rule::ContentUnreadable, e.what());
            if (ReportsIntegerOverflow(e.what())) {
                checks.m_findings.Add(Rule::LimitInteger, e.what(), scope.page);
            }
        }
        if (reader.MaxDepth() > kMaxNesting) {
            checks.m_findings.Add(Rule::LimitNesting, std::to_string(reader.MaxDepth()) + " levels", scope.page);
        }
        // A form, pattern, glyph or appearance that names resources has to hold them itself.
        if (!reader.m_scope.ownResources && reader.m_scope.lookedUp) {
            checks.m_findings.Add(Rule::ResourcesNotExplicit, std::string(), scope.page);
        }
    }

    // The device families a colour space paints with; ICC profiles and
    // DeviceN limits are checked on the way.
    static int FamiliesOf(ContentChecks& checks, QPDFObjectHandle space, const Scope& scope, bool lookUp, int depth = 0)
    {
        // A colour space can name itself as its own base or alternate; past eight steps it counts
        // as having no device family.
        if (depth > 8) {
            return 0;
        }
        if (space.isName()) {
            const std::string name = NameText(space);
            if (OneOf(name, {"DeviceRGB", "RGB"})) {
                return kRgb;
            }
            if (OneOf(name, {"DeviceCMYK", "CMYK"})) {
                return kCmyk;
            }
            if (OneOf(name, {"DeviceGray", "G"})) {
                return kGray;
            }
            // With lookUp set, a name is sought in the resources, once: the call passes false, so
            // a name that resolves to another resource name goes no further. Pattern is left out
            // because it names a family and not a resource.
            if (lookUp && name != "Pattern") {
                return FamiliesOf(checks, Lookup(scope, "/ColorSpace", space.getName()), scope, false, depth + 1);
            }
            return 0;
        }
        if (!space.isArray() || space.getArrayNItems() == 0) {
            return 0;
        }
        const std::string family = NameText(space.getArrayItem(0));
        // Gives null past the end, so a short array such as [/Pattern] ends in 0 and not in an
        // access out of range.
        const auto item = [&space](int index) {
            return index < space.getArrayNItems() ? space.getArrayItem(index) : QPDFObjectHandle::newNull();
        };
        // An ICC space is no device family, hence 0. The profile check is a side effect, so a call
        // whose result is dropped, as in Paint, still does work.
        if (family == "ICCBased") {
            checks.CheckProfile(item(1));
            return 0;
        }
        // Item 1 is the base of an Indexed space or the underlying space of a Pattern: [/Indexed
        // /DeviceRGB 255 ...] gives kRgb.
        if (OneOf(family, {"Indexed", "I", "Pattern"})) {
            return FamiliesOf(checks, item(1), scope, lookUp, depth + 1);
        }
        // Item 2 is the alternate space, and its family is what counts: [/Separation /Spot
        // /DeviceCMYK ...] gives kCmyk.
        if (family == "Separation") {
            return FamiliesOf(checks, item(2), scope, lookUp, depth + 1);
        }
        if (family == "DeviceN") {
            return FamiliesOf(checks, item(2), scope, lookUp, depth + 1);
        }
        // An array of one, such as [/DeviceRGB], means the same as the bare name. Other families
        // give 0.
        return space.getArrayNItems() == 1 ? FamiliesOf(checks, item(0), scope, false, depth + 1) : 0;
    }

    // Finds a named resource, innermost dictionary first; one that lacks the name passes the
    // search outward. The lookup is noted even if nothing is found, since the stream has still
    // named a resource. Callers test the type of the result, as null stands for none.
    static QPDFObjectHandle Lookup(const Scope& scope, const char* kind, const std::string& name)
    {
        scope.lookedUp = true;
        for (QPDFObjectHandle resources : scope.resources) {
            QPDFObjectHandle group = resources.getKey(kind);
            if (group.isDictionary() && group.hasKey(name)) {
                return group.getKey(name);
            }
        }
        return QPDFObjectHandle::newNull();
    }

    // Settles whether device families may be painted here. Any output intent covers gray, an RGB
    // or CMYK intent its own family as well. With families RGB and CMYK (6) under an RGB intent,
    // covered is 1 | 2 = 3, so only CMYK is noted as uncovered. It becomes a finding in Finish.
    void Paint(int families)
    {
        const ProfileSpace intent = m_checks.m_intent;
        const int covered = m_scope.covered | (intent != ProfileSpace::None ? kGray : 0) |
                            (intent == ProfileSpace::Rgb ? kRgb : 0) | (intent == ProfileSpace::Cmyk ? kCmyk : 0);
        for (const int family : {kGray, kRgb, kCmyk}) {
            if ((families & family) != 0 && (covered & family) == 0) {
                m_checks.m_uncovered.emplace(family, m_scope.page);
            }
            // A device colour covered by a default space is painted in that space, whose profile must be valid.
            if ((families & family) != 0 && (m_scope.covered & family) != 0) {
                // The result is dropped; the call is made so that the profile of the default space
                // gets checked. Only cover from the scope counts here, as the output intent has no
                // default space to look at.
                FamiliesOf(m_checks, DefaultSpace(family), m_scope, false);
            }
        }
    }

    // The scope's default colour space of the device family, innermost first.
    QPDFObjectHandle DefaultSpace(int family) const
    {
        // Called for a family whose bit is set in the scope's covered, which DefaultsOf set from
        // these same dictionaries.
        const char* key = family == kGray ? "/DefaultGray" : family == kRgb ? "/DefaultRGB" : "/DefaultCMYK";
        for (QPDFObjectHandle resources : m_scope.resources) {
            QPDFObjectHandle spaces = resources.getKey("/ColorSpace");
            if (spaces.isDictionary() && spaces.hasKey(key)) {
                return spaces.getKey(key);
            }
        }
        return QPDFObjectHandle::newNull();
    }

private:
    // The reference holds until q or Q changes m_stack. Nested streams have stacks of their own,
    // so a handler may keep it across a nested Read.
    Colours& Now() { return m_stack.back(); }

    // A string written in hexadecimal, as the stream's own bytes show it.
    void CheckHexString(size_t offset, size_t length)
    {
        // The raw bytes are fetched at the first string and then kept. The flag is set before the
        // attempt, so a failure is not repeated; m_raw is then empty and the range test below ends
        // each check.
        if (!m_rawRead) {
            m_rawRead = true;
            // Offsets count in the joined contents of the page, so the raw bytes have to be joined
            // the same way.
            if (m_isPage) {
                Pl_Buffer buffer("content");
                try {
                    QPDFPageObjectHelper(m_source).pipeContents(&buffer);
                    std::unique_ptr<Buffer> data(buffer.getBuffer());
                    m_raw.assign(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
                } catch (const std::exception&) {
                    m_raw.clear();
                }
            } else if (m_source.isStream()) {
                m_raw = StreamText(m_source);
            }
        }
        // A literal string starts with a parenthesis and is left alone here.
        if (offset + length > m_raw.size() || length < 2 || m_raw[offset] != '<') {
            return;
        }
        std::size_t digits = 0;
        // Skips the opening and closing brackets: <48 6> has three digits and is reported as odd.
        for (std::size_t i = offset + 1; i + 1 < offset + length; ++i) {
            const char c = m_raw[i];
            if (std::isxdigit(static_cast<unsigned char>(c))) {
                // Only digits count. White space between them is allowed, and so is a zero byte,
                // which PDF treats as white space though isspace does not.
                ++digits;
            } else if (!std::isspace(static_cast<unsigned char>(c)) && c != 0) {
                // The first bad character settles the string; its digit count says nothing then,
                // so the odd check is not reached.
                m_findings.Add(Rule::HexStringCharacters, "in a content stream", m_scope.page);
                return;
            }
        }
        if (digits % 2 != 0) {
            m_findings.Add(Rule::HexStringOdd, "in a content stream", m_scope.page);
        }
    }

    void PaintFill()
    {
        CheckOverprint(Now().fillIccCmyk && Now().overprintFill);
        // In a pattern space the pattern decides: a shading pattern contributes its shading's
        // family, a coloured tiling pattern nothing, since its own content is read separately.
        Paint(Now().fillIsPattern ? Now().fillPatternBase : Now().fill);
    }
    void PaintStroke()
    {
        CheckOverprint(Now().strokeIccCmyk && Now().overprintStroke);
        Paint(Now().strokeIsPattern ? Now().strokePatternBase : Now().stroke);
    }

    // ICCBased CMYK painted with overprint needs overprint mode 0.
    void CheckOverprint(bool overprinting)
    {
        if (overprinting && Now().overprintMode == 1) {
            m_findings.Add(Rule::OverprintMode, std::string(), m_scope.page);
        }
    }

    static bool IsIccCmyk(QPDFObjectHandle space)
    {
        // Matches [/ICCBased stream] with four components; a shorter array or a profile that is no
        // stream is not taken for CMYK.
        if (!space.isArray() || space.getArrayNItems() < 2 || !IsNamed(space.getArrayItem(0), "/ICCBased")) {
            return false;
        }
        QPDFObjectHandle profile = space.getArrayItem(1);
        return profile.isStream() && NumberOf(profile.getDict(), "/N", 0) == 4;
    }

    // DeviceCMYK is painted through the scope's DefaultCMYK, when that is ICCBased.
    bool DefaultCmykIsIcc() const
    {
        // The innermost DefaultCMYK decides even if it is not ICCBased, the same order in which
        // DefaultSpace searches.
        for (QPDFObjectHandle resources : m_scope.resources) {
            QPDFObjectHandle spaces = resources.getKey("/ColorSpace");
            if (spaces.isDictionary() && spaces.hasKey("/DefaultCMYK")) {
                return IsIccCmyk(spaces.getKey("/DefaultCMYK"));
            }
        }
        return false;
    }

    // The overprint entries of a graphics state; op follows OP when the state gives only OP.
    void SetOverprint(QPDFObjectHandle state)
    {
        if (!state.isDictionary()) {
            return;
        }
        Colours& now = Now();
        QPDFObjectHandle stroke = state.getKey("/OP");
        QPDFObjectHandle fill = state.getKey("/op");
        // OP alone sets both flags; op alone changes only the fill. After a state with OP true,
        // one with just op false leaves stroke overprint on. Entries that are absent keep the
        // earlier values, as graphics states add up.
        if (stroke.isBool()) {
            now.overprintStroke = stroke.getBoolValue();
            now.overprintFill = fill.isBool() ? fill.getBoolValue() : now.overprintStroke;
        } else if (fill.isBool()) {
            now.overprintFill = fill.getBoolValue();
        }
        if (state.getKey("/OPM").isNumber()) {
            now.overprintMode = static_cast<int>(state.getKey("/OPM").getNumericValue());
        }
    }

    void CheckOperand(QPDFObjectHandle object)
    {
        if (object.isInteger()) {
            const long long value = object.getIntValue();
            if (value > kMaxInteger || value < -kMaxInteger - 1) {
                m_findings.Add(Rule::LimitInteger, std::to_string(value), m_scope.page);
            }
        } else if (object.isReal()) {
            CheckRealLimit(m_findings, object, m_scope.page);
        } else if (object.isString()) {
            if (object.getStringValue().size() > m_findings.MaxStringLength()) {
                m_findings.Add(Rule::LimitString, std::string(), m_scope.page);
            }
        } else if (object.isName()) {
            if (object.getName().size() > kMaxName + 1) {
                m_findings.Add(Rule::LimitName, object.getName().substr(0, 32) + "...", m_scope.page);
            }
        } else if (object.isArray()) {
            // Goes through nested arrays too, so the numbers and strings inside a TJ or dash array
            // meet the same limits.
            for (int i = 0; i < object.getArrayNItems(); ++i) {
                CheckOperand(object.getArrayItem(i));
            }
        }
    }

    QPDFObjectHandle LastName()
    {
        // For operators whose name comes last. Null stands for none, and callers test isName
        // before using it.
        return !m_operands.empty() && m_operands.back().isName() ? m_operands.back() : QPDFObjectHandle::newNull();
    }

    void SetSpace(bool fill)
    {
        QPDFObjectHandle space = LastName();
        // Device names and Pattern stand for themselves; other names are resolved here, so that
        // the pattern and ICC tests below see the real space. An unknown name becomes null and
        // sets family 0.
        if (space.isName() && !OneOf(NameText(space), {"DeviceRGB", "DeviceCMYK", "DeviceGray", "Pattern"})) {
            space = Lookup(m_scope, "/ColorSpace", space.getName());
        }
        const bool pattern = IsNamed(space, "/Pattern") || (space.isArray() && space.getArrayNItems() > 0 &&
                                                            IsNamed(space.getArrayItem(0), "/Pattern"));
        // For [/Pattern /DeviceCMYK] this gives 4, which is stored as the pattern base while the
        // plain family becomes 0. For /DeviceRGB the plain family becomes 2 and the base 0.
        const int families = FamiliesOf(m_checks, space, m_scope, true);
        Colours& now = Now();
        (fill ? now.fill : now.stroke) = pattern ? 0 : families;
        (fill ? now.fillIsPattern : now.strokeIsPattern) = pattern;
        (fill ? now.fillIccCmyk : now.strokeIccCmyk) =
            IsIccCmyk(space) || (IsNamed(space, "/DeviceCMYK") && DefaultCmykIsIcc());
        (fill ? now.fillPatternBase : now.strokePatternBase) = pattern ? families : 0;
    }

    void SetColour(bool fill, int families)
    {
        // After d1 a glyph takes its colour from the text, so its own colour operators must not
        // change the state.
        if (m_uncoloured) {
            return;
        }
        // rg, k and g choose space and colour at once, which also ends a pattern space selected
        // before.
        Colours& now = Now();
        (fill ? now.fill : now.stroke) = families;
        (fill ? now.fillIsPattern : now.strokeIsPattern) = false;
        (fill ? now.fillIccCmyk : now.strokeIccCmyk) = families == kCmyk && DefaultCmykIsIcc();
    }

    // scn / SCN with a pattern name: the pattern is read where it is selected.
    void SelectPattern(bool fill)
    {
        Colours& now = Now();
        // scn serves plain colours too. Their last operand is a number, or the space is no pattern
        // space, and then there is nothing to follow.
        if (!(fill ? now.fillIsPattern : now.strokeIsPattern) || !LastName().isName()) {
            return;
        }
        QPDFObjectHandle pattern = Lookup(m_scope, "/Pattern", LastName().getName());
        QPDFObjectHandle dictionary = pattern.isStream() ? pattern.getDict() : pattern;
        if (!dictionary.isDictionary()) {
            return;
        }
        // Type 2 is a shading pattern, whose family is only stored and counts when something is
        // painted. Type 1 is a tiling pattern, whose content stream is read at once.
        const int type = static_cast<int>(NumberOf(dictionary, "/PatternType", 0));
        if (type == 2) {
            QPDFObjectHandle shading = dictionary.getKey("/Shading");
            QPDFObjectHandle shadingDictionary = shading.isStream() ? shading.getDict() : shading;
            const int families = shadingDictionary.isDictionary()
                                     ? FamiliesOf(m_checks, shadingDictionary.getKey("/ColorSpace"), m_scope, false)
                                     : 0;
            (fill ? now.fillPatternBase : now.strokePatternBase) = families;
        } else if (type == 1 && pattern.isStream() && NumberOf(dictionary, "/PaintType", 1) == 1) {
            (fill ? now.fillPatternBase : now.strokePatternBase) = 0;
            // A coloured pattern sets its own colours, so it starts from a fresh state and the
            // current one adds nothing to it.
            ReadOnce(pattern, m_scope.Inner(dictionary.getKey("/Resources")), Colours{});
        } else if (type == 1 && pattern.isStream()) {
            // An uncoloured pattern paints in the colour it is selected with, but its fonts, images and
            // graphics states are its own.
            Colours colours;
            // With an underlying space of DeviceCMYK the base is 4, so whatever the pattern fills
            // or strokes counts as CMYK.
            colours.fill = colours.stroke = fill ? now.fillPatternBase : now.strokePatternBase;
            ReadOnce(pattern, m_scope.Inner(dictionary.getKey("/Resources")), colours);
        }
    }

    void ReadOnce(QPDFObjectHandle stream, const Scope& scope, const Colours& colours)
    {
        // What a stream yields depends on the default spaces in force, the starting colours and
        // ActualText, so it is read again when one of these differs. Covered RGB (2), CMYK fill (4
        // << 3 = 32) and gray stroke (1 << 6 = 64) make the key 98.
        const int key = scope.covered | (colours.fill << 3) | (colours.stroke << 6) | (colours.actualText ? 1 << 9 : 0);
        // The entry is made before the stream is read, so a form that draws itself finds it and
        // stops. A direct stream has no object number and is read each time.
        if (stream.isIndirect() && !m_checks.m_read.emplace(stream.getObjGen(), key).second) {
            return;
        }
        Read(m_checks, stream, scope, colours);
    }

    void Draw()
    {
        if (!LastName().isName()) {
            return;
        }
        QPDFObjectHandle object = Lookup(m_scope, "/XObject", LastName().getName());
        if (!object.isStream()) {
            return;
        }
        QPDFObjectHandle dictionary = object.getDict();
        const std::string subtype = NameOf(dictionary, "/Subtype");
        if (subtype == "Image") {
            // Transparency is noted for the page as a whole; CheckPage judges it after all content
            // and annotations.
            if (dictionary.getKey("/SMask").isStream() || NumberOf(dictionary, "/SMaskInData", 0) > 0) {
                m_checks.m_pageTransparent = true;
            }
            // The image's soft mask is an image too, and may be JPEG2000 data.
            QPDFObjectHandle images[] = {object, dictionary.getKey("/SMask")};
            for (QPDFObjectHandle& image : images) {
                // The insert comes last because it marks the image as seen. It must run only for
                // an image that passes the other tests, and then lets each object through once.
                if (m_findings.GetLevel().part >= 2 && image.isStream() && IsJpx(image.getDict()) &&
                    image.isIndirect() && m_checks.m_jpx.insert(image.getObjGen()).second) {
                    try {
                        // Raw, because the boxes to be read are the encoded data itself.
                        const auto data = image.getRawStreamData();
                        CheckJpx(m_findings,
                                 std::string(reinterpret_cast<const char*>(data->getBuffer()), data->getSize()),
                                 // A soft mask's samples are gray whatever its data says.
                                 image.getDict().hasKey("/ColorSpace") || image.getObjGen() != object.getObjGen(),
                                 m_scope.page);
                    } catch (const std::exception&) {
                        m_findings.AddWarning(Rule::ContentUnreadable, "a JPEG2000 image");
                    }
                }
            }
            // A stencil mask has no colours of its own and is painted with the current fill.
            if (IsTrue(dictionary.getKey("/ImageMask"))) {
                PaintFill();
            } else {
                // An image without a ColorSpace gives null here and so no device family.
                Paint(FamiliesOf(m_checks, dictionary.getKey("/ColorSpace"), m_scope, false));
            }
            QPDFObjectHandle intent = dictionary.getKey("/Intent");
            if (intent.isName() && !IsStandardIntent(NameText(intent))) {
                m_findings.Add(Rule::RenderingIntent, NameText(intent), m_scope.page);
            }
        } else if (subtype == "Form") {
            // The form inherits the graphics state at the point of Do, so its first paint may use
            // a colour set outside it.
            ReadForm(object, Now());
        } else if (subtype == "PS") {
            m_findings.Add(Rule::PostScriptXObject, std::string(), m_scope.page);
        }
    }

    // A form drawn by Do, or a soft mask's group, painted with `colours`.
    void ReadForm(QPDFObjectHandle form, const Colours& colours)
    {
        QPDFObjectHandle dictionary = form.getDict();
        if (NameOf(dictionary, "/Subtype2") == "PS" || dictionary.hasKey("/PS")) {
            m_findings.Add(Rule::FormXObject, std::string(), m_scope.page);
        }
        if (dictionary.hasKey("/Ref")) {
            m_findings.Add(Rule::ReferenceXObject, std::string(), m_scope.page);
        }
        // One scope serves both the group's colour space and the content, so names in either
        // resolve in the form's resources first.
        const Scope inner = m_scope.Inner(dictionary.getKey("/Resources"));
        QPDFObjectHandle group = dictionary.getKey("/Group");
        if (group.isDictionary() && group.hasKey("/CS")) {
            // This reader parses nothing. It exists so that Paint judges the group's colour space
            // against the form's scope and not the caller's.
            Reader(m_checks, inner, colours).Paint(FamiliesOf(m_checks, group.getKey("/CS"), inner, true));
        }
        ReadOnce(form, inner, colours);
    }

    void Shade()
    {
        if (!LastName().isName()) {
            return;
        }
        QPDFObjectHandle shading = Lookup(m_scope, "/Shading", LastName().getName());
        // A shading is a dictionary or a stream, depending on its type. It paints in its own
        // colour space, so the current fill plays no part.
        QPDFObjectHandle dictionary = shading.isStream() ? shading.getDict() : shading;
        if (dictionary.isDictionary()) {
            Paint(FamiliesOf(m_checks, dictionary.getKey("/ColorSpace"), m_scope, false));
        }
    }

    void SelectFont()
    {
        // Tf takes a name and then a size, so the name is the operand before the last.
        if (m_operands.size() < 2 || !m_operands[m_operands.size() - 2].isName()) {
            return;
        }
        QPDFObjectHandle font = Lookup(m_scope, "/Font", m_operands[m_operands.size() - 2].getName());
        if (!font.isDictionary()) {
            // Text shown after an unknown font must not be counted for the one selected before.
            Now().font = -1;
            return;
        }
        long index = -1;
        // An indirect font is known by its object number, so uses from several streams and pages
        // gather in one entry. A direct font gets a new entry each time it is selected.
        if (font.isIndirect()) {
            const auto found = m_checks.m_fontIndex.find(font.getObjGen());
            if (found != m_checks.m_fontIndex.end()) {
                index = static_cast<long>(found->second);
            } else {
                index = static_cast<long>(m_checks.m_fonts.size());
                m_checks.m_fontIndex.emplace(font.getObjGen(), m_checks.m_fonts.size());
            }
        } else {
            index = static_cast<long>(m_checks.m_fonts.size());
        }
        // An index equal to the current size means the font is new. Both branches above rely on
        // this append to make their index valid.
        if (static_cast<std::size_t>(index) == m_checks.m_fonts.size()) {
            FontUse use;
            use.font = font;
            use.page = m_scope.page;
            m_checks.m_fonts.push_back(use);
        }
        Now().font = index;
        // The font is recorded before its glyphs are read, so a glyph that selects its own font
        // does not start over. The glyphs are read with the state of the first selection.
        if (NameOf(font, "/Subtype") == "Type3" && font.isIndirect() &&
            m_checks.m_type3Read.insert(font.getObjGen()).second) {
            ReadGlyphs(font);
        }
    }

    void ReadGlyphs(QPDFObjectHandle font)
    {
        QPDFObjectHandle procs = font.getKey("/CharProcs");
        if (!procs.isDictionary()) {
            return;
        }
        const Scope inner = m_scope.Inner(font.getKey("/Resources"));
        // Every glyph procedure is read, whether or not text shows it. Each starts as coloured,
        // and its own d1 changes that for its reader alone.
        for (auto entry : procs.ditems()) {
            if (entry.second.isStream()) {
                Read(m_checks, entry.second, inner, Now(), false, false);
            }
        }
    }

    void ShowText(const std::vector<QPDFObjectHandle>& shown)
    {
        Colours& now = Now();
        const int mode = now.textMode;
        // Text paints with both colours of the state whatever its mode, invisible text aside.
        if (mode != 3 && mode != 7) {
            PaintFill();
            PaintStroke();
        }
        if (now.font < 0 || static_cast<std::size_t>(now.font) >= m_checks.m_fonts.size()) {
            return;
        }
        FontUse& use = m_checks.m_fonts[static_cast<std::size_t>(now.font)];
        // Clipping text (mode 7) paints no colour, but its glyphs' outlines are rendered as the clip.
        use.visible = use.visible || mode != 3;
        const bool composite = NameOf(use.font, "/Subtype") == "Type0";
        for (QPDFObjectHandle item : shown) {
            // The number of codes is tested before each string, so a string begun below the limit
            // is read to its end. Numbers in a TJ array only move the text and are skipped.
            if (!item.isString() || use.codes.size() > 4096) {
                continue;
            }
            const std::string bytes = item.getStringValue();
            if (composite && use.strings.size() < 1024) {
                use.strings.insert(bytes);
            }
            // Under a Type0 font two bytes make a code: 01 2C is 0x012C = 300. A single byte left
            // at the end is taken as a code by itself. Other fonts use one byte per code.
            for (std::size_t i = 0; i < bytes.size(); i += composite ? 2 : 1) {
                unsigned code = static_cast<unsigned char>(bytes[i]);
                if (composite && i + 1 < bytes.size()) {
                    code = (code << 8) | static_cast<unsigned char>(bytes[i + 1]);
                }
                use.codes.insert(code);
                // Kept apart so that a code shown even once without ActualText can be told from
                // one that always had it.
                if (!now.actualText) {
                    use.codesWithoutActualText.insert(code);
                }
            }
        }
    }

    // A marked-content sequence: its property list (given inline or named
    // among the resources' Properties) may give the text it holds an
    // ActualText, or its MCID the structure element's, and at the A levels
    // its language.
    void BeginMarkedContent(bool withProperties)
    {
        // Pushed before any return, because each EMC pops one entry; skipping it for a bare BMC
        // would restore the wrong state later.
        m_marked.push_back(Now().actualText);
        // BMC has a tag and no properties; BDC has the tag first and the property list last.
        if (!withProperties || m_operands.size() < 2) {
            return;
        }
        QPDFObjectHandle properties = m_operands[m_operands.size() - 1];
        if (properties.isName()) {
            properties = Lookup(m_scope, "/Properties", properties.getName());
        }
        if (!properties.isDictionary()) {
            return;
        }
        QPDFObjectHandle mcid = properties.getKey("/MCID");
        // The flag is only ever set here, never cleared, so a sequence inside one with ActualText
        // keeps it. An MCID is unique just within its stream, hence the pair with the stream's
        // object number.
        if (properties.hasKey("/ActualText") ||
            (mcid.isInteger() && m_source.isIndirect() &&
             m_checks.m_structureActualText.count({m_source.getObjGen(), mcid.getIntValue()}) != 0)) {
            Now().actualText = true;
        }
        if (m_findings.GetLevel().Accessible()) {
            CheckLang(properties, "marked content", m_findings, m_scope.page);
        }
    }

    void InlineImage()
    {
        bool mask = false;
        int families = 0;
        long long bits = 0;
        // At ID the operands are the image's dictionary as keys and values in turn; an unpaired
        // last key is ignored.
        for (std::size_t i = 0; i + 1 < m_operands.size(); i += 2) {
            const std::string key = NameText(m_operands[i]);
            QPDFObjectHandle value = m_operands[i + 1];
            if (OneOf(key, {"CS", "ColorSpace"})) {
                families = FamiliesOf(m_checks, value, m_scope, true);
            } else if (OneOf(key, {"IM", "ImageMask"})) {
                mask = IsTrue(value);
            } else if (OneOf(key, {"BPC", "BitsPerComponent"}) && value.isInteger()) {
                bits = value.getIntValue();
            } else if (OneOf(key, {"I", "Interpolate"}) && IsTrue(value)) {
                m_findings.Add(Rule::ImageInterpolate, "an inline image", m_scope.page);
            } else if (key == "Intent" && value.isName() && !IsStandardIntent(NameText(value))) {
                m_findings.Add(Rule::RenderingIntent, NameText(value), m_scope.page);
            } else if (OneOf(key, {"F", "Filter"})) {
                // A single filter name is handled as a list of one, and each filter not allowed
                // gets its own finding.
                const int count = value.isArray() ? value.getArrayNItems() : 1;
                for (int f = 0; f < count; ++f) {
                    const std::string filter = NameText(value.isArray() ? value.getArrayItem(f) : value);
                    if (!filter.empty() && !IsInlineFilterAllowed(filter, m_findings.GetLevel().part)) {
                        m_findings.Add(Rule::InlineImageFilter, filter, m_scope.page);
                    }
                }
            }
        }
        // Judged after the loop, because the allowed depths depend on whether the image is a mask
        // and the two keys may come in either order.
        if (bits != 0 && !IsImageDepth(bits, mask)) {
            m_findings.Add(Rule::ImageBitsPerComponent, "an inline image of " + std::to_string(bits), m_scope.page);
        }
        if (mask) {
            PaintFill();
        } else {
            Paint(families);
        }
    }

    void Operator(const std::string& op)
    {
        if (op == "q") {
            // The depth is counted apart from m_stack to record the maximum: q q Q q reaches 1, 2,
            // 1, 2, so the maximum is 2.
            m_maxDepth = std::max(m_maxDepth, ++m_depth);
            m_stack.push_back(Now());
        } else if (op == "Q") {
            // A Q without its q leaves the depth at 0 and the bottom state in place.
            m_depth = std::max(0, m_depth - 1);
            if (m_stack.size() > 1) {
                m_stack.pop_back();
            }
        } else if (op == "cs" || op == "CS") {
            if (!m_uncoloured) {
                SetSpace(op == "cs");
            }
        } else if (op == "rg" || op == "RG") {
            SetColour(op == "rg", kRgb);
        } else if (op == "k" || op == "K") {
            SetColour(op == "k", kCmyk);
        } else if (op == "g" || op == "G") {
            SetColour(op == "g", kGray);
        } else if (op == "scn" || op == "SCN") {
            SelectPattern(op == "scn");
        } else if (op == "f" || op == "F" || op == "f*") {
            PaintFill();
        } else if (op == "S" || op == "s") {
            PaintStroke();
        } else if (op == "B" || op == "B*" || op == "b" || op == "b*") {
            PaintFill();
            PaintStroke();
        } else if (op == "Do") {
            Draw();
        } else if (op == "gs") {
            QPDFObjectHandle state =
                LastName().isName() ? Lookup(m_scope, "/ExtGState", LastName().getName()) : QPDFObjectHandle::newNull();
            if (IsTransparent(state)) {
                m_checks.m_pageTransparent = true;
            }
            // Null changes nothing here, so an unknown state name leaves overprint as it was.
            SetOverprint(state);
            // A soft mask's group is content like a form's: what it paints is painted.
            QPDFObjectHandle mask = state.isDictionary() ? state.getKey("/SMask") : QPDFObjectHandle::newNull();
            if (mask.isDictionary() && mask.getKey("/G").isStream()) {
                // The group is painted as a mask and not with the current colours, so it starts
                // from a fresh state.
                ReadForm(mask.getKey("/G"), Colours{});
            }
        } else if (op == "sh") {
            Shade();
        } else if (op == "Tf") {
            SelectFont();
        } else if (op == "Tr") {
            if (!m_operands.empty() && m_operands.back().isNumber()) {
                Now().textMode = static_cast<int>(m_operands.back().getNumericValue());
            }
        } else if (op == "Tj" || op == "'" || op == "\"") {
            // The string is the last operand of all three; the double quote operator has two
            // spacing numbers before it.
            ShowText(m_operands.empty() ? std::vector<QPDFObjectHandle>{}
                                        : std::vector<QPDFObjectHandle>{m_operands.back()});
        } else if (op == "TJ") {
            ShowText(!m_operands.empty() && m_operands.back().isArray() ? m_operands.back().getArrayAsVector()
                                                                        : std::vector<QPDFObjectHandle>{});
        } else if (op == "d1") {
            // Holds for the rest of this stream. A reader belongs to one glyph, so the next glyph
            // is not affected.
            m_uncoloured = true;
        } else if (op == "ri") {
            if (LastName().isName() && !IsStandardIntent(NameText(LastName()))) {
                m_findings.Add(Rule::RenderingIntent, NameText(LastName()), m_scope.page);
            }
        } else if (op == "BDC" || op == "BMC") {
            BeginMarkedContent(op == "BDC");
        } else if (op == "EMC") {
            // An EMC without an opening sequence is passed over; otherwise the state from before
            // the sequence comes back.
            if (!m_marked.empty()) {
                Now().actualText = m_marked.back();
                m_marked.pop_back();
            }
        } else if (op == "ID") {
            InlineImage();
        } else if (KnownOperators().count(op) == 0) {
            m_findings.Add(Rule::UndefinedOperator, op.substr(0, 32), m_scope.page);
        }
    }

    ContentChecks& m_checks;
    Findings& m_findings;
    Scope m_scope;
    bool m_uncoloured;
    // One entry per open q plus the bottom one; the last is the current state.
    std::vector<Colours> m_stack;
    // The ActualText state before each marked-content sequence still open.
    std::vector<bool> m_marked;
    std::vector<QPDFObjectHandle> m_operands;
    // The page or stream being read: CheckHexString takes the raw bytes from it, and
    // BeginMarkedContent its object number.
    QPDFObjectHandle m_source;
    bool m_isPage;
    bool m_rawRead = false;
    std::string m_raw;
    int m_depth = 0;
    int m_maxDepth = 0;
};

ContentChecks::ContentChecks(Findings& findings, ProfileSpace intent, const MarkedContentSet& structureActualText)
    : m_findings(findings), m_intent(intent), m_structureActualText(structureActualText)
{
}

ContentChecks::~ContentChecks() = default;

void ContentChecks::CheckPage(QPDFObjectHandle page, int number)
{
    QPDFPageObjectHelper helper(page);
    Scope scope;
    scope.page = number;
    // Reset for each page, while fonts, profiles and streams already read are kept for the whole
    // document.
    m_pageTransparent = false;
    m_operatorsLeft = pdfvault::PageContentBudget().operators;
    // Follows inheritance from the Pages tree; false asks QPDF not to copy a shared dictionary
    // into the page.
    QPDFObjectHandle resources = helper.getAttribute("/Resources", false);
    // Resources inherited from the Pages tree are the page's own; a page with none names nothing.
    scope.ownResources = resources.isDictionary();
    if (resources.isDictionary()) {
        scope.resources.push_back(resources);
        scope.covered = DefaultsOf(resources);
    }
    if (m_findings.Applies(Rule::LimitPageBoundary)) {
        for (const char* box : {"/MediaBox", "/CropBox", "/BleedBox", "/TrimBox", "/ArtBox"}) {
            QPDFObjectHandle value = helper.getAttribute(box, false);
            if (!value.isRectangle()) {
                continue;
            }
            const QPDFObjectHandle::Rectangle r = value.getArrayAsRectangle();
            // The corners may be given in either order, hence the absolute value. A box of 612 by
            // 2 is reported, one of exactly 14400 by 14400 passes.
            const double width = std::fabs(r.urx - r.llx);
            const double height = std::fabs(r.ury - r.lly);
            if (width < 3 || height < 3 || width > 14400 || height > 14400) {
                m_findings.Add(Rule::LimitPageBoundary, box + 1, number);
            }
        }
    }
    QPDFObjectHandle group = page.getKey("/Group");
    if (group.isDictionary() && group.hasKey("/CS")) {
        // The colour space of the page's group counts as painted on the page, even if no operator
        // uses it.
        Reader(*this, scope, Colours{}).Paint(Reader::FamiliesOf(*this, group.getKey("/CS"), scope, true));
    }
    Reader::Read(*this, page, scope, Colours{}, true);

    QPDFObjectHandle annotations = page.getKey("/Annots");
    for (int i = 0; annotations.isArray() && i < annotations.getArrayNItems(); ++i) {
        QPDFObjectHandle annotation = annotations.getArrayItem(i);
        QPDFObjectHandle appearances =
            annotation.isDictionary() ? annotation.getKey("/AP") : QPDFObjectHandle::newNull();
        QPDFObjectHandle normal = appearances.isDictionary() ? appearances.getKey("/N") : QPDFObjectHandle::newNull();
        // The normal appearance is one stream or a dictionary with a stream per state. All states
        // are read, not just the current one.
        std::vector<QPDFObjectHandle> streams;
        if (normal.isStream()) {
            streams.push_back(normal);
        } else if (normal.isDictionary()) {
            for (auto entry : normal.ditems()) {
                if (entry.second.isStream()) {
                    streams.push_back(entry.second);
                }
            }
        }
        for (QPDFObjectHandle stream : streams) {
            // A new scope, so neither the page's resources nor its default colour spaces reach the
            // appearance; it has to bring its own.
            Scope own;
            own.page = number;
            own = own.Inner(stream.getDict().getKey("/Resources"));
            Reader::Read(*this, stream, own, Colours{});
        }
    }
    // Comes last because annotations can set the flag as well. Either an output intent or a colour
    // space on the page's group settles the blending space.
    if (m_pageTransparent && m_intent == ProfileSpace::None && !(group.isDictionary() && group.hasKey("/CS"))) {
        m_findings.Add(Rule::TransparencyBlendSpace, std::string(), number);
    }
}

void ContentChecks::CheckProfile(QPDFObjectHandle profile)
{
    // An indirect profile is judged once however many colour spaces share it, so it gives at most
    // one finding.
    if (!profile.isStream() || (profile.isIndirect() && !m_profiles.insert(profile.getObjGen()).second)) {
        return;
    }
    const ProfileFacts facts = ReadProfile(StreamText(profile));
    const int components = static_cast<int>(NumberOf(profile.getDict(), "/N", 0));
    // For the three known spaces N must match the space: a gray profile expects 1, so N = 3 is
    // reported. For other spaces the profile's own count is expected.
    const int expected = facts.space == ProfileSpace::Gray   ? 1
                         : facts.space == ProfileSpace::Rgb  ? 3
                         : facts.space == ProfileSpace::Cmyk ? 4
                                                             : facts.components;
    // Part 1 accepts profiles up to major version 2, later parts up to 4.
    const int maxVersion = m_findings.GetLevel().part == 1 ? 2 : 4;
    if (!facts.valid || !facts.deviceClassForSpaces || facts.majorVersion > maxVersion || components != expected) {
        m_findings.Add(Rule::IccProfile);
    }
}

// Uncovered device colours are only collected while pages are read, so they appear among the
// findings once this has run after the last page.
void ContentChecks::Finish()
{
    for (const auto& [family, page] : m_uncovered) {
        m_findings.Add(family == kRgb    ? Rule::DeviceRgb
                       : family == kCmyk ? Rule::DeviceCmyk
                                         : Rule::DeviceGray,
                       std::string(), page);
    }
}

void CheckRealLimit(Findings& findings, QPDFObjectHandle real, int page)
{
    const double value = std::fabs(real.getNumericValue());
    const bool partOne = findings.GetLevel().part == 1;
    // A value too near zero for a double reads as 0 though its digits are not all zeros.
    const std::string text = real.getRealValue();
    // 0. followed by 400 zeros and a 1 reads as 0.0 but has a nonzero digit, so it underflows;
    // 0.000 has none and is a true zero.
    const bool underflows = value == 0.0 && text.find_first_of("123456789") != std::string::npos;
    // 40000.5 breaks the limit at part 1 and passes at later parts, where only the range of a
    // single-precision number counts. The lower bound applies to later parts alone.
    if (value > (partOne ? 32767.0 : 3.403e38)) {
        findings.Add(Rule::LimitReal, text, page);
    } else if (!partOne && (underflows || (value != 0.0 && value < 1.175e-38))) {
        findings.Add(Rule::LimitRealSmall, text, page);
    }
}

} // namespace archivon
