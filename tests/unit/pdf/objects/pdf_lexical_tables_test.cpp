/*
 * Pins the PDF lexical lookup tables to sampled values and then cross-checks them against each
 * other. The encoding table runs from byte to UTF-16 unit and the reverse map from unit to byte,
 * so an edit to one has to be matched in the other. The last test checks that concurrent callers
 * get the same container objects.
 */
#include "pdf/objects/pdf_lexical_tables.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace NorvaFramework::Pdf::Plumbing;

// A unit of 0 means the byte has no character, as for 0x7F, 0x9F and 0xAD. Bytes 0x16 and 0x17
// both give 0x0017.
TEST(PdfLexicalTables, PdfDocEncodingTableFollowsTheStandardWithItsParticulars)
{
    const struct {
        int byte;
        uint16_t unit;
    } cases[] = {
        {0x41, 0x0041}, {0xE9, 0x00E9}, {0x80, 0x2022}, {0x93, 0xFB01}, {0x9E, 0x017E}, {0xA0, 0x20AC},
        {0x18, 0x02D8}, {0x1F, 0x02DC}, {0x16, 0x0017}, {0x17, 0x0017}, {0x7F, 0},      {0x9F, 0},
        {0xAD, 0},      {0x09, 0x0009}, {0x01, 0x0001}, {0x00, 0},      {0xFF, 0x00FF}, {0x8A, 0x2212},
    };
    const auto& table = PdfDocEncodingTable();
    for (const auto& c : cases) {
        EXPECT_EQ(table[c.byte], c.unit) << std::hex << c.byte;
    }
}

TEST(PdfLexicalTables, ReverseMapKeepsTheHighestByteOfEachCharacter)
{
    const auto& map = PdfDocEncodingReverseMap();
    // Bytes 0x00, 0x7F, 0x9F and 0xAD share unit 0, and 0x16 and 0x17 share 0x0017, so 256 - 3 - 1
    // = 252 keys remain.
    EXPECT_EQ(map.size(), 252u);
    const struct {
        uint16_t unit;
        int byte;
    } present[] = {{0x2022, 0x80}, {0x20AC, 0xA0}, {0x00E9, 0xE9}, {0x0000, 0xAD}, {0x0017, 0x17}, {0x0041, 0x41}};
    for (const auto& c : present) {
        ASSERT_EQ(map.count(c.unit), 1u) << std::hex << c.unit;
        EXPECT_EQ(map.at(c.unit), c.byte) << std::hex << c.unit;
    }
    // The bytes with these numbers stand for another character or for none: 0xA0 is the euro sign,
    // so U+00A0 has no byte.
    for (uint16_t absent : {0x0016, 0x0018, 0x007F, 0x0080, 0x009F, 0x00A0, 0x00AD}) {
        EXPECT_EQ(map.count(absent), 0u) << std::hex << absent;
    }
    // Every byte that has a character comes back through the map, except the
    // one byte of each shared character that loses to a higher byte.
    const auto& table = PdfDocEncodingTable();
    for (int byte = 0; byte < 256; ++byte) {
        if (table[byte] != 0 && byte != 0x16) {
            EXPECT_EQ(map.at(table[byte]), byte) << std::hex << byte;
        }
    }
}

// The flags add up: '7' is 64 + 16 + 8 + 4 = 92, while '8' lacks the 8 and gives 84.
TEST(PdfLexicalTables, CharacterClasses)
{
    const struct {
        int byte;
        uint32_t flags;
    } cases[] = {
        {0x30, 92}, {0x37, 92}, {0x38, 84}, {0x39, 84}, {0x41, 16}, {0x46, 16}, {0x61, 48}, {0x66, 48},
        {0x47, 0},  {0x67, 0},  {0x2B, 64}, {0x2D, 64}, {0x2E, 64}, {0x2F, 1},  {0x25, 1},  {0x7D, 1},
        {0x00, 2},  {0x0C, 2},  {0x20, 2},  {0x0B, 0},  {0x23, 0},  {0xFF, 0},  {0x80, 0},
    };
    const auto& table = PdfCharClassTable();
    for (const auto& c : cases) {
        EXPECT_EQ(table[c.byte], c.flags) << std::hex << c.byte;
    }
    for (int byte = 0; byte < 256; ++byte) {
        EXPECT_FALSE((table[byte] & PdfCharWhiteSpace) && (table[byte] & PdfCharDelimiter)) << byte;
    }
}

// A byte that is no hex digit gives 0, just as '0' does, so the result alone cannot tell them
// apart.
TEST(PdfLexicalTables, HexDigitValue)
{
    const struct {
        int byte;
        int value;
    } cases[] = {{0x37, 7}, {0x63, 12}, {0x43, 12}, {0x66, 15}, {0x46, 15}, {0x30, 0}, {0x47, 0}, {0x40, 0}, {0x67, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(HexDigitValue(static_cast<uint8_t>(c.byte)), c.value) << std::hex << c.byte;
    }
}

TEST(PdfLexicalTables, EveryCallerSeesTheSameCompleteContainers)
{
    std::vector<std::thread> threads;
    // Sized before the threads start, so no push reallocates it; each thread writes its own three
    // slots and needs no lock.
    std::vector<const void*> seen(8 * 3);
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([t, &seen] {
            seen[3 * t] = &PdfDocEncodingReverseMap();
            seen[3 * t + 1] = &PdfCharClassTable();
            seen[3 * t + 2] = &PdfDocEncodingTable();
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    for (int t = 0; t < 8; ++t) {
        EXPECT_EQ(seen[3 * t], &PdfDocEncodingReverseMap());
        EXPECT_EQ(seen[3 * t + 1], &PdfCharClassTable());
        EXPECT_EQ(seen[3 * t + 2], &PdfDocEncodingTable());
    }
    EXPECT_EQ(PdfDocEncodingReverseMap().size(), 252u);
}
