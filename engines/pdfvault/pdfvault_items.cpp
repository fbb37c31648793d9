// The item-handle table and the item functions.
#include "engines/pdfvault/pdfvault_internal.h"

namespace pdfvault {

namespace {

int32_t TypeOfValue(ItemRecord& value)
{
    switch (TypeCode(value)) {
    case ::ot_dictionary:
        return ItemType::Dictionary;
    case ::ot_array:
        return ItemType::Array;
    case ::ot_stream:
        return ItemType::Stream;
    case ::ot_boolean:
        return ItemType::Boolean;
    case ::ot_integer:
    case ::ot_real:
        return ItemType::Number;
    case ::ot_string:
        return ItemType::String;
    case ::ot_name:
        return ItemType::Name;
    case ::ot_null:
        return ItemType::Null;
    default:
        return ItemType::Other;
    }
}

} // namespace

template <class Map>
PdfItemHandle ItemTable::FindOrAdd(Map& index, const typename Map::key_type& key, ItemRole role,
                                   const QPDFObjectHandle& object)
{
    // Looked up first: emplace would make (and free) a node on every hit.
    auto found = index.find(key);
    if (found != index.end()) {
        return HandleOf(found->second);
    }
    // The record first: the value index reads a record's key from it.
    m_records.push_back(ItemRecord{role, object});
    const auto added = static_cast<uint32_t>(m_records.size() - 1);
    try {
        index.emplace(key, added);
    } catch (...) {
        m_records.pop_back();
        throw;
    }
    return HandleOf(added);
}

PdfItemHandle ItemTable::ObjectItem(const QPDFObjectHandle& indirect)
{
    const QPDFObjGen og = indirect.getObjGen();
    const auto number = static_cast<std::size_t>(og.getObj());
    if (number < m_objectsByNumber.size() && m_objectsByNumber[number] != 0 &&
        m_records[m_objectsByNumber[number] - 1].object.getObjGen() == og) {
        return HandleOf(m_objectsByNumber[number] - 1);
    }
    PdfItemHandle item = FindOrAdd(m_objects, og, ItemRole::Object, indirect);
    // Sparse numbers far beyond the records stay in the hashed table only.
    if (og.getObj() > 0 && number < m_records.size() * 4 + 4096) {
        if (number >= m_objectsByNumber.size()) {
            m_objectsByNumber.resize(std::max(number + 1, m_objectsByNumber.size() * 2), 0);
        }
        if (m_objectsByNumber[number] == 0) {
            m_objectsByNumber[number] = PositionOf(item);
        }
    }
    return item;
}

const std::string* ItemTable::Name(const std::string& slot)
{
    return slot.empty() ? &EmptySlot() : &*m_names.insert(slot).first;
}

void ItemTable::ListType(ChildSlots& slots, QPDFObjectHandle value)
{
    if (value.isIndirect()) {
        slots.typeKind = ItemType::Reference;
    } else if (value.isName()) {
        slots.typeKind = ItemType::Name;
        slots.typeBytes = Name(EscapeName(value.getName()));
    } else if (value.isString()) {
        slots.typeKind = ItemType::String;
        slots.typeBytes = Name(value.getStringValue());
    } else {
        slots.typeKind = ItemType::Other;
    }
}

ChildSlots& ItemTable::SlotsOf(ItemRecord& container)
{
    ChildSlots& slots = container.MakeSlots();
    const uint64_t edits = EditCount();
    if (slots.edits == edits) {
        return slots;
    }
    slots.keys = &ChildSlots::NoKeys();
    slots.children.clear();
    QPDFObjectHandle holder = container.object;
    if (container.role == ItemRole::Object) {
        slots.children.assign(1, 0);
    } else if (holder.isArray()) {
        slots.children.assign(static_cast<std::size_t>(holder.getArrayNItems()), 0);
    } else if (holder.isDictionary() || holder.isStream()) {
        // PDF counts an entry holding a direct null as absent; a reference
        // to a missing object stays.
        QPDFObjectHandle dictionary = holder.isStream() ? holder.getDict() : holder;
        slots.typeKind = 0;
        slots.typeBytes = nullptr;
        KeyList keys;
        for (auto& [key, value] : dictionary.getDictAsMap()) {
            if (value.isIndirect() || !value.isNull()) {
                keys.push_back(Name(key));
                if (key == "/Type") {
                    ListType(slots, value);
                }
            }
        }
        slots.keys = &*m_keyLists.insert(std::move(keys)).first;
        slots.children.assign(slots.keys->size(), 0);
    }
    slots.edits = edits;
    return slots;
}

PdfItemHandle ItemTable::ValueItem(const QPDFObjectHandle& value)
{
    // Handles of one qpdf value share its object, also when one of them was
    // reached through a reference; the record's handle keeps the object
    // alive, so the key is never reused for another value.
    return FindOrAdd(m_values, static_cast<const void*>(value.getObjectPtr()), ItemRole::Value, value);
}

PdfItemHandle ItemTable::ItemOf(const QPDFObjectHandle& object)
{
    QPDFObjectHandle copy = object;
    return copy.isIndirect() ? ObjectItem(copy) : ValueItem(copy);
}

} // namespace pdfvault

using namespace pdfvault;

EngineStatus PdfObjectGetType(PdfItemHandle item, int32_t* type)
{
    return Guarded([&]() -> EngineStatus {
        ItemRecord* record = nullptr;
        if (type == nullptr || FindItem(item, &record) == nullptr) {
            return EngineStatusCode::Fail;
        }
        switch (record->role) {
        case ItemRole::Object:
            *type = ItemType::Object;
            break;
        case ItemRole::Reference:
            *type = ItemType::Reference;
            break;
        case ItemRole::Value:
            *type = TypeOfValue(*record);
            break;
        }
        return EngineStatusCode::Success;
    });
}
