// The XLS writer's parts: the BIFF8 record stream, the style tables (fonts,
// number formats, palette, cell formats) and the shared strings, over the
// sheets of workbook_model.h.
#pragma once

#include "engines/engine_status.h"
#include "engines/reflowcore/writers/workbook_model.h"

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace reflowcore {

// What one BIFF8 worksheet holds; a sheet beyond it continues on the
// following sheets ("Name (2)"), 65,536 rows by 256 columns each.
inline constexpr int32_t kXlsMaxRows = 65536;
inline constexpr int32_t kXlsMaxColumns = 256;
inline constexpr size_t kXlsMaxCellText = 32767;

// The "Workbook" stream of the sheets (one empty sheet when there is none).
std::string XlsWorkbookStream(const Workbook& workbook);

// The stream in a compound file at `path`; NotEnoughMemory when the
// workbook stopped at its cell limit, IOError when the file cannot be written.
EngineStatus WriteWorkbookXls(const Workbook& workbook, const std::wstring& path);

namespace xls {

// Records of at most 8,224 bytes of data, each behind its type and length.
class BiffStream {
public:
    void Begin(uint16_t type);
    void End();
    void U8(uint8_t value) { bytes.push_back(char(value)); }
    void U16(uint16_t value);
    void U32(uint32_t value);
    void F64(double value);
    // Characters behind a length of `lengthBytes` (1 or 2) and the option
    // byte: one byte a character when every unit fits, two otherwise.
    void XlString(std::u16string_view text, int lengthBytes);
    void Record(uint16_t type, std::initializer_list<uint16_t> words);
    size_t RecordSize() const { return bytes.size() - m_start - 4; }
    size_t RecordStart() const { return m_start; }

    std::string bytes;

private:
    size_t m_start = 0;
};

inline constexpr size_t kMaxRecordData = 8224;
// The cells of no format of their own use the first cell format, after the
// fifteen style formats readers expect.
inline constexpr uint16_t kDefaultCellXf = 15;

// The formats cells use, gathered while the sheets are written and then
// written into the workbook globals.
class XlsStyles {
public:
    XlsStyles();
    uint16_t CellFormat(const WorkbookCell& cell);
    void Write(BiffStream& out) const;

private:
    uint16_t Font(bool bold, bool italic, uint32_t colour);
    uint16_t NumberFormat(const std::wstring& code);
    uint8_t Colour(uint32_t colour);

    struct Xf {
        uint16_t font = 0;
        uint16_t format = 0;
        uint8_t fill = 0; // palette index; 0 = none
        uint8_t horizontal = 0;
        bool wrap = false;
        auto Key() const { return std::make_tuple(font, format, fill, horizontal, wrap); }
    };
    struct FontKey {
        bool bold = false;
        bool italic = false;
        uint16_t colour = 0x7FFF; // automatic
    };
    std::vector<FontKey> m_fonts;
    std::map<std::tuple<bool, bool, uint16_t>, uint16_t> m_fontIndex;
    std::vector<std::wstring> m_formats;
    std::map<std::wstring, uint16_t> m_formatIndex;
    std::vector<uint32_t> m_palette;
    std::map<uint32_t, uint8_t> m_paletteIndex;
    std::vector<Xf> m_xfs;
    std::map<std::tuple<uint16_t, uint16_t, uint8_t, uint8_t, bool>, uint16_t> m_xfIndex;
};

// The shared string table: each distinct text once, the cells by index.
class SharedStrings {
public:
    uint32_t Add(std::wstring_view text);
    // SST with its CONTINUE records, then EXTSST.
    void Write(BiffStream& out) const;

private:
    std::vector<std::u16string> m_strings;
    std::unordered_map<std::u16string, uint32_t> m_index;
    std::u16string m_scratch; // the text looked up, kept to spare an allocation a cell
    uint32_t m_total = 0;
};

} // namespace xls
} // namespace reflowcore
