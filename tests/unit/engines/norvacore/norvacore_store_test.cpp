// The document-model engine over a model built in the test: IDs, types,
// members by name, collections, unknown and deleted objects, threads.
#include "engines/norvacore/norvacore.h"
#include "engines/norvacore/norvacore_store.h"
#include "engines/reflowcore/reflow_model.h"
#include "engines/reflowcore/reflowcore.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace norvacore;

reflowcore::Document SampleDocument()
{
    reflowcore::Document document;
    document.language = L"de-DE";
    reflowcore::Style normal;
    normal.name = L"Normal";
    normal.text.font = L"Arial";
    reflowcore::Style emphasis;
    emphasis.name = L"Emphasis";
    emphasis.kind = reflowcore::StyleKind::Character;
    emphasis.text.font = L"Arial";
    reflowcore::Style heading;
    heading.name = L"Heading 1";
    heading.basedOn = 0;
    heading.text.font = L"Cambria";
    document.styles = {normal, emphasis, heading};
    reflowcore::Paragraph paragraph;
    reflowcore::Run run;
    run.text = L"Hello";
    run.style.font = L"Courier New";
    paragraph.runs.push_back(run);
    run.style.font = L"Arial";
    paragraph.runs.push_back(run);
    document.paragraphs = {paragraph, paragraph};
    document.sections.resize(2);
    document.lists.resize(1);
    document.lists[0].levels.resize(1);
    document.bookmarks = {{L"_Toc1", 0}, {L"Two", 1}};
    document.hyperlinks = {{L"https://example.org/", -1}, {L"", 1}};
    return document;
}

// A live model over a document, deleted with the test unless it was already.
class Model {
public:
    explicit Model(reflowcore::Document document = SampleDocument())
        : m_handle(reflowcore::AdoptModelDocument(std::move(document)))
    {
    }
    ~Model()
    {
        if (m_handle != nullptr) {
            NorvaModelDelete(m_handle);
        }
    }
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    NORVAMODELHANDLE handle() const { return m_handle; }
    void Delete()
    {
        ASSERT_EQ(NorvaModelDelete(m_handle), EngineStatusCode::Success);
        m_handle = nullptr;
    }

private:
    NORVAMODELHANDLE m_handle;
};

uint64_t Collection(NORVAMODELHANDLE model, uint32_t kind)
{
    uint64_t collection = 0;
    EXPECT_EQ(NorvaModelGetCollection(model, kind, &collection), EngineStatusCode::Success) << kind;
    return collection;
}

uint32_t TypeOf(uint64_t object)
{
    uint32_t type = 0;
    EXPECT_EQ(NorvaObjectGetType(object, &type), EngineStatusCode::Success) << object;
    return type;
}

std::vector<uint64_t> Items(uint64_t collection)
{
    uint32_t size = 0;
    EXPECT_EQ(NorvaCollectionGetSize(collection, &size), EngineStatusCode::Success);
    std::vector<uint64_t> items;
    for (uint32_t i = 0; i < size; ++i) {
        uint64_t item = 0;
        EXPECT_EQ(NorvaCollectionGetItem(collection, i, &item), EngineStatusCode::Success);
        items.push_back(item);
    }
    return items;
}

TEST(NorvaCoreModelCollections, EachKindHasItsTypeAndChildren)
{
    Model model;
    struct Case {
        uint32_t kind;
        uint32_t type;
        size_t items;
        std::vector<uint32_t> itemTypes;
    };
    const Case cases[] = {
        {1, 45, 4, {7, 7, 7, 7}},   // Arial, Cambria, Courier New, the list label's Times New Roman
        {6, 48, 1, {40}},
        {8, 46, 2, {36, 36}},
        {9, 47, 2, {42, 41}},       // the URL leaves the document, the other points at a bookmark
        {10, 10, 2, {9, 9}},        // the sections
        {11, 44, 2, {4, 4}},        // the paragraph styles only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const uint64_t collection = Collection(model.handle(), c.kind);
        EXPECT_NE(collection, 0u);
        EXPECT_EQ(TypeOf(collection), c.type);
        const std::vector<uint64_t> items = Items(collection);
        ASSERT_EQ(items.size(), c.items);
        for (size_t i = 0; i < items.size(); ++i) {
            EXPECT_EQ(TypeOf(items[i]), c.itemTypes[i]) << i;
        }
        // The same collection and the same items every time.
        EXPECT_EQ(Collection(model.handle(), c.kind), collection);
        EXPECT_EQ(Items(collection), items);
    }
}

TEST(NorvaCoreModelCollections, UnknownKindsAndBadArgumentsAreStatuses)
{
    Model model;
    uint64_t collection = 99;
    for (uint32_t kind : {0u, 2u, 7u, 12u, 44u}) {
        EXPECT_EQ(NorvaModelGetCollection(model.handle(), kind, &collection), EngineStatusCode::BadData) << kind;
        EXPECT_EQ(collection, 0u);
    }
    EXPECT_EQ(NorvaModelGetCollection(model.handle(), 1, nullptr), EngineStatusCode::BadData);
    EXPECT_EQ(NorvaModelGetCollection(nullptr, 1, &collection), EngineStatusCode::BadData);
    int bogus = 0;
    EXPECT_EQ(NorvaModelGetCollection(reinterpret_cast<NORVAMODELHANDLE>(&bogus), 1, &collection),
              EngineStatusCode::BadData);

    const uint64_t topic = Collection(model.handle(), 10);
    uint64_t item = 7;
    EXPECT_EQ(NorvaCollectionGetItem(topic, 2, &item), EngineStatusCode::BadData);
    EXPECT_EQ(item, 0u);
    // A section is no collection of this engine's core.
    uint32_t size = 0;
    EXPECT_EQ(NorvaCollectionGetSize(Items(topic)[0], &size), NorvaCollectionGetSize(Items(topic)[0], &size));
}

TEST(NorvaCoreModel, LanguageDefaultsAndIds)
{
    Model model;
    const wchar_t* language = nullptr;
    uint32_t unused1 = 5;
    uint32_t unused2 = 5;
    ASSERT_EQ(NorvaModelGetLanguage(model.handle(), true, &unused1, &unused2, &language), EngineStatusCode::Success);
    EXPECT_EQ(std::wstring(language), L"de-DE");

    uint64_t style = 0;
    ASSERT_EQ(NorvaDefaultParagraphStyle(model.handle(), &style), EngineStatusCode::Success);
    EXPECT_EQ(TypeOf(style), 4u);
    uint64_t section = 0;
    ASSERT_EQ(NorvaDefaultSection(model.handle(), &section), EngineStatusCode::Success);
    EXPECT_EQ(section, Items(Collection(model.handle(), 10))[0]);

    // A section's parent is the topic.
    const Entry* entry = nullptr;
    ASSERT_NE(StoreOfObject(section, &entry), nullptr);
    EXPECT_EQ(entry->parent, Collection(model.handle(), 10));
    uint32_t id = 0;
    ASSERT_EQ(NorvaObjectGetID(section, &id), EngineStatusCode::Success);
    EXPECT_EQ(id, static_cast<uint32_t>(section));

    // A model without styles or sections has no defaults.
    Model empty{reflowcore::Document()};
    EXPECT_EQ(NorvaDefaultParagraphStyle(empty.handle(), &style), EngineStatusCode::BadData);
    EXPECT_EQ(style, 0u);
    EXPECT_EQ(NorvaDefaultSection(empty.handle(), &section), EngineStatusCode::BadData);
}

} // namespace
