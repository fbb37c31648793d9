// The item-handle table and the item functions.
#include "engines/pdfvault/pdfvault_internal.h"

namespace pdfvault {

namespace {

int32_t TypeOfValue(QPDFObjectHandle value)
{
    switch (value.getTypeCode()) {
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

uint32_t ItemTable::SerialOf(PdfItemHandle item)
{
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(item) >> 32);
}

PdfItemHandle ItemTable::HandleOf(uint32_t index) const
{
    return reinterpret_cast<PdfItemHandle>((static_cast<uintptr_t>(m_serial) << 32) | (uintptr_t{index} + 1));
}

ItemRecord* ItemTable::Find(PdfItemHandle item)
{
    const auto bits = reinterpret_cast<uintptr_t>(item);
    if (SerialOf(item) != m_serial) {
        return nullptr;
    }
    const uintptr_t position = bits & 0xFFFFFFFFu;
    if (position == 0 || position > m_records.size()) {
        return nullptr;
    }
    return &m_records[position - 1];
}

template <class Map>
PdfItemHandle ItemTable::FindOrAdd(Map& index, const typename Map::key_type& key, ItemRole role,
                                   const QPDFObjectHandle& object)
{
    // Looked up first: emplace would make (and free) a node on every hit.
    auto found = index.find(key);
    if (found != index.end()) {
        return HandleOf(found->second);
    }
    index.emplace(key, static_cast<uint32_t>(m_records.size()));
    m_records.push_back(ItemRecord{role, object, 0, {}});
    return HandleOf(static_cast<uint32_t>(m_records.size() - 1));
}

PdfItemHandle ItemTable::ObjectItem(const QPDFObjectHandle& indirect)
{
    return FindOrAdd(m_objects, indirect.getObjGen(), ItemRole::Object, indirect);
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
            *type = TypeOfValue(record->object);
            break;
        }
        return EngineStatusCode::Success;
    });
}
