// PDF dates through the exports: date texts in both forms, written back in
// both forms.
#include "tests/abi/abi_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>

using namespace fe;

namespace {

// Checks the exported date functions of the real library: texts are parsed, the fields and offset
// are read or changed, and the date is written back in PDF and XMP form. The fixture wraps the raw
// exports; its Take helpers read a returned box and then free it, while dates stay with the test,
// which frees them through Delete. Reports of failed calls are state shared by the whole test, so
// they are cleared before a step that counts on finding none or just its own. Refused input shows
// as a null or zero result together with a report, except where a silent variant is called.
class PdfDateAbi : public ExportTest {
protected:
    static void* New() { return NF_FN(Lib(), new_NorvaFramework_Pdf_Plumbing_PdfDate__SWIG_0)(); }
    // Yields a date object even for a text that cannot be parsed; such a date is not valid, and
    // nothing is reported until it is asked to write itself.
    static void* New(const char16_t* text)
    {
        return NF_FN(Lib(), new_NorvaFramework_Pdf_Plumbing_PdfDate__SWIG_2)(text);
    }
    static void Delete(void* date) { NF_FN(Lib(), delete_NorvaFramework_Pdf_Plumbing_PdfDate)(date); }
    // Turns a null result into a marker that no written date can equal, so a refused write can be
    // compared like any other text. The null test comes first so that TakeString only gets a real
    // pointer.
    static std::u16string Take(char16_t* text) { return text != nullptr ? Lib().TakeString(text) : u"<null>"; }
    static std::u16string Pdf(void* date)
    {
        return Take(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfDate_ToString)(date));
    }
    static std::u16string Xmp(void* date)
    {
        return Take(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfDate_ToStringXmp)(date));
    }
    static bool Valid(void* date) { return NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfDate_IsValid_get)(date) != 0; }

    // The defaulted comparison covers the local flag too, so a date with the right time but the
    // wrong kind does not compare equal.
    struct Fields {
        int32_t year, month, day, hour, minute, second;
        bool local;
        bool operator==(const Fields&) const = default;
    };
    static void* NewDateTime(const Fields& f)
    {
        return NF_FN(Lib(), new_NorvaFramework_Interop_DateTime__SWIG_1)(f.year, f.month, f.day, f.hour, f.minute,
                                                                         f.second, f.local ? 1u : 0u);
    }
    // Reads and frees a DateTime box.
    static Fields TakeDateTime(void* box)
    {
        // All seven values are copied out before the box is freed below; the caller must not use
        // the box afterwards.
        const Fields f{NF_FN(Lib(), NorvaFramework_Interop_DateTime_getYear)(box),
                       NF_FN(Lib(), NorvaFramework_Interop_DateTime_getMonth)(box),
                       NF_FN(Lib(), NorvaFramework_Interop_DateTime_getDay)(box),
                       NF_FN(Lib(), NorvaFramework_Interop_DateTime_getHour)(box),
                       NF_FN(Lib(), NorvaFramework_Interop_DateTime_getMinute)(box),
                       NF_FN(Lib(), NorvaFramework_Interop_DateTime_getSecond)(box),
                       NF_FN(Lib(), NorvaFramework_Interop_DateTime_isLocalTime)(box) != 0};
        NF_FN(Lib(), delete_NorvaFramework_Interop_DateTime)(box);
        return f;
    }
    static void* NewTimeSpan(int32_t seconds)
    {
        return NF_FN(Lib(), new_NorvaFramework_Interop_TimeSpan__SWIG_2)(seconds);
    }
    // Consumes the box as TakeDateTime does: the seconds are read first, then the box is freed, so
    // it suits a result that nobody else holds.
    static int32_t TakeTimeSpan(void* box)
    {
        const int32_t seconds = NF_FN(Lib(), NorvaFramework_Interop_TimeSpan_getTotalSeconds)(box);
        NF_FN(Lib(), delete_NorvaFramework_Interop_TimeSpan)(box);
        return seconds;
    }
    // The span is freed before the date is next read, so the date must have taken over the value
    // and not kept the pointer.
    static void SetOffset(void* date, int32_t seconds)
    {
        void* span = NewTimeSpan(seconds);
        NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfDate_SetUtcOffset)(date, span);
        NF_FN(Lib(), delete_NorvaFramework_Interop_TimeSpan)(span);
    }
};

