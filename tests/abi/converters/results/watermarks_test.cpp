// Text and image watermarks through their exports: the twelve-field text
// form, its escape, and the setters that keep an equal value.
#include "tests/abi/abi_support.h"

#include "converters/results/exports/watermarks_areas_exports.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

using namespace fe;

namespace {

// Checks that a text watermark keeps its fields when it is written as text and parsed again, and
// what its setters do to a value on the way in. Write pushes a Fields value through the setters
// and Read collects one through the getters, so a test can compare whole watermarks at once. The
// usual path is NewMark, Write, Written, Parse, Read, then a comparison with the starting value.
// Handles from NewMark and Parse are released with Delete. Image watermarks have only their path
// tested, through exports of their own.
class Watermarks : public ExportTest {
protected:
    static void* NewMark() { return NF_FN(Lib(), new_NorvaFramework_Converters_Plumbing_TextWatermark)(); }
    static void Delete(void* mark) { NF_FN(Lib(), delete_NorvaFramework_Converters_Plumbing_TextWatermark)(mark); }
    static std::u16string Text(void* mark)
    {
        return U16(NF_FN(Lib(), NorvaFramework_Converters_Plumbing_TextWatermark_GetText)(mark));
    }
    static std::u16string Url(void* mark)
    {
        return U16(NF_FN(Lib(), NorvaFramework_Converters_Plumbing_TextWatermark_GetUrl)(mark));
    }
    static std::u16string Written(void* mark)
    {
        return Lib().TakeString(NF_FN(Lib(), NorvaFramework_Converters_Plumbing_TextWatermark_ToString)(mark));
    }
    static void* Parse(const std::u16string& text)
    {
        return NF_FN(Lib(), NorvaFramework_Converters_Plumbing_TextWatermark_Parse)(text.c_str());
    }
};

// Every field of a watermark, read through the exports.
struct Fields {
    std::u16string text, url;
    // The cases fill this struct by position, so the order of the members matters. It is not the
    // order of the text form, where the angle stands between serif and fill.
    bool serif, fill, stroke, background;
    int32_t angle;
    uint8_t alpha, red, green, blue;
    float weight;

