// Colours, dates, time spans and URIs through their exports.
#include "interop_support.h"

#include <cstdint>
#include <ctime>
#include <limits>
#include <string>

using namespace fe;

namespace {

// The tests build an export's name from a class prefix and a suffix, and call it with the return
// type given by hand. Objects travel as opaque boxes: an export makes one, getters and setters
// take it as their first argument, and Delete releases it under the same prefix. Failures show as
// neutral return values together with a report, so a test checks that Reports() is empty before it
// provokes a failure on purpose. The return and argument types written at a call must match the
// export, as the name is only a string.
const std::string kColor = "NorvaFramework_Interop_Color";
const std::string kDateTime = "NorvaFramework_Interop_DateTime";
const std::string kTimeSpan = "NorvaFramework_Interop_TimeSpan";
const std::string kUri = "NorvaFramework_Interop_Uri";

using Values = InteropTest;

// The defaulted comparison takes in all four channels, alpha too, so a test sees an alpha that
// Color's own Compare would pass over.
struct Channels {
    uint8_t red, green, blue, alpha;
    bool operator==(const Channels&) const = default;
};

// Reads through the four getters and leaves the box alive; the caller still has to delete it.
Channels Read(void* color)
{
    return Channels{Call<uint8_t>(kColor + "_getRed", color), Call<uint8_t>(kColor + "_getGreen", color),
                    Call<uint8_t>(kColor + "_getBlue", color), Call<uint8_t>(kColor + "_getAlpha", color)};
}

TEST_F(Values, ColorFromOneIntegerReadsRedFromTheLowestByte)
{
    // 0x12345678 splits from the low end: red 0x78, green 0x56, blue 0x34, alpha 0x12. In the same
    // way 0x80FF0000 is blue 255 at alpha 128, not red.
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
        void* color = Call<void*>("new_" + kColor + "__SWIG_2", c.value);
        // std::hex shows a failing value in the digits of the table, where each pair is one
        // channel.
        EXPECT_EQ(Read(color), c.channels) << std::hex << c.value;
        Delete(kColor, color);
    }
    // Four different values, so that two swapped parameters or getters cannot cancel out.
    void* byChannels = Call<void*>("new_" + kColor + "__SWIG_1", uint8_t{1}, uint8_t{2}, uint8_t{3}, uint8_t{4});
    EXPECT_EQ(Read(byChannels), (Channels{1, 2, 3, 4}));
    Call<void>(kColor + "_setRed", byChannels, uint8_t{200});
    Call<void>(kColor + "_setGreen", byChannels, uint8_t{100});
    Call<void>(kColor + "_setBlue", byChannels, uint8_t{50});
    Call<void>(kColor + "_setAlpha", byChannels, uint8_t{255});
    EXPECT_EQ(Read(byChannels), (Channels{200, 100, 50, 255}));
    void* transparentBlack = Call<void*>("new_" + kColor + "__SWIG_0");
    EXPECT_EQ(Read(transparentBlack), (Channels{0, 0, 0, 0}));
    EXPECT_EQ(Call<uint32_t>(kColor + "_GetMemorySize", transparentBlack), 16u);
    Delete(kColor, transparentBlack);
    Delete(kColor, byChannels);
    EXPECT_TRUE(Reports().empty());
}

