// The engine's object store over one conversion-engine model, and the
// table through which each kind of object says what it is: its members by
// name, its children when it is a collection, and its store record.
//
// Every model gets one ModelStore on first use; its objects are made on
// first request (IdOf) and keep their IDs until the model is deleted. The
// kinds register themselves in the TypeRegistry, each from its own source
// file (the Register*Types functions below), so a kind's members sit beside
// its record class.
#pragma once

#include "engines/engine_status.h"
#include "engines/reflowcore/model/reflow_model.h"
#include "engines/reflowcore/reflowcore.h"
#include "engines/storecore/storecore.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace norvacore {

// The type codes of the core's kinds: the topic and the model-level
// collections.
inline constexpr uint32_t kTopicType = 10;
inline constexpr uint32_t kStyleTemplatesType = 44;
inline constexpr uint32_t kFontsType = 45;
inline constexpr uint32_t kBookmarksType = 46;
inline constexpr uint32_t kHyperlinksType = 47;
inline constexpr uint32_t kListsType = 48;

// What an object stands for in the conversion engine's model.
enum class Element : uint8_t {
    Topic,              // the model's sections, in order
    Section,            // Document::sections[index]
    Paragraph,          // Document::paragraphs[index]
    Table,              // Document::tables[index]
    Cell,               // Document::tables[index], sub = row << 16 | cell position in the row
    Image,              // Document::images[index]
    Shape,              // Document::shapes[index]
    TextBox,            // Document::textBoxes[index]
    HeaderFooter,       // Document::headersFooters[index]
    HeaderFooterBlocks, // the headers and footers of Document::sections[index]
    Font,               // ModelStore::Fonts()[index]
    Style,              // Document::styles[index]
    List,               // Document::lists[index]
    ListLevels,         // the levels of Document::lists[index]
    Hyperlink,          // Document::hyperlinks[index]
    Bookmark,           // Document::bookmarks[index]
    Toc,                // the model's table of contents (index 0)
    Collection,         // a model-level collection; index = its type code (44 to 48)
};

struct Entry {
    uint64_t id = 0;
    uint32_t type = 0;
    uint64_t parent = 0; // the parent object's ID, 0 for none
    Element element = Element::Topic;
    int32_t index = 0;
    int32_t sub = 0;
};

class ModelStore {
public:
    virtual ~ModelStore() = default;

    virtual NORVAMODELHANDLE Handle() const = 0;
    virtual const reflowcore::Document& Document() const = 0;

    // The ID of an element's object, made on first request with the type
    // the registry gives the element and the parent given here (kept from
    // the first request). Never 0.
    virtual uint64_t IdOf(Element element, int32_t index = 0, int32_t sub = 0, uint64_t parent = 0) = 0;
    // The entry of an ID of this model, null when there is none.
    virtual const Entry* Find(uint64_t id) const = 0;

    // The distinct font names of the model's text styles, in the order they
    // are first used (body text first); Element::Font indexes them.
    virtual const std::vector<std::wstring>& Fonts() const = 0;
    virtual int32_t FontIndex(const std::wstring& name) const = 0; // -1 for none

    // Per-model state a kind keeps for itself (e.g. the page layout); it
    // goes with the store when the model is deleted.
    std::map<std::string, std::shared_ptr<void>> extensions;
};

// What a member reader is given. `index` is the member index of the call
// (all bits set for paragraph-level reads).
struct MemberCall {
    ModelStore& store;
    const Entry& entry;
    uint32_t index;
};

using IntegralMember = std::function<EngineStatus(const MemberCall&, int32_t& value)>;
using DoubleMember = std::function<EngineStatus(const MemberCall&, double& value)>;
using StringMember = std::function<EngineStatus(const MemberCall&, std::wstring& value)>;
using ReferenceMember = std::function<EngineStatus(const MemberCall&, uint64_t& target)>; // 0: none
using ChildrenOf = std::function<std::vector<uint64_t>(ModelStore&, const Entry&)>;
// The store record of an object (a CNDBObject subclass of the kind), made
// on each open; null when it cannot be made.
using RecordMaker = std::function<CNDBObject*(ModelStore&, const Entry&, bool forWrite)>;
// The type code of an element's object.
using TypeOfElement = std::function<uint32_t(const reflowcore::Document&, int32_t index, int32_t sub)>;

struct TypeTraits {
    std::map<std::wstring, IntegralMember, std::less<>> integral;
    std::map<std::wstring, DoubleMember, std::less<>> doubles;
    std::map<std::wstring, StringMember, std::less<>> strings;
    std::map<std::wstring, ReferenceMember, std::less<>> references;
    ChildrenOf children; // set for the kinds that are collections
    RecordMaker record;  // unset: a plain CNDBObject record
};

class TypeRegistry {
public:
    TypeTraits& Type(uint32_t code) { return m_types[code]; }
    const TypeTraits* Find(uint32_t code) const;
    void SetTypeOf(Element element, TypeOfElement typeOf) { m_typeOf[element] = std::move(typeOf); }
    // 0 when no kind registered the element.
    uint32_t TypeOf(Element element, const reflowcore::Document& document, int32_t index, int32_t sub) const;

private:
    std::map<uint32_t, TypeTraits> m_types;
    std::map<Element, TypeOfElement> m_typeOf;
};

// The registry with every kind registered, made once.
const TypeRegistry& Types();
// The same registry, open to kinds a test adds (under type codes no kind
// uses, e.g. a Collection element of its own index); tests add them before
// any other thread reads.
TypeRegistry& TypesForTesting();

// Each kind's registration, in its own source file.
void RegisterCoreTypes(TypeRegistry& types);  // norvacore_core_types.cpp: topic, model collections
void RegisterTextTypes(TypeRegistry& types);  // norvacore_text.cpp: paragraphs, styles, fonts, lists, links, TOC
void RegisterFrameTypes(TypeRegistry& types); // norvacore_frames.cpp: sections, shapes, graphics, tables, cells

// The store of a live model (made on first use, its entries typed by
// `types`), null for a handle that is not a live model.
ModelStore* StoreOf(NORVAMODELHANDLE model, const TypeRegistry& types);
// The same with every kind registered (norvacore_types.cpp, above the kinds:
// a kind reads a store it finds by ID, never one it makes).
ModelStore* StoreOf(NORVAMODELHANDLE model);
// The store and entry of an object ID of any live model; null when unknown.
ModelStore* StoreOfObject(uint64_t id, const Entry** entry);

// Holds every store in place while it lives: a model deleted meanwhile
// (NorvaModelDelete on another thread) loses its store only once the scope
// ends. Every flat call of the engine reads inside one; the scopes of one
// thread nest. A store or entry found outside a scope is good only while
// its model lives.
class StoreReadScope {
public:
    StoreReadScope();
    ~StoreReadScope();
    StoreReadScope(const StoreReadScope&) = delete;
    StoreReadScope& operator=(const StoreReadScope&) = delete;
};

// The children of a collection entry as its kind lists them, listed once
// per entry and kept with the store (the model does not change); null when
// the entry's kind is no collection.
const std::vector<uint64_t>* ChildrenOfEntry(ModelStore& store, const Entry& entry);

} // namespace norvacore
