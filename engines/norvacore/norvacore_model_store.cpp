// The stores of the live models, their IDs and the records the object
// store opens.
//
// Locks, always taken in this order: `live` (shared by every reading call,
// exclusive while a deleted model's store goes), a store's own lock (its
// entries), `lock` (the maps from handles and IDs to stores, the ID counter).
#include "engines/norvacore/norvacore_store.h"

#include <atomic>
#include <mutex>
#include <set>
#include <shared_mutex>
#include <tuple>
#include <unordered_map>

namespace norvacore {
namespace {

class ModelStoreImpl;

// The entry points into the store's own map, whose nodes never move, so both pointers hold until
// the store goes.
struct Located {
    ModelStoreImpl* store = nullptr;
    const Entry* entry = nullptr;
};

// One ID counter serves the stores of all models, so an ID alone is enough to find its store and
// entry in `byId`. Counting starts at 1, so 0 is never given out.
struct Stores {
    std::shared_mutex live;
    std::mutex lock;
    std::unordered_map<NORVAMODELHANDLE, std::unique_ptr<ModelStoreImpl>> byModel;
    std::unordered_map<uint64_t, Located> byId;
    uint64_t nextId = 1;
};

Stores& AllStores()
{
    static Stores stores;
    return stores;
}

// Lists each font name once, in order of first appearance, skipping empty names. Style fonts A, B
// and then run fonts B, C give A, B, C. The order matters because FontIndex hands out positions in
// this list.
std::vector<std::wstring> FontsOf(const reflowcore::Document& document)
{
    std::vector<std::wstring> fonts;
    std::set<std::wstring> seen;
    auto add = [&](const std::wstring& name) {
        if (!name.empty() && seen.insert(name).second) {
            fonts.push_back(name);
        }
    };
    // The style sheet comes first: styles[0] is the body text's style.
    for (const reflowcore::Style& style : document.styles) {
        add(style.text.font);
    }
    for (const reflowcore::Paragraph& paragraph : document.paragraphs) {
        for (const reflowcore::Run& run : paragraph.runs) {
            add(run.style.font);
        }
    }
    for (const reflowcore::List& list : document.lists) {
        for (const reflowcore::ListLevel& level : list.levels) {
            add(level.labelStyle.font);
        }
    }
    return fonts;
}

// Holds the document and the type registry by reference, so both must outlive the store. IDs,
// entries and child lists are made on demand and never removed singly, which is why pointers to
// them may be handed out after m_lock is released.
class ModelStoreImpl final : public ModelStore {
public:
    ModelStoreImpl(NORVAMODELHANDLE handle, const reflowcore::Document& document, const TypeRegistry& types)
        : m_handle(handle), m_document(document), m_types(types), m_fonts(FontsOf(document))
    {
    }

    NORVAMODELHANDLE Handle() const override { return m_handle; }
    const reflowcore::Document& Document() const override { return m_document; }

    // The same element, index and sub give the same ID every time. The parent is not part of the
    // key: it is recorded by the call that makes the entry, and later calls leave it as it is.
    uint64_t IdOf(Element element, int32_t index, int32_t sub, uint64_t parent) override
    {
        // Held from the lookup to the insertion, so two threads cannot give one element two IDs.
        // The type function called below runs under it and must not ask this store for IDs or
        // entries, as the mutex is not recursive.
        std::lock_guard<std::mutex> guard(m_lock);
        const auto key = std::make_tuple(element, index, sub);
        auto found = m_ids.find(key);
        if (found != m_ids.end()) {
            return found->second;
        }
        Entry entry;
        entry.type = m_types.TypeOf(element, m_document, index, sub);
        entry.parent = parent;
        entry.element = element;
        entry.index = index;
        entry.sub = sub;
        Stores& all = AllStores();
        std::lock_guard<std::mutex> ids(all.lock);
        entry.id = all.nextId++;
        const Entry& kept = m_entries.emplace(entry.id, entry).first->second;
        all.byId[entry.id] = Located{this, &kept};
        m_ids.emplace(key, entry.id);
        return entry.id;
    }