TEST_F(PdfDateAbi, DateTextsAreWrittenBackInBothForms)
{
    // The time counts only when all six digits are there: "D:2024013112" becomes midnight. What
    // follows the seconds is kept as text, even "XYZ", and the PDF form repeats it unchanged, so
    // "+05:30" keeps its colon there. The XMP form turns the inner apostrophe into a colon and
    // drops the last one: +05'30' gives +05:30, and +05' gives +05. Fractions of a second are
    // dropped.
    const struct {
        const char16_t* text;
        const char16_t* pdf;
        const char16_t* xmp;
    } cases[] = {
        {u"D:20240131123045+05'30'", u"D:20240131123045+05'30'", u"2024-01-31T12:30:45+05:30"},
        {u"D:20240131123045-05'30'", u"D:20240131123045-05'30'", u"2024-01-31T12:30:45-05:30"},
        {u"D:20240131123045Z", u"D:20240131123045Z", u"2024-01-31T12:30:45Z"},
        {u"20240131123045+05'", u"D:20240131123045+05'", u"2024-01-31T12:30:45+05"},
        {u"D:20240131123045", u"D:20240131123045", u"2024-01-31T12:30:45"},
        {u"D:20240131", u"D:20240131000000", u"2024-01-31T00:00:00"},
        {u"D:2024013112", u"D:20240131000000", u"2024-01-31T00:00:00"},
        {u"D:2024013112304", u"D:20240131000000", u"2024-01-31T00:00:00"},
        {u"D:20240229", u"D:20240229000000", u"2024-02-29T00:00:00"},
        {u"D:20000229", u"D:20000229000000", u"2000-02-29T00:00:00"},
        {u"D:20240131123045XYZ", u"D:20240131123045XYZ", u"2024-01-31T12:30:45XYZ"},
        {u"D:00010101000000", u"D:00010101000000", u"0001-01-01T00:00:00"},
        {u"2024-01-31T12:30:45.123456+05:30", u"D:20240131123045+05:30", u"2024-01-31T12:30:45+05:30"},
        {u"2024-01-31 12:30:45", u"D:20240131123045", u"2024-01-31T12:30:45"},
        {u"D:2024-12-31T23:59:59Z", u"D:20241231235959Z", u"2024-12-31T23:59:59Z"},
        {u"2024-06-30T00:00:00.5", u"D:20240630000000", u"2024-06-30T00:00:00"},
        {u"2024-06-30T00:00:00-12:00", u"D:20240630000000-12:00", u"2024-06-30T00:00:00-12:00"},
        // The XMP form reads back as the same date.
        {u"2024-01-31T12:30:45+05:30", u"D:20240131123045+05:30", u"2024-01-31T12:30:45+05:30"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::u16string(c.text)));
        void* date = NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfDate_Parse)(c.text);
        ASSERT_NE(date, nullptr);
        EXPECT_TRUE(Valid(date));
        EXPECT_EQ(Pdf(date), c.pdf);
        EXPECT_EQ(Xmp(date), c.xmp);
        // The temporary string lives until the end of this full expression, so its pointer stays
        // good for the whole call. Reading the XMP text back must work for every row, also for
        // those with an odd suffix.
        void* again = NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfDate_SafeParse)(Xmp(date).c_str());
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(Xmp(again), c.xmp);
        Delete(again);
        Delete(date);
    }
    EXPECT_TRUE(Reports().empty());
}

TEST_F(PdfDateAbi, TextsThatAreNoDate)
{
    // Calendar rules are checked, not just digits: 2100 is no leap year, being divisible by 100
    // but not by 400, while the test above accepts 29 February 2000. A complete time out of range
    // is refused, even second 60, although an incomplete one is merely ignored. The dashed form
    // needs its time, so "2024-01-31" alone fails where "D:20240131" passes.
    for (const char16_t* text : {u"",
                                 u"D:",
                                 u"D:2024",
                                 u"D:202401",
                                 u"D:20230229",
                                 u"D:21000229",
                                 u"D:20241301",
                                 u"D:20240100",
                                 u"D:20240431",
                                 u"D:20240131246000",
                                 u"D:20240131236060",
                                 u"D:20240131235960",
                                 u"2024-01-31",
                                 u"2024-01-31X12:30:45",
                                 u"2024-01-31T24:00:00",
                                 u"2024-01-31T12-30-45",
                                 u"D:00000101",
                                 u"D:-0010101",
                                 u"D:20240131-10000",
                                 u"yesterday",
                                 u"D:2024 0131"}) {
        SCOPED_TRACE(testing::PrintToString(std::u16string(text)));
        // The previous round ends with a report from the failed write, which would otherwise break
        // the check for silence below.
        ClearReports();
        EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfDate_SafeParse)(text), nullptr);
        EXPECT_TRUE(Reports().empty());

        // Parse and SafeParse both return null for a bad text; the difference is that Parse also
        // leaves a report.
        EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfDate_Parse)(text), nullptr);
        Report r = Single();
        EXPECT_EQ(r.slot, "invalid");
        EXPECT_EQ(r.message, "InvalidPdfDateFormat");

        ClearReports();
        // The constructor takes the same text without a report and hands out an object; the error
        // comes only at the first write, with a different message from that of Parse.
        void* date = New(text);
        ASSERT_NE(date, nullptr);
        EXPECT_FALSE(Valid(date));
        EXPECT_TRUE(Reports().empty());
        EXPECT_EQ(Pdf(date), u"<null>");
        r = Single();
        EXPECT_EQ(r.slot, "invalid");
        EXPECT_EQ(r.message, "DateObjectInvalid");
        Delete(date);
    }
}

