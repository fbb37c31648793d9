// BIFF8 records: the byte layout of the stream, the workbook's style
// tables and the shared strings split over CONTINUE records.
#include "engines/reflowcore/writers/writer_xls_internal.h"

#include "engines/reflowcore/model/reflow_model.h"
#include "engines/reflowcore/writers/cfb_writer.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace reflowcore::xls {

namespace {

constexpr uint16_t kFont = 0x0031;
constexpr uint16_t kFormat = 0x041E;
constexpr uint16_t kXf = 0x00E0;
constexpr uint16_t kStyle = 0x0293;
constexpr uint16_t kPalette = 0x0092;
constexpr uint16_t kSst = 0x00FC;
constexpr uint16_t kContinue = 0x003C;
constexpr uint16_t kExtSst = 0x00FF;

constexpr uint16_t kFirstCustomFormat = 164;
constexpr uint16_t kAutomaticColour = 0x7FFF;
// Slots count from 8, so the 56 colours take 8 to 63. That leaves 0 free to mean no fill in an Xf.
constexpr uint8_t kFirstPaletteIndex = 8;
constexpr size_t kPaletteSize = 56;
constexpr uint16_t kFontHeight = 200; // 10 pt in twentieths

bool AllSingleByte(std::u16string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x100; });
}

// The model keeps red in the lowest byte.
uint8_t Red(uint32_t colour)
{
    return uint8_t(colour & 0xFF);
}
uint8_t Green(uint32_t colour)
{
    return uint8_t((colour >> 8) & 0xFF);
}
uint8_t Blue(uint32_t colour)
{
    return uint8_t((colour >> 16) & 0xFF);
}

} // namespace

// Notes where the record starts and writes its type with a length of zero, which End fills in.
// There is one m_start, so records cannot nest: a second Begin before End would leave the first
// record's length at zero.
void BiffStream::Begin(uint16_t type)
{
    m_start = bytes.size();
    U16(type);
    U16(0);
}

// Patches the length behind the type, low byte first. The length leaves out the four header bytes:
// a record with 300 bytes of data gets 2C 01. Longer data has to be split by the caller
// beforehand, as SharedStrings::Write does.
void BiffStream::End()
{
    const size_t size = RecordSize();
    if (size > kMaxRecordData)
        throw std::logic_error("BIFF record over its size limit");
    bytes[m_start + 2] = char(size & 0xFF);
    bytes[m_start + 3] = char(size >> 8);
}

void BiffStream::U16(uint16_t value)
{
    const char little[2] = {char(value & 0xFF), char(value >> 8)};
    bytes.append(little, 2);
}

void BiffStream::U32(uint32_t value)
{
    const char little[4] = {char(value & 0xFF), char((value >> 8) & 0xFF), char((value >> 16) & 0xFF),
                            char(value >> 24)};
    bytes.append(little, 4);
}

void BiffStream::F64(double value)
{
    uint64_t bits = 0;
    static_assert(sizeof bits == sizeof value);
    std::memcpy(&bits, &value, sizeof bits);
    // The low half goes first, so that with the byte order of U32 all eight bytes come out lowest
    // first.
    U32(uint32_t(bits));
    U32(uint32_t(bits >> 32));
}

void BiffStream::XlString(std::u16string_view text, int lengthBytes)
{
    const size_t limit = lengthBytes == 1 ? 255 : kXlsMaxCellText;
    // The limit and the written length count UTF-16 units, not bytes. "Arial" with a one-byte
    // length becomes 05, 00 and five letters, seven bytes in all.
    text = text.substr(0, std::min(text.size(), limit));
    if (lengthBytes == 1)
        U8(uint8_t(text.size()));
    else
        U16(uint16_t(text.size()));
    const bool single = AllSingleByte(text);
    U8(single ? 0 : 1);
    for (const char16_t c : text) {
        if (single)
            U8(uint8_t(c));
        else
            U16(uint16_t(c));
    }
}

void BiffStream::Record(uint16_t type, std::initializer_list<uint16_t> words)
{
    Begin(type);
    for (const uint16_t word : words)
        U16(word);
    End();
}

