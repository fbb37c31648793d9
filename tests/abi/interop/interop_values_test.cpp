// Colours, dates, time spans and URIs through their exports.
#include "tests/abi/interop_support.h"

#include <cstdint>
#include <ctime>
#include <limits>
#include <string>

using namespace fe;

namespace {

using Values = InteropTest;

// The channels of one colour in constructor order. The defaulted comparison covers all four, alpha
// included, unlike the library's own Compare, which ignores alpha.
struct Channels {
    uint8_t red, green, blue, alpha;
    bool operator==(const Channels&) const = default;
};

// Collects the four channel getters into one value, so that a failed check concerns the colour as
// a whole.
Channels Read(void* color)
{
    return Channels{NF_FN(Lib(), NorvaFramework_Interop_Color_getRed)(color),
                    NF_FN(Lib(), NorvaFramework_Interop_Color_getGreen)(color),
                    NF_FN(Lib(), NorvaFramework_Interop_Color_getBlue)(color),
                    NF_FN(Lib(), NorvaFramework_Interop_Color_getAlpha)(color)};
}

// The packed value is read from the low byte upwards as red, green, blue, alpha. 0x80FF0000 is
// therefore half-transparent blue (0, 0, 255, 128) and not red, as it would be if read as ARGB.
TEST_F(Values, ColorFromOneIntegerReadsRedFromTheLowestByte)
{
    const struct {
        uint32_t value;
        Channels channels;
    } cases[] = {
        {0x80FF0000u, {0, 0, 255, 128}},
        {0x12345678u, {0x78, 0x56, 0x34, 0x12}},
        {0x000000FFu, {255, 0, 0, 0}},
        {0xFFFFFFFFu, {255, 255, 255, 255}},
        {0u, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        void* color = NF_FN(Lib(), new_NorvaFramework_Interop_Color__SWIG_2)(c.value);
        EXPECT_EQ(Read(color), c.channels) << std::hex << c.value;
        NF_FN(Lib(), delete_NorvaFramework_Interop_Color)(color);
    }
    // Four different values, so two swapped channels would show. The setters below use different
    // values again for the same reason.
    void* byChannels =
        NF_FN(Lib(), new_NorvaFramework_Interop_Color__SWIG_1)(uint8_t{1}, uint8_t{2}, uint8_t{3}, uint8_t{4});
    EXPECT_EQ(Read(byChannels), (Channels{1, 2, 3, 4}));
    NF_FN(Lib(), NorvaFramework_Interop_Color_setRed)(byChannels, uint8_t{200});
    NF_FN(Lib(), NorvaFramework_Interop_Color_setGreen)(byChannels, uint8_t{100});
    NF_FN(Lib(), NorvaFramework_Interop_Color_setBlue)(byChannels, uint8_t{50});
    NF_FN(Lib(), NorvaFramework_Interop_Color_setAlpha)(byChannels, uint8_t{255});
    EXPECT_EQ(Read(byChannels), (Channels{200, 100, 50, 255}));
    void* transparentBlack = NF_FN(Lib(), new_NorvaFramework_Interop_Color__SWIG_0)();
    EXPECT_EQ(Read(transparentBlack), (Channels{0, 0, 0, 0}));
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Interop_Color_GetMemorySize)(transparentBlack), 16u);
    NF_FN(Lib(), delete_NorvaFramework_Interop_Color)(transparentBlack);
    NF_FN(Lib(), delete_NorvaFramework_Interop_Color)(byChannels);
    EXPECT_TRUE(Reports().empty());
}

// The result is 0 for equal and 1 for different, in both directions: red against green and green
// against red both give 1. It cannot serve as a sort order. Opaque and half-transparent red are
// equal since alpha is left out. Compare treats two nulls as equal and a null as different from
// any colour in the table.
TEST_F(Values, ColorsCompareByRedGreenAndBlueAndNeverOrder)
{
    void* opaqueRed =
        NF_FN(Lib(), new_NorvaFramework_Interop_Color__SWIG_1)(uint8_t{255}, uint8_t{0}, uint8_t{0}, uint8_t{255});
    void* halfRed =
        NF_FN(Lib(), new_NorvaFramework_Interop_Color__SWIG_1)(uint8_t{255}, uint8_t{0}, uint8_t{0}, uint8_t{128});
    void* green =
        NF_FN(Lib(), new_NorvaFramework_Interop_Color__SWIG_1)(uint8_t{0}, uint8_t{255}, uint8_t{0}, uint8_t{255});
    void* none = nullptr;
    const struct {
        void* first;
        void* second;
        int32_t result;
    } cases[] = {
        {opaqueRed, halfRed, 0}, {opaqueRed, green, 1}, {green, opaqueRed, 1}, {opaqueRed, opaqueRed, 0},
        {none, none, 0},         {opaqueRed, none, 1},  {none, green, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Interop_Color_Compare)(c.first, c.second), c.result);
        // CompareTo reports a null self. Skipping those rows keeps the report list empty for the
        // check after the loop.
        if (c.first != nullptr) {
            EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Interop_Color_CompareTo)(c.first, c.second), c.result);
        }
    }
    EXPECT_TRUE(Reports().empty());
    // A null self returns 0, the same number as for equal colours, so the report is the only sign
    // that nothing was compared.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Interop_Color_CompareTo)(none, green), 0);
    EXPECT_EQ(Single().message, "NorvaFramework::Interop::Color self handle is null");
    for (void* c : {opaqueRed, halfRed, green}) {
        NF_FN(Lib(), delete_NorvaFramework_Interop_Color)(c);
    }
}

