// The engine's flat calls over the model stores: every handle is looked up
// (never dereferenced), every member is found by name in its kind's table,
// and nothing a kind raises leaves the call.
#include "engines/norvacore/norvacore.h"

#include "engines/norvacore/norvacore_layout.h"
#include "engines/norvacore/norvacore_store.h"
#include "engines/norvacore/norvacore_text.h"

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

// A member of the object's kind, by name, from one of its kind's tables.
template <class Table, class Value>
EngineStatus ReadMember(const Located& found, const wchar_t* name, uint32_t index, Table TypeTraits::*table,
                        Value& value)
{
    if (name == nullptr || found.traits == nullptr) {
        return EngineStatusCode::BadData;
    }
    const Table& members = found.traits->*table;
    auto member = members.find(std::wstring_view(name));
    if (member == members.end() || !member->second) {
        return EngineStatusCode::BadData;
    }
    return member->second(MemberCall{*found.store, *found.entry, index}, value);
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

void ZeroUnused(uint32_t* unused1, uint32_t* unused2)
{
    if (unused1 != nullptr) {
        *unused1 = 0;
    }
    if (unused2 != nullptr) {
        *unused2 = 0;
    }
}

// A call about a model: its out-parameter zeroed first, the model's store
// found (BadData for a handle that is not a live model), then `read`.
template <class Out, class Read>
EngineStatus ModelCall(NORVAMODELHANDLE model, Out* out, Read&& read)
{
    if (out == nullptr) {
        return EngineStatusCode::BadData;
    }
    *out = Out();
    StoreReadScope reading;
    ModelStore* store = StoreOf(model);
    if (store == nullptr) {
        return EngineStatusCode::BadData;
    }
    return Guarded([&] { return read(*store, *out); });
}

// The same for a call about an object of any live model.
template <class Out, class Read>
EngineStatus ObjectCall(NORVAOBJECTHANDLE object, Out* out, Read&& read)
{
    if (out == nullptr) {
        return EngineStatusCode::BadData;
    }
    *out = Out();
    StoreReadScope reading;
    Located found;
    if (!Locate(object, found)) {
        return EngineStatusCode::BadData;
    }
    return Guarded([&] { return read(found, *out); });
}

} // namespace

EngineStatus NorvaModelGetLanguage(NORVAMODELHANDLE model, bool /*detectLanguage*/, uint32_t* unused1,
                                   uint32_t* unused2, const wchar_t** language)
{
    ZeroUnused(unused1, unused2);
    // The conversion engine settled the language when it built the model
    // (the declared one, else the one the body text reads as), so there is
    // nothing left to detect here.
    return ModelCall(model, language, [](ModelStore& store, const wchar_t*& text) {
        text = KeepText(store.Document().language);
        return EngineStatusCode::Success;
    });
}

EngineStatus NorvaDefaultParagraphStyle(NORVAMODELHANDLE model, NORVAOBJECTHANDLE* object)
{
    return ModelCall(model, object, [](ModelStore& store, NORVAOBJECTHANDLE& style) {
        // styles[0] is the body text's style, "Normal".
        if (store.Document().styles.empty()) {
            return EngineStatusCode::BadData;
        }
        style = store.IdOf(Element::Style, 0);
        return EngineStatusCode::Success;
    });
}

EngineStatus NorvaDefaultSection(NORVAMODELHANDLE model, NORVAOBJECTHANDLE* object)
{
    return ModelCall(model, object, [](ModelStore& store, NORVAOBJECTHANDLE& section) {
        if (store.Document().sections.empty()) {
            return EngineStatusCode::BadData;
        }
        section = store.IdOf(Element::Section, 0, 0, store.IdOf(Element::Topic));
        return EngineStatusCode::Success;
    });
}

EngineStatus NorvaModelGetCollection(NORVAMODELHANDLE model, uint32_t kind, NORVAOBJECTHANDLE* collection)
{
    return ModelCall(model, collection, [kind](ModelStore& store, NORVAOBJECTHANDLE& found) {
        if (kind == 10) {
            found = store.IdOf(Element::Topic);
            return EngineStatusCode::Success;
        }
        const uint32_t type = CollectionTypeOfKind(kind);
        if (type == 0) {
            return EngineStatusCode::BadData;
        }
        found = store.IdOf(Element::Collection, static_cast<int32_t>(type));
        return EngineStatusCode::Success;
    });
}

