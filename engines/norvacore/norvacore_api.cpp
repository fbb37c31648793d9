// The engine's flat calls over the model stores: every handle is looked up
// (never dereferenced), every member is found by name in its kind's table,
// and nothing a kind raises leaves the call.
#include "engines/norvacore/norvacore.h"

#include "engines/norvacore/norvacore_store.h"

#include <new>
#include <string>
#include <string_view>

using namespace norvacore;

namespace {

// The text of the calling thread's last call that returned one.
thread_local std::wstring t_text;

const wchar_t* KeepText(std::wstring text)
{
    t_text = std::move(text);
    return t_text.c_str();
}

struct Located {
    ModelStore* store = nullptr;
    const Entry* entry = nullptr;
    const TypeTraits* traits = nullptr; // null for a type no kind describes
};

bool Locate(NORVAOBJECTHANDLE object, Located& found)
{
    found.store = StoreOfObject(object, &found.entry);
    if (found.store == nullptr) {
        return false;
    }
    found.traits = Types().Find(found.entry->type);
    return true;
}

// Runs a reader of a kind; its exceptions become statuses.
template <class Read>
EngineStatus Guarded(Read&& read)
{
    try {
        return read();
    } catch (const std::bad_alloc&) {
        return EngineStatusCode::NotEnoughMemory;
    } catch (...) {
        return EngineStatusCode::Fail;
    }
}

template <class Table, class Value>
EngineStatus ReadMember(NORVAOBJECTHANDLE object, const wchar_t* name, uint32_t index, Table TypeTraits::*table,
                        Value& value)
{
    Located found;
    if (name == nullptr || !Locate(object, found) || found.traits == nullptr) {
        return EngineStatusCode::BadData;
    }
    const Table& members = found.traits->*table;
    auto member = members.find(std::wstring_view(name));
    if (member == members.end() || !member->second) {
        return EngineStatusCode::BadData;
    }
    return Guarded([&] { return member->second(MemberCall{*found.store, *found.entry, index}, value); });
}

const std::vector<uint64_t>* CollectionChildren(NORVAOBJECTHANDLE collection)
{
    Located found;
    if (!Locate(collection, found)) {
        return nullptr;
    }
    return ChildrenOfEntry(*found.store, *found.entry);
}

// The model-level collection a kind of NorvaModelGetCollection names: the
// collection's type code, which is also its element index.
uint32_t CollectionTypeOfKind(uint32_t kind)
{
    switch (kind) {
    case 1:
        return kFontsType;
    case 6:
        return kListsType;
    case 8:
        return kBookmarksType;
    case 9:
        return kHyperlinksType;
    case 11:
        return kStyleTemplatesType;
    default:
        return 0;
    }
}

} // namespace

EngineStatus NorvaModelGetLanguage(NORVAMODELHANDLE model, bool /*detectLanguage*/, uint32_t* unused1,
                                   uint32_t* unused2, const wchar_t** language)
{
    if (unused1 != nullptr) {
        *unused1 = 0;
    }
    if (unused2 != nullptr) {
        *unused2 = 0;
    }
    if (language == nullptr) {
        return EngineStatusCode::BadData;
    }
    *language = nullptr;
    StoreReadScope reading;
    ModelStore* store = StoreOf(model);
    if (store == nullptr) {
        return EngineStatusCode::BadData;
    }
    // The conversion engine settled the language when it built the model
    // (the declared one, else the one the body text reads as), so there is
    // nothing left to detect here.
    return Guarded([&] {
        *language = KeepText(store->Document().language);
        return EngineStatusCode::Success;
    });
}

EngineStatus NorvaDefaultParagraphStyle(NORVAMODELHANDLE model, NORVAOBJECTHANDLE* object)
{
    if (object == nullptr) {
        return EngineStatusCode::BadData;
    }
    *object = 0;
    StoreReadScope reading;
    ModelStore* store = StoreOf(model);
    // styles[0] is the body text's style, "Normal".
    if (store == nullptr || store->Document().styles.empty()) {
        return EngineStatusCode::BadData;
    }
    return Guarded([&] {
        *object = store->IdOf(Element::Style, 0);
        return EngineStatusCode::Success;
    });
}

EngineStatus NorvaDefaultSection(NORVAMODELHANDLE model, NORVAOBJECTHANDLE* object)
{
    if (object == nullptr) {
        return EngineStatusCode::BadData;
    }
    *object = 0;
    StoreReadScope reading;
    ModelStore* store = StoreOf(model);
    if (store == nullptr || store->Document().sections.empty()) {
        return EngineStatusCode::BadData;
    }
    return Guarded([&] {
        *object = store->IdOf(Element::Section, 0, 0, store->IdOf(Element::Topic));
        return EngineStatusCode::Success;
    });
}

