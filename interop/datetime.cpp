/*
 * Turns calendar fields into text, reads the platform clock into a DateTime, and splits a signed
 * total of seconds into clock parts. ToISOString and ToSortableString differ only in the format
 * they hand to FormatFields, while ToString builds its own text. A TimeSpan keeps nothing but the
 * total, so its parts are worked out on request.
 */
#include "interop/datetime.h"

#include "engines/npal/npal.h"

#include <boost/format.hpp>

#include <cstdlib>
#include <limits>
#include <stdexcept>

namespace NorvaFramework::Interop {

namespace {

// The format must use exactly six arguments in this order; by default boost::format throws when
// the count differs.
std::wstring FormatFields(const wchar_t* format, const DateTime& t)
{
    return (boost::wformat(format) % t.getYear() % t.getMonth() % t.getDay() % t.getHour() % t.getMinute() %
            t.getSecond())
        .str();
}

} // namespace

DateTime::DateTime(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second,
                   bool isLocalTime)
    : m_year(year), m_month(month), m_day(day), m_hour(hour), m_minute(minute), m_second(second),
      m_isLocalTime(isLocalTime)
{
}

std::wstring DateTime::ToISOString() const
{
    // No fraction of a second is stored, so ".000" is literal text.
    return FormatFields(L"%04d-%02d-%02d %02d:%02d:%02d.000Z", *this);
}

std::wstring DateTime::ToSortableString() const
{
    return FormatFields(L"%04d-%02d-%02d %02d:%02d:%02dZ", *this);
}

std::wstring DateTime::ToString() const
{
    return (boost::wformat(L"%1%/%2%/%3% %4%:%5%") % m_month % m_day % m_year % m_hour % m_minute).str();
}

DateTime DateTime::Now()
{
    npal_SystemTime now{};
    if (npal_GetSystemTime(&now) == 0) {
        throw std::runtime_error("npal_GetSystemTime failed");
    }
    return DateTime(now.year, now.month, now.day, now.hour, now.minute, now.second, false);
}

TimeSpan::TimeSpan(int32_t hours, int32_t minutes, int32_t seconds)
{
    // Widened before multiplying: 600000 hours make 2160000000 seconds, more than an int32_t
    // holds.
    const int64_t total = int64_t{hours} * 3600 + int64_t{minutes} * 60 + seconds;
    if (total < std::numeric_limits<int32_t>::min() || total > std::numeric_limits<int32_t>::max()) {
        throw std::out_of_range("InvalidParameter");
    }
    m_totalSeconds = static_cast<int32_t>(total);
}

int32_t TimeSpan::getMinute() const
{
    // Taking the remainder first keeps std::abs defined even for the smallest int32_t.
    return std::abs(m_totalSeconds / 60 % 60);
}

int32_t TimeSpan::getSecond() const
{
    return std::abs(m_totalSeconds % 60);
}

} // namespace NorvaFramework::Interop
