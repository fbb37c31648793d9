// The engine's object functions called directly: items of a closed document
// and loose items of a finished thread are refused without harm, and loose
// items keep to the thread that made them.
#include "engines/pdfvault/pdfvault.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <thread>
#include <tuple>

namespace {

// Drives the item functions on a loaded corpus file and on loose items from PdfItemCreate,
// checking the status of each call and then what a later read gives. Types are passed as numbers:
// 3 is a dictionary, 4 an array, 7 a number, 9 a name and 11 null. Status 0 is success and 3 the
// usual refusal. The key tests share FoundNumber, which asks one dictionary through three lookups
// and requires them to agree. CorpusPath widens the path byte by byte, so it needs a corpus folder
// with an ASCII name.
std::u16string CorpusPath(const std::string& relative)
{
    const std::string path = (std::filesystem::path(NF_CORPUS_DIR) / relative).string();
    return std::u16string(path.begin(), path.end());
}

TEST(PdfVaultObjects, ItemsOfAClosedDocumentAreRefused)
{
    PdfDocumentHandle document = nullptr;
    ASSERT_EQ(PdfDocumentCreate(&document, 3, PdfVaultHandshakeAnswer(3)), 0u);
    ASSERT_EQ(
        PdfDocumentSetPath(document, CorpusPath("sample-files/004-pdflatex-4-pages/pdflatex-4-pages.pdf").c_str()), 0u);
    ASSERT_EQ(PdfDocumentLoad(document, u""), 0u);
    PdfItemHandle root = nullptr;
    ASSERT_EQ(PdfDocumentGetRoot(document, &root), 0u);
    PdfItemHandle catalog = nullptr;
    ASSERT_EQ(PdfObjectGetItem(root, &catalog), 0u);
    int32_t count = 0;
    // Succeeds while the document is open, so the same call failing further down is due to the
    // close.
    ASSERT_EQ(PdfDictionaryGetCount(catalog, &count), 0u);
    EXPECT_GT(count, 0);
    ASSERT_EQ(PdfDocumentClose(document), 0u);

    PdfItemHandle value = nullptr;
    EXPECT_EQ(PdfDictionaryGetCount(catalog, &count), 3u);
    EXPECT_EQ(PdfDictionaryGetValueByKey(catalog, "Pages", &value), 3u);
    EXPECT_EQ(PdfObjectGetItem(root, &value), 3u);
    // The refused lookups left the output as it was.
    EXPECT_EQ(value, nullptr);
}

TEST(PdfVaultObjects, LooseItemsBelongToTheirThread)
{
    PdfItemHandle number = nullptr;
    // The thread is joined before the handle is read, so the main thread sees the handle's final
    // value, and the thread's loose items are gone by then.
    std::thread([&] {
        ASSERT_EQ(PdfItemCreate(7, &number), 0u);
        EXPECT_EQ(PdfNumberSetValue(number, 2.5), 0u);
        double value = 0;
        EXPECT_EQ(PdfNumberGetValue(number, &value), 0u);
        EXPECT_EQ(value, 2.5);
    }).join();
    // The thread's table went with it.
    double value = 0;
    EXPECT_EQ(PdfNumberGetValue(number, &value), 3u);

    PdfItemHandle first = nullptr;
    PdfItemHandle second = nullptr;
    ASSERT_EQ(PdfItemCreate(11, &first), 0u);
    ASSERT_EQ(PdfItemCreate(11, &second), 0u);
    // Two loose nulls share one handle, so a handle to null does not identify one particular
    // creation.
    EXPECT_EQ(first, second);
    // Type 5 cannot be made loose and gets status 4, apart from the 3 given for a bad handle.
    EXPECT_EQ(PdfItemCreate(5, &first), 4u);
    // The handle is already stale here, yet the status is 5 and not 3: the value is checked before
    // the handle is looked up.
    EXPECT_EQ(PdfNumberSetValue(number, std::nan("")), 5u);
}

TEST(PdfVaultObjects, ContainersRefuseToHoldThemselves)
{
    PdfItemHandle outer = nullptr;
    PdfItemHandle inner = nullptr;
    PdfItemHandle entry = nullptr;
    ASSERT_EQ(PdfItemCreate(4, &outer), 0u);
    ASSERT_EQ(PdfItemCreate(3, &inner), 0u);
    // PdfArraySetValue replaces an existing slot, so a null entry is made first to give index 0
    // something to replace.
    ASSERT_EQ(PdfArrayCreateEntry(outer, 11, 0, &entry), 0u);
    ASSERT_EQ(PdfArraySetValue(outer, 0, inner), 0u);
    // The array already holds this dictionary, so storing the array in it would close a loop of
    // two containers. The check therefore has to look deeper than the direct case on the next
    // line.
    EXPECT_EQ(PdfDictionarySetValueByKey(inner, "Up", outer), 3u);
    EXPECT_EQ(PdfArraySetValue(outer, 0, outer), 3u);
    // Starts at -1 so that the 0 must come from the call; it shows that the refused store left no
    // key behind.
    int32_t count = -1;
    EXPECT_EQ(PdfDictionaryGetCount(inner, &count), 0u);
    EXPECT_EQ(count, 0);
}

TEST(PdfVaultObjects, ScalarsAreReplacedWhereTheyStandAfterAMove)
{
    PdfItemHandle array = nullptr;
    PdfItemHandle entry = nullptr;
    ASSERT_EQ(PdfItemCreate(4, &array), 0u);
    ASSERT_EQ(PdfArrayCreateEntry(array, 7, 0, &entry), 0u);
    ASSERT_EQ(PdfNumberSetValue(entry, 2), 0u);
    // Puts a null in front, which moves the number from index 0 to index 1, where its handle is
    // taken next.
    ASSERT_EQ(PdfArrayCreateEntry(array, 11, 0, &entry), 0u);
    PdfItemHandle number = nullptr;
    ASSERT_EQ(PdfArrayGetValue(array, 1, &number), 0u);
    ASSERT_EQ(PdfArrayCreateEntry(array, 11, 0, &entry), 0u);
    // The number now stands at index 2.
    ASSERT_EQ(PdfNumberSetValue(number, 5), 0u);
    PdfItemHandle read = nullptr;
    ASSERT_EQ(PdfArrayGetValue(array, 2, &read), 0u);
    double value = 0;
    EXPECT_EQ(PdfNumberGetValue(read, &value), 0u);
    EXPECT_EQ(value, 5);
}

// The entry a key finds by each of the three lookups, or 0 for none (and
// none listed).
double FoundNumber(PdfItemHandle dictionary, const std::string& key, const std::string& what)
{
    // 7 is neither answer the call can give, so a call that reports success without writing fails
    // the comparison below.
    uint8_t listed = 7;
    EXPECT_EQ(PdfDictionaryHasKey(dictionary, key.data(), static_cast<uint32_t>(key.size()), &listed), 0u) << what;
    PdfItemHandle byBytes = nullptr;
    EXPECT_EQ(PdfDictionaryGetValueByKeyBytes(dictionary, key.data(), static_cast<uint32_t>(key.size()), &byBytes), 0u)
        << what;
    EXPECT_EQ(listed, byBytes != nullptr ? 1 : 0) << what;
    // The text lookup ends at the first zero byte, so a key that contains one can be asked for by
    // bytes alone.
    if (key.find('\0') == std::string::npos) {
        PdfItemHandle byText = nullptr;
        EXPECT_EQ(PdfDictionaryGetValueByKey(dictionary, key.c_str(), &byText), 0u) << what;
        EXPECT_EQ(byText, byBytes) << what;
    }
    // 0 stands for not found, so callers must store numbers from 1 up for the result to be clear.
    double number = 0;
    if (byBytes != nullptr) {
        EXPECT_EQ(PdfNumberGetValue(byBytes, &number), 0u) << what;
    }
    return number;
}

// A key is found by its bytes with the escapes resolved, whether it comes
// with escapes or without; keys that share its length, its first or its
// last bytes, or sort next to it, are not taken for it.
TEST(PdfVaultObjects, KeysAreFoundByTheirResolvedBytes)
{
    PdfItemHandle dictionary = nullptr;
    ASSERT_EQ(PdfItemCreate(3, &dictionary), 0u);
    // Each key gets its position counted from 1 as its number, so a wrong match also tells which
    // key was taken: A is 1, A#2FB is 5, Nul#00Inside is 17. Adding a key anywhere but at the end
    // shifts the numbers expected below. The keys of 16 and 17 bytes differ in their last byte,
    // and the two SameHead keys only in the eight bytes in the middle.
    const char* stored[] = {"A",
                            "A#20B",
                            "Ab",
                            "B",
                            "A#2FB",
                            "Abc",
                            "Abcd",
                            "Abce",
                            "FontFile",
                            "FontFile2",
                            "Exactly16Bytes!!",
                            "Exactly16Bytes!?",
                            "Seventeen_Bytes_1",
                            "Seventeen_Bytes_2",
                            "SameHeadAAAAAAAAxSameTail",
                            "SameHeadBBBBBBBBxSameTail",
                            "Nul#00Inside"};
    double next = 1;
    for (const char* key : stored) {
        PdfItemHandle entry = nullptr;
        ASSERT_EQ(PdfDictionaryCreateEntry(dictionary, 7, key, &entry), 0u) << key;
        ASSERT_EQ(PdfNumberSetValue(entry, next++), 0u);
    }
    // Keys are std::string because some contain a zero byte and need their length given. Abc#65
    // resolves to Abce and finds 8, and A#2fB shows that the hex digits may be lower case. A#42
    // resolves to AB, which is not stored, and A#2 has an incomplete escape and matches nothing.
    const std::tuple<std::string, double> cases[] = {
        {"A", 1},
        {"#41", 1},
        {"A#20B", 2},
        {"A B", 2},
        {"Ab", 3},
        {"B", 4},
        {"A#2FB", 5},
        {"A#2fB", 5},
        {"A/B", 5},
        {"Abc", 6},
        {"Abcd", 7},
        {"Abce", 8},
        {"Abc#65", 8},
        {"FontFile", 9},
        {"FontFile2", 10},
        {"Exactly16Bytes!!", 11},
        {"Exactly16Bytes!?", 12},
        {"Seventeen_Bytes_1", 13},
        {"Seventeen_Bytes_2", 14},
        {"SameHeadAAAAAAAAxSameTail", 15},
        {"SameHeadBBBBBBBBxSameTail", 16},
        {std::string("Nul\0Inside", 10), 17},
        {"Nul#00Inside", 17},
        {"AB", 0},
        {"A#42", 0},
        {"C", 0},
        {"", 0},
        {"A#2", 0},
        {"Abcf", 0},
        {"FontFile3", 0},
        {"Exactly16Bytes!#", 0},
        {"Seventeen_Bytes_3", 0},
        {"SameHeadCCCCCCCCxSameTail", 0},
        {"Nul", 0},
        {std::string("A\0", 2), 0},
    };
    for (const auto& [key, expected] : cases) {
        EXPECT_EQ(FoundNumber(dictionary, key, key), expected) << key;
    }
    // A length shorter than the text ends the key there.
    PdfItemHandle value = nullptr;
    // Four bytes of AbcdX are Abcd, the seventh key stored.
    ASSERT_EQ(PdfDictionaryGetValueByKeyBytes(dictionary, "AbcdX", 4, &value), 0u);
    double number = 0;
    ASSERT_EQ(PdfNumberGetValue(value, &number), 0u);
    EXPECT_EQ(number, 7);
}

// A dictionary with more keys than a glance holds, and the keys added,
// replaced and removed since it was read last.
TEST(PdfVaultObjects, KeyLookupsFollowEdits)
{
    PdfItemHandle dictionary = nullptr;
    ASSERT_EQ(PdfItemCreate(3, &dictionary), 0u);
    // The keys are K0, K7, K14 up to K2093, holding 1 to 300.
    for (int i = 0; i < 300; ++i) {
        PdfItemHandle entry = nullptr;
        const std::string key = "K" + std::to_string(i * 7);
        ASSERT_EQ(PdfDictionaryCreateEntry(dictionary, 7, key.c_str(), &entry), 0u);
        ASSERT_EQ(PdfNumberSetValue(entry, i + 1), 0u);
    }
    // Asks for each number in the range, so six misses lie between two hits: K14 gives 14 / 7 + 1
    // = 3 and K15 gives 0.
    for (int i = 0; i < 300 * 7; ++i) {
        const std::string key = "K" + std::to_string(i);
        EXPECT_EQ(FoundNumber(dictionary, key, key), i % 7 == 0 ? i / 7 + 1 : 0) << key;
    }
    // Asked for before it exists, so the lookup after the add must not repeat this miss.
    EXPECT_EQ(FoundNumber(dictionary, "New", "before"), 0);
    PdfItemHandle entry = nullptr;
    ASSERT_EQ(PdfDictionaryCreateEntry(dictionary, 7, "New", &entry), 0u);
    ASSERT_EQ(PdfNumberSetValue(entry, 5), 0u);
    EXPECT_EQ(FoundNumber(dictionary, "New", "added"), 5);
    ASSERT_EQ(PdfDictionaryRemoveKey(dictionary, "K7"), 0u);
    EXPECT_EQ(FoundNumber(dictionary, "K7", "removed"), 0);
    // An entry set to a direct null counts as absent.
    PdfItemHandle null = nullptr;
    ASSERT_EQ(PdfItemCreate(11, &null), 0u);
    ASSERT_EQ(PdfDictionarySetValueByKey(dictionary, "New", null), 0u);
    EXPECT_EQ(FoundNumber(dictionary, "New", "nulled"), 0);
    // A key that was not touched still finds its number after the add, the removal and the null.
    EXPECT_EQ(FoundNumber(dictionary, "K14", "kept"), 3);
}

TEST(PdfVaultObjects, KeyLookupsRefuseWhatIsNoDictionaryOrNoPlaceToWrite)
{
    PdfItemHandle dictionary = nullptr;
    PdfItemHandle array = nullptr;
    ASSERT_EQ(PdfItemCreate(3, &dictionary), 0u);
    ASSERT_EQ(PdfItemCreate(4, &array), 0u);
    uint8_t listed = 0;
    PdfItemHandle value = nullptr;
    EXPECT_EQ(PdfDictionaryHasKey(dictionary, "A", 1, nullptr), 3u);
    // A null key is refused even with length 0, unlike an empty key with a valid pointer, which is
    // accepted and finds nothing.
    EXPECT_EQ(PdfDictionaryHasKey(dictionary, nullptr, 0, &listed), 3u);
    EXPECT_EQ(PdfDictionaryHasKey(array, "A", 1, &listed), 3u);
    EXPECT_EQ(PdfDictionaryHasKey(nullptr, "A", 1, &listed), 3u);
    EXPECT_EQ(PdfDictionaryGetValueByKeyBytes(dictionary, "A", 1, nullptr), 3u);
    EXPECT_EQ(PdfDictionaryGetValueByKeyBytes(dictionary, nullptr, 0, &value), 3u);
    EXPECT_EQ(PdfDictionaryGetValueByKeyBytes(array, "A", 1, &value), 3u);
    EXPECT_EQ(PdfDictionaryGetValueByKey(dictionary, nullptr, &value), 3u);
    // Neither a wrong container nor a null key made a lookup write its output.
    EXPECT_EQ(value, nullptr);
}

// Slots named past the first digits, a value stored back to a slot, and a
// dictionary's /Type as noted when it is listed (an empty name is a name).
TEST(PdfVaultObjects, SlotsKeepTheirItemsAcrossEdits)
{
    PdfItemHandle array = nullptr;
    ASSERT_EQ(PdfItemCreate(4, &array), 0u);
    // Element i holds the number i, and 25 of them take the indexes into two digits.
    for (int i = 0; i < 25; ++i) {
        PdfItemHandle entry = nullptr;
        ASSERT_EQ(PdfArrayCreateEntry(array, 7, i, &entry), 0u);
        ASSERT_EQ(PdfNumberSetValue(entry, i), 0u);
    }
    PdfItemHandle first = nullptr;
    PdfItemHandle again = nullptr;
    ASSERT_EQ(PdfArrayGetValue(array, 21, &first), 0u);
    ASSERT_EQ(PdfArrayGetValue(array, 21, &again), 0u);
    EXPECT_EQ(first, again);
    PdfItemHandle other = nullptr;
    ASSERT_EQ(PdfArrayGetValue(array, 3, &other), 0u);
    // An edit of a different slot, placed between the reads of slot 21 to show that its handle
    // outlasts it.
    ASSERT_EQ(PdfNumberSetValue(other, 30), 0u);
    // The item read from slot 21 is now stored at 12 as well, and both slots must answer with its
    // one handle.
    ASSERT_EQ(PdfArraySetValue(array, 12, first), 0u);
    for (int index : {21, 12}) {
        ASSERT_EQ(PdfArrayGetValue(array, index, &again), 0u);
        EXPECT_EQ(first, again) << index;
    }
    // Set where it was stored last.
    ASSERT_EQ(PdfNumberSetValue(first, 40), 0u);
    double value = 0;
    // Slot 12 is the one asked about, since the write through the shared handle goes to the place
    // stored last. What slot 21 reads after it is not checked.
    ASSERT_EQ(PdfArrayGetValue(array, 12, &again), 0u);
    ASSERT_EQ(PdfNumberGetValue(again, &value), 0u);
    EXPECT_EQ(value, 40);

    PdfItemHandle dictionary = nullptr;
    ASSERT_EQ(PdfItemCreate(3, &dictionary), 0u);
    // Reads the entry afresh on each use. The starting values -1 and 99 are not valid answers, and
    // a null pointer becomes (none), which keeps a missing name apart from an empty one.
    const auto typeEntry = [&] {
        int32_t kind = -1;
        const char* bytes = nullptr;
        uint32_t length = 99;
        EXPECT_EQ(PdfDictionaryGetTypeEntry(dictionary, &kind, &bytes, &length), 0u);
        return std::make_tuple(kind, bytes != nullptr ? std::string(bytes, length) : std::string("(none)"));
    };
    // With no /Type the call still succeeds and reports kind 0 and no bytes.
    EXPECT_EQ(typeEntry(), std::make_tuple(0, std::string("(none)")));
    PdfItemHandle type = nullptr;
    ASSERT_EQ(PdfDictionaryCreateEntry(dictionary, 9, "Type", &type), 0u);
    // A name just created is empty, so the kind is 9 and the bytes are a non-null pointer with
    // length 0.
    EXPECT_EQ(typeEntry(), std::make_tuple(9, std::string()));
    ASSERT_EQ(PdfNameSetValue(type, "Page"), 0u);
    // The name was changed through its own handle, not through the dictionary, and the noted entry
    // must still follow.
    EXPECT_EQ(typeEntry(), std::make_tuple(9, std::string("Page")));
}

} // namespace