XlsStyles::XlsStyles()
{
    // Font index 4 does not exist in BIFF: 0-3 are regular, bold, italic
    // and bold italic; the fonts cells add follow from 5.
    for (const auto& [bold, italic] : {std::pair{false, false}, {true, false}, {false, true}, {true, true}})
        Font(bold, italic, 0);
    // The plain look is known under index 15 but is not put in m_xfs, because Write emits it
    // separately before them. Its font 0 is the regular automatic one made first above.
    m_xfIndex.emplace(Xf{}.Key(), kDefaultCellXf);
}

uint16_t XlsStyles::Font(bool bold, bool italic, uint32_t colour)
{
    // Black and no colour both become the automatic colour, so neither uses up a palette slot.
    const uint16_t icv = colour == 0 || colour == kNoColour ? kAutomaticColour : Colour(colour);
    const auto key = std::make_tuple(bold, italic, icv);
    const auto found = m_fontIndex.find(key);
    if (found != m_fontIndex.end())
        return found->second;
    // The fifth font finds four entries and gets index 5, the sixth gets 6. Write still emits the
    // fonts without a gap, as readers skip the number 4 themselves.
    const uint16_t index = uint16_t(m_fonts.size() < 4 ? m_fonts.size() : m_fonts.size() + 1);
    m_fonts.push_back(FontKey{bold, italic, icv});
    m_fontIndex.emplace(key, index);
    return index;
}

uint16_t XlsStyles::NumberFormat(const std::wstring& code)
{
    if (code.empty() || code == L"General")
        return 0;
    const auto found = m_formatIndex.find(code);
    if (found != m_formatIndex.end())
        return found->second;
    // Once the 16-bit numbers above 164 run out, further codes fall back to 0, the General format.
    if (m_formats.size() >= size_t(std::numeric_limits<uint16_t>::max() - kFirstCustomFormat))
        return 0;
    const uint16_t index = uint16_t(kFirstCustomFormat + m_formats.size());
    m_formats.push_back(code);
    m_formatIndex.emplace(code, index);
    return index;
}

// The palette holds 56 colours: the first 56 distinct ones get a slot of
// their own, later ones the nearest slot.
uint8_t XlsStyles::Colour(uint32_t colour)
{
    // Only the three colour bytes count, so values that differ in the top byte share a slot.
    colour &= 0xFFFFFF;
    const auto found = m_paletteIndex.find(colour);
    if (found != m_paletteIndex.end())
        return found->second;
    if (m_palette.size() < kPaletteSize) {
        const uint8_t index = uint8_t(kFirstPaletteIndex + m_palette.size());
        m_palette.push_back(colour);
        m_paletteIndex.emplace(colour, index);
        return index;
    }
    // Squared distance over the three channels, at most 3 * 255 * 255 = 195,075, which fits an
    // int. The strict comparison below gives a tie to the lowest slot.
    const auto distance = [colour](uint32_t other) {
        const auto d = [](int a, int b) { return (a - b) * (a - b); };
        return d(Red(colour), Red(other)) + d(Green(colour), Green(other)) + d(Blue(colour), Blue(other));
    };
    size_t best = 0;
    for (size_t i = 1; i < m_palette.size(); ++i)
        if (distance(m_palette[i]) < distance(m_palette[best]))
            best = i;
    return uint8_t(kFirstPaletteIndex + best);
}

// Turns a cell's look into a format index, adding the font, number format and colours it needs on
// the way. Every cell therefore has to pass through here before Write, or its index would point at
// a record that was not written.
uint16_t XlsStyles::CellFormat(const WorkbookCell& cell)
{
    Xf xf;
    xf.font = Font(cell.bold, cell.italic, cell.colour);
    // Text and empty cells keep format 0. A date is stored as a number, so without a code of its
    // own it gets one here and does not show as a bare day count.
    if (cell.kind == CellKind::Number)
        xf.format = NumberFormat(cell.numberFormat);
    else if (cell.kind == CellKind::Date)
        xf.format = NumberFormat(cell.numberFormat.empty() ? std::wstring(L"yyyy-mm-dd") : cell.numberFormat);
    if (cell.fill != kNoColour)
        xf.fill = Colour(cell.fill);
    // BIFF codes: 2 is centred, 3 is right, and 0 leaves the side to the kind of value.
    xf.horizontal = cell.alignment == Alignment::Center ? 2 : cell.alignment == Alignment::Right ? 3 : 0;
    xf.wrap = cell.kind == CellKind::Text && cell.text.find(L'\n') != std::wstring::npos;
    const auto found = m_xfIndex.find(xf.Key());
    if (found != m_xfIndex.end())
        return found->second;
    // BIFF8 cell format indexes end at 4,050.
    if (m_xfs.size() + kDefaultCellXf + 1 >= 4050)
        return kDefaultCellXf;
    // The first look added gets 16. The last gets 4,049, when m_xfs holds 4,033 others; new looks
    // after that share the default format.
    const uint16_t index = uint16_t(kDefaultCellXf + 1 + m_xfs.size());
    m_xfs.push_back(xf);
    m_xfIndex.emplace(xf.Key(), index);
    return index;
}

