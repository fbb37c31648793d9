// XLSX over libxlsxwriter: typed cells with their formats, merged ranges,
// column widths and row heights from the sheets of workbook_model.h.
#include "engines/reflowcore/writers/writer_paths.h"
#include "engines/reflowcore/writers/writer_tables_internal.h"
#include "engines/reflowcore/writers/writer_xml.h"
#include "engines/reflowcore/writers/writers.h"

#include <unistd.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string_view>
#include <tuple>

namespace reflowcore {
namespace {

inline constexpr const wchar_t* kUseEntireContent = L"converter.options.extracttables.useentirecontent";

// The model keeps red in the lowest byte; the library wants 0xRRGGBB.
lxw_color_t LibraryColour(uint32_t colour)
{
    // Swaps the outer bytes and leaves green in place: pure red 0x0000FF becomes 0xFF0000. The top
    // byte is dropped.
    return lxw_color_t(((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF));
}

// One format object per distinct look: the library keeps them all until
// the workbook is closed, so a cell never makes its own. The look is keyed
// by the model's own number format, spelled for the library only when a
// format is made, and the last look is kept at hand since a sheet's cells
// mostly repeat their neighbour's.
class Formats {
public:
    explicit Formats(lxw_workbook* workbook) : m_workbook(workbook) {}

    lxw_format* Of(const WorkbookCell& cell)
    {
        const bool wrap = cell.kind == CellKind::Text && cell.text.find(L'\n') != std::wstring::npos;
        static const std::wstring kNoNumberFormat;
        const std::wstring& numberFormat = cell.kind == CellKind::Text ? kNoNumberFormat : cell.numberFormat;
        const KeyView key{cell.bold, cell.italic, wrap, cell.fill, cell.colour, int32_t(cell.alignment), numberFormat};
        if (m_last != m_formats.end() && AsView(m_last->first) == key)
            return m_last->second;
        m_last = m_formats.find(key);
        if (m_last == m_formats.end())
            m_last = m_formats
                         .emplace(Key{cell.bold, cell.italic, wrap, cell.fill, cell.colour, int32_t(cell.alignment),
                                      numberFormat},
                                  Make(cell, wrap, numberFormat))
                         .first;
        return m_last->second;
    }

private:
    using Key = std::tuple<bool, bool, bool, uint32_t, uint32_t, int32_t, std::wstring>;
    using KeyView = std::tuple<bool, bool, bool, uint32_t, uint32_t, int32_t, std::wstring_view>;

    static KeyView AsView(const Key& key)
    {
        return std::apply([](const auto&... part) { return KeyView{part...}; }, key);
    }

    struct Less {
        using is_transparent = void;
        template <typename A, typename B>
        bool operator()(const A& a, const B& b) const
        {
            return View(a) < View(b);
        }
        static KeyView View(const Key& key) { return AsView(key); }
        static const KeyView& View(const KeyView& key) { return key; }
    };

    lxw_format* Make(const WorkbookCell& cell, bool wrap, const std::wstring& numberFormat)
    {
        lxw_format* format = workbook_add_format(m_workbook);
        if (cell.bold)
            format_set_bold(format);
        if (cell.italic)
            format_set_italic(format);
        if (wrap)
            format_set_text_wrap(format);
        if (cell.fill != kNoColour) {
            format_set_pattern(format, LXW_PATTERN_SOLID);
            format_set_bg_color(format, LibraryColour(cell.fill));
        }
        if (cell.colour != 0 && cell.colour != kNoColour)
            format_set_font_color(format, LibraryColour(cell.colour));
        if (cell.alignment == Alignment::Center)
            format_set_align(format, LXW_ALIGN_CENTER);
        else if (cell.alignment == Alignment::Right)
            format_set_align(format, LXW_ALIGN_RIGHT);
        if (!numberFormat.empty())
            format_set_num_format(format, ToUtf8(numberFormat, true).c_str());
        return format;
    }

    lxw_workbook* m_workbook;
    std::map<Key, lxw_format*, Less> m_formats;
    std::map<Key, lxw_format*, Less>::iterator m_last = m_formats.end();
};

std::string CellText(const std::wstring& text)
{
    // The limit counts wide characters, so the cut comes before the conversion and cannot fall
    // inside a UTF-8 sequence.
    if (text.size() <= kMaxCellText)
        return ToUtf8(text, true);
    return ToUtf8(std::wstring_view(text).substr(0, kMaxCellText), true);
}

// A sheet without a name would be written with an empty one, which
// spreadsheet programs refuse to open.
bool WriteSheet(lxw_workbook* workbook, Formats& formats, const Worksheet& sheet, size_t index)
{
    const std::string name = sheet.name.empty() ? "Sheet" + std::to_string(index + 1) : ToUtf8(sheet.name, true);
    lxw_worksheet* worksheet = workbook_add_worksheet(workbook, name.c_str());
    if (worksheet == nullptr)
        return false;
    // Widths in digits (a 48 pt column holds 8.43) and heights in points,
    // within what a spreadsheet accepts.
    for (size_t c = 0; c < sheet.columnWidths.size(); ++c)
        if (sheet.columnWidths[c] > 0)
            worksheet_set_column(worksheet, lxw_col_t(c), lxw_col_t(c),
                                 std::min(sheet.columnWidths[c] * 8.43 / 48, 255.0), nullptr);
    for (size_t r = 0; r < sheet.rowHeights.size(); ++r)
        if (sheet.rowHeights[r] > 0)
            worksheet_set_row(worksheet, lxw_row_t(r), std::min(sheet.rowHeights[r], 409.0), nullptr);
    std::string text;
    for (const WorkbookCell& cell : sheet.cells) {
        lxw_format* format = formats.Of(cell);
        const lxw_row_t row = lxw_row_t(cell.row);
        const lxw_col_t column = lxw_col_t(cell.column);
        if (cell.rowSpan > 1 || cell.columnSpan > 1)
            worksheet_merge_range(worksheet, row, column, lxw_row_t(cell.row + cell.rowSpan - 1),
                                  lxw_col_t(cell.column + cell.columnSpan - 1), "", format);
        lxw_error written = LXW_NO_ERROR;
        switch (cell.kind) {
        case CellKind::Number:
        case CellKind::Date:
            written = worksheet_write_number(worksheet, row, column, cell.number, format);
            break;
        case CellKind::Text:
            // Always a string cell: text that starts with "=" is never a formula.
            text = CellText(cell.text);
            written = worksheet_write_string(worksheet, row, column, text.c_str(), format);
            break;
        case CellKind::Empty:
            written = worksheet_write_blank(worksheet, row, column, format);
            break;
        }
        if (written != LXW_NO_ERROR)
            return false;
    }
    return true;
}

// The library writes each part to a temporary file before packaging it; a
// folder in memory saves the round trip through the disk. Null keeps the
// library's default.
char* TemporaryFolder()
{
    static char memory[] = "/dev/shm";
    static const bool usable = ::access(memory, W_OK | X_OK) == 0;
    return usable ? memory : nullptr;
}

} // namespace

EngineStatus WriteWorkbookXlsx(const Workbook& workbook, const std::wstring& path)
{
    if (workbook.overLimit)
        return EngineStatusCode::NotEnoughMemory;
    if (path.empty() || PathTooLong(path + L".~0000000000"))
        return EngineStatusCode::IOError;
    const std::string target = NativePath(path);
    const std::string partial = target + ".~" + std::to_string(::getpid());
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::path(target).parent_path();
    if (!folder.empty() && !std::filesystem::is_directory(folder, error))
        return EngineStatusCode::IOError;
    lxw_workbook_options settings{};
    settings.tmpdir = TemporaryFolder();
    lxw_workbook* book = workbook_new_opt(partial.c_str(), &settings);
    if (book == nullptr)
        return EngineStatusCode::NotEnoughMemory;
    Formats formats(book);
    bool sheetsWritten = true;
    for (size_t s = 0; s < workbook.sheets.size(); ++s)
        sheetsWritten = sheetsWritten && WriteSheet(book, formats, workbook.sheets[s], s);
    if (workbook.sheets.empty())
        sheetsWritten = workbook_add_worksheet(book, nullptr) != nullptr;
    const lxw_error closed = workbook_close(book);
    if (!sheetsWritten || closed != LXW_NO_ERROR) {
        std::filesystem::remove(partial, error);
        return closed == LXW_ERROR_MEMORY_MALLOC_FAILED ? EngineStatusCode::NotEnoughMemory : EngineStatusCode::IOError;
    }
    std::filesystem::rename(partial, target, error);
    if (error) {
        std::filesystem::remove(partial, error);
        return EngineStatusCode::IOError;
    }
    return EngineStatusCode::Success;
}

EngineStatus WriteXlsx(const Document& document, const std::wstring& path, const OptionStore& options)
{
    // Any value but 0 takes the whole document; otherwise the workbook is built by
    // BuildTableWorkbook.
    const bool wholeDocument = options.GetInt(kUseEntireContent, 0) != 0;
    return WriteWorkbookXlsx(
        wholeDocument ? BuildDocumentWorkbook(document, options) : BuildTableWorkbook(document, options), path);
}

} // namespace reflowcore