// Text form with three digits of milliseconds; the cases here all end in .000Z.
std::u16string Iso(void* date)
{
    return RealLibrary().TakeString(NF_FN(Lib(), NorvaFramework_Interop_DateTime_ToISOString)(date));
}

// Same layout as the ISO text, but without the milliseconds.
std::u16string Sortable(void* date)
{
    return RealLibrary().TakeString(NF_FN(Lib(), NorvaFramework_Interop_DateTime_ToSortableString)(date));
}

// The fields are stored without a range check or carry: month 13, day 32 and 25:61:99 come back
// and are printed as given. The year is padded to at least four digits, so 7 prints as 0007, while
// 12345 keeps all five. The closing Z is fixed text and appears for local times too.
TEST_F(Values, DateTimeKeepsItsFieldsAsGivenAndWritesThemWithZ)
{
    const struct {
        int32_t year, month, day, hour, minute, second;
        uint32_t local;
        const char16_t* iso;
        const char16_t* sortable;
    } cases[] = {
        {2024, 3, 7, 9, 5, 0, 0, u"2024-03-07 09:05:00.000Z", u"2024-03-07 09:05:00Z"},
        {1999, 12, 31, 23, 59, 59, 1, u"1999-12-31 23:59:59.000Z", u"1999-12-31 23:59:59Z"}, // local, still Z
        {12345, 13, 32, 25, 61, 99, 7, u"12345-13-32 25:61:99.000Z", u"12345-13-32 25:61:99Z"},
        {7, 1, 2, 3, 4, 5, 0, u"0007-01-02 03:04:05.000Z", u"0007-01-02 03:04:05Z"},
    };
    for (const auto& c : cases) {
        void* date = NF_FN(Lib(), new_NorvaFramework_Interop_DateTime__SWIG_1)(c.year, c.month, c.day, c.hour, c.minute,
                                                                               c.second, c.local);
        ASSERT_NE(date, nullptr);
        EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Interop_DateTime_getYear)(date), c.year);
        EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Interop_DateTime_getMonth)(date), c.month);
        EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Interop_DateTime_getDay)(date), c.day);
        EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Interop_DateTime_getHour)(date), c.hour);
        EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Interop_DateTime_getMinute)(date), c.minute);
        EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Interop_DateTime_getSecond)(date), c.second);
        // Any nonzero flag reads back as 1, so the 7 in the third case does not survive as a
        // number.
        EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Interop_DateTime_isLocalTime)(date), c.local != 0 ? 1u : 0u);
        EXPECT_EQ(Iso(date), c.iso);
        EXPECT_EQ(Sortable(date), c.sortable);
        NF_FN(Lib(), delete_NorvaFramework_Interop_DateTime)(date);
    }
    // The constructor without a flag produces a time that is not local.
    void* plain = NF_FN(Lib(), new_NorvaFramework_Interop_DateTime__SWIG_2)(int32_t{2001}, int32_t{2}, int32_t{3},
                                                                            int32_t{4}, int32_t{5}, int32_t{6});
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Interop_DateTime_isLocalTime)(plain), 0u);
    // The setter normalises in the same way as the constructor: 2 goes in and 1 comes out.
    NF_FN(Lib(), NorvaFramework_Interop_DateTime_setIsLocalTime)(plain, uint32_t{2});
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Interop_DateTime_isLocalTime)(plain), 1u);
    NF_FN(Lib(), delete_NorvaFramework_Interop_DateTime)(plain);
    EXPECT_TRUE(Reports().empty());
}

