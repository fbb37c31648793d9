// A calendar date and time, and a span of seconds. Both travel across the
// boundary in boxes (shared ownership), unlike the other value classes.
#pragma once

#include "interop/value_size.h"
#include "runtime/crossing.h"

#include <cstdint>
#include <memory>
#include <string>

namespace NorvaFramework::Interop {

// The fields hold the calendar values as given (month 1-12, day 1-31,
// hour 0-23); nothing checks them. isLocalTime marks a local time of the
// machine; otherwise the time is UTC or of no stated zone.
class DateTime : public UncachedValueSize<40> {
public:
    DateTime() = default;
    DateTime(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second,
             bool isLocalTime = false);

    int32_t getYear() const { return m_year; }
    int32_t getMonth() const { return m_month; }
    int32_t getDay() const { return m_day; }
    int32_t getHour() const { return m_hour; }
    int32_t getMinute() const { return m_minute; }
    int32_t getSecond() const { return m_second; }
    bool isLocalTime() const { return m_isLocalTime; }
    void setIsLocalTime(bool value) { m_isLocalTime = value; }

    // The texts write every time with "Z", a local one too.
    std::wstring ToISOString() const;
    std::wstring ToSortableString() const;
    // Month/day/year hour:minute in plain decimal, for display.
    std::wstring ToString() const;

    // The current UTC time of the platform layer, to the second.
    static DateTime Now();

    // A PDF ("D:...") or ISO date text read as a PDF date, without its UTC
    // offset. Parse fails with "InvalidPdfDateFormat", SafeParse gives an
    // empty pointer. Defined with the PDF dates, which they parse through.
    static DateTime Parse(const std::wstring& text);
    static std::shared_ptr<DateTime> SafeParse(const std::wstring& text);

private:
    int32_t m_year = 1;
    int32_t m_month = 1;
    int32_t m_day = 1;
    int32_t m_hour = 0;
    int32_t m_minute = 0;
    int32_t m_second = 0;
    bool m_isLocalTime = false;
};

// A signed count of seconds. Hours and total minutes carry the sign; the
// minute and second parts are their absolute values (-3725 s is -1 h 2 min 5 s).
class TimeSpan : public CachedValueSize<16> {
public:
    TimeSpan() = default;
    explicit TimeSpan(int32_t totalSeconds) : m_totalSeconds(totalSeconds) {}
    // Fails with "InvalidParameter" when the sum does not fit 32 bits.
    TimeSpan(int32_t hours, int32_t minutes, int32_t seconds);

    int32_t getHour() const { return m_totalSeconds / 3600; }
    int32_t getMinute() const;
    int32_t getSecond() const;
    int32_t getTotalMinutes() const { return m_totalSeconds / 60; }
    int32_t getTotalSeconds() const { return m_totalSeconds; }

private:
    int32_t m_totalSeconds = 0;
};

using DateTimeSmartPtr = std::shared_ptr<DateTime>;
using TimeSpanSmartPtr = std::shared_ptr<TimeSpan>;

} // namespace NorvaFramework::Interop

NF_TYPE_NAME(NorvaFramework::Interop::DateTime);
NF_TYPE_NAME(NorvaFramework::Interop::TimeSpan);
