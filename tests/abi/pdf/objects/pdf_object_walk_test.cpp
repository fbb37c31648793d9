// Every object graph of the corpus walked through the exports from the
// catalog: dictionaries, arrays, references, streams and scalars. The text
// of each object other than a stream parses back with qpdf to the object qpdf itself reads from
// the file, each stream's data is what qpdf decodes, and Emit writes its
// element through the writer callbacks.
#include "tests/abi/abi_support.h"
#include "tests/abi/corpus_walk.h"
#include "tests/abi/document_api.h"
#include "tests/abi/pdf_objects_api.h"

#include <qpdf/Pl_String.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <set>
#include <string>

using namespace fe;

namespace {

// The keys of a dictionary without the entries that hold a direct null,
// which PDF counts as absent.
std::set<std::string> PresentKeys(QPDFObjectHandle dictionary)
{
    std::set<std::string> keys;
    for (const auto& key : dictionary.getKeys()) {
        QPDFObjectHandle value = dictionary.getKey(key);
        // isNull looks through a reference, so isIndirect is asked first: this filter by itself
        // takes out only direct nulls and keeps an indirect value whatever it leads to.
        if (value.isIndirect() || !value.isNull()) {
            keys.insert(key);
        }
    }
    return keys;
}

// The object as its text reads back against the object qpdf reads; nested
// indirect values are compared as references.
bool Same(QPDFObjectHandle ours, QPDFObjectHandle theirs, bool top = false)
{
    // With top set the check is skipped, because the object handed in by Walk is itself indirect
    // while its parsed text is direct. Below the top a reference is compared by number and
    // generation and not followed, which also ends the recursion on graphs with cycles.
    if (!top && theirs.isIndirect()) {
        return ours.isIndirect() && ours.getObjGen() == theirs.getObjGen();
    }
    // isNumber covers integers and reals, so 5 and 5.0 are equal; the two values must match
    // exactly, with no tolerance.
    if (theirs.isNumber()) {
        const double b = theirs.getNumericValue();
        return ours.isNumber() && ours.getNumericValue() == b;
    }
    if (theirs.isArray()) {
        // The lengths are compared first so that the loop below can index both arrays with the
        // same i.
        if (!ours.isArray() || ours.getArrayNItems() != theirs.getArrayNItems()) {
            return false;
        }
        for (int i = 0; i < theirs.getArrayNItems(); ++i) {
            if (!Same(ours.getArrayItem(i), theirs.getArrayItem(i))) {
                return false;
            }
        }
        return true;
    }
    if (theirs.isDictionary()) {
        // Equal key sets mean both getKey calls below find an entry, and an extra key on either
        // side fails here.
        if (!ours.isDictionary() || PresentKeys(ours) != PresentKeys(theirs)) {
            return false;
        }
        for (const auto& key : PresentKeys(theirs)) {
            if (!Same(ours.getKey(key), theirs.getKey(key))) {
                return false;
            }
        }
        return true;
    }
    if (theirs.isString()) {
        // The decoded bytes are compared, so the spelling does not matter: (Hi) and <4869> are the
        // same string.
        return ours.isString() && ours.getStringValue() == theirs.getStringValue();
    }
    // What is left, such as names, booleans and null, is compared by qpdf's own spelling.
    // unparseResolved writes the value where a plain unparse of an indirect top object would give
    // only its reference.
    return ours.unparseResolved() == theirs.unparseResolved();
}

// Each object counted in objects is also counted in either compared or streamObjects. The streams
// count can be lower than streamObjects, as it takes in only streams whose data was compared.
struct WalkCounts {
    int objects = 0;
    int compared = 0;
    int streams = 0;
    int streamObjects = 0;
};

class PdfObjectWalkTest : public ExportTest {
protected:
    // Visits the direct values inside an item, queueing the objects its
    // references name.
    void Visit(const Item& item, std::deque<int>& pending, int depth = 0)
    {
        // Only direct nesting adds to the depth, as references are queued and not followed. A
        // failed assertion returns from this one call, and the calls above it go on.
        ASSERT_LT(depth, 200);
        // The parameters are auto because the getters of dictionaries and arrays are functions of
        // different types.
        auto children = [&](const char* cls, auto count_get, auto member) {
            Item container = item.As(cls);
            const int32_t count = container.Call(count_get);
            for (int32_t i = 0; i < count; ++i) {
                Visit(container.Get(member, i), pending, depth + 1);
            }
        };
        switch (item.EngineType()) {
        // A reference is queued and not entered, so cycles cannot recurse here; Walk drops the
        // numbers it has already seen.
        case 2:
            pending.push_back(
                item.As("PdfReference").Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfReference_ObjectId_get)));
            break;
        // Type 5 goes through the same dictionary exports as type 3, so the references among its
        // entries are queued as well.
        case 3:
        case 5:
            children("PdfDictionary", NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfDictionary_Count_get),
                     NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfDictionary_GetDictionaryValueByIndex));
            break;
        case 4:
            children("PdfArray", NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfArray_Count_get),
                     NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfArray_Get));
            break;
        default:
            // A scalar has to give some text; type 8 is the one type allowed an empty one.
            EXPECT_FALSE(item.ToString().empty() && item.EngineType() != 8);
        }
    }

    void CheckStream(const Item& item, QPDFObjectHandle theirs, WalkCounts& counts)
    {
        std::string expected;
        Pl_String sink("expected", nullptr, expected);
        bool filtered = false;
        // Without data from qpdf there is nothing to compare, so the stream stays out of streams,
        // though Walk still counts it in streamObjects. The decode level leaves lossy image
        // filters undecoded.
        if (!theirs.pipeStreamData(&sink, &filtered, 0, qpdf_dl_specialized, true, false)) {
            return;
        }
        Item stream = item.As("PdfStreamObject");
        ASSERT_EQ(stream.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfStreamObject_DataLength_get)),
                  expected.size());
        const auto* data = stream.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfStreamObject_Data_get));
        // For an empty stream the pointer may be null, which memcmp must not be given.
        if (!expected.empty()) {
            ASSERT_NE(data, nullptr);
            EXPECT_EQ(std::memcmp(data, expected.data(), expected.size()), 0);
        }
        ++counts.streams;
    }

    WalkCounts Walk(QPDF& theirs, const FrontDocument& doc)
    {
        WalkCounts counts;
        // The walk is breadth first from the catalog. The trailer's other entries are not
        // followed, so an object reached only through them is not visited.
        std::deque<int> pending{theirs.getTrailer().getKey("/Root").getObjectID()};
        std::set<int> seen;
        while (!pending.empty()) {
            const int number = pending.front();
            pending.pop_front();
            // A number can be queued many times; insert reports a repeat through second, and
            // skipping it is what ends the walk on cyclic graphs.
            if (!seen.insert(number).second) {
                continue;
            }
            QPDFObjectHandle original = theirs.getObjectByID(number, 0);
            Item object = ObjectByNumber(Lib(), doc.Base(), number);
            // qpdf gives null for a number the file does not define, and the exports must then
            // give no object at all. Such numbers are not counted.
            if (original.isNull()) {
                EXPECT_FALSE(object) << number;
                continue;
            }
            if (!object) {
                // Walk returns a value, so the ASSERT macros cannot be used in it; the failure is
                // recorded and the next number is taken.
                ADD_FAILURE() << "object " << number << " not reached";
                continue;
            }
            ++counts.objects;
            Item content = object.As("PdfObject").Get(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfObject_GetItem));
            Visit(content, pending);
            if (original.isStream()) {
                CheckStream(content, original, counts);
                ++counts.streamObjects;
                // The text of a stream shows none of its entries, so it cannot be parsed back and
                // compared like the others.
                EXPECT_EQ(content.ToString(), "<<>>");
            } else {
                const std::string text = object.ToString();
                const std::string head = std::to_string(number) + " 0 obj\n";
                EXPECT_EQ(text.substr(0, head.size()), head);
                // The 7 is the length of "\nendobj". For object 12 the head "12 0 obj\n" takes 9
                // characters, and the body is what lies between the two.
                const std::string body = text.substr(head.size(), text.size() - head.size() - 7);
                EXPECT_EQ(text.substr(text.size() - 7), "\nendobj");
                // The file is passed along because a body with references such as 3 0 R can only
                // be parsed in the context of a QPDF.
                QPDFObjectHandle parsed = QPDFObjectHandle::parse(&theirs, body);
                EXPECT_TRUE(Same(parsed, original, true)) << number << ": " << body;
                ++counts.compared;
            }
            // The events collect in one shared list, so it is emptied to leave only what this
            // object's Emit writes.
            XmlEvents().clear();
            int writer = 0;
            NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfItem_Emit)(content.Box(), &writer);
            // A class with an element of its own (an outline writes its
            // items inside it) writes more than the plain Item element.
            if (XmlEvents().empty() || XmlEvents().front().name == U16("Item")) {
                // The two events are the start and the end of the element. An empty list lands
                // here too, so an Emit that wrote nothing fails on the size.
                EXPECT_EQ(XmlEvents().size(), 2u);
            } else {
                EXPECT_EQ(XmlEvents().back().kind, "end");
            }
        }
        return counts;
    }
};

TEST_F(PdfObjectWalkTest, EveryObjectGraphOfTheCorpusReadsBackAsQpdfReadsIt)
{
    WalkCounts total;
    int files = 0;
    ForEachCorpusPdf(Lib(), [&](QPDF& theirs, const FrontDocument& doc) {
        const WalkCounts counts = Walk(theirs, doc);
        files += counts.objects > 0 ? 1 : 0;
        total.objects += counts.objects;
        total.compared += counts.compared;
        total.streams += counts.streams;
        total.streamObjects += counts.streamObjects;
    });
    // The lower bounds keep the test from passing on a corpus that was not found or hardly walked.
    EXPECT_GT(files, 40);
    EXPECT_GT(total.compared, 0);
    // Holds only if every counted object went down one of Walk's two branches.
    EXPECT_EQ(total.compared + total.streamObjects, total.objects);
    EXPECT_GT(total.streams, 100);
    std::printf("walked %d files, %d objects, %d read back from their text, %d streams\n", files, total.objects,
                total.compared, total.streams);
}

} // namespace