TEST_F(Values, DefaultDateTimeIsTheFirstDayOfYearOneAndKeepsNoSizeCache)
{
    void* date = NF_FN(Lib(), new_NorvaFramework_Interop_DateTime__SWIG_0)();
    EXPECT_EQ(Iso(date), u"0001-01-01 00:00:00.000Z");
    EXPECT_EQ(Sortable(date), u"0001-01-01 00:00:00Z");
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Interop_DateTime_isLocalTime)(date), 0u);
    // The second pass reads the size after a change notification, which must neither alter the 40
    // nor cause a report.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Interop_DateTime_GetMemorySize)(date), 40u);
        NF_FN(Lib(), NorvaFramework_Interop_DateTime_OnMemorySizeChanged)(date);
    }
    NF_FN(Lib(), delete_NorvaFramework_Interop_DateTime)(date);
    NF_FN(Lib(), delete_NorvaFramework_Interop_DateTime)(nullptr);
    // A null handle gives year 0, which the default date never has, as its year is 1. The report
    // names the type of the missing handle.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Interop_DateTime_getYear)(static_cast<void*>(nullptr)), 0);
    EXPECT_EQ(Single().message, "NorvaFramework::Interop::DateTime self handle is null");
}

// Now is bracketed between two clock readings. All three values are whole seconds with the
// fraction dropped, so before <= read <= after holds even when everything happens within one
// second.
TEST_F(Values, NowIsTheCurrentUtcTimeInANewBox)
{
    // The library reads the fine real-time clock; std::time may read the
    // coarse one, which can still show the second before.
    const auto wall = [] {
        timespec at{};
        clock_gettime(CLOCK_REALTIME, &at);
        return at.tv_sec;
    };
    const std::time_t before = wall();
    void* now = NF_FN(Lib(), NorvaFramework_Interop_DateTime_Now)();
    const std::time_t after = wall();
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Interop_DateTime_isLocalTime)(now), 0u);
    std::tm fields{};
    // std::tm counts years from 1900 and months from 0, whereas the box uses the calendar numbers:
    // March 2024 becomes 124 and 2.
    fields.tm_year = NF_FN(Lib(), NorvaFramework_Interop_DateTime_getYear)(now) - 1900;
    fields.tm_mon = NF_FN(Lib(), NorvaFramework_Interop_DateTime_getMonth)(now) - 1;
    fields.tm_mday = NF_FN(Lib(), NorvaFramework_Interop_DateTime_getDay)(now);
    fields.tm_hour = NF_FN(Lib(), NorvaFramework_Interop_DateTime_getHour)(now);
    fields.tm_min = NF_FN(Lib(), NorvaFramework_Interop_DateTime_getMinute)(now);
    fields.tm_sec = NF_FN(Lib(), NorvaFramework_Interop_DateTime_getSecond)(now);
    // timegm reads the fields as UTC. mktime would apply the time zone of the machine and shift
    // the result out of the bracket wherever that zone is not UTC.
    const std::time_t read = timegm(&fields);
    EXPECT_GE(read, before);
    EXPECT_LE(read, after);
    // The first box is still alive at this point. Had it been deleted before, the allocator could
    // hand out the same address again and the comparison would prove nothing.
    void* again = NF_FN(Lib(), NorvaFramework_Interop_DateTime_Now)();
    EXPECT_NE(again, now); // each result is a box of its own
    NF_FN(Lib(), delete_NorvaFramework_Interop_DateTime)(again);
    NF_FN(Lib(), delete_NorvaFramework_Interop_DateTime)(now);
    EXPECT_TRUE(Reports().empty());
}

// Only the hours and the two totals carry the sign; minutes and seconds are magnitudes. -3725 is
// -(1 h 2 min 5 s), so the parts are -1, 2, 5 and the total is -62 minutes. For -59 the hour is 0,
// and the sign shows only in the total seconds. The magnitude of the smallest int32_t, 2147483648,
// does not fit in 32 bits, so a plain negation would overflow; its second is 8 where the maximum
// has 7.
TEST_F(Values, TimeSpanPartsTruncateTowardZeroWithSignOnHoursOnly)
{
    const struct {
        int32_t total;
        int32_t hour, minute, second, totalMinutes;
    } cases[] = {
        {5415, 1, 30, 15, 90},
        {-3725, -1, 2, 5, -62},
        {59, 0, 0, 59, 0},
        {-59, 0, 0, 59, 0},
        {0, 0, 0, 0, 0},
        {std::numeric_limits<int32_t>::max(), 596523, 14, 7, 35791394},
        {std::numeric_limits<int32_t>::min(), -596523, 14, 8, -35791394},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.total);
        void* span = NF_FN(Lib(), new_NorvaFramework_Interop_TimeSpan__SWIG_2)(c.total);
        EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Interop_TimeSpan_getTotalSeconds)(span), c.total);
        EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Interop_TimeSpan_getHour)(span), c.hour);
        EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Interop_TimeSpan_getMinute)(span), c.minute);
        EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Interop_TimeSpan_getSecond)(span), c.second);
        EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Interop_TimeSpan_getTotalMinutes)(span), c.totalMinutes);
        NF_FN(Lib(), delete_NorvaFramework_Interop_TimeSpan)(span);
    }
    EXPECT_TRUE(Reports().empty());
}

