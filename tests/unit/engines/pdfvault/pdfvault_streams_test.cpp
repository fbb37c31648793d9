// Stream decoding in the engine: data beyond the decode bounds is refused
// without decoding it all, and the outcome of a stream, success or failure,
// is kept so that no stream is decoded twice.
#include "engines/pdfvault/pdfvault.h"

#include "tests/abi/pdf_fixture.h"
#include "tests/common/zeros_stream.h"
#include "tests/unit/engines/pdfvault/fixture_document.h"
#include "tests/unit/scratch_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// A fixture file (tests/abi/pdf_fixture.h) with the zeros as its first
// object and "hello" as its second, both streams.
std::string WriteFile(const std::filesystem::path& path)
{
    fe::WriteFixture(path.string(), {nf_test::ZerosStream(),
                                     "<< /Length 11 /Filter /ASCIIHexDecode >>\nstream\n68656C6C6F>\nendstream"});
    return path.string();
}

uint64_t Decodes()
{
    uint64_t maxBytes = 0;
    uint32_t maxRatio = 0;
    uint64_t decodes = 0;
    EXPECT_EQ(PdfStreamGetDecodeLimits(&maxBytes, &maxRatio, &decodes), 0u);
    return decodes;
}

class PdfVaultStreams : public ::testing::Test {
protected:
    void TearDown() override
    {
        EXPECT_EQ(PdfStreamSetDecodeLimits(kDefaultMaxDecodedBytes, kDefaultMaxDecodeRatio), 0u);
    }
    unit::ScratchFolder scratch;
    std::string file = WriteFile(scratch.path / "bomb.pdf");
};

TEST_F(PdfVaultStreams, DataBeyondABoundIsRefusedOnceAndForAll)
{
    struct Case {
        const char* bound;
        uint64_t maxBytes;
        uint32_t maxRatio;
    };
    // The size bound alone; the ratio bound alone (517 encoded bytes may not
    // grow beyond the floor of 16 MiB under the default size bound).
    for (const Case& c : {Case{"size", 1u << 20, 0}, Case{"ratio", kDefaultMaxDecodedBytes, kDefaultMaxDecodeRatio}}) {
        SCOPED_TRACE(c.bound);
        ASSERT_EQ(PdfStreamSetDecodeLimits(c.maxBytes, c.maxRatio), 0u);
        const unit::FixtureDocument doc(file);
        PdfItemHandle bomb = doc.Content(0);
        const uint64_t before = Decodes();
        uint32_t length = 7;
        EXPECT_EQ(PdfStreamGetDataLength(bomb, &length), kDecodeLimitStatus);
        EXPECT_EQ(length, 7u);
        // Refused again from the kept outcome: the data is not decoded again.
        EXPECT_EQ(PdfStreamGetDataLength(bomb, &length), kDecodeLimitStatus);
        uint8_t buffer[8] = {};
        EXPECT_EQ(PdfStreamGetData(bomb, buffer), kDecodeLimitStatus);
        EXPECT_EQ(Decodes(), before + 1);
    }
}

TEST_F(PdfVaultStreams, ADecodedStreamIsNotDecodedAgain)
{
    const unit::FixtureDocument doc(file);
    PdfItemHandle small = doc.Content(1);
    const uint64_t before = Decodes();
    uint32_t length = 0;
    ASSERT_EQ(PdfStreamGetDataLength(small, &length), 0u);
    ASSERT_EQ(length, 5u);
    std::string data(length, '\0');
    ASSERT_EQ(PdfStreamGetData(small, reinterpret_cast<uint8_t*>(data.data())), 0u);
    EXPECT_EQ(data, "hello");
    EXPECT_EQ(PdfStreamGetDataLength(small, &length), 0u);
    EXPECT_EQ(Decodes(), before + 1);
    EXPECT_EQ(PdfStreamSetDecodeLimits(0, 10), 3u);
}

} // namespace