// Compare only tells equal (0) from different (1). It must not be used for sorting, since red
// against green and green against red both give 1.
TEST_F(Values, ColorsCompareByRedGreenAndBlueAndNeverOrder)
{
    void* opaqueRed = Call<void*>("new_" + kColor + "__SWIG_1", uint8_t{255}, uint8_t{0}, uint8_t{0}, uint8_t{255});
    void* halfRed = Call<void*>("new_" + kColor + "__SWIG_1", uint8_t{255}, uint8_t{0}, uint8_t{0}, uint8_t{128});
    void* green = Call<void*>("new_" + kColor + "__SWIG_1", uint8_t{0}, uint8_t{255}, uint8_t{0}, uint8_t{255});
    void* none = nullptr;
    // opaqueRed and halfRed differ in alpha alone and count as equal. Two nulls are equal, and a
    // null differs from a colour on either side.
    const struct {
        void* first;
        void* second;
        int32_t result;
    } cases[] = {
        {opaqueRed, halfRed, 0}, {opaqueRed, green, 1}, {green, opaqueRed, 1}, {opaqueRed, opaqueRed, 0},
        {none, none, 0},         {opaqueRed, none, 1},  {none, green, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Call<int32_t>(kColor + "_Compare", c.first, c.second), c.result);
        // CompareTo needs a real first colour as its self; a null there is a reported failure,
        // tried separately below.
        if (c.first != nullptr) {
            EXPECT_EQ(Call<int32_t>(kColor + "_CompareTo", c.first, c.second), c.result);
        }
    }
    // Checked before the deliberate failure: null arguments to Compare, and a null second one to
    // CompareTo, are ordinary input and report nothing.
    EXPECT_TRUE(Reports().empty());
    // The 0 returned here is also the answer for equal colours, so only the report tells the
    // failure apart.
    EXPECT_EQ(Call<int32_t>(kColor + "_CompareTo", none, green), 0);
    EXPECT_EQ(Single().message, "NorvaFramework::Interop::Color self handle is null");
    for (void* c : {opaqueRed, halfRed, green}) {
        Delete(kColor, c);
    }
}

std::u16string Iso(void* date)
{
    return RealLibrary().TakeString(Call<char16_t*>(kDateTime + "_ToISOString", date));
}

std::u16string Sortable(void* date)
{
    return RealLibrary().TakeString(Call<char16_t*>(kDateTime + "_ToSortableString", date));
}

// The constructor checks no ranges and normalises nothing: month 13 or second 99 comes back as
// given and is written out as given.
TEST_F(Values, DateTimeKeepsItsFieldsAsGivenAndWritesThemWithZ)
{
    // Year 7 is padded to 0007, while 12345 keeps its five digits. The local flag never changes
    // the text, which ends in Z either way.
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
        void* date = Call<void*>("new_" + kDateTime + "__SWIG_1", c.year, c.month, c.day, c.hour, c.minute, c.second,
                                 c.local);
        ASSERT_NE(date, nullptr);
        EXPECT_EQ(Call<int32_t>(kDateTime + "_getYear", date), c.year);
        EXPECT_EQ(Call<int32_t>(kDateTime + "_getMonth", date), c.month);
        EXPECT_EQ(Call<int32_t>(kDateTime + "_getDay", date), c.day);
        EXPECT_EQ(Call<int32_t>(kDateTime + "_getHour", date), c.hour);
        EXPECT_EQ(Call<int32_t>(kDateTime + "_getMinute", date), c.minute);
        EXPECT_EQ(Call<int32_t>(kDateTime + "_getSecond", date), c.second);
        // Any nonzero flag reads back as 1, as the row with 7 shows.
        EXPECT_EQ(Call<uint32_t>(kDateTime + "_isLocalTime", date), c.local != 0 ? 1u : 0u);
        EXPECT_EQ(Iso(date), c.iso);
        EXPECT_EQ(Sortable(date), c.sortable);
        Delete(kDateTime, date);
    }
    // This constructor has no flag parameter, and the date counts as not local.
    void* plain = Call<void*>("new_" + kDateTime + "__SWIG_2", int32_t{2001}, int32_t{2}, int32_t{3}, int32_t{4},
                              int32_t{5}, int32_t{6});
    EXPECT_EQ(Call<uint32_t>(kDateTime + "_isLocalTime", plain), 0u);
    // The setter reduces the flag as the constructor does: 2 goes in, 1 comes out.
    Call<void>(kDateTime + "_setIsLocalTime", plain, uint32_t{2});
    EXPECT_EQ(Call<uint32_t>(kDateTime + "_isLocalTime", plain), 1u);
    Delete(kDateTime, plain);
    EXPECT_TRUE(Reports().empty());
}

