// Scalars and references of a document read through their containers: every
// read of one value gives one handle, also across edits elsewhere, and every
// edit that can move or replace a value (of its container, or of the value
// itself) leaves each handle handed out before meaning what it meant.
#include "engines/pdfvault/pdfvault.h"
#include "engines/pdfvault/pdfvault_internal.h"

#include "tests/abi/pdf_fixture.h"
#include "tests/unit/engines/pdfvault/fixture_document.h"
#include "tests/unit/scratch_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace {

// The fixture's array (object 3) and dictionary (object 4) hold one value of
// every scalar type and a reference to object 5.
const std::vector<std::string> kFixture = {
    "[1 2.5 /Three (four) true null @2]",
    "<< /A 1 /B /Bee /C (sea) /D [10 20] /E @2 /Type /Thing >>",
    "42",
};

class PlacesTest : public ::testing::Test {
protected:
    void SetUp() override { Open(kFixture); }

    // A fresh document of the objects given.
    void Open(const std::vector<std::string>& objects)
    {
        m_file.reset();
        const std::string path = (m_folder / "places.pdf").string();
        fe::WriteFixture(path, objects);
        m_file.emplace(path);
        m_document = m_file->Handle();
        m_array = m_file->Content(0);
        m_dictionary = objects.size() > 1 ? m_file->Content(1) : nullptr;
    }

    // The values of the array, then of the dictionary, in slot order.
    std::vector<PdfItemHandle> Slots(PdfItemHandle container) const
    {
        std::vector<PdfItemHandle> values;
        int32_t count = 0;
        const bool array = PdfArrayGetCount(container, &count) == 0u;
        EXPECT_TRUE(array || PdfDictionaryGetCount(container, &count) == 0u);
        for (int32_t i = 0; i < count; ++i) {
            PdfItemHandle value = nullptr;
            EXPECT_EQ(array ? PdfArrayGetValue(container, i, &value) : PdfDictionaryGetValue(container, i, &value), 0u);
            values.push_back(value);
        }
        return values;
    }

    // A value as text: its type and what the engine reads of it.
    std::string Describe(PdfItemHandle item) const
    {
        int32_t type = 0;
        if (PdfObjectGetType(item, &type) != 0u) {
            return "refused";
        }
        const char* bytes = nullptr;
        uint32_t length = 0;
        double number = 0;
        uint8_t flag = 0;
        int32_t id = 0;
        switch (type) {
        case 2:
            // A reference stands for its slot, which an edit may empty.
            return PdfReferenceGetObjectID(item, &id) == 0u ? std::to_string(id) + " R" : "no reference";
        case 6:
            EXPECT_EQ(PdfBooleanGetValue(item, &flag), 0u);
            return flag != 0 ? "true" : "false";
        case 7:
            EXPECT_EQ(PdfNumberGetValue(item, &number), 0u);
            return std::to_string(number);
        case 8:
            EXPECT_EQ(PdfStringGetValue(item, &length, &bytes), 0u);
            return "(" + std::string(bytes, length) + ")";
        case 9:
            EXPECT_EQ(PdfNameGetValue(item, &bytes, &length), 0u);
            return "/" + std::string(bytes, length);
        case 11:
            return "null";
        default:
            return "type " + std::to_string(type);
        }
    }

    static PdfItemHandle LooseNumber(double value)
    {
        PdfItemHandle number = nullptr;
        EXPECT_EQ(PdfItemCreate(7, &number), 0u);
        EXPECT_EQ(PdfNumberSetValue(number, value), 0u);
        return number;
    }

    unit::ScratchFolder m_folder;
    std::optional<unit::FixtureDocument> m_file;
    PdfDocumentHandle m_document = nullptr;
    PdfItemHandle m_array = nullptr;
    PdfItemHandle m_dictionary = nullptr;
};

