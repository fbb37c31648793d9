// The parts of PdfDate that reach the front end only through Interop
// values: the calendar fields and the offset in seconds.
#include "engines/npal/npal.h"
#include "foundation/exceptions.h"
#include "pdf/objects/pdf_date.h"

#include <gtest/gtest.h>

using namespace NorvaFramework;
using namespace NorvaFramework::Pdf::Plumbing;

namespace {

// Passes when f throws invalid_operation whose text is exactly DateObjectInvalid. An exception of
// another type is not caught here and fails the calling test. A failed check here does not stop
// the caller.
void ExpectDateObjectInvalid(const std::function<void()>& f)
{
    try {
        f();
        ADD_FAILURE() << "no exception";
    } catch (const invalid_operation& e) {
        EXPECT_STREQ(e.what(), "DateObjectInvalid");
    }
}

} // namespace

// Whatever follows the time becomes the offset text, unparsed. An hour without minutes is dropped,
// so 2024013112 reads as midnight. A fraction takes at most twelve digits: of 1234567890123Z the
// thirteenth digit stays behind and the offset text is 3Z. The sign counts towards the four
// characters of a year, so -044 is year -44.
TEST(PdfDate, ParsedFields)
{
    const struct {
        const wchar_t* text;
        PdfDateFields fields;
        const wchar_t* offset;
    } cases[] = {
        {L"D:20240131", {2024, 1, 31, 0, 0, 0}, L""},
        {L"D:2024013112", {2024, 1, 31, 0, 0, 0}, L""},
        {L"D:20240131123045", {2024, 1, 31, 12, 30, 45}, L""},
        {L"D:20240131123045Z", {2024, 1, 31, 12, 30, 45}, L"Z"},
        {L"20240229000000+05'30'", {2024, 2, 29, 0, 0, 0}, L"+05'30'"},
        {L"2024-01-31T12:30:45.123456+05:30", {2024, 1, 31, 12, 30, 45}, L"+05:30"},
        {L"2024-01-31T12:30:45.1234567890123Z", {2024, 1, 31, 12, 30, 45}, L"3Z"},
        {L"D:2024-01-31 23:59:59", {2024, 1, 31, 23, 59, 59}, L""},
        {L"-044-03-15T12:00:00", {-44, 3, 15, 12, 0, 0}, L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.text)));
        PdfDate date{std::wstring(c.text)};
        // Ends the test at the first unreadable text, because GetFields throws on a date that is
        // not valid.
        ASSERT_TRUE(date.IsValid());
        EXPECT_EQ(date.GetFields(), c.fields);
        EXPECT_EQ(date.GetUtcOffsetText(), c.offset);
    }
}

// Hours up to 24 and minutes up to 60 count, so +05'60' gives 5 * 3600 + 60 * 60 = 21600. Minutes
// beyond that are dropped and the hours kept (+05'99' gives 18000), while hours beyond 24 make the
// whole offset 0. The sign also holds for zero hours: -00'30' is -1800.
TEST(PdfDate, OffsetSecondsFromText)
{
    const struct {
        const wchar_t* offset;
        int32_t seconds;
    } cases[] = {
        {L"+05'30'", 19800}, {L"-08'00'", -28800}, {L"-03'30'", -12600}, {L"+05'", 18000},
        {L"+05", 18000},     {L"Z", 0},            {L"+25'00'", 0},      {L"XYZ", 0},
        {L"+05'99'", 18000}, {L"+05'60'", 21600},  {L"-24'00'", -86400}, {L"-00'30'", -1800},
        {L"+00'01'", 60},    {L"+05:30", 19800},   {L"Zulu", 0},
    };
    for (const auto& c : cases) {
        PdfDate date{L"D:20240131123045" + std::wstring(c.offset)};
        EXPECT_EQ(date.GetUtcOffsetSeconds(), c.seconds) << testing::PrintToString(std::wstring(c.offset));
    }
    // A date without offset text has no offset to report, which differs from the 0 of Z or of
    // unreadable text.
    ExpectDateObjectInvalid([] { PdfDate(L"D:20240131").GetUtcOffsetSeconds(); });
    // The offset text alone decides, whatever the valid flag.
    PdfDate invalid;
    invalid.SetUtcOffsetSeconds(3600);
    EXPECT_EQ(invalid.GetUtcOffsetSeconds(), 3600);
}