TEST_F(Values, DefaultDateTimeIsTheFirstDayOfYearOneAndKeepsNoSizeCache)
{
    void* date = Call<void*>("new_" + kDateTime + "__SWIG_0");
    EXPECT_EQ(Iso(date), u"0001-01-01 00:00:00.000Z");
    EXPECT_EQ(Sortable(date), u"0001-01-01 00:00:00Z");
    EXPECT_EQ(Call<uint32_t>(kDateTime + "_isLocalTime", date), 0u);
    // The second round asks again after the change notice; the size stays 40, so the notice has
    // nothing to reset.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(Call<uint32_t>(kDateTime + "_GetMemorySize", date), 40u);
        Call<void>(kDateTime + "_OnMemorySizeChanged", date);
    }
    Delete(kDateTime, date);
    // Deleting null is allowed and silent: the one report read below belongs to the getter.
    Delete(kDateTime, nullptr);
    // The cast gives the argument the type void*; a bare nullptr would be deduced as
    // std::nullptr_t.
    EXPECT_EQ(Call<int32_t>(kDateTime + "_getYear", static_cast<void*>(nullptr)), 0);
    EXPECT_EQ(Single().message, "NorvaFramework::Interop::DateTime self handle is null");
}

TEST_F(Values, NowIsTheCurrentUtcTimeInANewBox)
{
    // The clock is read on both sides of the call, so the result can be held between two bounds
    // without a tolerance for slow runs.
    const std::time_t before = std::time(nullptr);
    void* now = Call<void*>(kDateTime + "_Now");
    const std::time_t after = std::time(nullptr);
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(Call<uint32_t>(kDateTime + "_isLocalTime", now), 0u);
    std::tm fields{};
    // std::tm counts years from 1900 and months from 0, so 2024 becomes 124 and March becomes 2.
    fields.tm_year = Call<int32_t>(kDateTime + "_getYear", now) - 1900;
    fields.tm_mon = Call<int32_t>(kDateTime + "_getMonth", now) - 1;
    fields.tm_mday = Call<int32_t>(kDateTime + "_getDay", now);
    fields.tm_hour = Call<int32_t>(kDateTime + "_getHour", now);
    fields.tm_min = Call<int32_t>(kDateTime + "_getMinute", now);
    fields.tm_sec = Call<int32_t>(kDateTime + "_getSecond", now);
    // timegm takes the fields as UTC. mktime would shift them by the machine's time zone and break
    // the bounds elsewhere.
    const std::time_t read = timegm(&fields);
    EXPECT_GE(read, before);
    EXPECT_LE(read, after);
    // The first box is still alive here, so its address cannot have been reused and equal pointers
    // would mean a shared box.
    void* again = Call<void*>(kDateTime + "_Now");
    EXPECT_NE(again, now); // each result is a box of its own
    Delete(kDateTime, again);
    Delete(kDateTime, now);
    EXPECT_TRUE(Reports().empty());
}

TEST_F(Values, TimeSpanPartsTruncateTowardZeroWithSignOnHoursOnly)
{
    // -3725 seconds is 1 h 2 min 5 s in size: the hour carries the sign (-1), minute and second
    // stay 2 and 5, and -62.08 minutes are cut to -62. At -59 the hour is 0, so the sign shows
    // only in the total. The smallest int32 has no positive counterpart in 32 bits, yet its last
    // part must come out as 8.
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
        void* span = Call<void*>("new_" + kTimeSpan + "__SWIG_2", c.total);
        EXPECT_EQ(Call<int32_t>(kTimeSpan + "_getTotalSeconds", span), c.total);
        EXPECT_EQ(Call<int32_t>(kTimeSpan + "_getHour", span), c.hour);
        EXPECT_EQ(Call<int32_t>(kTimeSpan + "_getMinute", span), c.minute);
        EXPECT_EQ(Call<int32_t>(kTimeSpan + "_getSecond", span), c.second);
        EXPECT_EQ(Call<int32_t>(kTimeSpan + "_getTotalMinutes", span), c.totalMinutes);
        Delete(kTimeSpan, span);
    }
    EXPECT_TRUE(Reports().empty());
}