TEST_F(PlacesTest, EveryReadOfAValueGivesOneHandle)
{
    const std::vector<PdfItemHandle> array = Slots(m_array);
    const std::vector<PdfItemHandle> dictionary = Slots(m_dictionary);
    std::vector<std::string> read;
    for (PdfItemHandle item : array) {
        read.push_back(Describe(item));
    }
    EXPECT_EQ(read, (std::vector<std::string>{"1.000000", "2.500000", "/Three", "(four)", "true", "null", "5 R"}));
    EXPECT_EQ(Slots(m_array), array);
    // By key and by index alike.
    const char* keys[] = {"A", "B", "C", "D", "E", "Type"};
    for (int i = 0; i < 6; ++i) {
        PdfItemHandle value = nullptr;
        ASSERT_EQ(PdfDictionaryGetValueByKey(m_dictionary, keys[i], &value), 0u);
        EXPECT_EQ(value, dictionary[static_cast<std::size_t>(i)]) << keys[i];
    }
    // An edit of another container leaves these alone.
    ASSERT_EQ(PdfArrayRemoveValue(Slots(m_dictionary)[3], 0), 0u);
    EXPECT_EQ(Slots(m_array), array);
    EXPECT_EQ(Slots(m_dictionary), dictionary);
    EXPECT_EQ(Describe(array[2]), "/Three");
}

