// PDF dates through the exports: date texts in both forms, written back in
// both forms.
#include "abi_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using namespace fe;

namespace {

// Dates are raw handles here: a test that gets one from New, Parse or SafeParse passes it to
// Delete itself, as the fixture keeps no list of them.
class PdfDateAbi : public ExportTest {
protected:
    // Fn is the C signature of the export, such as uint32_t(void*). The lookup goes by name alone,
    // so a wrong Fn still compiles and then calls the function with the wrong arguments or return
    // type.
    template <class Fn>
    static Fn* F(const char* name)
    {
        return Lib().Get<Fn>(std::string("NorvaFramework_Pdf_Plumbing_PdfDate_").append(name).c_str());
    }
    // The overload suffix picks the constructor. Overload "2" takes the text signature even when
    // text is null, so New("2") passes a null pointer on, while New("0") calls the constructor
    // without arguments.
    static void* New(const char* overload, const char16_t* text = nullptr)
    {
        const std::string name = std::string("new_NorvaFramework_Pdf_Plumbing_PdfDate__SWIG_") + overload;
        return text != nullptr || overload[0] == '2' ? Lib().Get<void*(const char16_t*)>(name.c_str())(text)
                                                     : Lib().Get<void*()>(name.c_str())();
    }
    static void Delete(void* date) { Lib().Get<void(void*)>("delete_NorvaFramework_Pdf_Plumbing_PdfDate")(date); }
    // A null result becomes the visible text <null>, so an expectation can tell "nothing was
    // written" from an empty string.
    static std::u16string Take(char16_t* text) { return text != nullptr ? Lib().TakeString(text) : u"<null>"; }
    static std::u16string Pdf(void* date) { return Take(F<char16_t*(void*)>("ToString")(date)); }
    static std::u16string Xmp(void* date) { return Take(F<char16_t*(void*)>("ToStringXmp")(date)); }
    static bool Valid(void* date) { return F<uint32_t(void*)>("IsValid_get")(date) != 0; }
};

TEST_F(PdfDateAbi, DateTextsAreWrittenBackInBothForms)
{
    // Each row holds the input, then the expected PDF and XMP forms. A time counts only with all
    // six digits: D:2024013112 comes back as midnight, its hour dropped. Fractions of a second are
    // dropped too. The offset text is carried over as given, except that +05'30' turns into +05:30
    // in the XMP form; an input of +05:30 keeps its colon in the PDF form.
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
        void* date = F<void*(const char16_t*)>("Parse")(c.text);
        ASSERT_NE(date, nullptr);
        EXPECT_TRUE(Valid(date));
        EXPECT_EQ(Pdf(date), c.pdf);
        EXPECT_EQ(Xmp(date), c.xmp);
        // The temporary string from Xmp lives until the end of this full expression, so its
        // c_str() stays valid during the call.
        void* again = F<void*(const char16_t*)>("SafeParse")(Xmp(date).c_str());
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(Xmp(again), c.xmp);
        Delete(again);
        Delete(date);
    }
    // Nothing clears the reports inside the loop, so this one check covers every row.
    EXPECT_TRUE(Reports().empty());
}