// Fonts and cell formats carry no number in their records: readers count them, so they must be
// written in the order their indexes were given out. Number formats carry theirs.
void XlsStyles::Write(BiffStream& out) const
{
    static const std::u16string kFontName = u"Arial";
    for (const FontKey& font : m_fonts) {
        out.Begin(kFont);
        out.U16(kFontHeight);
        // Older readers take bold from the lowest flag rather than the weight.
        out.U16(uint16_t((font.bold ? 0x0001 : 0) | (font.italic ? 0x0002 : 0)));
        out.U16(font.colour);
        out.U16(font.bold ? 700 : 400);
        out.U16(0); // no super- or subscript
        out.U8(0);  // no underline
        out.U8(2);  // family: swiss
        out.U8(0);  // character set: ANSI
        out.U8(0);
        out.XlString(kFontName, 1);
        out.End();
    }
    for (size_t i = 0; i < m_formats.size(); ++i) {
        out.Begin(kFormat);
        out.U16(uint16_t(kFirstCustomFormat + i));
        // The cut comes after the conversion because the limit counts UTF-16 units, and one wide
        // character can become two.
        out.XlString(ToUtf16(m_formats[i]).substr(0, 255), 2);
        out.End();
    }
    const auto writeXf = [&out](const Xf& xf, bool style) {
        out.Begin(kXf);
        out.U16(xf.font);
        out.U16(xf.format);
        out.U16(style ? 0xFFF5 : 0x0001); // locked; a style has no parent, a cell the Normal style
        // The low three bits hold the horizontal code, 0x08 the wrapping, and the bits from 4 up
        // the vertical code, 2 for bottom. A centred, wrapped cell gives 2 + 8 + 32 = 0x2A.
        out.U8(uint8_t(xf.horizontal | (xf.wrap ? 0x08 : 0) | (2 << 4))); // bottom-aligned
        out.U8(0);                                                        // no rotation
        out.U8(0);                                                        // no indent
        out.U8(style ? 0 : 0xFC);                                         // a cell format sets every attribute itself
        out.U32(0);                                                       // no borders
        out.U32(xf.fill != 0 ? 1u << 26 : 0);                             // solid pattern
        // A solid pattern shows its foreground colour, so the fill goes into the low seven bits
        // and the background above it stays automatic (0x41). Slot 8 gives 0x2088; without a fill
        // the foreground is automatic too (0x40).
        out.U16(uint16_t((xf.fill != 0 ? xf.fill : 0x40) | (0x41 << 7)));
        out.End();
    };
    // The style formats take indexes 0 to 14, the default cell format 15, and m_xfs follows from
    // 16. CellFormat hands out indexes on this layout.
    for (uint16_t i = 0; i < kDefaultCellXf; ++i)
        writeXf(Xf{}, true);
    writeXf(Xf{}, false);
    for (const Xf& xf : m_xfs)
        writeXf(xf, false);
    out.Begin(kStyle); // the built-in Normal style over style format 0
    // The top bit marks a built-in style and the low bits name its format, 0. The next bytes are
    // the style's number, 0 for Normal, and an outline level it does not use.
    out.U16(0x8000);
    out.U8(0);
    out.U8(0xFF);
    out.End();
    if (!m_palette.empty()) {
        out.Begin(kPalette);
        out.U16(uint16_t(kPaletteSize));
        // The record lists all 56 slots, so those without a colour are filled with white; no cell
        // format points at them.
        for (size_t i = 0; i < kPaletteSize; ++i) {
            const uint32_t colour = i < m_palette.size() ? m_palette[i] : 0xFFFFFF;
            out.U8(Red(colour));
            out.U8(Green(colour));
            out.U8(Blue(colour));
            out.U8(0);
        }
        out.End();
    }
}

