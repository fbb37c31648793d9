// What the tests of the document model build on: a sample document, a
// live model over one, and a kind of the tests' own registered in the
// engine's registry (members that echo what they are given).
#pragma once

#include "engines/norvacore/norvacore.h"
#include "engines/norvacore/norvacore_store.h"
#include "engines/reflowcore/model/reflow_model.h"
#include "engines/reflowcore/reflowcore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

namespace norvacore_test {

using namespace norvacore;

// Three styles (two paragraph styles, one character style), two paragraphs
// in fonts Courier New and Arial, two sections, a list, two bookmarks, an
// external and an internal hyperlink.
inline reflowcore::Document SampleDocument()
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

// Kinds of the tests' own, under type codes no kind uses: Collection
// elements of their own index. The members of kTestType echo what they are
// given, so that a test sees what the flat calls hand a member; its
// children are the topic's sections; its record carries the entry's index.
// kMixedType lists the topic and the first section; kBrokenType lists an
// object of type 0, which no factory can make.
constexpr uint32_t kTestType = 900;
constexpr uint32_t kMixedType = 901;
constexpr uint32_t kBrokenType = 902;

class TestRecord final : public CNDBObject {
public:
    explicit TestRecord(int32_t payload) : payload(payload) { ++live; }
    ~TestRecord() override { --live; }
    int32_t payload;
    static inline std::atomic<int> live{0};
};

// How many member reads reached the kind.
inline std::atomic<int> g_memberReads{0};

inline void RegisterTestKind()
{
    static bool registered = false;
    if (registered) {
        return;
    }
    registered = true;
    TypeTraits& kind = TypesForTesting().Type(kTestType);
    kind.integral[L"Index"] = [](const MemberCall& call, int32_t& value) {
        ++g_memberReads;
        value = static_cast<int32_t>(call.index);
        return EngineStatusCode::Success;
    };
    kind.integral[L"Refuses"] = [](const MemberCall&, int32_t& value) {
        value = 17; // what a failing member wrote must not matter
        return EngineStatusCode::UnavailableAction;
    };
    kind.integral[L"Throws"] = [](const MemberCall&, int32_t&) -> EngineStatus { throw std::runtime_error("kind"); };
    kind.doubles[L"Half"] = [](const MemberCall& call, double& value) {
        value = call.index / 2.0;
        return EngineStatusCode::Success;
    };
    kind.strings[L"Language"] = [](const MemberCall& call, std::wstring& value) {
        value = call.store.Document().language + L"#" + std::to_wstring(call.index);
        return EngineStatusCode::Success;
    };
    kind.references[L"Topic"] = [](const MemberCall& call, uint64_t& target) {
        target = call.store.IdOf(Element::Topic);
        return EngineStatusCode::Success;
    };
    kind.references[L"Nothing"] = [](const MemberCall&, uint64_t& target) {
        target = 0;
        return EngineStatusCode::Success;
    };
    // The index the call was given, as the target.
    kind.references[L"IndexRef"] = [](const MemberCall& call, uint64_t& target) {
        target = call.index;
        return EngineStatusCode::Success;
    };
    kind.children = [](ModelStore& store, const Entry&) {
        const uint64_t topic = store.IdOf(Element::Topic);
        std::vector<uint64_t> children;
        for (size_t i = 0; i < store.Document().sections.size(); ++i) {
            children.push_back(store.IdOf(Element::Section, static_cast<int32_t>(i), 0, topic));
        }
        return children;
    };
    kind.record = [](ModelStore&, const Entry& entry, bool) -> CNDBObject* { return new TestRecord(entry.index); };

    TypesForTesting().Type(kMixedType).children = [](ModelStore& store, const Entry&) {
        const uint64_t topic = store.IdOf(Element::Topic);
        return std::vector<uint64_t>{topic, store.IdOf(Element::Section, 0, 0, topic)};
    };
    TypesForTesting().Type(kBrokenType).children = [](ModelStore& store, const Entry&) {
        return std::vector<uint64_t>{store.IdOf(Element::Topic), store.IdOf(Element::Collection, 0)};
    };
}

// The model's object of a test kind.
inline uint64_t TestObject(NORVAMODELHANDLE model, uint32_t type = kTestType)
{
    RegisterTestKind();
    ModelStore* store = StoreOf(model);
    return store == nullptr ? 0 : store->IdOf(Element::Collection, static_cast<int32_t>(type));
}

} // namespace norvacore_test
