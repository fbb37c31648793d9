/*
 * Checks an in-memory stream buffer, the string stream over it, and file buffers opened by wide
 * path. A derived class opens the protected virtuals, so their return values can be checked
 * without a stream in between. The get and put positions move separately over one content string;
 * the tests mix writes, seeks and reads and compare the content after them.
 */
#include "foundation/stream_buffers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

using namespace NorvaFramework;

namespace {

// Opens the protected members to the tests.
class Buffer : public norva_stringbuf<char> {
public:
    using norva_stringbuf<char>::norva_stringbuf;
    using norva_stringbuf<char>::overflow;
    using norva_stringbuf<char>::xsputn;
    using norva_stringbuf<char>::pbackfail;
    using norva_stringbuf<char>::seekoff;
    using norva_stringbuf<char>::seekpos;
    using norva_stringbuf<char>::setbuf;
    using norva_stringbuf<char>::underflow;
    using norva_stringbuf<char>::uflow;
};

constexpr auto kIn = std::ios_base::in;
constexpr auto kOut = std::ios_base::out;
// The standard's answer for a seek that failed.
const std::streampos kFailed = std::streampos(std::streamoff(-1));

TEST(StringBuffer, BlockWritesOverwriteFromThePutPositionAndAppendTheRest)
{
    // Each case writes "ab", goes back to 0 and writes the second text. "X" leaves "Xb", while
    // "XYZ" replaces both characters and appends its third. Writing starts at 0, so the put
    // position ends at the length of the second text.
    struct Case {
        const char* second;
        const char* content;
        std::streamoff putAfter;
    } cases[] = {{"X", "Xb", 1}, {"XY", "XY", 2}, {"XYZ", "XYZ", 3}};
    for (const Case& c : cases) {
        Buffer b;
        EXPECT_EQ(b.xsputn("ab", 2), 2);
        EXPECT_EQ(b.seekpos(0, kOut), std::streampos(0));
        const auto n = static_cast<std::streamsize>(std::char_traits<char>::length(c.second));
        EXPECT_EQ(b.xsputn(c.second, n), n);
        EXPECT_EQ(b.str(), c.content);
        // A seek by 0 from the current position moves nothing and reports where the put position
        // is.
        EXPECT_EQ(b.seekoff(0, std::ios_base::cur, kOut), std::streampos(c.putAfter));
    }
    Buffer b;
    EXPECT_EQ(b.xsputn("ab", 0), 0);
    EXPECT_EQ(b.xsputn("ab", -1), 0);
    EXPECT_EQ(b.str(), "");
}

TEST(StringBuffer, FillWritesCopies)
{
    Buffer b;
    EXPECT_EQ(b.xsfill('0', 3), 3);
    EXPECT_EQ(b.str(), "000");
    EXPECT_EQ(b.xsfill('1', 0), 0);
    EXPECT_EQ(b.str(), "000");
    b.seekpos(1, kOut);
    // From position 1, four copies overwrite two characters and append two more.
    EXPECT_EQ(b.xsfill('x', 4), 4);
    EXPECT_EQ(b.str(), "0xxxx");
}

TEST(StringBuffer, SingleCharactersAppendThroughOverflow)
{
    Buffer b;
    // End-of-file brings no character to store. The result only has to differ from end-of-file to
    // mean success, and here it is 0.
    EXPECT_EQ(b.overflow(std::char_traits<char>::eof()), 0);
    EXPECT_EQ(b.str(), "");
    EXPECT_EQ(b.overflow('a'), 'a');
    EXPECT_EQ(b.sputc('b'), 'b');
    EXPECT_EQ(b.str(), "ab");
    // Inside the content a single character overwrites.
    b.seekpos(0, kOut);
    EXPECT_EQ(b.sputc('X'), 'X');
    EXPECT_EQ(b.str(), "Xb");

    // Without the out mode nothing can be written: a single character reports end-of-file, and the
    // block calls report a count of 0.
    Buffer readOnly(kIn);
    EXPECT_EQ(readOnly.overflow('a'), std::char_traits<char>::eof());
    EXPECT_EQ(readOnly.xsputn("a", 1), 0);
    EXPECT_EQ(readOnly.xsfill('a', 1), 0);
}

TEST(StringBuffer, ReadingAndPuttingBack)
{
    Buffer b;
    b.xsputn("abc", 3);
    EXPECT_EQ(b.pbackfail('z'), std::char_traits<char>::eof()); // at the start of the get area
    // underflow looks at the character without moving and uflow takes it, so 'a' is seen twice.
    EXPECT_EQ(b.underflow(), 'a');
    EXPECT_EQ(b.uflow(), 'a');
    EXPECT_EQ(b.uflow(), 'b');
    EXPECT_EQ(b.pbackfail('b'), 'b'); // the same character steps back
    EXPECT_EQ(b.uflow(), 'b');
    EXPECT_EQ(b.pbackfail(std::char_traits<char>::eof()), 0); // end-of-file steps back too
    // The get position went from 2 to 1 on the line above. This step takes it to 0 and writes
    // there, which turns "abc" into "Qbc".
    EXPECT_EQ(b.pbackfail('Q'), 'Q');                         // another character is written there
    EXPECT_EQ(b.str(), "Qbc");
    b.seekpos(3, kIn);
    EXPECT_EQ(b.underflow(), std::char_traits<char>::eof());
    EXPECT_EQ(b.uflow(), std::char_traits<char>::eof());

    std::istream in(&b);
    // The stream reads from the same buffer, whose get position is at the end after the reads
    // above.
    b.seekpos(0, kIn);
    std::string word;
    in >> word;
    EXPECT_EQ(word, "Qbc");
}

TEST(StringBuffer, Seeking)
{
    Buffer b;
    b.xsputn("hello", 5);
    // Position 6 lies past the five characters and is refused. Position 5, just behind the last
    // one, is valid.
    EXPECT_EQ(b.seekoff(6, std::ios_base::beg, kOut), kFailed);
    EXPECT_EQ(b.seekoff(0, std::ios_base::cur, kOut), std::streampos(5)); // nothing moved
    EXPECT_EQ(b.seekoff(-1, std::ios_base::beg, kIn), kFailed);
    // Two back from the end is 5 - 2 = 3 for both positions; index 3 holds the second 'l'.
    EXPECT_EQ(b.seekoff(-2, std::ios_base::end, kIn | kOut), std::streampos(3));
    EXPECT_EQ(b.underflow(), 'l');
    EXPECT_EQ(b.seekoff(1, std::ios_base::cur, kIn), std::streampos(4));
    EXPECT_EQ(b.underflow(), 'o');
    EXPECT_EQ(b.seekoff(0, std::ios_base::end, kIn), std::streampos(5));
    EXPECT_EQ(b.seekpos(2, kIn | kOut), std::streampos(2));

    Buffer readOnly(kIn);
    EXPECT_EQ(readOnly.seekoff(0, std::ios_base::beg, kOut), kFailed); // masked by the mode
}

TEST(StringBuffer, ReservingKeepsContentAndPositions)
{
    Buffer b;
    b.xsputn("abcd", 4);
    b.seekpos(1, kIn);
    b.seekpos(2, kOut);
    // A null pointer with a size reserves room and installs no foreign buffer.
    EXPECT_EQ(b.setbuf(nullptr, 1000), &b);
    EXPECT_EQ(b.str(), "abcd");
    // The capacity can be checked this way only if str() gives out the string itself, since a copy
    // need not keep spare room.
    EXPECT_GE(b.str().capacity(), 1000u);
    EXPECT_EQ(b.underflow(), 'b');
    EXPECT_EQ(b.seekoff(0, std::ios_base::cur, kOut), std::streampos(2));
    EXPECT_EQ(b.setbuf(nullptr, 0), &b);
    EXPECT_EQ(b.str(), "abcd");
}

TEST(StringStream, StreamWritesLandInTheContent)
{
    norva_basic_stringstream<char> s;
    EXPECT_EQ(s.rdbuf()->mode(), kIn | kOut);
    s << "Flate: " << 42u << '\n';
    // The length is passed because the text starts with a zero byte.
    s.write("\0x", 2);
    s.put('y');
    EXPECT_TRUE(s.good());
    // 9 characters for "Flate: 42", then the line feed, the zero byte, 'x' and 'y' make 13;
    // without the length the expected string would end at the zero.
    EXPECT_EQ(s.str(), std::string("Flate: 42\n\0xy", 13));
}

TEST(FileBuffers, OpenByWidePathAndKeepBytes)
{
    namespace fs = std::filesystem;
    // The same file is named twice: here with the UTF-8 bytes C3 A9, and below as a wide text with
    // U+00E9. The process id keeps parallel runs apart.
    const fs::path path = fs::temp_directory_path() / ("nf_filebuf_\xc3\xa9_" + std::to_string(getpid()));
    const std::string narrow = fs::temp_directory_path().string() + "/nf_filebuf_";
    const std::wstring wide = std::wstring(narrow.begin(), narrow.end()) + L"\u00e9_" + std::to_wstring(getpid());
    {
        // The inner scope destroys the writer before the file is read, so no bytes are still
        // waiting in its buffer.
        CWriteFilebuf out;
        ASSERT_NE(out.open(wide, kOut), nullptr);
        std::ostream s(&out);
        s << "a\nb\r\n";
    }
    CReadFilebuf in;
    ASSERT_NE(in.open(wide, kIn), nullptr);
    std::istream s(&in);
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::string bytes((std::istreambuf_iterator<char>(s)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, "a\nb\r\n");
    in.close();
    fs::remove(path);

    CReadFilebuf missing;
    // The file was removed above, so opening it for reading gives null, as does an empty path.
    EXPECT_EQ(missing.open(wide, kIn), nullptr);
    EXPECT_EQ(missing.open(std::wstring(), kIn), nullptr);
}

} // namespace