// Each edit runs after every value of both containers was handed out. Then
// every handle still reads what it read before (or, where the edit set that
// very value, the new value), and the containers read again give the
// handles handed out before wherever the same values stand.
TEST_F(PlacesTest, EditsLeaveEveryHandleMeaningWhatItMeant)
{
    using Handles = std::map<std::string, PdfItemHandle>;
    const struct {
        const char* name;
        std::function<void(const Handles&)> edit;
        // Labels of the values expected in each slot afterwards (none: as
        // before; "a3" is
        // the array's fourth value, "d1" the dictionary's second, "new" a
        // value the edit made, or a reference now in another slot: a
        // reference is its slot; "moved null": qpdf makes a new null for
        // each read of such an array, so a null that moves is not known
        // again).
        std::vector<std::string> array;
        std::vector<std::string> dictionary;
        std::map<std::string, std::string> changed;
    } cases[] = {
        {"array element removed before the others",
         [&](const Handles&) { ASSERT_EQ(PdfArrayRemoveValue(m_array, 0), 0u); },
         {"a1", "a2", "a3", "a4", "moved null", "new"},
         {},
         {{"a6", "no reference"}}},
        {"array element made before the others",
         [&](const Handles&) {
             PdfItemHandle entry = nullptr;
             ASSERT_EQ(PdfArrayCreateEntry(m_array, 8, 0, &entry), 0u);
         },
         {"new", "a0", "a1", "a2", "a3", "a4", "moved null", "new"},
         {},
         {{"a6", "no reference"}}},
        {"array element replaced",
         [&](const Handles&) { ASSERT_EQ(PdfArraySetValue(m_array, 3, LooseNumber(9)), 0u); },
         {"a0", "a1", "a2", "new", "a4", "a5", "a6"},
         {},
         {}},
        {"number set through its handle",
         [&](const Handles& h) { ASSERT_EQ(PdfNumberSetValue(h.at("a1"), 9), 0u); },
         {},
         {},
         {{"a1", "9.000000"}}},
        {"Boolean, name and string set through their handles",
         [&](const Handles& h) {
             ASSERT_EQ(PdfBooleanSetValue(h.at("a4"), 0), 0u);
             ASSERT_EQ(PdfNameSetValue(h.at("d1"), "Wasp"), 0u);
             ASSERT_EQ(PdfStringSetValue(h.at("d2"), 3, "sun"), 0u);
         },
         {},
         {},
         {{"a4", "false"}, {"d1", "/Wasp"}, {"d2", "(sun)"}}},
        {"reference re-pointed",
         [&](const Handles& h) { ASSERT_EQ(PdfReferenceSetObjectID(h.at("a6"), 3), 0u); },
         {},
         {},
         {{"a6", "3 R"}}},
        {"key removed before the others",
         [&](const Handles&) { ASSERT_EQ(PdfDictionaryRemoveKey(m_dictionary, "A"), 0u); },
         {},
         {"d1", "d2", "d3", "d4", "d5"},
         {}},
        {"key added before the others",
         [&](const Handles&) { ASSERT_EQ(PdfDictionarySetValueByKey(m_dictionary, "AA", LooseNumber(9)), 0u); },
         {},
         {"d0", "new", "d1", "d2", "d3", "d4", "d5"},
         {}},
        {"array value stored into the dictionary",
         [&](const Handles& h) { ASSERT_EQ(PdfDictionarySetValueByKey(m_dictionary, "B", h.at("a2")), 0u); },
         {},
         {"d0", "a2", "d2", "d3", "d4", "d5"},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Open(kFixture);
        Handles handles;
        std::map<PdfItemHandle, std::string> before;
        std::map<std::string, std::size_t> counts;
        for (auto [prefix, container] : {std::pair{"a", m_array}, std::pair{"d", m_dictionary}}) {
            const std::vector<PdfItemHandle> values = Slots(container);
            counts[prefix] = values.size();
            for (std::size_t i = 0; i < values.size(); ++i) {
                handles[prefix + std::to_string(i)] = values[i];
                before[values[i]] = Describe(values[i]);
            }
        }
        c.edit(handles);
        for (const auto& [label, handle] : handles) {
            const auto changed = c.changed.find(label);
            EXPECT_EQ(Describe(handle), changed != c.changed.end() ? changed->second : before[handle]) << label;
        }
        for (auto [prefix, expected, container] :
             {std::tuple{"a", &c.array, m_array}, std::tuple{"d", &c.dictionary, m_dictionary}}) {
            const std::vector<PdfItemHandle> values = Slots(container);
            ASSERT_EQ(values.size(), expected->empty() ? counts[prefix] : expected->size());
            for (std::size_t i = 0; i < values.size(); ++i) {
                const std::string label = expected->empty() ? prefix + std::to_string(i) : (*expected)[i];
                if (label == "new") {
                    EXPECT_EQ(before.count(values[i]), 0u) << i;
                } else if (label == "moved null") {
                    EXPECT_EQ(Describe(values[i]), "null");
                } else {
                    EXPECT_EQ(values[i], handles[label]) << i;
                }
            }
        }
    }
}

// Elements made one by one before all the others, with every element read
// between: each number's handle keeps its value as the array grows past
// the handles it had room for.
TEST_F(PlacesTest, HandlesOfAGrowingArrayKeepTheirValues)
{
    std::vector<std::pair<PdfItemHandle, std::string>> seen;
    for (int round = 0; round < 40; ++round) {
        PdfItemHandle entry = nullptr;
        ASSERT_EQ(PdfArrayCreateEntry(m_array, 7, 0, &entry), 0u);
        ASSERT_EQ(PdfNumberSetValue(entry, 100 + round), 0u);
        for (PdfItemHandle value : Slots(m_array)) {
            int32_t type = 0;
            ASSERT_EQ(PdfObjectGetType(value, &type), 0u);
            if (type == 7) {
                seen.emplace_back(value, Describe(value));
            }
        }
    }
    for (const auto& [handle, text] : seen) {
        EXPECT_EQ(Describe(handle), text);
    }
    EXPECT_EQ(Describe(Slots(m_array).back()), "5 R");
}

// A loose dictionary stored into the document can be edited through its
// loose handle, and so can a direct array of the document stored into it:
// handles read from the document before keep their values.
TEST_F(PlacesTest, ALooseContainerStoredIntoTheDocumentLeavesHandlesAlone)
{
    PdfItemHandle array = nullptr;
    ASSERT_EQ(PdfDictionaryGetValueByKey(m_dictionary, "D", &array), 0u);
    const std::vector<PdfItemHandle> before = Slots(array);
    PdfItemHandle loose = nullptr;
    ASSERT_EQ(PdfItemCreate(3, &loose), 0u);
    ASSERT_EQ(PdfDictionarySetValueByKey(loose, "N", LooseNumber(1)), 0u);
    ASSERT_EQ(PdfDictionarySetValueByKey(m_dictionary, "L", loose), 0u);
    PdfItemHandle stored = nullptr;
    ASSERT_EQ(PdfDictionaryGetValueByKey(m_dictionary, "L", &stored), 0u);
    ASSERT_EQ(PdfDictionarySetValueByKey(stored, "Arr", array), 0u);
    PdfItemHandle inner = nullptr;
    ASSERT_EQ(PdfDictionaryGetValueByKey(loose, "Arr", &inner), 0u);
    PdfItemHandle number = nullptr;
    ASSERT_EQ(PdfDictionaryGetValueByKey(stored, "N", &number), 0u);
    // Edited through the loose table: the document's handles stay as read.
    ASSERT_EQ(PdfArrayRemoveValue(inner, 0), 0u);
    ASSERT_EQ(PdfDictionaryRemoveKey(loose, "N"), 0u);
    EXPECT_EQ(Describe(before[0]), "10.000000");
    EXPECT_EQ(Describe(before[1]), "20.000000");
    EXPECT_EQ(Describe(number), "1.000000");
    EXPECT_EQ(Slots(array), std::vector<PdfItemHandle>{before[1]});
}

// Numbers read by their place, whether the place holds them or they are
// read from qpdf, are the double their text stands for, to the bit.
TEST_F(PlacesTest, NumbersReadByTheirPlaceAreExact)
{
    const std::vector<std::string> texts = {
        "0",          "-8388608",  "-8388609", "25165822",   "25165823",  "2147483648", "0.5",      "-12.5",
        "595.2756",   "0.00001",   "-.002",    ".5",         "1.",        "+1.5",       "-0.0",     "0.1",
        "0.10000001", "2097151.5", "209715.1", "123456.789", "-209715.1", "0.0000001",  "00012.50",
    };
    std::string array = "[";
    for (const std::string& text : texts) {
        array += text + " ";
    }
    Open({array + "]"});
    const std::vector<PdfItemHandle> values = Slots(m_array);
    ASSERT_EQ(values.size(), texts.size());
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const double expected = std::strtod(texts[i].c_str(), nullptr);
            double read = 0;
            ASSERT_EQ(PdfNumberGetValue(values[i], &read), 0u);
            EXPECT_EQ(read, expected) << texts[i];
            EXPECT_EQ(std::signbit(read), std::signbit(expected)) << texts[i];
        }
    }
}

