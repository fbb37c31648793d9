/*
 * Checks the exception classes and the texts made from engine status codes. The first two tests
 * read kinds, messages and paths back from the exception objects. The others follow a status code
 * to its name, a format with numbered placeholders to a finished text, and a failing status to a
 * thrown framework_error that carries this text. Arguments are numbered from 1, and the status
 * name takes the number after the last argument, although the status is passed before them.
 */
#include "foundation/engine_failure.h"
#include "foundation/exceptions.h"

#include <gtest/gtest.h>

using namespace NorvaFramework;

TEST(Exceptions, KindsAndDefaultMessages)
{
    EXPECT_STREQ(invalid_operation().what(), "");
    EXPECT_STREQ(framework_error().what(), "UnknownFrameworkError");
    EXPECT_STREQ(not_implemented().what(), "NotImplemented");

    // The const reference keeps the temporary alive to the end of the test, and the kind is asked
    // through the base type, so the derived answer must come by dynamic dispatch.
    const norva_exception& fe = framework_error("x");
    // by its own override, although it is an invalid_operation
    EXPECT_EQ(fe.error_kind(), ErrorKind::FrameworkError);
    EXPECT_EQ(static_cast<const norva_exception&>(invalid_operation("k")).error_kind(), ErrorKind::InvalidOperation);
    EXPECT_EQ(norva_exception("n").error_kind(), ErrorKind::General);
    EXPECT_EQ(not_implemented().error_kind(), ErrorKind::NotImplemented);
    // The values are the front end's slot order.
    EXPECT_EQ(static_cast<unsigned>(ErrorKind::General), 0u);
    // Reordering or inserting enumerators would still compile, so the numbers are written out.
    EXPECT_EQ(static_cast<unsigned>(ErrorKind::InvalidOperation), 1u);
    EXPECT_EQ(static_cast<unsigned>(ErrorKind::FrameworkError), 2u);
    EXPECT_EQ(static_cast<unsigned>(ErrorKind::FileNotFound), 3u);
    EXPECT_EQ(static_cast<unsigned>(ErrorKind::NotImplemented), 4u);
    // The base has no path to give and answers null, so a caller that holds a norva_exception must
    // test the pointer before reading through it.
    EXPECT_EQ(norva_exception("n").wide_path(), nullptr);
}

TEST(Exceptions, FileNotFoundKeepsTheWidePath)
{
    const file_not_found plain(L"C:\\a\\b.pdf");
    EXPECT_STREQ(plain.what(), "File not found (C:\\a\\b.pdf)");
    EXPECT_EQ(plain.path(), L"C:\\a\\b.pdf");
    EXPECT_EQ(plain.error_kind(), ErrorKind::FileNotFound);
    // An ASSERT, because the next line reads through the pointer.
    ASSERT_NE(plain.wide_path(), nullptr);
    EXPECT_EQ(*plain.wide_path(), L"C:\\a\\b.pdf");

    // A key as the first argument replaces the words in front of the parentheses; the path is
    // added in the same way.
    const file_not_found keyed("SourceFileNotFound", L"C:\\a\\b.pdf");
    EXPECT_STREQ(keyed.what(), "SourceFileNotFound (C:\\a\\b.pdf)");

    // U+1D11E lies outside the BMP. The path must come back unchanged, whatever the narrow message
    // makes of it.
    const file_not_found wide(L"/tmp/\U0001D11E.pdf");
    EXPECT_EQ(wide.path(), L"/tmp/\U0001D11E.pdf");
    // Throwing by value may copy the object, so a copy has to keep both the path and the text.
    const file_not_found copy = wide;
    EXPECT_EQ(copy.path(), wide.path());
    EXPECT_STREQ(copy.what(), wide.what());
}

TEST(EngineStatus, Names)
{
    // Besides the named codes the table holds the gaps and the edges around them, such as 8
    // between 7 and 9, or 29 and 36 beside the group from 30 to 35. A code without a name gives
    // "unknown" and does not fail.
    const std::pair<EngineStatus, const char*> cases[] = {
        {0, "Success"},
        {1, "unknown"},
        {2, "unknown"},
        {3, "Fail"},
        {4, "UnavailableAction"},
        {5, "BadData"},
        {6, "IOError"},
        {7, "IOFileLocked"},
        {8, "unknown"},
        {9, "NotEnoughMemory"},
        {10, "FileHasCopyProtection"},
        {11, "unknown"},
        {29, "unknown"},
        {30, "AlreadyLoaded"},
        {31, "WrongPassword"},
        {32, "NoUserNoOwner"},
        {33, "NoUserOwner"},
        {34, "unknown"},
        {35, "UserOwner"},
        {36, "unknown"},
        {0xFFFFFFFF, "unknown"},
    };
    for (const auto& [code, name] : cases) {
        EXPECT_EQ(StatusName(code), name) << code;
        // Widening char by char is exact here because the names are ASCII.
        EXPECT_EQ(StatusNameW(code), std::wstring(name, name + std::char_traits<char>::length(name))) << code;
    }
}