EngineStatus NorvaObjectGetType(NORVAOBJECTHANDLE object, uint32_t* type)
{
    return ObjectCall(object, type, [](const Located& found, uint32_t& value) {
        value = found.entry->type;
        return EngineStatusCode::Success;
    });
}

EngineStatus NorvaObjectGetID(NORVAOBJECTHANDLE object, uint32_t* id)
{
    // IDs count up from 1 across the process; the 32-bit ID is the handle's
    // low half.
    return ObjectCall(object, id, [](const Located& found, uint32_t& value) {
        value = static_cast<uint32_t>(found.entry->id);
        return EngineStatusCode::Success;
    });
}

EngineStatus NorvaObjectGetIntegralMember(NORVAOBJECTHANDLE object, const wchar_t* name, uint32_t index, int32_t* value)
{
    return ObjectCall(object, value, [&](const Located& found, int32_t& read) {
        return ReadMember(found, name, index, &TypeTraits::integral, read);
    });
}

EngineStatus NorvaObjectGetDoubleMember(NORVAOBJECTHANDLE object, const wchar_t* name, uint32_t index, double* value)
{
    return ObjectCall(object, value, [&](const Located& found, double& read) {
        return ReadMember(found, name, index, &TypeTraits::doubles, read);
    });
}

EngineStatus NorvaObjectGetStringMember(NORVAOBJECTHANDLE object, const wchar_t* name, uint32_t index,
                                        uint32_t* unused1, uint32_t* unused2, const wchar_t** text)
{
    ZeroUnused(unused1, unused2);
    return ObjectCall(object, text, [&](const Located& found, const wchar_t*& kept) {
        std::wstring value;
        const EngineStatus status = ReadMember(found, name, index, &TypeTraits::strings, value);
        if (status == EngineStatusCode::Success) {
            kept = KeepText(std::move(value));
        }
        return status;
    });
}

EngineStatus NorvaObjectGetReferenceMember(NORVAMODELHANDLE model, NORVAOBJECTHANDLE object, const wchar_t* name,
                                           uint32_t index, NORVAOBJECTHANDLE* target)
{
    return ObjectCall(object, target, [&](const Located& found, NORVAOBJECTHANDLE& read) {
        // A reference never leads from one model into another.
        if (found.store != StoreOf(model)) {
            return EngineStatusCode::BadData;
        }
        return ReadMember(found, name, index, &TypeTraits::references, read);
    });
}

EngineStatus NorvaCollectionGetSize(NORVAOBJECTHANDLE collection, uint32_t* size)
{
    return ObjectCall(collection, size, [](const Located& found, uint32_t& count) {
        const std::vector<uint64_t>* children = ChildrenOfEntry(*found.store, *found.entry);
        if (children == nullptr) {
            return EngineStatusCode::BadData;
        }
        count = static_cast<uint32_t>(children->size());
        return EngineStatusCode::Success;
    });
}

EngineStatus NorvaCollectionGetItem(NORVAOBJECTHANDLE collection, uint32_t index, NORVAOBJECTHANDLE* item)
{
    return ObjectCall(collection, item, [index](const Located& found, NORVAOBJECTHANDLE& child) {
        const std::vector<uint64_t>* children = ChildrenOfEntry(*found.store, *found.entry);
        if (children == nullptr || index >= children->size()) {
            return EngineStatusCode::BadData;
        }
        child = (*children)[index];
        return EngineStatusCode::Success;
    });
}

EngineStatus NorvaModelAttach(NORVAMODELHANDLE model)
{
    ModelStore* store = StoreOf(model);
    if (store == nullptr)
        return EngineStatusCode::BadData;
    try {
        model->paginator = &PaginatorOf(*store);
    } catch (const std::bad_alloc&) {
        return EngineStatusCode::NotEnoughMemory;
    }
    return EngineStatusCode::Success;
}

CNDBObjectPtr CNorvaDocBase::OpenObject(NORVAMODELHANDLE model, uint32_t id, int32_t mode)
{
    StoreReadScope reading;
    const Entry* entry = nullptr;
    ModelStore* store = StoreOf(model);
    CNDBTransaction* transaction = NDBGetActiveTransaction();
    if (store == nullptr || transaction == nullptr || StoreOfObject(id, &entry) != store) {
        return CNDBObjectPtr();
    }
    return transaction->OpenObject(id, mode != 1, false);
}