// The engine's own calls that need an item's record (FindItem) get one for
// an item read by its place, under the same handle; the container's other
// places stay as they are.
TEST_F(PlacesTest, AnItemReadByItsPlaceGetsARecordWhenOneIsNeeded)
{
    const std::vector<PdfItemHandle> array = Slots(m_array);
    for (std::size_t i : {6u, 2u}) {
        pdfvault::ItemRecord* record = nullptr;
        ASSERT_NE(pdfvault::FindItem(array[i], &record), nullptr);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->role, i == 6 ? pdfvault::ItemRole::Reference : pdfvault::ItemRole::Value);
        EXPECT_EQ(pdfvault::FindItem(array[i], &record)->items.Find(array[i]), record);
    }
    EXPECT_EQ(Slots(m_array), array);
    EXPECT_EQ(Describe(array[6]), "5 R");
    EXPECT_EQ(Describe(array[2]), "/Three");
    EXPECT_EQ(Describe(array[1]), "2.500000");
}

// Handles that look like places but were never handed out, of a closed
// document, or given to a function of another type, are refused.
TEST_F(PlacesTest, PlacesAreRefusedWhereTheyDoNotFit)
{
    const std::vector<PdfItemHandle> array = Slots(m_array);
    const auto bits = reinterpret_cast<uintptr_t>(array[0]);
    int32_t type = 0;
    for (uintptr_t forged : {bits + 100, bits | 0x7FFFFFF0u, bits ^ (uintptr_t{1} << 40)}) {
        EXPECT_EQ(PdfObjectGetType(reinterpret_cast<PdfItemHandle>(forged), &type), 3u) << forged;
    }
    int32_t count = 0;
    uint8_t flag = 0;
    uint32_t id = 0;
    int32_t number = 0;
    PdfItemHandle item = nullptr;
    EXPECT_EQ(PdfArrayGetCount(array[0], &count), 3u);
    EXPECT_EQ(PdfBooleanGetValue(array[0], &flag), 3u);
    EXPECT_EQ(PdfObjectGetObjectID(array[0], &id), 3u);
    EXPECT_EQ(PdfObjectGetItem(array[6], &item), 3u);
    EXPECT_EQ(PdfReferenceGetObjectID(array[0], &number), 3u);
    EXPECT_EQ(PdfNumberSetValue(array[6], 1), 3u);
    EXPECT_EQ(PdfReferenceGetObject(m_document, array[6], &item), 0u);
    EXPECT_NE(item, nullptr);
    m_file->Close();
    EXPECT_EQ(PdfObjectGetType(array[0], &type), 3u);
    EXPECT_EQ(PdfReferenceGetObjectID(array[6], &number), 3u);
}

// What PdfReferenceGetContent gives for a reference, as the calls it stands
// for give it.
struct Followed {
    EngineStatus status = 0;
    PdfItemHandle object = nullptr;
    PdfItemHandle content = nullptr;
    int32_t type = 0;
    int32_t kind = 0;
    std::string bytes;
    bool operator==(const Followed& other) const
    {
        return std::tie(status, object, content, type, kind, bytes) ==
               std::tie(other.status, other.object, other.content, other.type, other.kind, other.bytes);
    }
};

std::ostream& operator<<(std::ostream& out, const Followed& f)
{
    return out << f.status << " " << f.object << " " << f.content << " " << f.type << " " << f.kind << " " << f.bytes;
}