EngineStatus NorvaModelGetCollection(NORVAMODELHANDLE model, uint32_t kind, NORVAOBJECTHANDLE* collection)
{
    if (collection == nullptr) {
        return EngineStatusCode::BadData;
    }
    *collection = 0;
    const uint32_t type = CollectionTypeOfKind(kind);
    if (type == 0 && kind != 10) {
        return EngineStatusCode::BadData;
    }
    StoreReadScope reading;
    ModelStore* store = StoreOf(model);
    if (store == nullptr) {
        return EngineStatusCode::BadData;
    }
    return Guarded([&] {
        *collection = kind == 10 ? store->IdOf(Element::Topic)
                                 : store->IdOf(Element::Collection, static_cast<int32_t>(type));
        return EngineStatusCode::Success;
    });
}

EngineStatus NorvaObjectGetType(NORVAOBJECTHANDLE object, uint32_t* type)
{
    if (type == nullptr) {
        return EngineStatusCode::BadData;
    }
    *type = 0;
    StoreReadScope reading;
    Located found;
    if (!Locate(object, found)) {
        return EngineStatusCode::BadData;
    }
    *type = found.entry->type;
    return EngineStatusCode::Success;
}

EngineStatus NorvaObjectGetID(NORVAOBJECTHANDLE object, uint32_t* id)
{
    if (id == nullptr) {
        return EngineStatusCode::BadData;
    }
    *id = 0;
    StoreReadScope reading;
    Located found;
    if (!Locate(object, found)) {
        return EngineStatusCode::BadData;
    }
    // IDs count up from 1 across the process; the 32-bit ID is the handle's
    // low half.
    *id = static_cast<uint32_t>(found.entry->id);
    return EngineStatusCode::Success;
}

EngineStatus NorvaObjectGetIntegralMember(NORVAOBJECTHANDLE object, const wchar_t* name, uint32_t index,
                                          int32_t* value)
{
    if (value == nullptr) {
        return EngineStatusCode::BadData;
    }
    *value = 0;
    StoreReadScope reading;
    return ReadMember(object, name, index, &TypeTraits::integral, *value);
}

EngineStatus NorvaObjectGetDoubleMember(NORVAOBJECTHANDLE object, const wchar_t* name, uint32_t index,
                                        double* value)
{
    if (value == nullptr) {
        return EngineStatusCode::BadData;
    }
    *value = 0;
    StoreReadScope reading;
    return ReadMember(object, name, index, &TypeTraits::doubles, *value);
}

EngineStatus NorvaObjectGetStringMember(NORVAOBJECTHANDLE object, const wchar_t* name, uint32_t index,
                                        uint32_t* unused1, uint32_t* unused2, const wchar_t** text)
{
    if (unused1 != nullptr) {
        *unused1 = 0;
    }
    if (unused2 != nullptr) {
        *unused2 = 0;
    }
    if (text == nullptr) {
        return EngineStatusCode::BadData;
    }
    *text = nullptr;
    StoreReadScope reading;
    std::wstring value;
    const EngineStatus status = ReadMember(object, name, index, &TypeTraits::strings, value);
    if (status == EngineStatusCode::Success) {
        return Guarded([&] {
            *text = KeepText(std::move(value));
            return EngineStatusCode::Success;
        });
    }
    return status;
}

EngineStatus NorvaObjectGetReferenceMember(NORVAMODELHANDLE model, NORVAOBJECTHANDLE object, const wchar_t* name,
                                           uint32_t index, NORVAOBJECTHANDLE* target)
{
    if (target == nullptr) {
        return EngineStatusCode::BadData;
    }
    *target = 0;
    StoreReadScope reading;
    // The object must belong to the model named: a reference never leads
    // from one model into another.
    const Entry* entry = nullptr;
    ModelStore* store = StoreOfObject(object, &entry);
    if (store == nullptr || store != StoreOf(model)) {
        return EngineStatusCode::BadData;
    }
    return ReadMember(object, name, index, &TypeTraits::references, *target);
}

EngineStatus NorvaCollectionGetSize(NORVAOBJECTHANDLE collection, uint32_t* size)
{
    if (size == nullptr) {
        return EngineStatusCode::BadData;
    }
    *size = 0;
    StoreReadScope reading;
    return Guarded([&] {
        const std::vector<uint64_t>* children = CollectionChildren(collection);
        if (children == nullptr) {
            return EngineStatusCode::BadData;
        }
        *size = static_cast<uint32_t>(children->size());
        return EngineStatusCode::Success;
    });
}

EngineStatus NorvaCollectionGetItem(NORVAOBJECTHANDLE collection, uint32_t index, NORVAOBJECTHANDLE* item)
{
    if (item == nullptr) {
        return EngineStatusCode::BadData;
    }
    *item = 0;
    StoreReadScope reading;
    return Guarded([&] {
        const std::vector<uint64_t>* children = CollectionChildren(collection);
        if (children == nullptr || index >= children->size()) {
            return EngineStatusCode::BadData;
        }
        *item = (*children)[index];
        return EngineStatusCode::Success;
    });
}
