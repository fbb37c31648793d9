// Progress and warning event arguments through the real library.
#include "tests/abi/abi_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using namespace fe;

namespace {

// The library object is built on the first call, inside the first test's SetUp, and then kept for
// the rest of the process. The tests therefore share one instance and must leave nothing behind on
// it that a later test would trip over.
Library& Lib()
{
    static Library lib(NF_LIBRARY);
    return lib;
}

class EventArgs : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Registration is repeated before each test. The clearing has to come second, so that a
        // test which expects no reports, or a single one, sees only what its own calls caused.
        Lib().RegisterAll();
        ClearReports();
    }
};

// Bits are set in both halves of the value, so custom data cut to 32 bits on its way through the
// exports would come back as 0x90ABCDEF and fail the comparison.
constexpr uint64_t kCustom = 0x1234567890ABCDEFull;

// Two objects live side by side: one made without arguments, which must read as zeros and empty
// text, and one made with data and then changed. The first is read again after the changes to show
// that the state belongs to the object.
TEST_F(EventArgs, ProgressCarriesItsDataAndTheCancelFlagSticks)
{
    void* zero = NF_FN(Lib(), new_NorvaFramework_ProgressEventArgs__SWIG_0)();
    ASSERT_NE(zero, nullptr);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_ProgressEventArgs_Progress_get)(zero), 0);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_ProgressEventArgs_MaxProgress_get)(zero), 0);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_ProgressEventArgs_StatusCode_get)(zero), 0);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_ProgressEventArgs_GetCustomData)(zero), 0u);
    EXPECT_EQ(U16(NF_FN(Lib(), NorvaFramework_ProgressEventArgs_GetStatusDescription)(zero)), u"");
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_ProgressEventArgs_IsCanceled_get)(zero), 0u);

    // The three numbers differ, so a constructor that mixed up its arguments would be noticed. The
    // check mark lies outside Latin-1, so text narrowed to 8 bits would not survive the round
    // trip.
    void* args = NF_FN(Lib(), new_NorvaFramework_ProgressEventArgs__SWIG_1)(3, 10, 7, u"Page 3 of 10 \u2713", kCustom);
    ASSERT_NE(args, nullptr);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_ProgressEventArgs_Progress_get)(args), 3);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_ProgressEventArgs_MaxProgress_get)(args), 10);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_ProgressEventArgs_StatusCode_get)(args), 7);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_ProgressEventArgs_GetCustomData)(args), kCustom);
    EXPECT_EQ(U16(NF_FN(Lib(), NorvaFramework_ProgressEventArgs_GetStatusDescription)(args)), u"Page 3 of 10 \u2713");
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_ProgressEventArgs_IsCanceled_get)(args), 0u);

    // Cancel goes ahead of the setters, so the flag read after them shows that no later write
    // resets it. Reading back -4 shows that progress is stored as given and not clamped to the
    // range from 0 to the maximum.
    NF_FN(Lib(), NorvaFramework_ProgressEventArgs_Cancel)(args);
    NF_FN(Lib(), NorvaFramework_ProgressEventArgs_Progress_set)(args, -4);
    NF_FN(Lib(), NorvaFramework_ProgressEventArgs_MaxProgress_set)(args, 40);
    NF_FN(Lib(), NorvaFramework_ProgressEventArgs_StatusCode_set)(args, 0);
    // A null description is accepted and replaces the old text: what is read back below is empty,
    // not "Page 3 of 10".
    NF_FN(Lib(), NorvaFramework_ProgressEventArgs_SetStatusDescription)(args, nullptr);
    NF_FN(Lib(), NorvaFramework_ProgressEventArgs_Cancel)(args); // twice is still canceled
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_ProgressEventArgs_IsCanceled_get)(args), 1u);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_ProgressEventArgs_Progress_get)(args), -4);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_ProgressEventArgs_MaxProgress_get)(args), 40);
    EXPECT_EQ(U16(NF_FN(Lib(), NorvaFramework_ProgressEventArgs_GetStatusDescription)(args)), u"");
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_ProgressEventArgs_IsCanceled_get)(zero), 0u);

    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_ProgressEventArgs_IsEqual)(args, args), 1u);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_ProgressEventArgs_IsEqual)(args, zero), 0u);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_ProgressEventArgs_IsEqual)(args, nullptr), 0u);
    // Asking a null handle for its hash gives 0 and no report, as the check below confirms. The
    // property getters differ: they do report a null handle.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_ProgressEventArgs_GetNativeHashCode)(nullptr), 0);
    NF_FN(Lib(), NorvaFramework_ProgressEventArgs_OnMemorySizeChanged)(args);
    EXPECT_TRUE(Reports().empty());

    NF_FN(Lib(), delete_NorvaFramework_ProgressEventArgs)(args);
    NF_FN(Lib(), delete_NorvaFramework_ProgressEventArgs)(zero);
    NF_FN(Lib(), delete_NorvaFramework_ProgressEventArgs)(nullptr);
}