TEST_F(PdfDateAbi, ADateThatIsNotValidWritesNothing)
{
    void* date = New();
    ASSERT_NE(date, nullptr);
    EXPECT_FALSE(Valid(date));
    // Both helpers are static and share one signature, so the list holds plain function pointers
    // and one body covers both forms.
    for (auto write : {&Pdf, &Xmp}) {
        ClearReports();
        EXPECT_EQ(write(date), u"<null>");
        const Report r = Single();
        EXPECT_EQ(r.slot, "invalid");
        EXPECT_EQ(r.message, "DateObjectInvalid");
    }
    Delete(date);
}

TEST_F(PdfDateAbi, OffsetDefinedFlag)
{
    auto defined = NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfDate_GetUtcOffsetDefined);
    auto setDefined = NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfDate_SetUtcOffsetDefined);

    void* date = NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfDate_Parse)(u"D:20240131123045+05'30'");
    EXPECT_EQ(defined(date), 1u);
    setDefined(date, 7); // any non-zero value; the offset is kept
    EXPECT_EQ(Pdf(date), u"D:20240131123045+05'30'");
    // Clearing the flag discards the offset itself. Setting it again below therefore gives Z, not
    // the earlier +05'30'.
    setDefined(date, 0);
    EXPECT_EQ(defined(date), 0u);
    EXPECT_EQ(Pdf(date), u"D:20240131123045");
    setDefined(date, 1);
    EXPECT_EQ(defined(date), 1u);
    EXPECT_EQ(Pdf(date), u"D:20240131123045Z");
    Delete(date);

    void* noOffset = NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfDate_Parse)(u"D:20240131");
    EXPECT_EQ(defined(noOffset), 0u);
    Delete(noOffset);
    EXPECT_TRUE(Reports().empty());
}

TEST_F(PdfDateAbi, ParsedDatesGiveTheirFieldsAsUtcDateTimes)
{
    // The offset is not applied to the fields: 12:30:45+05'30' stays hour 12 and does not become
    // 7. The fraction is cut, not rounded, so 23:59:59.999 remains on the same day. A year may
    // carry a sign within its four characters, as in -044.
    const struct {
        const char16_t* text;
        Fields fields;
    } cases[] = {
        {u"D:20240131123045+05'30'", {2024, 1, 31, 12, 30, 45, false}},
        {u"D:20240229", {2024, 2, 29, 0, 0, 0, false}},
        {u"2024-01-31 23:59:59.999", {2024, 1, 31, 23, 59, 59, false}},
        {u"-044-03-15T12:00:00", {-44, 3, 15, 12, 0, 0, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::u16string(c.text)));
        void* date = NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfDate_Parse)(c.text);
        EXPECT_EQ(TakeDateTime(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfDate_GetDateTime)(date)), c.fields);
        Delete(date);
        // DateTime has parsers of its own that take the same texts, PDF form included, and must
        // agree with the way through a date.
        EXPECT_EQ(TakeDateTime(NF_FN(Lib(), NorvaFramework_Interop_DateTime_Parse)(c.text)), c.fields);
        EXPECT_EQ(TakeDateTime(NF_FN(Lib(), NorvaFramework_Interop_DateTime_SafeParse)(c.text)), c.fields);
    }
    EXPECT_TRUE(Reports().empty());

    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Interop_DateTime_SafeParse)(u"noon"), nullptr);
    EXPECT_TRUE(Reports().empty());
    // The DateTime parser fails with the same message as the date parser.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Interop_DateTime_Parse)(u"noon"), nullptr);
    const Report r = Single();
    EXPECT_EQ(r.slot, "invalid");
    EXPECT_EQ(r.message, "InvalidPdfDateFormat");

    ClearReports();
    void* invalid = New();
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfDate_GetDateTime)(invalid), nullptr);
    EXPECT_EQ(Single().message, "DateObjectInvalid");
    Delete(invalid);
}

