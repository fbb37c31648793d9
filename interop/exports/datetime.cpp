/*
 * Exposes DateTime and TimeSpan as plain functions that work on void* objects. Construction goes
 * through nf::create with the constructor's parameter types spelled out, instance methods through
 * the call macros, and the static DateTime methods through nf::call_static. The calendar fields
 * have getters only, so a DateTime keeps its date and time after construction and just its
 * local-time mark can change.
 */
#include "interop/exports/interop_exports.h"

#include "interop/datetime.h"

#include "interop/exports/value_exports.h"

using namespace NorvaFramework::Interop;

NF_EXPORT_VALUE_CLASS(NorvaFramework_Interop_DateTime, DateTime)

NF_EXPORT void* new_NorvaFramework_Interop_DateTime__SWIG_1(int32_t year, int32_t month, int32_t day, int32_t hour,
                                                            int32_t minute, int32_t second, uint32_t isLocalTime)
{
    // The flag arrives as a uint32_t; the last type in the list is bool, to match the
    // constructor's parameter.
    return nf::create<DateTime, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, bool>(
        year, month, day, hour, minute, second, isLocalTime);
}

NF_EXPORT void* new_NorvaFramework_Interop_DateTime__SWIG_2(int32_t year, int32_t month, int32_t day, int32_t hour,
                                                            int32_t minute, int32_t second)
{
    // With six types the constructor's default applies, so isLocalTime is false.
    return nf::create<DateTime, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t>(year, month, day, hour, minute,
                                                                                      second);
}

NF_EXPORT_CALL(NorvaFramework_Interop_DateTime_getYear, DateTime, getYear)
NF_EXPORT_CALL(NorvaFramework_Interop_DateTime_getMonth, DateTime, getMonth)
NF_EXPORT_CALL(NorvaFramework_Interop_DateTime_getDay, DateTime, getDay)
NF_EXPORT_CALL(NorvaFramework_Interop_DateTime_getHour, DateTime, getHour)
NF_EXPORT_CALL(NorvaFramework_Interop_DateTime_getMinute, DateTime, getMinute)
NF_EXPORT_CALL(NorvaFramework_Interop_DateTime_getSecond, DateTime, getSecond)
NF_EXPORT_CALL(NorvaFramework_Interop_DateTime_isLocalTime, DateTime, isLocalTime)
NF_EXPORT_CALL(NorvaFramework_Interop_DateTime_ToISOString, DateTime, ToISOString)
NF_EXPORT_CALL(NorvaFramework_Interop_DateTime_ToSortableString, DateTime, ToSortableString)

NF_EXPORT_SETTER(NorvaFramework_Interop_DateTime_setIsLocalTime, DateTime, setIsLocalTime)

NF_EXPORT void* NorvaFramework_Interop_DateTime_Parse(const char16_t* text)
{
    // Text that is no valid date makes Parse fail, whereas SafeParse below reports it as an empty
    // pointer.
    return nf::call_static(&DateTime::Parse, text);
}

NF_EXPORT void* NorvaFramework_Interop_DateTime_SafeParse(const char16_t* text)
{
    return nf::call_static(&DateTime::SafeParse, text);
}

NF_EXPORT void* NorvaFramework_Interop_DateTime_Now()
{
    return nf::call_static(&DateTime::Now);
}

NF_EXPORT_VALUE_CLASS(NorvaFramework_Interop_TimeSpan, TimeSpan)

NF_EXPORT void* new_NorvaFramework_Interop_TimeSpan__SWIG_1(int32_t hours, int32_t minutes, int32_t seconds)
{
    // The parts are added with their signs, so 2 hours and -30 minutes give 5400 seconds. This
    // constructor can fail on a sum that is too large; the one below takes the total as it is.
    return nf::create<TimeSpan, int32_t, int32_t, int32_t>(hours, minutes, seconds);
}

NF_EXPORT void* new_NorvaFramework_Interop_TimeSpan__SWIG_2(int32_t totalSeconds)
{
    return nf::create<TimeSpan, int32_t>(totalSeconds);
}

// Division drops the fraction, so -1800 seconds give hour 0 and minute 30. The sign of such a
// short span shows only in the totals, -30 minutes or -1800 seconds.
NF_EXPORT_CALL(NorvaFramework_Interop_TimeSpan_getHour, TimeSpan, getHour)
NF_EXPORT_CALL(NorvaFramework_Interop_TimeSpan_getMinute, TimeSpan, getMinute)
NF_EXPORT_CALL(NorvaFramework_Interop_TimeSpan_getSecond, TimeSpan, getSecond)
NF_EXPORT_CALL(NorvaFramework_Interop_TimeSpan_getTotalMinutes, TimeSpan, getTotalMinutes)
NF_EXPORT_CALL(NorvaFramework_Interop_TimeSpan_getTotalSeconds, TimeSpan, getTotalSeconds)