// Seconds are cut to whole minutes towards zero, so -59 becomes Z and -43259 still counts as -720
// minutes. Below -720 minutes a day is added: -43260 is -721 minutes, and -721 + 1440 = 719 gives
// +11'59'.
TEST(PdfDate, OffsetTextFromSeconds)
{
    const struct {
        int32_t seconds;
        const wchar_t* text;
    } cases[] = {
        {0, L"Z"},
        {30, L"Z"},
        {-59, L"Z"},
        {60, L"+00'01'"},
        {-60, L"-00'01'"},
        {19800, L"+05'30'"},
        {-19800, L"-05'30'"},
        {-28800, L"-08'00'"},
        {50400, L"+14'00'"},
        {-43140, L"-11'59'"},
        // Twelve hours behind UTC is a real zone and stays as it is.
        {-43200, L"-12'00'"},
        {-43259, L"-12'00'"},
        {-46800, L"+11'00'"},
        {-43260, L"+11'59'"},
    };
    for (const auto& c : cases) {
        PdfDate date;
        date.SetUtcOffsetSeconds(c.seconds);
        EXPECT_EQ(date.GetUtcOffsetText(), c.text) << c.seconds;
    }
    // Every offset of a real zone comes back as it was set.
    for (int32_t minutes = -12 * 60; minutes <= 14 * 60; ++minutes) {
        PdfDate date;
        // Whole minutes lose nothing to the cut, and the range starts at -720 because -721 would
        // come back as +719.
        date.SetUtcOffsetSeconds(minutes * 60);
        EXPECT_EQ(date.GetUtcOffsetSeconds(), minutes * 60) << minutes;
    }
}

TEST(PdfDate, FieldsAreStoredOnlyForTimesOfNoLocalZone)
{
    PdfDate date;
    ExpectDateObjectInvalid([&] { date.GetFields(); });
    ExpectDateObjectInvalid([&] { date.SetFields({2024, 3, 7, 9, 5, 0}, true); });
    // The refused call must not have made the date valid.
    EXPECT_FALSE(date.IsValid());

    date.SetFields({2024, 3, 7, 9, 5, 0}, false);
    EXPECT_TRUE(date.IsValid());
    EXPECT_EQ(date.GetFields(), (PdfDateFields{2024, 3, 7, 9, 5, 0}));
    // SetFields leaves the offset undefined, so the text below ends without a Z.
    EXPECT_FALSE(date.GetUtcOffsetDefined());
    EXPECT_EQ(date.ToString(), L"D:20240307090500");

    ExpectDateObjectInvalid([&] { date.SetFields({1999, 1, 1, 0, 0, 0}, true); });
    // A refused call keeps the earlier fields.
    EXPECT_EQ(date.GetFields(), (PdfDateFields{2024, 3, 7, 9, 5, 0}));
}

// Unlike SetFields, the constructor accepts local times, and it records an offset in both cases: Z
// for UTC, the machine's offset for local.
TEST(PdfDate, ConstructedFromFieldsCarriesItsZone)
{
    const PdfDate utc({2024, 3, 7, 9, 5, 0}, false);
    EXPECT_TRUE(utc.IsValid());
    EXPECT_EQ(utc.ToString(), L"D:20240307090500Z");

    int32_t machineOffset = 0;
    ASSERT_NE(npal_Time_GetLocalUtcOffset(&machineOffset), 0);
    PdfDate expected;
    // Going through the setter gives the expected text the same rounding and day wrap, so the test
    // holds in whatever zone the machine has.
    expected.SetUtcOffsetSeconds(machineOffset);
    const PdfDate local({2024, 3, 7, 9, 5, 0}, true);
    EXPECT_TRUE(local.IsValid());
    EXPECT_EQ(local.GetUtcOffsetText(), expected.GetUtcOffsetText());
    // The fields stay as given; the zone does not shift them.
    EXPECT_EQ(local.GetFields(), (PdfDateFields{2024, 3, 7, 9, 5, 0}));
}

// The whole text must be an optional sign and ASCII digits that fit 32 bits. Spaces, trailing
// letters and the Arabic-Indic five are refused.
TEST(PdfDate, IntegerTryParseOfThePlatformLayer)
{
    const struct {
        const wchar_t* text;
        bool ok;
        int32_t value;
    } cases[] = {
        {L"0", true, 0},           {L"+05", true, 5},          {L"-12", true, -12},
        {L"2147483647", true, INT32_MAX}, {L"-2147483648", true, INT32_MIN}, {L"2147483648", false, 0},
        {L"", false, 0},           {L"+", false, 0},           {L" 5", false, 0},
        {L"5 ", false, 0},         {L"1a", false, 0},          {L"\u0665", false, 0},
    };
    for (const auto& c : cases) {
        int32_t value = 0;
        EXPECT_EQ(npal_Integer_TryParse(c.text, &value) != 0, c.ok) << testing::PrintToString(std::wstring(c.text));
        // For refused texts the value in the table is a filler and the output is not checked.
        if (c.ok) {
            EXPECT_EQ(value, c.value);
        }
    }
}
