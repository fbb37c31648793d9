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

PdfItemHandle ItemTable::Add(ItemRecord record)
{
    m_records.push_back(std::move(record));
    return HandleOf(static_cast<uint32_t>(m_records.size() - 1));
}

PdfItemHandle ItemTable::ObjectItem(const QPDFObjectHandle& indirect)
{
    const QPDFObjGen id = indirect.getObjGen();
    auto found = m_objects.find(id);
    if (found != m_objects.end()) {
        return HandleOf(found->second);
    }
    m_objects.emplace(id, static_cast<uint32_t>(m_records.size()));
    return Add(ItemRecord{ItemRole::Object, indirect, 0, {}});
}

PdfItemHandle ItemTable::ValueItem(const QPDFObjectHandle& value)
{
    // Handles of one qpdf value share its object, also when one of them was
    // reached through a reference; the record's handle keeps the object
    // alive, so the key is never reused for another value.
    const void* key = value.getObjectPtr();
    auto found = m_values.find(key);
    if (found != m_values.end()) {
        return HandleOf(found->second);
    }
    m_values.emplace(key, static_cast<uint32_t>(m_records.size()));
    return Add(ItemRecord{ItemRole::Value, value, 0, {}});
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