// Kind 0 belongs to exactly three keys, and any other text gives 1. The near misses pin down an
// exact match: a trailing space, upper case, a shorter prefix and a null key all end up as 1.
TEST_F(EventArgs, WarningKindComesFromTheExactKeyAtConstruction)
{
    const struct {
        const char16_t* key;
        uint32_t warning;
    } cases[] = {
        {u"converter.warning.symbolic.font", 0},
        {u"converter.warning.symbolic.font.ocr", 0},
        {u"converter.warning.symbolic.font.ocr.from.office", 0},
        {u"converter.warning.cjk.font", 1},
        {u"converter.warning.symbolic.font ", 1},
        {u"CONVERTER.WARNING.SYMBOLIC.FONT", 1},
        {u"converter.warning.symbolic", 1},
        {u"converter.warning.other", 1},
        {nullptr, 1},
    };
    const auto make = NF_FN(Lib(), new_NorvaFramework_WarningEventArgs);
    const auto makePdfA = NF_FN(Lib(), new_NorvaFramework_PdfAWarningEventArgs);
    const auto warning = NF_FN(Lib(), NorvaFramework_WarningEventArgs_Warning_get);
    const auto upcast = NF_FN(Lib(), NorvaFramework_PdfAWarningEventArgs_SWIGSmartPtrUpcast);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key == nullptr ? std::string("null") : std::string(c.key, c.key + 5));
        void* args = make(c.key, kCustom);
        EXPECT_EQ(warning(args), c.warning);
        EXPECT_EQ(U16(NF_FN(Lib(), NorvaFramework_WarningEventArgs_GetDescription)(args)), U16(c.key));
        NF_FN(Lib(), delete_NorvaFramework_WarningEventArgs)(args);
        // The PDF/A variant has to classify the key in the same way. The upcast yields a separate
        // base handle, so each round deletes two handles for this one object, each with the delete
        // export of its own type.
        void* pdfa = makePdfA(c.key, kCustom);
        void* base = upcast(pdfa);
        EXPECT_EQ(warning(base), c.warning);
        NF_FN(Lib(), delete_NorvaFramework_WarningEventArgs)(base);
        NF_FN(Lib(), delete_NorvaFramework_PdfAWarningEventArgs)(pdfa);
    }

    void* args = make(u"converter.warning.other", kCustom);
    // The new text is a key that gives kind 0 in the table above. If the kind were worked out on
    // each read, it would change from 1 to 0 here.
    NF_FN(Lib(), NorvaFramework_WarningEventArgs_SetDescription)(args, u"converter.warning.symbolic.font");
    EXPECT_EQ(warning(args), 1u); // setting the text does not change the kind
    EXPECT_EQ(U16(NF_FN(Lib(), NorvaFramework_WarningEventArgs_GetDescription)(args)),
              u"converter.warning.symbolic.font");
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_WarningEventArgs_GetCustomData)(args), kCustom);
    EXPECT_TRUE(Reports().empty());
    NF_FN(Lib(), delete_NorvaFramework_WarningEventArgs)(args);
}

TEST_F(EventArgs, PdfAWarningsAreToldApartByObjectTypeAndCast)
{
    const auto objectType = NF_FN(Lib(), NorvaFramework_WarningEventArgs_GetObjectType);
    const auto cast = NF_FN(Lib(), NorvaFramework_PdfAWarningEventArgs_DynamicCast);
    const auto hash = NF_FN(Lib(), NorvaFramework_WarningEventArgs_GetNativeHashCode);

    void* plain = NF_FN(Lib(), new_NorvaFramework_WarningEventArgs)(u"w", 1);
    EXPECT_EQ(objectType(plain), 0u);
    // A failed cast is an ordinary answer: a plain warning and a null handle both give null, and
    // neither leaves a report.
    EXPECT_EQ(cast(plain), nullptr);
    EXPECT_EQ(cast(nullptr), nullptr);

    void* pdfa = NF_FN(Lib(), new_NorvaFramework_PdfAWarningEventArgs)(u"w", 2);
    void* base = NF_FN(Lib(), NorvaFramework_PdfAWarningEventArgs_SWIGSmartPtrUpcast)(pdfa);
    EXPECT_EQ(objectType(base), 1u);
    void* again = cast(base);
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, pdfa); // a second handle of the same object
    // The first handle is deleted while the others are still in use. The custom data 2 read later
    // through base2 shows that the handles share ownership and that the object lives on.
    NF_FN(Lib(), delete_NorvaFramework_PdfAWarningEventArgs)(pdfa);
    void* base2 = NF_FN(Lib(), NorvaFramework_PdfAWarningEventArgs_SWIGSmartPtrUpcast)(again);
    // base and base2 are different handles, so hash and equality must go by the object behind
    // them, not by the handle's address.
    EXPECT_EQ(hash(base2), hash(base));
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_WarningEventArgs_IsEqual)(base, base2), 1u);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_WarningEventArgs_GetCustomData)(base2), 2u);
    EXPECT_TRUE(Reports().empty());

    // The base handles go through the base type's delete and the remaining cast result through its
    // own. The handle pdfa is missing here because it was already deleted above.
    for (void* box : {plain, base, base2}) {
        NF_FN(Lib(), delete_NorvaFramework_WarningEventArgs)(box);
    }
    NF_FN(Lib(), delete_NorvaFramework_PdfAWarningEventArgs)(again);
}

TEST_F(EventArgs, NullHandleIsReportedNotDereferenced)
{
    // On a null handle a getter still returns: 0 for a number and null for a string, each with one
    // report. Clearing in between keeps the first report out of the second check.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_ProgressEventArgs_IsCanceled_get)(nullptr), 0u);
    EXPECT_EQ(Single().message, "NorvaFramework::ProgressEventArgs self handle is null");
    ClearReports();
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_WarningEventArgs_GetDescription)(nullptr), nullptr);
    EXPECT_EQ(Single().slot, "argnull");
}

} // namespace