    // Null for an ID this store did not make, even if another store did.
    const Entry* Find(uint64_t id) const override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        auto found = m_entries.find(id);
        return found == m_entries.end() ? nullptr : &found->second;
    }

    const std::vector<std::wstring>& Fonts() const override { return m_fonts; }

    // Exact comparison; -1 when the document uses no such font. No lock is needed because the list
    // is fixed at construction.
    int32_t FontIndex(const std::wstring& name) const override
    {
        for (size_t i = 0; i < m_fonts.size(); ++i) {
            if (m_fonts[i] == name) {
                return static_cast<int32_t>(i);
            }
        }
        return -1;
    }

    const TypeRegistry& Types() const { return m_types; }

    // Null means the type has no child function, while an entry without children gives an empty
    // list. The list is made on the first request and kept.
    const std::vector<uint64_t>* Children(const Entry& entry)
    {
        const TypeTraits* traits = m_types.Find(entry.type);
        if (traits == nullptr || !traits->children) {
            return nullptr;
        }
        {
            std::lock_guard<std::mutex> guard(m_lock);
            auto found = m_children.find(entry.id);
            if (found != m_children.end()) {
                return &found->second;
            }
        }
        // Listed without the lock: the kind makes the children's IDs.
        std::vector<uint64_t> listed = traits->children(*this, entry);
        std::lock_guard<std::mutex> guard(m_lock);
        // If another thread stored its list meanwhile, emplace keeps that one and drops this, so
        // both callers get the same vector.
        return &m_children.emplace(entry.id, std::move(listed)).first->second;
    }

    // The IDs this store made, for the maps to forget when it goes.
    std::vector<uint64_t> Ids() const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        std::vector<uint64_t> ids;
        ids.reserve(m_entries.size());
        for (const auto& [id, entry] : m_entries) {
            ids.push_back(id);
        }
        return ids;
    }

private:
    NORVAMODELHANDLE m_handle;
    const reflowcore::Document& m_document;
    const TypeRegistry& m_types;
    const std::vector<std::wstring> m_fonts;
    mutable std::mutex m_lock;
    std::map<std::tuple<Element, int32_t, int32_t>, uint64_t> m_ids;
    std::map<uint64_t, Entry> m_entries;
    std::map<uint64_t, std::vector<uint64_t>> m_children;
};

// Counts the nested read scopes of this thread, since a shared_mutex must not be locked again by a
// thread that already holds it.
thread_local int t_readDepth = 0;

// Waits for every read scope to end, so calling it inside one on the same thread would deadlock. A
// model that never got a store is ignored.
void ForgetDeletedModel(NORVAMODELHANDLE model)
{
    Stores& all = AllStores();
    // Declared before the locks so that it is destroyed after they are released; by then neither
    // map leads to the store.
    std::unique_ptr<ModelStoreImpl> gone;
    std::unique_lock<std::shared_mutex> noReaders(all.live);
    {
        std::lock_guard<std::mutex> guard(all.lock);
        auto found = all.byModel.find(model);
        if (found == all.byModel.end()) {
            return;
        }
        gone = std::move(found->second);
        all.byModel.erase(found);
    }
    // Ids takes the store's own lock, which comes before `lock`, so `lock` was released above and
    // is taken again below.
    const std::vector<uint64_t> ids = gone->Ids();
    std::lock_guard<std::mutex> guard(all.lock);
    for (uint64_t id : ids) {
        all.byId.erase(id);
    }
}

// Records of the kinds that register none: the store's fields only.
class PlainRecord final : public CNDBObject {};