Followed InOneCall(PdfDocumentHandle document, PdfItemHandle reference)
{
    Followed f;
    const char* bytes = nullptr;
    uint32_t length = 0;
    f.status = PdfReferenceGetContent(document, reference, &f.object, &f.content, &f.type, &f.kind, &bytes, &length);
    f.bytes = bytes != nullptr ? std::string(bytes, length) : "";
    return f;
}

Followed InSteps(PdfDocumentHandle document, PdfItemHandle reference)
{
    Followed f;
    f.status = PdfReferenceGetObject(document, reference, &f.object);
    if (f.status != 0u || f.object == nullptr) {
        f.object = nullptr;
        return f;
    }
    EXPECT_EQ(PdfObjectGetItem(f.object, &f.content), 0u);
    EXPECT_EQ(PdfObjectGetType(f.content, &f.type), 0u);
    if (f.type == 3) {
        const char* bytes = nullptr;
        uint32_t length = 0;
        EXPECT_EQ(PdfDictionaryGetTypeEntry(f.content, &f.kind, &bytes, &length), 0u);
        f.bytes = bytes != nullptr ? std::string(bytes, length) : "";
    }
    return f;
}

TEST_F(PlacesTest, AReferenceFollowedInOneCallGivesWhatTheStepsGive)
{
    Open({"[1 @1 @2 @3 99 0 R]", "<< /Type /Thing /A 1 >>", "<< /Type (Text) >>", "(four)"});
    const std::vector<PdfItemHandle> slots = Slots(m_array);
    PdfItemHandle loose = nullptr;
    ASSERT_EQ(PdfItemCreate(2, &loose), 0u);
    ASSERT_EQ(PdfReferenceSetObjectID(loose, fe::FixtureNumber(1)), 0u);
    const auto check = [&](PdfItemHandle reference, const std::string& what) {
        const Followed steps = InSteps(m_document, reference);
        EXPECT_EQ(InOneCall(m_document, reference), steps) << what;
        // Read again, from what the first read noted.
        EXPECT_EQ(InOneCall(m_document, reference), steps) << what;
    };
    // A dictionary by a name and by a string, a scalar, a missing object,
    // a reference made loose, and items that are no references.
    for (std::size_t i = 1; i < slots.size(); ++i) {
        check(slots[i], "slot " + std::to_string(i));
    }
    check(loose, "loose");
    check(slots[0], "number");
    check(m_array, "array");
    EXPECT_EQ(InOneCall(m_document, slots[1]).bytes, "Thing");
    EXPECT_EQ(InOneCall(m_document, slots[4]), Followed{});

    // Each edit is seen by the next call: the reference named another
    // object, a missing one, its own again; the target's /Type replaced.
    for (const int32_t number : {fe::FixtureNumber(3), 99, fe::FixtureNumber(1)}) {
        ASSERT_EQ(PdfReferenceSetObjectID(slots[1], number), 0u);
        check(slots[1], "repointed to " + std::to_string(number));
    }
    PdfItemHandle name = nullptr;
    ASSERT_EQ(PdfItemCreate(9, &name), 0u);
    ASSERT_EQ(PdfNameSetValue(name, "Other"), 0u);
    ASSERT_EQ(PdfDictionarySetValueByKey(InOneCall(m_document, slots[1]).content, "Type", name), 0u);
    check(slots[1], "type replaced");
    EXPECT_EQ(InOneCall(m_document, slots[1]).bytes, "Other");

    // Another document's reference, an unknown document and missing outputs
    // are refused.
    const std::string otherPath = (m_folder / "other.pdf").string();
    fe::WriteFixture(otherPath, {"<< >>"});
    unit::FixtureDocument other(otherPath);
    EXPECT_NE(InOneCall(other.Handle(), slots[1]).status, 0u);
    EXPECT_EQ(InOneCall(other.Handle(), slots[1]).status, InSteps(other.Handle(), slots[1]).status);
    EXPECT_NE(InOneCall(nullptr, slots[1]).status, 0u);
    Followed out;
    const char* bytes = nullptr;
    uint32_t length = 0;
    EXPECT_NE(
        PdfReferenceGetContent(m_document, slots[1], &out.object, &out.content, nullptr, &out.kind, &bytes, &length),
        0u);
    EXPECT_NE(PdfReferenceGetContent(m_document, slots[1], &out.object, nullptr, &out.type, &out.kind, &bytes, &length),
              0u);
}

} // namespace