TEST_F(Values, TimeSpanFromPartsAddsThemAndRefusesSumsBeyond32Bits)
{
    // Parts may be negative and of mixed sign: -2 minutes and 30 seconds give -120 + 30 = -90. The
    // last row lands exactly on the largest int32.
    const struct {
        int32_t hours, minutes, seconds, total;
    } cases[] = {
        {1, 30, 15, 5415},
        {-1, 0, 0, -3600},
        {0, -2, 30, -90},
        {596523, 14, 7, std::numeric_limits<int32_t>::max()},
    };
    for (const auto& c : cases) {
        void* span = Call<void*>("new_" + kTimeSpan + "__SWIG_1", c.hours, c.minutes, c.seconds);
        EXPECT_EQ(Call<int32_t>(kTimeSpan + "_getTotalSeconds", span), c.total);
        Delete(kTimeSpan, span);
    }
    EXPECT_TRUE(Reports().empty());
    // One second more than the last row makes 2147483648, which no longer fits; no box is made, so
    // there is none to delete.
    EXPECT_EQ(Call<void*>("new_" + kTimeSpan + "__SWIG_1", int32_t{596523}, int32_t{14}, int32_t{8}), nullptr);
    const Report r = Single();
    EXPECT_EQ(r.slot, "general");
    EXPECT_EQ(r.message, "InvalidParameter");

    void* zero = Call<void*>("new_" + kTimeSpan + "__SWIG_0");
    EXPECT_EQ(Call<int32_t>(kTimeSpan + "_getTotalSeconds", zero), 0);
    EXPECT_EQ(Call<uint32_t>(kTimeSpan + "_GetMemorySize", zero), 16u);
    Delete(kTimeSpan, zero);
}

TEST_F(Values, UriKeepsItsTextUnchecked)
{
    // The getter returns a const pointer, so the text is read with U16 and not taken with
    // TakeString as the date texts are.
    const auto text = [](void* uri) { return U16(Call<const char16_t*>(kUri + "_getUri", uri)); };
    void* empty = Call<void*>("new_" + kUri + "__SWIG_0");
    EXPECT_EQ(text(empty), u"");
    // A null text still makes an object, one with an empty text.
    void* fromNull = Call<void*>("new_" + kUri + "__SWIG_1", static_cast<const char16_t*>(nullptr));
    ASSERT_NE(fromNull, nullptr);
    EXPECT_EQ(text(fromNull), u"");
    // The text holds a space, a surrogate pair and a lone surrogate. The last is not valid UTF-16,
    // so a conversion that checks or replaces bad units on the way would change it.
    void* uri = Call<void*>("new_" + kUri + "__SWIG_1", u"https://example.org/a b?\U0001F600#\xD800");
    EXPECT_EQ(text(uri), u"https://example.org/a b?\U0001F600#\xD800");
    Call<void>(kUri + "_setUri", uri, u"not a uri at all");
    EXPECT_EQ(text(uri), u"not a uri at all");
    // Setting null clears the text and reports nothing.
    Call<void>(kUri + "_setUri", uri, static_cast<const char16_t*>(nullptr));
    EXPECT_EQ(text(uri), u"");
    EXPECT_EQ(Call<uint32_t>(kUri + "_GetMemorySize", uri), 48u);
    for (void* u : {empty, fromNull, uri}) {
        Delete(kUri, u);
    }
    EXPECT_TRUE(Reports().empty());
}

} // namespace
