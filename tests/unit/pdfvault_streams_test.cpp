// Stream decoding in the engine: data beyond the decode bounds is refused
// without decoding it all, and the outcome of a stream, success or failure,
// is kept so that no stream is decoded twice.
#include "engines/pdfvault/pdfvault.h"

#include "scratch_folder.h"
#include "tests/abi/pdf_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// 4 GiB of zeros, Flate-compressed three times over: 258 bytes, in hex.
const char* const kZerosHex =
    "78DAABB8F5F68EA25F0CA348DB4573CD26052E0E91B6D4048E840B1D8B3C79FB583A9B5B1E1CDFC027C27D40B19039B459BD"
    "832BE4B2E219A37BE5E784D6FD29FE1CFBAFB27E8E4F5BE28E79FFF6FF8F88956660606898B8BB6EEFCF8FB66C3CD6DD372F"
    "7EE4040A1994EDBF5EBF4EC7BDB17EF9EDF6738C4091C5E5BBB7EFDEF847E04775E9BE4732202555D1F33F373F15FBB0A5E2"
    "C69FA7726011FD2690D2094A1240924117CCB900E11822734665466546654665466546654665466546654665466546654665"
    "466546654665466546654665466546654665466546654665682053F4DD727E9D3F23FBF9EE9B37FF395C3F9A5221AD163FD3"
    "6AC914003CD9BF1D";

// A fixture file (tests/abi/pdf_fixture.h) with the zeros as its first
// object and "hello" as its second, both streams; the zeros cross as hex
// text, a fourth filter.
std::string WriteFile(const std::filesystem::path& path)
{
    const std::string zeros = std::string(kZerosHex) + ">";
    fe::WriteFixture(path.string(),
                     {"<< /Length " + std::to_string(zeros.size()) +
                          " /Filter [/ASCIIHexDecode /FlateDecode /FlateDecode /FlateDecode] >>\nstream\n" + zeros +
                          "\nendstream",
                      "<< /Length 11 /Filter /ASCIIHexDecode >>\nstream\n68656C6C6F>\nendstream"});
    return path.string();
}

class StreamFile {
public:
    explicit StreamFile(const std::string& path)
    {
        EXPECT_EQ(PdfDocumentCreate(&m_document, 5, PdfVaultHandshakeAnswer(5)), 0u);
        EXPECT_EQ(PdfDocumentSetPath(m_document, std::u16string(path.begin(), path.end()).c_str()), 0u);
        EXPECT_EQ(PdfDocumentLoad(m_document, u""), 0u);
    }
    ~StreamFile() { PdfDocumentClose(m_document); }
    StreamFile(const StreamFile&) = delete;
    StreamFile& operator=(const StreamFile&) = delete;

    // The k-th fixture stream.
    PdfItemHandle Stream(int32_t k) const
    {
        PdfItemHandle root = nullptr;
        PdfItemHandle catalog = nullptr;
        PdfItemHandle fixtures = nullptr;
        PdfItemHandle reference = nullptr;
        PdfItemHandle object = nullptr;
        PdfItemHandle stream = nullptr;
        EXPECT_EQ(PdfDocumentGetRoot(m_document, &root), 0u);
        EXPECT_EQ(PdfObjectGetItem(root, &catalog), 0u);
        EXPECT_EQ(PdfDictionaryGetValueByKey(catalog, "Fixtures", &fixtures), 0u);
        EXPECT_EQ(PdfArrayGetValue(fixtures, k, &reference), 0u);
        EXPECT_EQ(PdfReferenceGetObject(m_document, reference, &object), 0u);
        EXPECT_EQ(PdfObjectGetItem(object, &stream), 0u);
        return stream;
    }

private:
    PdfDocumentHandle m_document = nullptr;
};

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
        StreamFile doc(file);
        PdfItemHandle bomb = doc.Stream(0);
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
    StreamFile doc(file);
    PdfItemHandle small = doc.Stream(1);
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