uint32_t SharedStrings::Add(std::wstring_view text)
{
    // Counts each use, repeats included: SST states this total beside the number of distinct
    // texts.
    ++m_total;
    m_scratch.clear();
    // The first cut bounds the work on a very long text. The second is needed because characters
    // outside the 16-bit range take two units each; if it lands inside such a pair, the lone first
    // half goes too, leaving 32,766 units.
    AppendUtf16(m_scratch, text.substr(0, std::min(text.size(), kXlsMaxCellText)));
    if (m_scratch.size() > kXlsMaxCellText) {
        m_scratch.resize(kXlsMaxCellText);
        if (m_scratch.back() >= 0xD800 && m_scratch.back() < 0xDC00)
            m_scratch.pop_back();
    }
    const auto found = m_index.find(m_scratch);
    if (found != m_index.end())
        return found->second;
    const uint32_t index = uint32_t(m_strings.size());
    m_strings.push_back(m_scratch);
    m_index.emplace(m_scratch, index);
    return index;
}

void SharedStrings::Write(BiffStream& out) const
{
    // Every bucket of EXTSST points at the first of its strings; at most
    // 128 buckets keep the record small.
    const uint16_t perBucket = uint16_t(std::max<size_t>(8, (m_strings.size() + 127) / 128));
    // Stream position and offset within the record for the first string of each bucket. 2,000
    // strings make 16 per bucket and 125 buckets. Positions count from the start of `out.bytes`,
    // so nothing may be inserted before the table afterwards.
    std::vector<std::pair<uint32_t, uint16_t>> buckets;
    out.Begin(kSst);
    out.U32(m_total);
    out.U32(uint32_t(m_strings.size()));
    const auto continueRecord = [&out]() {
        out.End();
        out.Begin(kContinue);
    };
    for (size_t i = 0; i < m_strings.size(); ++i) {
        const std::u16string& text = m_strings[i];
        const bool single = AllSingleByte(text);
        const size_t unit = single ? 1 : 2;
        // The length and option byte never split from the first character.
        if (out.RecordSize() + 3 + unit > kMaxRecordData)
            continueRecord();
        // Noted after a possible new record, so the offset belongs to the record that holds the
        // string. It includes the four header bytes: the first string sits at 4 + 8 = 12.
        if (i % perBucket == 0)
            buckets.emplace_back(uint32_t(out.bytes.size()), uint16_t(out.bytes.size() - out.RecordStart()));
        out.U16(uint16_t(text.size()));
        out.U8(single ? 0 : 1);
        for (size_t at = 0; at < text.size();) {
            // Room is counted in whole characters: with one byte left, a two-byte string takes
            // none and moves on to the next record.
            size_t take = std::min((kMaxRecordData - out.RecordSize()) / unit, text.size() - at);
            // A surrogate pair stays in one record.
            if (take > 0 && at + take < text.size() && text[at + take - 1] >= 0xD800 && text[at + take - 1] < 0xDC00)
                --take;
            // Reached when the record is full or has room for only half a pair. An empty string
            // skips the loop, its length and option byte being all it needs.
            if (take == 0) {
                // A string split across records repeats its option byte.
                continueRecord();
                out.U8(single ? 0 : 1);
                continue;
            }
            for (size_t k = at; k < at + take; ++k) {
                if (single)
                    out.U8(uint8_t(text[k]));
                else
                    out.U16(uint16_t(text[k]));
            }
            at += take;
        }
    }
    out.End();
    // At most 128 buckets of eight bytes and the leading count make 1,026 bytes, so this record
    // needs no CONTINUE.
    out.Begin(kExtSst);
    out.U16(perBucket);
    for (const auto& [position, offset] : buckets) {
        out.U32(position);
        out.U16(offset);
        out.U16(0);
    }
    out.End();
}

} // namespace reflowcore::xls