TEST_F(PdfDateAbi, TextsThatAreNoDate)
{
    // The leap day is refused for 2023 and for 2100, a century year not divisible by 400, whereas
    // 2000-02-29 is accepted in the table above. Hour 24 and second 60 are out of range, and a
    // dashed date needs a time although D:20240131 does not.
    for (const char16_t* text :
         {u"", u"D:", u"D:2024", u"D:202401", u"D:20230229", u"D:21000229", u"D:20241301", u"D:20240100",
          u"D:20240431", u"D:20240131246000", u"D:20240131236060", u"D:20240131235960",
          u"2024-01-31", u"2024-01-31X12:30:45", u"2024-01-31T24:00:00", u"2024-01-31T12-30-45", u"D:00000101",
          u"D:-0010101", u"D:20240131-10000", u"yesterday", u"D:2024 0131"}) {
        SCOPED_TRACE(testing::PrintToString(std::u16string(text)));
        // Each text starts with no reports, so the silence expected from SafeParse is not
        // disturbed by the previous pass.
        ClearReports();
        EXPECT_EQ(F<void*(const char16_t*)>("SafeParse")(text), nullptr);
        EXPECT_TRUE(Reports().empty());

        // Parse returns null like SafeParse, but also files a report.
        EXPECT_EQ(F<void*(const char16_t*)>("Parse")(text), nullptr);
        Report r = Single();
        EXPECT_EQ(r.slot, "invalid");
        EXPECT_EQ(r.message, "InvalidPdfDateFormat");

        ClearReports();
        // Unlike Parse, the constructor returns an object for bad text and stays silent. The error
        // surfaces only when the date is written, with a different message.
        void* date = New("2", text);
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
    void* date = New("0");
    ASSERT_NE(date, nullptr);
    EXPECT_FALSE(Valid(date));
    // Both helpers have the same function type, so the braced list deduces to plain function
    // pointers.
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
    auto defined = F<uint32_t(void*)>("GetUtcOffsetDefined");
    auto setDefined = F<void(void*, uint32_t)>("SetUtcOffsetDefined");

    void* date = F<void*(const char16_t*)>("Parse")(u"D:20240131123045+05'30'");
    EXPECT_EQ(defined(date), 1u);
    setDefined(date, 7); // any non-zero value; the offset is kept
    EXPECT_EQ(Pdf(date), u"D:20240131123045+05'30'");
    // Clearing the flag discards the offset for good: setting it again below yields Z, not
    // +05'30'. The non-zero case therefore has to run first, while the parsed offset is still
    // there.
    setDefined(date, 0);
    EXPECT_EQ(defined(date), 0u);
    EXPECT_EQ(Pdf(date), u"D:20240131123045");
    setDefined(date, 1);
    EXPECT_EQ(defined(date), 1u);
    EXPECT_EQ(Pdf(date), u"D:20240131123045Z");
    Delete(date);

    void* noOffset = F<void*(const char16_t*)>("Parse")(u"D:20240131");
    EXPECT_EQ(defined(noOffset), 0u);
    Delete(noOffset);
    EXPECT_TRUE(Reports().empty());
}

TEST_F(PdfDateAbi, GenericMembersAndNullHandles)
{
    void* a = New("0");
    void* b = New("0");
    EXPECT_EQ(F<uint32_t(void*)>("GetMemorySize")(a), 88u);
    F<void(void*)>("OnMemorySizeChanged")(a);
    EXPECT_EQ(F<uint32_t(void*)>("GetMemorySize")(a), 88u);
    EXPECT_EQ(F<uint32_t(void*, void*)>("IsEqual")(a, a), 1u);
    // Two dates built the same way are still unequal, so IsEqual does not compare contents; a date
    // equals itself.
    EXPECT_EQ(F<uint32_t(void*, void*)>("IsEqual")(a, b), 0u);
    EXPECT_EQ(F<uint32_t(void*, void*)>("IsEqual")(a, nullptr), 0u);
    EXPECT_NE(F<int32_t(void*)>("GetNativeHashCode")(a), F<int32_t(void*)>("GetNativeHashCode")(b));
    Delete(a);
    Delete(b);
    // This has to come before the null-handle calls, which file reports of their own.
    EXPECT_TRUE(Reports().empty());

    // A null handle yields zero and one argnull report naming the class.
    EXPECT_EQ(F<uint32_t(void*)>("IsValid_get")(nullptr), 0u);
    const Report r = Single();
    EXPECT_EQ(r.slot, "argnull");
    EXPECT_EQ(r.message, "NorvaFramework::Pdf::Plumbing::PdfDate self handle is null");
    ClearReports();
    F<void(void*, uint32_t)>("SetUtcOffsetDefined")(nullptr, 0);
    EXPECT_EQ(Single().slot, "argnull");
    // No expectation follows; the step passes if deleting null simply returns.
    Delete(nullptr);
}

} // namespace
