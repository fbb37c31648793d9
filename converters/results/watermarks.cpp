#include "converters/results/watermarks.h"

#include "converters/results/selected_areas.h"
#include "converters/results/text_numbers.h"
#include "foundation/exceptions.h"
#include "foundation/path_helpers.h"

#include <cmath>
#include <cstring>
#include <cwchar>
#include <vector>

// The text form and its escape.
//
// The plain form is twelve fields joined by "|", Text and Url written as
// they are. Reading drops empty pieces and turns "{n}" into a line feed, so
// the plain form cannot carry back a Text or Url that holds "|", "{n}" or a
// carriage-return line-feed pair, nor a LineWeight whose six significant
// digits read back as another float. Such a watermark is written in the
// escaped form instead:
//
//     "||" escaped Text "&" escaped Url "|" fields 3 to 12
//
// where the escape writes "%", "|", "&", "{" and a carriage return as
// "%25", "%7C", "%26", "%7B" and "%0D", and LineWeight has nine significant
// digits. It has eleven non-empty pieces and thirteen fields, the first two
// empty; no plain form has that shape, and any text with twelve or more
// non-empty pieces is read as the plain form. A plain form with an empty
// Text or Url (the default watermark among them) has exactly twelve fields:
// it is read field by field with the empty fields in place. Any other text
// with fewer than twelve non-empty pieces is invalid_operation
// "InvalidTextWatermark".

namespace NorvaFramework::Converters::Plumbing {

namespace {

constexpr std::size_t kFieldCount = 12;

void ReplaceAllIn(std::wstring& text, const std::wstring& search, const std::wstring& replacement)
{
    for (std::size_t at = text.find(search); at != std::wstring::npos;
         at = text.find(search, at + replacement.size())) {
        text.replace(at, search.size(), replacement);
    }
}

void StoreWithoutCrLf(std::wstring& field, const std::wstring& value)
{
    if (value == field) {
        return;
    }
    field = value;
    ReplaceAllIn(field, L"\r\n", L"\n");
}

const wchar_t* Flag(bool on)
{
    return on ? L"True" : L"False";
}

bool SameFloat(float a, float b)
{
    return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0;
}

bool PlainFormKeeps(const std::wstring& field)
{
    return field.find(L'|') == std::wstring::npos && field.find(L"{n}") == std::wstring::npos &&
           field.find(L"\r\n") == std::wstring::npos;
}

std::wstring Escaped(const std::wstring& field)
{
    std::wstring out;
    for (const wchar_t c : field) {
        switch (c) {
        case L'%':
            out += L"%25";
            break;
        case L'|':
            out += L"%7C";
            break;
        case L'&':
            out += L"%26";
            break;
        case L'{':
            out += L"%7B";
            break;
        case L'\r':
            out += L"%0D";
            break;
        default:
            out += c;
            break;
        }
    }
    return out;
}

int HexDigit(wchar_t c)
{
    if (c >= L'0' && c <= L'9') {
        return c - L'0';
    }
    if (c >= L'A' && c <= L'F') {
        return c - L'A' + 10;
    }
    return -1;
}

std::wstring Unescaped(const std::wstring& field)
{
    std::wstring out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == L'%' && i + 2 < field.size() && HexDigit(field[i + 1]) >= 0 && HexDigit(field[i + 2]) >= 0) {
            out += static_cast<wchar_t>(HexDigit(field[i + 1]) * 16 + HexDigit(field[i + 2]));
            i += 2;
        } else {
            out += field[i];
        }
    }
    return out;
}

std::wstring FullPrecision(float value)
{
    wchar_t buffer[64];
    std::swprintf(buffer, sizeof buffer / sizeof buffer[0], L"%.9g", static_cast<double>(value));
    return buffer;
}

// The pieces between every "|", empty ones included.
std::vector<std::wstring> Fields(const std::wstring& text)
{
    std::vector<std::wstring> fields;
    std::size_t start = 0;
    for (std::size_t at = text.find(L'|'); at != std::wstring::npos; at = text.find(L'|', start)) {
        fields.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    fields.push_back(text.substr(start));
    return fields;
}

} // namespace

void TextWatermark::SetText(const std::wstring& text)
{
    StoreWithoutCrLf(m_text, text);
}

void TextWatermark::SetUrl(const std::wstring& url)
{
    StoreWithoutCrLf(m_url, url);
}

void TextWatermark::SetColor(const Interop::Color& color)
{
    if (Interop::Color::Compare(&m_color, &color) != 0) {
        m_color = color;
    }
}

std::wstring TextWatermark::ToString() const
{
    const std::wstring weight = FormatNumber(m_lineWeight);
    const bool plain = PlainFormKeeps(m_text) && PlainFormKeeps(m_url) &&
                       SameFloat(static_cast<float>(ReadDouble(weight)), m_lineWeight);
    std::wstring text = plain ? m_text + L'|' + m_url : L"||" + Escaped(m_text) + L'&' + Escaped(m_url);
    text += L'|';
    text += Flag(m_serifFont);
    text += L'|' + FormatNumber(m_angle) + L'|' + Flag(m_fill);
    for (const uint8_t channel : {m_color.getAlpha(), m_color.getRed(), m_color.getGreen(), m_color.getBlue()}) {
        text += L'|' + FormatNumber(int32_t{channel});
    }
    text += L'|';
    text += Flag(m_stroke);
    text += L'|' + (plain ? weight : FullPrecision(m_lineWeight)) + L'|' + Flag(m_background);
    ReplaceAllIn(text, L"\r\n", L"\n");
    return text;
}

std::shared_ptr<TextWatermark> TextWatermark::Parse(const std::wstring& text)
{
    std::wstring copy = text;
    ReplaceAllIn(copy, L"{n}", L"\n");
    auto mark = std::make_shared<TextWatermark>();
    std::vector<std::wstring> pieces = SplitString(copy, L"|");
    std::size_t settings = 2;
    if (pieces.size() < kFieldCount) {
        pieces = Fields(copy);
        if (pieces.size() == kFieldCount + 1 && pieces[0].empty() && pieces[1].empty() &&
            pieces[2].find(L'&') != std::wstring::npos) {
            const std::size_t split = pieces[2].find(L'&');
            mark->m_text = Unescaped(pieces[2].substr(0, split));
            mark->m_url = Unescaped(pieces[2].substr(split + 1));
            settings = 3;
        } else if (pieces.size() != kFieldCount) {
            throw invalid_operation("InvalidTextWatermark");
        }
    }
    if (settings == 2) {
        // Stored as read: the line-break rule is the setters', not Parse's.
        mark->m_text = pieces[0];
        mark->m_url = pieces[1];
    }
    const auto piece = [&](std::size_t field) -> const std::wstring& { return pieces[settings + field - 3]; };
    const auto byte = [&](std::size_t field) { return static_cast<uint8_t>(ReadInteger(piece(field)) & 0xFF); };
    mark->m_serifFont = piece(3) == L"True";
    mark->m_angle = ReadInteger(piece(4));
    mark->m_fill = piece(5) == L"True";
    mark->m_color = Interop::Color(byte(7), byte(8), byte(9), byte(6));
    mark->m_stroke = piece(10) == L"True";
    mark->m_lineWeight = static_cast<float>(ReadDouble(piece(11)));
    mark->m_background = piece(12) == L"True";
    return mark;
}

void ImageWatermark::SetPath(const std::wstring& path)
{
    std::wstring normalized = NormalizePathSeparators(path);
    if (normalized != m_path) {
        m_path = std::move(normalized);
    }
}

} // namespace NorvaFramework::Converters::Plumbing