class RecordSource final : public CNDBObjectSource {
public:
    CNDBObject* MakeRecord(uint64_t id, bool forWrite) override
    {
        // Keeps the store and entry alive until the record is built; the scope inside
        // StoreOfObject ends when that call returns.
        StoreReadScope reading;
        const Entry* entry = nullptr;
        ModelStore* store = StoreOfObject(id, &entry);
        if (store == nullptr) {
            return nullptr;
        }
        // Every store is made by StoreOf.
        const TypeTraits* traits = static_cast<ModelStoreImpl*>(store)->Types().Find(entry->type);
        CNDBObject* record =
            traits != nullptr && traits->record ? traits->record(*store, *entry, forWrite) : new PlainRecord();
        // The shared fields are filled in here for every kind; a null from the kind's own function
        // is passed on.
        if (record != nullptr) {
            record->m_typeCode = entry->type;
            record->m_id = entry->id;
            record->m_parent = entry->parent;
        }
        return record;
    }
};

// Later callers wait until the first has registered both hooks. The source is static, so its
// address stays valid.
void ConnectOnce()
{
    static std::once_flag connected;
    std::call_once(connected, [] {
        static RecordSource source;
        NDBSetObjectSource(&source);
        reflowcore::SetModelDeleteObserver(&ForgetDeletedModel);
    });
}

} // namespace

StoreReadScope::StoreReadScope()
{
    // Only the outermost scope locks: the depth goes 0 to 1 with the lock, 1 to 2 without, and the
    // destructor mirrors this.
    if (t_readDepth++ == 0) {
        AllStores().live.lock_shared();
    }
}

StoreReadScope::~StoreReadScope()
{
    if (--t_readDepth == 0) {
        AllStores().live.unlock_shared();
    }
}

// Null for a null handle or one without a document. An existing store is returned as it is and
// `types` is then ignored. The caller needs its own StoreReadScope to keep the result alive.
ModelStore* StoreOf(NORVAMODELHANDLE model, const TypeRegistry& types)
{
    if (model == nullptr) {
        return nullptr;
    }
    ConnectOnce();
    StoreReadScope reading;
    Stores& all = AllStores();
    // Held until the new store is in the map, so simultaneous first requests share one store.
    std::lock_guard<std::mutex> guard(all.lock);
    auto found = all.byModel.find(model);
    if (found != all.byModel.end()) {
        return found->second.get();
    }
    const reflowcore::Document* document = reflowcore::ModelDocument(model);
    if (document == nullptr) {
        return nullptr;
    }
    auto made = std::make_unique<ModelStoreImpl>(model, *document, types);
    ModelStore* store = made.get();
    all.byModel.emplace(model, std::move(made));
    return store;
}

// `entry` may be null; otherwise it is cleared first, so an unknown ID leaves it null. Both
// results last only as long as a read scope held by the caller.
ModelStore* StoreOfObject(uint64_t id, const Entry** entry)
{
    if (entry != nullptr) {
        *entry = nullptr;
    }
    StoreReadScope reading;
    Stores& all = AllStores();
    std::lock_guard<std::mutex> guard(all.lock);
    auto found = all.byId.find(id);
    if (found == all.byId.end()) {
        return nullptr;
    }
    if (entry != nullptr) {
        *entry = found->second.entry;
    }
    return found->second.store;
}

const std::vector<uint64_t>* ChildrenOfEntry(ModelStore& store, const Entry& entry)
{
    // Every store is made by StoreOf.
    return static_cast<ModelStoreImpl&>(store).Children(entry);
}

const TypeTraits* TypeRegistry::Find(uint32_t code) const
{
    auto found = m_types.find(code);
    return found == m_types.end() ? nullptr : &found->second;
}

// Gives 0 when the element has no type function registered.
uint32_t TypeRegistry::TypeOf(Element element, const reflowcore::Document& document, int32_t index, int32_t sub) const
{
    auto found = m_typeOf.find(element);
    return found == m_typeOf.end() || !found->second ? 0 : found->second(document, index, sub);
}

} // namespace norvacore
