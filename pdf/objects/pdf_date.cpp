/*
 * Reads, holds and writes dates in the compact PDF form and the dashed XMP form. Parsing tries the
 * dashed form first and the compact one after it, collects six range-checked integers, and keeps
 * whatever text follows the time as the offset. The stored time is never shifted by that offset:
 * the two are kept side by side and joined again on output. A validity flag guards reading and
 * writing the date, while the offset has its own state, where empty text means undefined.
 */
#include "pdf/objects/pdf_date.h"

#include "engines/npal/npal.h"
#include "foundation/exceptions.h"
#include "foundation/tracer.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cwchar>

namespace NorvaFramework::Pdf::Plumbing {
namespace {

constexpr int32_t kSecondsPerDay = 86400;
// Offsets further behind UTC than this are written as the offset a day later.
constexpr int32_t kFurthestOffsetMinutes = -720;
// Digits of a fraction past this number are not skipped and so become the start of the offset
// text.
constexpr std::size_t kMaxFractionDigits = 12;

// What the parser reads before it becomes the stored date.
enum Field { Year, Month, Day, Hour, Minute, Second, FieldCount };
using Fields = std::array<int32_t, FieldCount>;

// Reads s[pos, pos + length) as npal reads integers.
bool ReadField(const std::wstring& s, std::size_t pos, std::size_t length, int32_t& value)
{
    // A field that would run past the end fails here, so callers may pass positions without
    // checking the length first.
    if (pos + length > s.size()) {
        return false;
    }
    const std::wstring field = s.substr(pos, length);
    // The parser gets a C string, which ends at the first null character. Without the search, a
    // field with a null inside would be read as the shorter number before it.
    return field.find(L'\0') == std::wstring::npos && npal_Integer_TryParse(field.c_str(), &value) != 0;
}

bool InRange(int32_t value, int32_t low, int32_t high)
{
    return value >= low && value <= high;
}

bool IsLeapYear(int32_t year)
{
    // Gregorian rule: 2024 and 2000 are leap years, 1900 is not.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int32_t DaysInMonth(int32_t year, int32_t month)
{
    // The month must already be known to be 1 to 12, as it indexes the table.
    static constexpr int32_t days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

// The year from position 0, month and day from where the form has them.
bool ReadDate(const std::wstring& s, std::size_t monthPos, std::size_t dayPos, Fields& f)
{
    // The order of the tests matters: the month's range is settled before DaysInMonth uses it.
    // 2023-02-29 fails on the last test, 2024-02-29 passes.
    return ReadField(s, 0, 4, f[Year]) && ReadField(s, monthPos, 2, f[Month]) && ReadField(s, dayPos, 2, f[Day]) &&
           InRange(f[Month], 1, 12) && InRange(f[Day], 1, DaysInMonth(f[Year], f[Month]));
}

bool ReadTime(const std::wstring& s, std::size_t hourPos, std::size_t minutePos, std::size_t secondPos, Fields& f)
{
    return ReadField(s, hourPos, 2, f[Hour]) && ReadField(s, minutePos, 2, f[Minute]) &&
           ReadField(s, secondPos, 2, f[Second]) && InRange(f[Hour], 0, 23) && InRange(f[Minute], 0, 59) &&
           InRange(f[Second], 0, 59);
}

// The dashed form, YYYY-MM-DD followed by "T" or a blank and HH:mm:SS, an
// optional fraction of seconds and the offset text.
bool ParseIso(const std::wstring& s, Fields& f, std::wstring& offset)
{
    if (!ReadDate(s, 5, 8, f)) {
        return false;
    }
    // The length test comes first, as 19 characters are what the fixed positions up to the seconds
    // need.
    if (s.size() < 19 || (s[10] != L'T' && s[10] != L' ') || s[13] != L':' || s[16] != L':' ||
        !ReadTime(s, 11, 14, 17, f)) {
        return false;
    }
    std::size_t end = 19;
    if (s.size() > 19 && s[19] == L'.') {
        ++end;
        // The fraction is skipped, not stored: in 2024-03-15T10:20:30.125Z the index goes from 19
        // past the point to 20 and past three digits to 23, which leaves "Z" as the offset.
        for (std::size_t n = 0; n < kMaxFractionDigits && end < s.size() && norva::pal::IsDigit0to9(s[end]); ++n) {
            ++end;
        }
    }
    offset = s.substr(end);
    return true;
}

// The compact form YYYYMMDD, then optionally HHmmSS and the offset text.
bool ParseCompact(const std::wstring& s, Fields& f, std::wstring& offset)
{
    if (s.size() < 8 || !ReadDate(s, 4, 6, f) || f[Year] <= 0) {
        return false;
    }
    // Below 14 characters no time is read and the fields keep their zeros, so 20240315 is
    // midnight. From 14 on, a bad time rejects the whole text.
    if (s.size() >= 14 && !ReadTime(s, 8, 10, 12, f)) {
        return false;
    }
    if (s.size() >= 15) {
        offset = s.substr(14);
    }
    return true;
}

std::wstring FormatDate(const wchar_t* format, const Interop::DateTime& t)
{
    // Six fields of at most 11 characters each and the separators.
    wchar_t buffer[128];
    // The casts make each argument the long that %ld expects, whatever type the getters return.
    std::swprintf(buffer, sizeof buffer / sizeof buffer[0], format, static_cast<long>(t.getYear()),
                  static_cast<long>(t.getMonth()), static_cast<long>(t.getDay()), static_cast<long>(t.getHour()),
                  static_cast<long>(t.getMinute()), static_cast<long>(t.getSecond()));
    return buffer;
}

} // namespace

PdfDate::PdfDate(Interop::DateTime dateTime)
{
    if (dateTime.isLocalTime()) {
        int32_t seconds = 0;
        npal_Time_GetLocalUtcOffset(&seconds);
        SetUtcOffset(Interop::TimeSpan(seconds));
    } else {
        m_offset = L"Z";
    }
    // The offset text now carries what the local flag said, so the flag is cleared before the date
    // is stored.
    dateTime.setIsLocalTime(false);
    m_dateTime = dateTime;
    m_valid = true;
}

PdfDate::PdfDate(const std::wstring& text)
{
    DoParse(text);
}

void PdfDate::RequireValid() const
{
    if (!m_valid) {
        throw invalid_operation("DateObjectInvalid");
    }
}

Interop::DateTime PdfDate::GetDateTime() const
{
    RequireValid();
    return m_dateTime;
}

void PdfDate::SetDateTime(Interop::DateTime dateTime)
{
    if (dateTime.isLocalTime()) {
        throw invalid_operation("DateObjectInvalid");
    }
    m_dateTime = dateTime;
    m_valid = true;
}

Interop::TimeSpan PdfDate::GetUtcOffset() const
{
    TraceScope scope(L"PdfDate::GetUtcOffset()");
    if (m_offset.empty()) {
        throw invalid_operation("DateObjectInvalid");
    }
    // Any text beginning with Z counts as UTC, whatever follows it.
    if (m_offset[0] == L'Z') {
        return Interop::TimeSpan(0);
    }
    int32_t hours = 0;
    // The sign and two digits, or less when the text is shorter, since ReadField refuses to go
    // past the end. For +05'30' this gives 5, and the minutes from position 4 bring the total to
    // 18000 + 1800 = 19800 seconds.
    if (!ReadField(m_offset, 0, std::min<std::size_t>(3, m_offset.size()), hours) || !InRange(hours, -24, 24)) {
        return Interop::TimeSpan(0);
    }
    int32_t seconds = hours * 3600;
    int32_t minutes = 0;
    if (ReadField(m_offset, 4, 2, minutes) && InRange(minutes, 0, 60)) {
        // The sign character, not the hours, tells the direction: -00'30' is
        // half an hour behind UTC.
        seconds += (m_offset[0] == L'-' ? -minutes : minutes) * 60;
    }
    return Interop::TimeSpan(seconds);
}

void PdfDate::SetUtcOffset(Interop::TimeSpan offset)
{
    TraceScope scope(L"PdfDate::SetUtcOffset()");
    int32_t seconds = offset.getTotalSeconds();
    // Minus 13 hours is -780 minutes, below the limit of -720, so a day is added: -46800 + 86400 =
    // 39600 seconds, written as +11'00'. Minus 12 hours stays as it is.
    if (seconds / 60 < kFurthestOffsetMinutes) {
        seconds += kSecondsPerDay;
    }
    // Seconds short of a full minute are dropped, so an offset of 59 seconds ends up as "Z".
    const int32_t minutes = seconds / 60;
    if (minutes == 0) {
        m_offset = L"Z";
        return;
    }
    wchar_t buffer[32];
    // The sign is written on its own and the numbers as absolute values, because -30 minutes has
    // zero hours and would lose its sign: it gives -00'30'.
    std::swprintf(buffer, sizeof buffer / sizeof buffer[0], L"%lc%02ld'%02ld'", minutes < 1 ? L'-' : L'+',
                  static_cast<long>(std::abs(seconds / 3600)), static_cast<long>(std::abs(minutes % 60)));
    m_offset = buffer;
}

void PdfDate::SetUtcOffsetDefined(bool defined)
{
    if (!defined) {
        m_offset.clear();
    } else if (m_offset.empty()) {
        m_offset = L"Z";
    }
}

bool PdfDate::DoParse(const std::wstring& text)
{
    TraceScope scope(L"PdfDate::DoParse()");
    m_valid = false;
    m_dateTime = Interop::DateTime();
    if (text.empty()) {
        return false;
    }
    const std::wstring s = text.starts_with(L"D:") ? text.substr(2) : text;
    Fields fields{};
    m_offset.clear();
    bool parsed = false;
    // The length test keeps the two index reads inside the text.
    if (s.size() >= 10 && s[4] == L'-' && s[7] == L'-') {
        parsed = ParseIso(s, fields, m_offset);
    }
    if (!parsed) {
        // A failed dashed attempt may have filled some fields already, so the compact attempt
        // starts from zeros again. A dashed date without a time fails there as well, since its
        // month would start at the dash.
        fields = Fields{};
        m_offset.clear();
        parsed = ParseCompact(s, fields, m_offset);
    }
    if (parsed) {
        m_dateTime =
            Interop::DateTime(fields[Year], fields[Month], fields[Day], fields[Hour], fields[Minute], fields[Second]);
        m_valid = true;
    }
    return parsed;
}

std::shared_ptr<PdfDate> PdfDate::SafeParse(const std::wstring& text)
{
    TraceScope scope(L"PdfDate::Parse()");
    auto date = std::make_shared<PdfDate>();
    // Callers get an empty pointer, never a date object that is not valid.
    if (!date->DoParse(text)) {
        return {};
    }
    return date;
}

std::shared_ptr<PdfDate> PdfDate::Parse(const std::wstring& text)
{
    auto date = SafeParse(text);
    if (!date) {
        throw invalid_operation("InvalidPdfDateFormat");
    }
    return date;
}

std::wstring PdfDate::ToString() const
{
    TraceScope scope(L"PdfDate::ToString()");
    RequireValid();
    // Since the offset is added as text, a date without one ends after the seconds.
    return FormatDate(L"D:%04ld%02ld%02ld%02ld%02ld%02ld", m_dateTime) + m_offset;
}

// XMP writes the offset with colons (+05:30) and no "D:" prefix; the text is
// kept wide, so an offset text of any characters comes back as it was read.
std::wstring PdfDate::ToStringXmp() const
{
    TraceScope scope(L"PdfDate::ToStringXmp()");
    RequireValid();
    std::wstring offset = m_offset;
    // The stored +05'30' becomes +05:30: and loses its last colon below, giving +05:30. "Z" passes
    // through unchanged.
    std::replace(offset.begin(), offset.end(), L'\'', L':');
    if (!offset.empty() && offset.back() == L':') {
        offset.pop_back();
    }
    return FormatDate(L"%04ld-%02ld-%02ldT%02ld:%02ld:%02ld", m_dateTime) + offset;
}

} // namespace NorvaFramework::Pdf::Plumbing

namespace NorvaFramework::Interop {

// The dates of the Interop layer are read as PDF dates; the offset is dropped.
DateTime DateTime::Parse(const std::wstring& text)
{
    // No conversion to UTC takes place: 10:20:30+05'30' comes back as 10:20:30.
    return Pdf::Plumbing::PdfDate::Parse(text)->GetDateTime();
}

std::shared_ptr<DateTime> DateTime::SafeParse(const std::wstring& text)
{
    const auto date = Pdf::Plumbing::PdfDate::SafeParse(text);
    return date ? std::make_shared<DateTime>(date->GetDateTime()) : nullptr;
}

} // namespace NorvaFramework::Interop