TEST_F(PdfDateAbi, OffsetsInSecondsFromTheirText)
{
    // An offset is hours * 3600 + minutes * 60 with the sign applied to both: -03'30' is -(10800 +
    // 1800) = -12600, and -00'30' keeps its minus. Hour 24 is still accepted, but 25 makes the
    // whole offset 0. Minute 60 counts as a full hour, 18000 + 3600 = 21600, while 99 is dropped
    // and leaves the hours. Text that is no offset gives 0 without a report.
    const struct {
        const char16_t* offset;
        int32_t seconds;
    } cases[] = {
        {u"+05'30'", 19800}, {u"-08'00'", -28800}, {u"-03'30'", -12600},
        {u"+05'", 18000},    {u"+05", 18000},      {u"Z", 0},
        {u"+25'00'", 0},     {u"XYZ", 0},          {u"+05'99'", 18000},
        {u"+05'60'", 21600}, {u"-24'00'", -86400}, {u"-00'30'", -1800},
        {u"+00'01'", 60},    {u"+05:30", 19800},   {u"-12'00'", -43200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::u16string(c.offset)));
        void* date = NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfDate_Parse)(
            (u"D:20240131123045" + std::u16string(c.offset)).c_str());
        EXPECT_EQ(TakeTimeSpan(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfDate_GetUtcOffset)(date)), c.seconds);
        Delete(date);
    }
    EXPECT_TRUE(Reports().empty());

    void* noOffset = NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfDate_Parse)(u"D:20240131");
    // A date without an offset is an error here, not zero as for Z; a caller can ask
    // GetUtcOffsetDefined first, which answers without a report.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfDate_GetUtcOffset)(noOffset), nullptr);
    const Report r = Single();
    EXPECT_EQ(r.slot, "invalid");
    EXPECT_EQ(r.message, "DateObjectInvalid");
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfDate_GetUtcOffsetDefined)(noOffset), 0u);
    Delete(noOffset);
}

TEST_F(PdfDateAbi, OffsetsWrittenFromSeconds)
{
    // Seconds are cut to whole minutes towards zero, so 30 and -59 both write Z. An offset of -13
    // hours lies outside the zones and moves by a day: -46800 + 86400 = 39600, written as +11'00'.
    const struct {
        int32_t seconds;
        const char16_t* pdf;
        const char16_t* xmp;
    } cases[] = {
        {0, u"Z", u"Z"},
        {30, u"Z", u"Z"},
        {-59, u"Z", u"Z"},
        {60, u"+00'01'", u"+00:01"},
        {-60, u"-00'01'", u"-00:01"},
        {19800, u"+05'30'", u"+05:30"},
        {-19800, u"-05'30'", u"-05:30"},
        {50400, u"+14'00'", u"+14:00"},
        {-43140, u"-11'59'", u"-11:59"},
        // Twelve hours behind UTC is a real zone and is written as it is.
        {-43200, u"-12'00'", u"-12:00"},
        {-46800, u"+11'00'", u"+11:00"},
    };
    // One date serves all rows, so each call must replace the previous offset entirely.
    void* date = NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfDate_Parse)(u"D:20240131123045");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        SetOffset(date, c.seconds);
        EXPECT_EQ(Pdf(date), u"D:20240131123045" + std::u16string(c.pdf));
        EXPECT_EQ(Xmp(date), u"2024-01-31T12:30:45" + std::u16string(c.xmp));
    }
    // Every offset of a real zone reads back as it was set.
    for (int32_t minutes = -12 * 60; minutes <= 14 * 60; ++minutes) {
        SetOffset(date, minutes * 60);
        EXPECT_EQ(TakeTimeSpan(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfDate_GetUtcOffset)(date)), minutes * 60)
            << minutes;
    }
    EXPECT_TRUE(Reports().empty());

    NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfDate_SetUtcOffset)(date, nullptr);
    const Report r = Single();
    EXPECT_EQ(r.slot, "argnull");
    EXPECT_EQ(r.message, "Attempt to dereference null NorvaFramework::Interop::TimeSpan const");
    // The null span changed nothing: the offset is still the last one of the loop, 14 * 60
    // minutes.
    EXPECT_EQ(Pdf(date), u"D:20240131123045+14'00'");
    Delete(date);
}

