// The registration, stack and buffer exports of the real library.
#include "tests/abi/abi_support.h"

#include <gtest/gtest.h>

using namespace fe;

namespace {

// Loaded on the first call and then shared by the tests of this file.
Library& Lib()
{
    static Library lib(NF_LIBRARY);
    return lib;
}

TEST(Runtime, RegistersAllFamiliesAndPairsPushesWithPops)
{
    Lib().RegisterAll();
    NF_FN(Lib(), PushNorvaExceptionHandlers)
    (cb::AltGeneral, cb::AltInvalid, cb::AltFramework, cb::AltNotFound, cb::AltNotImpl);
    NF_FN(Lib(), PushExceptionHandlers)
    (cb::Standard, cb::Standard, cb::Standard, cb::Standard, cb::Standard, cb::Standard, cb::Standard, cb::Standard,
     cb::Standard, cb::Standard, cb::Standard);
    NF_FN(Lib(), PushArgumentExceptionHandlers)(cb::Arg, cb::AltArgNull, cb::ArgRange);
    NF_FN(Lib(), PushStringHandler)(cb::String);
    // Pops run in the reverse order of the pushes. The first call of each pair matches the push
    // above, and the second finds that stack empty.
    for (auto* pop : {NF_FN(Lib(), PopStringHandler), NF_FN(Lib(), PopArgumentExceptionHandlers),
                      NF_FN(Lib(), PopExceptionHandlers), NF_FN(Lib(), PopNorvaExceptionHandlers)}) {
        pop();
        pop(); // popping an empty stack does nothing
    }
    EXPECT_TRUE(Reports().empty()); // registration never calls back
}

TEST(Runtime, WideBuffersRoundTripUtf16)
{
    auto create = NF_FN(Lib(), SWIG_CreateWBuffer);
    EXPECT_EQ(create(nullptr), nullptr);

    // Covers the empty string, characters outside the basic plane that take two units, and a
    // surrogate without its partner, which must come back unchanged. The blank after \xD800 ends
    // the hex escape.
    const char16_t* texts[] = {u"", u"plain", u"caf\u00e9 \u4e2d\u6587", u"\U0001F600\U00010348 pair", u"\xD800 lone"};
    for (const char16_t* text : texts) {
        char16_t* buffer = create(text);
        ASSERT_NE(buffer, nullptr);
        // The buffer has to be a copy, not the caller's own pointer.
        EXPECT_NE(buffer, text);
        EXPECT_EQ(Lib().TakeString(buffer), std::u16string(text));
    }
    NF_FN(Lib(), SWIG_DeleteWBuffer)(nullptr);
}

} // namespace