TEST(EngineStatus, FailureTexts)
{
    // A made-up pointer that may be printed but not followed. It must come out in decimal, as
    // 12345.
    void* handle = reinterpret_cast<void*>(12345);
    EXPECT_EQ(FormatEngineFailure("PdfDocumentSetDirty(%1%, %2%) == %3%", 6, handle, true),
              "PdfDocumentSetDirty(12345, 1) == IOError");
    // The cast gives the null a real pointer type; it prints as 0.
    EXPECT_EQ(FormatEngineFailure("PdfArrayGetValue(%1%, %2%, %3%) == %4%", 3, handle, 7u, static_cast<void*>(nullptr)),
              "PdfArrayGetValue(12345, 7, 0) == Fail");
    EXPECT_EQ(FormatEngineFailure("PdfConverterSetOptionInt(%1%, \"%2%\", %3%) == %4%", 2, handle,
                                  std::string("converter.options.x"), -4),
              "PdfConverterSetOptionInt(12345, \"converter.options.x\", -4) == unknown");
    EXPECT_EQ(FormatEngineFailure("Scale(%1%) == %2%", 5, 0.5), "Scale(0.5) == BadData");
    // Placeholders may come in any order in the format.
    EXPECT_EQ(FormatEngineFailure("%2% then %1% == %3%", 0, 1, 2), "2 then 1 == Success");
    EXPECT_EQ(FormatEngineFailureW(L"ImagingReleaseNorvaCGMImage(%1%) == %2%", 9, handle),
              L"ImagingReleaseNorvaCGMImage(12345) == NotEnoughMemory");
    // Texts of either width in a format of either width; a percent sign by %%.
    EXPECT_EQ(FormatEngineFailure("Open(%1%, %2%) %% == %3%", 6, std::wstring(L"/t/a.pdf"), "k"),
              "Open(/t/a.pdf, k) % == IOError");
    EXPECT_EQ(FormatEngineFailureW(L"Open(%1%, %2%) == %3%", 6, "/t/a.pdf", L"k"), L"Open(/t/a.pdf, k) == IOError");
    // An unsigned char counts as a number and prints as 200, while a plain char prints as its
    // character.
    EXPECT_EQ(FormatEngineFailure("Kind(%1%, %2%, %3%) == %4%", 3, static_cast<unsigned char>(200), 'x', -1.25f),
              "Kind(200, x, -1.25) == Fail");
}

TEST(EngineStatus, SecretsAreMasked)
{
    // Masked wraps an argument whose value must not reach the text: three asterisks stand in its
    // place, and the plain 7 beside it stays readable.
    const std::string text =
        FormatEngineFailure("PdfDocumentLoad(%1%, %2%) == %3%", 31, 7, Masked(std::wstring(L"hunter2")));
    EXPECT_EQ(text, "PdfDocumentLoad(7, ***) == WrongPassword");
}

TEST(EngineStatus, CheckRaisesOnlyOnFailure)
{
    EXPECT_NO_THROW(CheckEngineStatus(0, "F(%1%) == %2%", 1));
    try {
        CheckEngineStatus(31, "F(%1%) == %2%", 1);
        // Reached only when nothing was thrown; without it a check that never raises would pass.
        FAIL();
    } catch (const framework_error& e) {
        EXPECT_STREQ(e.what(), "F(1) == WrongPassword");
    }
}

// Every failure format of the library is checked where it is written, by the
// compiler (tests/compile_checks/ proves a mismatch is refused); this is the
// rule it applies.
TEST(EngineStatus, FormatsShowEachArgumentAndTheStatus)
{
    using engine_failure_detail::kUnusableFormat;
    using engine_failure_detail::ShownArgumentCount;
    // The count is that of the different placeholders, less one for the status. "%1% %1% %2%" has
    // two different ones and gives 1, and a doubled percent sign is plain text. "F(%1%) == %3%" is
    // unusable because number 2 is missing, and "no placeholder" because not even the status is
    // shown.
    const std::pair<const char*, std::size_t> cases[] = {
        {"F() == %1%", 0},
        {"F(%1%) == %2%", 1},
        {"PdfArrayGetValue(%1%, %2%, %3%) == %4%", 3},
        {"%2% then %1% == %3%", 2},
        {"%1% %1% %2%", 1},
        {"100%% of F(%1%) == %2%", 1},
        {"F(%10%, %9%, %8%, %7%, %6%, %5%, %4%, %3%, %2%) == %1%", 9},
        {"no placeholder", kUnusableFormat},
        {"F(%1%) == %3%", kUnusableFormat},
        {"F(%0%) == %1%", kUnusableFormat},
        {"F(%s) == %1%", kUnusableFormat},
        {"F(%1) == %2%", kUnusableFormat},
        {"F(%1%) == %", kUnusableFormat},
        {"F(%|1$|) == %2%", kUnusableFormat},
        {"F(%99%)", kUnusableFormat},
    };
    for (const auto& [format, shown] : cases) {
        EXPECT_EQ(ShownArgumentCount(std::string_view(format)), shown) << format;
    }
    // Evaluated by the compiler, so the function must stay usable in constant expressions for wide
    // formats too; three placeholders less the status leave 2.
    static_assert(ShownArgumentCount(std::wstring_view(L"F(%1%, %2%) == %3%")) == 2);
}