    bool operator==(const Fields& o) const
    {
        // A NaN never equals itself, so two NaNs are matched by isnan, whatever their bits. Other
        // weights are compared byte by byte, which keeps -0.0 apart from 0.0 where == would call
        // them equal.
        const bool sameWeight =
            (std::isnan(weight) && std::isnan(o.weight)) || std::memcmp(&weight, &o.weight, sizeof weight) == 0;
        return text == o.text && url == o.url && serif == o.serif && fill == o.fill && stroke == o.stroke &&
               background == o.background && angle == o.angle && alpha == o.alpha && red == o.red && green == o.green &&
               blue == o.blue && sameWeight;
    }
};

Fields Read(void* mark)
{
    Library& lib = RealLibrary();
    // One colour handle supplies all four components and is released once they are copied into the
    // struct.
    void* color = NF_FN(lib, NorvaFramework_Converters_Plumbing_TextWatermark_GetColor)(mark);
    Fields f{U16(NF_FN(lib, NorvaFramework_Converters_Plumbing_TextWatermark_GetText)(mark)),
             U16(NF_FN(lib, NorvaFramework_Converters_Plumbing_TextWatermark_GetUrl)(mark)),
             NF_FN(lib, NorvaFramework_Converters_Plumbing_TextWatermark_SerifFont_get)(mark) != 0,
             NF_FN(lib, NorvaFramework_Converters_Plumbing_TextWatermark_Fill_get)(mark) != 0,
             NF_FN(lib, NorvaFramework_Converters_Plumbing_TextWatermark_Stroke_get)(mark) != 0,
             NF_FN(lib, NorvaFramework_Converters_Plumbing_TextWatermark_Background_get)(mark) != 0,
             NF_FN(lib, NorvaFramework_Converters_Plumbing_TextWatermark_Angle_get)(mark),
             NF_FN(lib, NorvaFramework_Interop_Color_getAlpha)(color),
             NF_FN(lib, NorvaFramework_Interop_Color_getRed)(color),
             NF_FN(lib, NorvaFramework_Interop_Color_getGreen)(color),
             NF_FN(lib, NorvaFramework_Interop_Color_getBlue)(color),
             NF_FN(lib, NorvaFramework_Converters_Plumbing_TextWatermark_LineWeight_get)(mark)};
    NF_FN(lib, delete_NorvaFramework_Interop_Color)(color);
    return f;
}

// Sets the fields that have setters of their own; Text and Url go through
// SetText and SetUrl, which store a carriage-return line-feed pair as one
// line feed.
void Write(void* mark, const Fields& f)
{
    Library& lib = RealLibrary();
    // The strings go over as plain pointers without a length, so a text in Fields must not contain
    // a zero character.
    NF_FN(lib, NorvaFramework_Converters_Plumbing_TextWatermark_SetText)(mark, f.text.c_str());
    NF_FN(lib, NorvaFramework_Converters_Plumbing_TextWatermark_SetUrl)(mark, f.url.c_str());
    NF_FN(lib, NorvaFramework_Converters_Plumbing_TextWatermark_SerifFont_set)(mark, f.serif);
    NF_FN(lib, NorvaFramework_Converters_Plumbing_TextWatermark_Fill_set)(mark, f.fill);
    NF_FN(lib, NorvaFramework_Converters_Plumbing_TextWatermark_Stroke_set)(mark, f.stroke);
    NF_FN(lib, NorvaFramework_Converters_Plumbing_TextWatermark_Background_set)(mark, f.background);
    NF_FN(lib, NorvaFramework_Converters_Plumbing_TextWatermark_Angle_set)(mark, f.angle);
    NF_FN(lib, NorvaFramework_Converters_Plumbing_TextWatermark_LineWeight_set)(mark, f.weight);
    // The constructor takes alpha last, while Fields and the text form put it before red.
    void* color = NF_FN(lib, new_NorvaFramework_Interop_Color__SWIG_1)(f.red, f.green, f.blue, f.alpha);
    // SetColor leaves the alpha alone when red, green and blue equal the stored ones. A new mark
    // is 0, 0, 0 with alpha 0, so black with another alpha would not be stored this way; a case
    // with a non-zero alpha needs a colour other than black.
    NF_FN(lib, NorvaFramework_Converters_Plumbing_TextWatermark_SetColor)(mark, color);
    NF_FN(lib, delete_NorvaFramework_Interop_Color)(color);
}

TEST_F(Watermarks, TheTextFormWritesTheTwelveFieldsInOrderAndReadsThemBack)
{
    void* mark = NewMark();
    // A new mark has empty strings, all four flags set, and zero for the angle, the colour
    // components and the line weight.
    EXPECT_EQ(Written(mark), u"||True|0|True|0|0|0|0|True|0|True");
    const Fields copy{u"COPY", u"x", false, true, false, false, -45, 128, 255, 0, 0, 1.5f};
    Write(mark, copy);
    // Fill is the only flag set in this value, so the single "True" shows its place, fifth, right
    // after the angle. The colour follows as alpha, red, green, blue.
    const std::u16string text = u"COPY|x|False|-45|True|128|255|0|0|False|1.5|False";
    EXPECT_EQ(Written(mark), text);
    void* parsed = Parse(text);
    ASSERT_NE(parsed, nullptr);
    EXPECT_EQ(Read(parsed), copy);
    Delete(parsed);

    // From a million upwards the plain form switches to an exponent, as the general number format
    // with six significant digits does: 25000000 becomes 2.5e+07.
    NF_FN(Lib(), NorvaFramework_Converters_Plumbing_TextWatermark_LineWeight_set)(mark, 2.5e7f);
    EXPECT_EQ(Written(mark), u"COPY|x|False|-45|True|128|255|0|0|False|2.5e+07|False");
    Delete(mark);
    EXPECT_TRUE(Reports().empty());
}

TEST_F(Watermarks, ParseReadsEachFieldAsTheRuntimeConversionsDo)
{
    // In the third case 300 keeps its low eight bits, 300 - 256 = 44, -1 becomes 255 and 256
    // becomes 0, while " 9z" reads as 9. In the thirteen-piece case the angle reads "False" and
    // the alpha reads "True"; neither starts with a number, so both give 0 and the text is not
    // refused. Red, green and blue then take 2, 3 and 4.
    const struct {
        std::u16string text;
        Fields fields;
    } cases[] = {
        {u"A{n}B|u|True|0|True|0|0|0|0|True|0|True", {u"A\nB", u"u", true, true, true, true, 0, 0, 0, 0, 0, 0}},
        // Only "True" as written is true.
        {u"t|u|true|7|TRUE|0|0|0|0|Tru|0|False", {u"t", u"u", false, false, false, false, 7, 0, 0, 0, 0, 0}},
        // Colour bytes keep the low eight bits; integers stop at the first
        // other character; blanks lead.
        {u"t|u|True| -12x|True|300|-1|256| 9z|True|  0.25kg|True",
         {u"t", u"u", true, true, true, true, -12, 44, 255, 0, 9, 0.25f}},
        // A "|" in the text makes thirteen pieces: the fields shift and the
        // last piece is left over.
        {u"a|b|u|False|1|True|2|3|4|5|False|6|True", {u"a", u"b", false, false, false, false, 0, 0, 2, 3, 4, 0}},
        // A carriage-return line-feed pair that came in through Parse stays.
        {u"A\r\nB|u|True|0|True|0|0|0|0|True|0|True", {u"A\r\nB", u"u", true, true, true, true, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        void* mark = Parse(c.text);
        ASSERT_NE(mark, nullptr) << Utf8(c.text);
        EXPECT_EQ(Read(mark), c.fields) << Utf8(c.text);
        Delete(mark);
    }
    EXPECT_TRUE(Reports().empty());
}

// The plain form loses empty fields, "|", "{n}" and precision; such
// watermarks are written in the escaped form, and every watermark reads
// back field for field.
TEST_F(Watermarks, EveryWatermarkSurvivesItsTextForm)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The cases go for what a plain form would spoil: separators inside a field, a literal "{n}",
    // text that already looks escaped, lone line ends, the limits of the angle, and weights that
    // need more digits or are not finite. No case may hold a carriage-return line-feed pair,
    // because Write would store it as one line feed and the comparison with the case would fail.
    const Fields cases[] = {
        {u"", u"", true, true, true, true, 0, 0, 0, 0, 0, 0},
        {u"COPY", u"", false, false, true, true, 90, 255, 1, 2, 3, 0.5f},
        {u"", u"http://x", true, false, false, true, -1, 1, 1, 1, 1, 2},
        {u"a|b", u"u", true, true, true, true, 0, 0, 0, 0, 0, 0},
        {u"|", u"|", true, true, true, true, 0, 0, 0, 0, 0, 0},
        {u"", u"a|b", false, false, false, false, 0, 0, 0, 0, 0, 0},
        {u"{n}", u"{n}x", true, true, true, true, 0, 0, 0, 0, 0, 0},
        {u"%7C&%25", u"&", true, true, true, true, 0, 0, 0, 0, 0, 0},
        {u"line\nbreak", u"lone\rreturn", true, true, true, true, 0, 0, 0, 0, 0, 0},
        {u"True", u"False", true, true, true, true, 0, 0, 0, 0, 0, 0},
        {u"w", u"u", true, true, true, true, 0, 0, 0, 0, 0, 0.123456789f},
        {u"w", u"u", true, true, true, true, INT32_MIN, 0, 0, 0, 0, 1e-30f},
        {u"w", u"", true, true, true, true, INT32_MAX, 0, 0, 0, 0, nan},
        {u"w", u"u", true, true, true, true, 0, 0, 0, 0, 0, -std::numeric_limits<float>::infinity()},
        {u"\U0001F600 {", u"} n", true, true, true, true, 0, 0, 0, 0, 0, -0.0f},
    };
    for (const Fields& c : cases) {
        void* mark = NewMark();
        Write(mark, c);
        const std::u16string text = Written(mark);
        void* parsed = Parse(text);
        ASSERT_NE(parsed, nullptr) << Utf8(text);
        EXPECT_EQ(Read(parsed), c) << Utf8(text);
        // Writing the parsed watermark must give the very same text, so repeated round trips do
        // not drift.
        EXPECT_EQ(Written(parsed), text);
        Delete(parsed);
        Delete(mark);
    }
    // A carriage-return line-feed pair only Parse can store.
    void* crlf = Parse(u"A\r{n}B|u|True|0|True|0|0|0|0|True|0|True");
    ASSERT_NE(crlf, nullptr);
    EXPECT_EQ(Text(crlf), u"A\r\nB");
    // There is no Fields value to compare with here, so the second reading is checked against the
    // first.
    void* again = Parse(Written(crlf));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(Read(again), Read(crlf));
    Delete(again);
    Delete(crlf);
    EXPECT_TRUE(Reports().empty());
}

TEST_F(Watermarks, ATextOfTooFewFieldsIsReportedNotRead)
{
    // The last text splits into fourteen pieces, but the three empty ones at the front do not
    // count. Eleven are left, one short of twelve, so it is refused despite its length.
    for (const std::u16string text : {u"", u"COPY", u"a|b|c", u"|||True|0|True|0|0|0|0|True|0|True|x"}) {
        ClearReports();
        EXPECT_EQ(Parse(text), nullptr) << Utf8(text);
        const Report r = Single();
        EXPECT_EQ(r.slot, "invalid");
        EXPECT_EQ(r.message, "InvalidTextWatermark");
    }
}

TEST_F(Watermarks, SettersStoreOnlyAChangedValue)
{
    void* mark = NewMark();
    // The folding is a single pass. In "B\r\r\nC" the second carriage return and the line feed
    // become one line feed, which leaves a new pair behind the first carriage return, and that
    // pair is not folded again. The lone carriage return at the end stays.
    const std::u16string crlf = u"A\r\nB\r\r\nC\r";
    NF_FN(Lib(), NorvaFramework_Converters_Plumbing_TextWatermark_SetText)(mark, crlf.c_str());
    EXPECT_EQ(Text(mark), u"A\nB\r\nC\r");
    NF_FN(Lib(), NorvaFramework_Converters_Plumbing_TextWatermark_SetUrl)(mark, u"x\r\ny");
    EXPECT_EQ(Url(mark), u"x\ny");
    // Null clears the URL to an empty string and raises no report.
    NF_FN(Lib(), NorvaFramework_Converters_Plumbing_TextWatermark_SetUrl)(mark, nullptr);
    EXPECT_EQ(Url(mark), u"");

    const auto setColor = [&](uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
        void* color = NF_FN(Lib(), new_NorvaFramework_Interop_Color__SWIG_1)(r, g, b, a);
        NF_FN(Lib(), NorvaFramework_Converters_Plumbing_TextWatermark_SetColor)(mark, color);
        NF_FN(Lib(), delete_NorvaFramework_Interop_Color)(color);
    };
    // The mark starts as 0, 0, 0, so this colour counts as changed and its alpha of 40 is stored
    // with it.
    setColor(10, 20, 30, 40);
    setColor(10, 20, 30, 99); // same red, green and blue: the alpha stays
    Fields f = Read(mark);
    EXPECT_EQ(f.alpha, 40);
    // Green goes from 20 to 21. One changed component is enough for the whole colour to be stored,
    // this time with the alpha of 99.
    setColor(10, 21, 30, 99);
    f = Read(mark);
    EXPECT_EQ((std::array<int, 4>{f.red, f.green, f.blue, f.alpha}), (std::array<int, 4>{10, 21, 30, 99}));
    // A null colour is transparent black, without a report.
    NF_FN(Lib(), NorvaFramework_Converters_Plumbing_TextWatermark_SetColor)(mark, nullptr);
    f = Read(mark);
    EXPECT_EQ((std::array<int, 4>{f.red, f.green, f.blue, f.alpha}), (std::array<int, 4>{0, 0, 0, 0}));
    EXPECT_TRUE(Reports().empty());
    EXPECT_GT(NF_FN(Lib(), NorvaFramework_Converters_Plumbing_TextWatermark_GetMemorySize)(mark), 0u);
    Delete(mark);
}

TEST_F(Watermarks, AnImagePathTakesThePlatformSeparatorWhenAsked)
{
    void* mark = NF_FN(Lib(), new_NorvaFramework_Converters_Plumbing_ImageWatermark)();
    const auto path = [&] {
        return U16(NF_FN(Lib(), NorvaFramework_Converters_Plumbing_ImageWatermark_GetPath)(mark));
    };
    // With the switch off, a backslash is kept as an ordinary character of the path.
    NF_FN(Lib(), NorvaFramework_Converters_Plumbing_ImageWatermark_SetPath)(mark, u"a\\b.png");
    EXPECT_EQ(path(), u"a\\b.png");
    // The switch takes no watermark handle, so it is not tied to this mark. It is turned off again
    // right after the one SetPath, so that later paths are not converted as well.
    NF_FN(Lib(), NorvaFramework_Platform_Platform_SupportPlatformIndependentPaths)(1);
    NF_FN(Lib(), NorvaFramework_Converters_Plumbing_ImageWatermark_SetPath)(mark, u"c\\d.png");
    NF_FN(Lib(), NorvaFramework_Platform_Platform_SupportPlatformIndependentPaths)(0);
    // The path is read after the switch went off and still has the forward slash, so the
    // conversion happens when the path is set, not when it is read.
    EXPECT_EQ(path(), u"c/d.png");
    NF_FN(Lib(), NorvaFramework_Converters_Plumbing_ImageWatermark_SetPath)(mark, u"x/y.png");
    EXPECT_EQ(path(), u"x/y.png");
    EXPECT_TRUE(Reports().empty());
    NF_FN(Lib(), delete_NorvaFramework_Converters_Plumbing_ImageWatermark)(mark);
}

} // namespace