// The parts are signed and simply summed: 0 h, -2 min, 30 s is -120 + 30 = -90. The last row,
// 596523 * 3600 + 14 * 60 + 7, is exactly the int32_t maximum of 2147483647.
TEST_F(Values, TimeSpanFromPartsAddsThemAndRefusesSumsBeyond32Bits)
{
    const struct {
        int32_t hours, minutes, seconds, total;
    } cases[] = {
        {1, 30, 15, 5415},
        {-1, 0, 0, -3600},
        {0, -2, 30, -90},
        {596523, 14, 7, std::numeric_limits<int32_t>::max()},
    };
    for (const auto& c : cases) {
        void* span = NF_FN(Lib(), new_NorvaFramework_Interop_TimeSpan__SWIG_1)(c.hours, c.minutes, c.seconds);
        EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Interop_TimeSpan_getTotalSeconds)(span), c.total);
        NF_FN(Lib(), delete_NorvaFramework_Interop_TimeSpan)(span);
    }
    // Checked before the failing call below, which adds a report.
    EXPECT_TRUE(Reports().empty());
    // One second more than the maximum. The constructor returns null instead of wrapping round, so
    // there is no box to delete.
    EXPECT_EQ(NF_FN(Lib(), new_NorvaFramework_Interop_TimeSpan__SWIG_1)(int32_t{596523}, int32_t{14}, int32_t{8}),
              nullptr);
    const Report r = Single();
    EXPECT_EQ(r.slot, "general");
    EXPECT_EQ(r.message, "InvalidParameter");

    // The default constructor still works after the refused one and gives a span of zero seconds.
    void* zero = NF_FN(Lib(), new_NorvaFramework_Interop_TimeSpan__SWIG_0)();
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Interop_TimeSpan_getTotalSeconds)(zero), 0);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Interop_TimeSpan_GetMemorySize)(zero), 16u);
    NF_FN(Lib(), delete_NorvaFramework_Interop_TimeSpan)(zero);
}

// The text is stored and returned as UTF-16 without being parsed or escaped, by the constructor as
// well as by the setter.
TEST_F(Values, UriKeepsItsTextUnchecked)
{
    const auto text = [](void* uri) { return U16(NF_FN(Lib(), NorvaFramework_Interop_Uri_getUri)(uri)); };
    void* empty = NF_FN(Lib(), new_NorvaFramework_Interop_Uri__SWIG_0)();
    EXPECT_EQ(text(empty), u"");
    // A null text is no error here: a handle still comes back, and the check at the end finds no
    // report.
    void* fromNull = NF_FN(Lib(), new_NorvaFramework_Interop_Uri__SWIG_1)(static_cast<const char16_t*>(nullptr));
    ASSERT_NE(fromNull, nullptr);
    EXPECT_EQ(text(fromNull), u"");
    // Contains a space, a surrogate pair and a lone surrogate, 0xD800. The lone surrogate has no
    // valid UTF-8 form, so converting the text to strict UTF-8 and back would lose it.
    void* uri = NF_FN(Lib(), new_NorvaFramework_Interop_Uri__SWIG_1)(u"https://example.org/a b?\U0001F600#\xD800");
    EXPECT_EQ(text(uri), u"https://example.org/a b?\U0001F600#\xD800");
    NF_FN(Lib(), NorvaFramework_Interop_Uri_setUri)(uri, u"not a uri at all");
    EXPECT_EQ(text(uri), u"not a uri at all");
    // Null is accepted by the setter too and replaces the previous text; it does not leave the old
    // one in place.
    NF_FN(Lib(), NorvaFramework_Interop_Uri_setUri)(uri, static_cast<const char16_t*>(nullptr));
    EXPECT_EQ(text(uri), u"");
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Interop_Uri_GetMemorySize)(uri), 48u);
    // The box made from a null text is an ordinary one and has to be deleted like the others.
    for (void* u : {empty, fromNull, uri}) {
        NF_FN(Lib(), delete_NorvaFramework_Interop_Uri)(u);
    }
    EXPECT_TRUE(Reports().empty());
}

} // namespace