TEST_F(PdfDateAbi, DatesFromDateTimes)
{
    auto create = NF_FN(Lib(), new_NorvaFramework_Pdf_Plumbing_PdfDate__SWIG_1);
    void* utc = NewDateTime({2024, 3, 7, 9, 5, 0, false});
    void* date = create(utc);
    EXPECT_TRUE(Valid(date));
    EXPECT_EQ(Pdf(date), u"D:20240307090500Z");
    Delete(date);

    // A local time takes the machine's offset at the moment of the call.
    const char* savedZone = std::getenv("TZ");
    // Copied because the setenv calls below may invalidate the pointer that getenv returned.
    const std::string saved = savedZone != nullptr ? savedZone : "";
    // POSIX zone texts count hours west of UTC, so XST-5:30 lies 5:30 ahead and is written as
    // +05'30', and XST+3 below as -03'00'.
    setenv("TZ", "XST-5:30", 1);
    tzset();
    void* local = NewDateTime({2024, 3, 7, 9, 5, 0, true});
    date = create(local);
    EXPECT_EQ(Pdf(date), u"D:20240307090500+05'30'");
    // Only the offset records that the time was local; the fields come back unshifted and with the
    // local flag off.
    EXPECT_EQ(TakeDateTime(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfDate_GetDateTime)(date)),
              (Fields{2024, 3, 7, 9, 5, 0, false}));
    Delete(date);
    setenv("TZ", "XST+3", 1);
    tzset();
    // The same DateTime box now gives another offset, so the zone is looked up when the date is
    // created, not when the box was made.
    date = create(local);
    EXPECT_EQ(Pdf(date), u"D:20240307090500-03'00'");
    Delete(date);
    // An unset variable must be removed again, since an empty TZ is not the same as none. The
    // checks since the first setenv are all EXPECT, which do not leave the test, so this restore
    // is reached even when one fails.
    if (savedZone != nullptr) {
        setenv("TZ", saved.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
    EXPECT_TRUE(Reports().empty());

    EXPECT_EQ(create(nullptr), nullptr);
    const Report r = Single();
    EXPECT_EQ(r.slot, "argnull");
    EXPECT_EQ(r.message, "Attempt to dereference null NorvaFramework::Interop::DateTime const");

    // SetDateTime keeps the offset, refuses local times and needs its box.
    auto set = NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfDate_SetDateTime);
    date = New();
    set(date, utc);
    // No Z here, unlike the date constructed from the same box above: SetDateTime fills in the
    // fields and makes the empty date valid, but defines no offset.
    EXPECT_EQ(Pdf(date), u"D:20240307090500");
    ClearReports();
    set(date, local);
    EXPECT_EQ(Single().message, "DateObjectInvalid");
    ClearReports();
    set(date, nullptr);
    EXPECT_EQ(Single().message, "Attempt to dereference null NorvaFramework::Interop::DateTime const");
    // Covers both refused calls at once: neither the local time nor the null box altered the date.
    EXPECT_EQ(Pdf(date), u"D:20240307090500");
    Delete(date);

    date = NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfDate_Parse)(u"D:19990101000000+01'00'");
    set(date, utc);
    // The fields are replaced without any conversion, so 09:05 stays 09:05 beside the old +01'00'.
    EXPECT_EQ(Pdf(date), u"D:20240307090500+01'00'");
    Delete(date);
    NF_FN(Lib(), delete_NorvaFramework_Interop_DateTime)(utc);
    NF_FN(Lib(), delete_NorvaFramework_Interop_DateTime)(local);
}

TEST_F(PdfDateAbi, GenericMembersAndNullHandles)
{
    void* a = New();
    void* b = New();
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfDate_GetMemorySize)(a), 88u);
    NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfDate_OnMemorySizeChanged)(a);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfDate_GetMemorySize)(a), 88u);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfDate_IsEqual)(a, a), 1u);
    // Two freshly made dates hold the same content yet are unequal, so the comparison goes by
    // object, not by value. A null other side is simply unequal and leaves no report.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfDate_IsEqual)(a, b), 0u);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfDate_IsEqual)(a, nullptr), 0u);
    // Both objects are still alive here, so their hash codes can be told apart; the check has to
    // stay before the deletes.
    EXPECT_NE(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfDate_GetNativeHashCode)(a),
              NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfDate_GetNativeHashCode)(b));
    Delete(a);
    Delete(b);
    EXPECT_TRUE(Reports().empty());

    // A null self handle gives the neutral result 0 together with a report, so 0 alone does not
    // tell an invalid date from a missing one.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfDate_IsValid_get)(nullptr), 0u);
    const Report r = Single();
    EXPECT_EQ(r.slot, "argnull");
    EXPECT_EQ(r.message, "NorvaFramework::Pdf::Plumbing::PdfDate self handle is null");
    ClearReports();
    NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfDate_SetUtcOffsetDefined)(nullptr, 0);
    EXPECT_EQ(Single().slot, "argnull");
    Delete(nullptr);
}

} // namespace
