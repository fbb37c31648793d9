// The item-handle table and the item functions.
#include "engines/pdfvault/pdfvault_internal.h"

#include <algorithm>

namespace pdfvault {

// Gives out handles for PDF values and turns a handle back into the record or container slot it
// stands for. A handle names either a full record or a "place", a numbered slot in a container
// whose record is made only when something needs it. Containers are first listed into slots, a
// slot may then be handed out as a place, and promotion later turns that place into a record its
// old number still leads to. Records count from 1 as positions, with 0 for none, while most
// indexes and HandleOf use the position less one. The edit count stamps what was cached from qpdf.
int32_t TypeOfValue(qpdf_object_type_e code)
{
    switch (code) {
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

// Returns the handle already kept for the key, or adds a record. Role, object, container and slot
// matter only when the record is added; on a hit they are ignored.
template <class Map>
PdfItemHandle ItemTable::FindOrAdd(Map& index, const typename Map::key_type& key, ItemRole role,
                                   const QPDFObjectHandle& object, uint32_t container, uint32_t slot)
{
    // Looked up first: emplace would make (and free) a node on every hit.
    auto found = index.find(key);
    if (found != index.end()) {
        return HandleOf(found->second);
    }
    // The record first: the index reads a record's key from it.
    m_records.push_back(ItemRecord{role, object, container, slot});
    const auto added = static_cast<uint32_t>(m_records.size() - 1);
    try {
        index.emplace(key, added);
    } catch (...) {
        // Without this a failed insert would leave a record that no index leads to, and the next
        // call with this key would add a second one.
        m_records.pop_back();
        throw;
    }
    return HandleOf(added);
}

// Finds or adds the item of an indirect object. The vector is a quick path that holds one
// generation per object number, so the generation is compared as well: with 12 0 listed, 12 1 goes
// to the hashed table.
PdfItemHandle ItemTable::ObjectItem(const QPDFObjectHandle& indirect)
{
    const QPDFObjGen og = indirect.getObjGen();
    const auto number = static_cast<std::size_t>(og.getObj());
    if (number < m_objectsByNumber.size() && m_objectsByNumber[number] != 0 &&
        m_records[m_objectsByNumber[number] - 1].object.getObjGen() == og) {
        return HandleOf(m_objectsByNumber[number] - 1);
    }
    // The first generation of a number listed in the vector is in the
    // hashed table only when the vector could not hold it at the time;
    // sparse numbers far beyond the records stay in the hashed table only.
    const bool listable = og.getObj() > 0 && number < m_records.size() * 4 + 4096 &&
                          (number >= m_objectsByNumber.size() || m_objectsByNumber[number] == 0);
    // With 1000 records, numbers up to 8095 may be listed in the vector, which keeps one huge
    // object number from forcing a huge allocation. An object already hashed stays there, so it
    // never gets a second record.
    if (!listable || m_objects.find(og) != m_objects.end()) {
        return FindOrAdd(m_objects, og, ItemRole::Object, indirect);
    }
    if (number >= m_objectsByNumber.size()) {
        // At least doubling keeps objects arriving in ascending order from resizing each time. It
        // also comes before the record is added, so a failed allocation leaves the records as they
        // were.
        m_objectsByNumber.resize(std::max(number + 1, m_objectsByNumber.size() * 2), 0);
    }
    m_records.push_back(ItemRecord{ItemRole::Object, indirect});
    // The size after the push is the new record's position counted from 1, which leaves 0 to mean
    // an empty entry.
    m_objectsByNumber[number] = static_cast<uint32_t>(m_records.size());
    return HandleOf(static_cast<uint32_t>(m_records.size() - 1));
}

// Caches the qpdf type code with the edit count it was read at, so a reader can tell whether an
// edit came later. The cached scalar is dropped because it may belong to the earlier value.
void ReadTypeCode(ItemRecord& record, uint32_t edits)
{
    record.typeCode = static_cast<int8_t>(record.object.getTypeCode());
    record.typeEdits = edits;
    record.ForgetScalar();
}

// Gives equal texts the same id. Ids are the store index plus one, and 0 is the empty name.
uint32_t ItemTable::NameId(const std::string& name)
{
    if (name.empty()) {
        return 0;
    }
    if (auto found = m_nameIndex.find(name); found != m_nameIndex.end()) {
        return found->second + 1;
    }
    // The name first: the index reads a name's text from the store.
    m_nameStore.push_back(name);
    const auto index = static_cast<uint32_t>(m_nameStore.size() - 1);
    try {
        m_nameIndex.emplace(m_nameStore.back(), index);
    } catch (...) {
        m_nameStore.pop_back();
        throw;
    }
    return index + 1;
}

// Turns a slot's text into its id: "3" becomes an index id, while "/Type" and "03" become name
// ids.
uint32_t ItemTable::SlotId(const std::string& slot)
{
    // Keys start with the slash; an index is written without leading zeros.
    const bool index = !slot.empty() && slot.size() <= 10 && (slot[0] != '0' || slot.size() == 1) &&
                       std::all_of(slot.begin(), slot.end(), [](char c) { return c >= '0' && c <= '9'; });
    // At most ten digits always fit in 64 bits, so stoull cannot overflow here. Values from
    // kIndexSlot upwards are kept as names.
    if (index) {
        const uint64_t value = std::stoull(slot);
        if (value < kIndexSlot) {
            return IndexId(static_cast<std::size_t>(value));
        }
    }
    return NameId(slot);
}

void ItemTable::ListType(QPDFObjectHandle value, int32_t& kind, uint32_t& bytes)
{
    // Tested first because qpdf's isName and isString look through a reference, which would report
    // the target's type instead.
    if (value.isIndirect()) {
        kind = ItemType::Reference;
    } else if (value.isName()) {
        kind = ItemType::Name;
        bytes = NameId(EscapeName(value.getName()));
    } else if (value.isString()) {
        kind = ItemType::String;
        bytes = NameId(value.getStringValue());
    } else {
        kind = ItemType::Other;
    }
}

// Gives equal key lists one shared id, counted from 1, and builds a hash table of the keys'
// positions once for each distinct list.
uint32_t ItemTable::KeyListId(KeyList listed)
{
    const auto [known, added] = m_keyLists.try_emplace(std::move(listed), m_keyListsById.size() + 1);
    if (!added) {
        return known->second;
    }
    const std::size_t hashes = m_keyHashes.size();
    try {
        const KeyList& keys = known->first;
        std::size_t slots = 4;
        // A power of two at least twice the key count: 5 keys take 16 slots with mask 15. At least
        // half stay empty, so probing always ends.
        while (slots < keys.size() * 2) {
            slots *= 2;
        }
        const uint64_t mask = slots - 1;
        m_keyHashes.resize(hashes + slots);
        for (std::size_t position = 0; position < keys.size(); ++position) {
            const std::string& name = SlotName(keys[position]);
            // No key (no slash), or one FindKey leaves to ScanKey.
            if (name.empty() || name[0] != '/' || name.find('#') != std::string::npos) {
                continue;
            }
            KeyProbe probe = KeyProbe::Of(name.data() + 1, name.size() - 1);
            // Stored plus one, because position 0 marks an empty hash slot.
            probe.position = static_cast<uint32_t>(position + 1);
            uint64_t i = probe.Home(mask);
            while (m_keyHashes[hashes + i].position != 0) {
                // A taken slot moves the key on to the next one, wrapping at the end; a lookup has
                // to step the same way.
                i = (i + 1) & mask;
            }
            m_keyHashes[hashes + i] = probe;
        }
        // Keeps the address of the key inside m_keyLists, so that entry must stay while its id is
        // in use.
        m_keyListsById.push_back({&keys, hashes, mask});
    } catch (...) {
        // Undoes both additions, so a list whose table was not finished is built afresh next time.
        m_keyHashes.resize(hashes);
        m_keyLists.erase(known);
        throw;
    }
    return known->second;
}

// Reads a container's current entries into new slots. Arrays keep key list id 0; anything that is
// neither array, dictionary nor stream gets no slots.
ChildSlots& ItemTable::ListSlots(ItemRecord& container)
{
    const auto edits = static_cast<uint32_t>(EditCount());
    uint32_t keys = 0;
    int32_t typeKind = 0;
    uint32_t typeBytes = ChildSlots::kNoBytes;
    std::size_t count = 0;
    QPDFObjectHandle holder = container.object;
    if (holder.isArray()) {
        count = static_cast<std::size_t>(holder.getArrayNItems());
    } else if (holder.isDictionary() || holder.isStream()) {
        // PDF counts an entry holding a direct null as absent; a reference
        // to a missing object stays.
        QPDFObjectHandle dictionary = holder.isStream() ? holder.getDict() : holder;
        KeyList listed;
        // qpdf returns the map sorted by key, so dictionaries with the same keys yield the same
        // list whatever order the file wrote them in.
        for (auto& [key, value] : dictionary.getDictAsMap()) {
            if (value.isIndirect() || !value.isNull()) {
                // Skipped entries take no slot, so a key's position in this list is its slot
                // index, as ValueInSlot relies on.
                listed.push_back(NameId(key));
                if (key == "/Type") {
                    ListType(value, typeKind, typeBytes);
                }
            }
        }
        // Taken before the list is moved away on the next line.
        count = listed.size();
        keys = KeyListId(std::move(listed));
    }
    ChildSlots& slots = container.MakeSlots(static_cast<uint32_t>(count));
    slots.keys = keys;
    slots.typeKind = static_cast<int8_t>(typeKind);
    slots.typeBytes = typeBytes;
    slots.edits = edits;
    return slots;
}

void ItemTable::SetPlace(uint32_t position, uint32_t container, uint32_t slot, uint32_t serial)
{
    if (serial != 0) {
        m_notes[position].placeSerial = serial;
    }
    ItemRecord& record = *At(position);
    record.container = container;
    record.slot = slot;
    record.placedElsewhere = serial != 0;
}

// Hands out a slot as a place without making a record; the index must be below the slot count.
// Returns null when no number can be given, so the caller needs another way to make the item.
PdfItemHandle ItemTable::PlaceItem(uint32_t container, ChildSlots& slots, std::size_t index, uint32_t code)
{
    // The numbers of a container are whole blocks of its own.
    const uint64_t number = uint64_t{slots.placeBase} + index;
    if (slots.placeBase == ChildSlots::kNoPlaces || number / kPlaceBlock >= m_placeOwners.size() ||
        m_placeOwners[number / kPlaceBlock] != container) {
        // A container that grew past its numbers was edited, so none of its
        // places is handed out: it takes fresh numbers, with room to grow.
        const bool grown = slots.placeBase != ChildSlots::kNoPlaces;
        // Handles already given out carry the old numbers, so the container cannot be renumbered
        // until PromotePlaces clears the flag.
        if (grown && slots.handed) {
            return nullptr;
        }
        const uint64_t room = grown ? uint64_t{slots.Count()} * 2 : slots.Count();
        // Rounds up to a block start. If blocks held 64 numbers and the next place were 70, the
        // base would be 128; room for 10 then gives the container block 2, and the next container
        // starts at 192.
        const uint64_t base = (m_nextPlace + kPlaceBlock - 1) / kPlaceBlock * kPlaceBlock;
        if (base + room >= kPlaceBit) {
            return nullptr;
        }
        m_placeOwners.resize(static_cast<std::size_t>((base + room + kPlaceBlock - 1) / kPlaceBlock), container);
        m_nextPlace = base + room;
        for (std::size_t i = 0; grown && i < slots.Count(); ++i) {
            // The burnt marks belonged to the old numbers; the fresh ones have not been used.
            slots.Child(i) &= ~ChildSlots::kBurnt;
        }
        slots.placeBase = static_cast<uint32_t>(base);
    }
    slots.Child(index) = ChildSlots::kHanded | code;
    slots.handed = true;
    return PlaceHandle(slots, index);
}

// Turns every handed place into a record, then switches places off.
void ItemTable::StopPlaces()
{
    if (!m_placesOn) {
        return;
    }
    // The end is fixed beforehand because promotion appends records, and those new ones have no
    // places to promote.
    for (std::size_t position = 1, end = m_records.size(); position <= end; ++position) {
        PromotePlaces(static_cast<uint32_t>(position));
    }
    m_placesOn = false;
}

PdfItemHandle ItemTable::ValueItem(const QPDFObjectHandle& value)
{
    // Handles of one qpdf value share its object, also when one of them was
    // reached through a reference; the record's handle keeps the object
    // alive, so the key is never reused for another value.
    return FindOrAdd(m_values, static_cast<const void*>(value.getObjectPtr()), ItemRole::Value, value);
}

// An indirect handle is identified by its object number and generation, a direct one by the qpdf
// object it shares.
PdfItemHandle ItemTable::ItemOf(const QPDFObjectHandle& object)
{
    QPDFObjectHandle copy = object;
    return copy.isIndirect() ? ObjectItem(copy) : ValueItem(copy);
}

// The value in a slot of a container's slots as listed.
QPDFObjectHandle ValueInSlot(ItemTable& items, ItemRecord& container, ChildSlots& slots, std::size_t index)
{
    if (TypeCode(container) == ::ot_array) {
        return container.object.getArrayItem(static_cast<int>(index));
    }
    return DictionaryOf(container.object).getKey(items.SlotName(items.KeysOf(slots)[index]));
}

// Keyed by container and entry rather than by target, so two entries pointing at one object have
// separate reference items.
PdfItemHandle ItemTable::ReferenceItem(uint32_t container, uint32_t name, const QPDFObjectHandle& value)
{
    // Set whether or not the reference has a record already: one that has
    // was recorded with the flag set, and the flag is never cleared.
    m_slotRecords = true;
    return FindOrAdd(m_references, Place{container, name}, ItemRole::Reference, value, container, name);
}

// Looks an object up as ObjectItem does but adds nothing; returns its position, or 0 when it has
// no record.
uint32_t ItemTable::ListedObject(const QPDFObjGen& og) const
{
    const auto number = static_cast<std::size_t>(og.getObj());
    if (number < m_objectsByNumber.size() && m_objectsByNumber[number] != 0 &&
        m_records[m_objectsByNumber[number] - 1].object.getObjGen() == og) {
        return m_objectsByNumber[number];
    }
    const auto found = m_objects.find(og);
    // The hashed table holds the position less one, unlike the vector.
    return found != m_objects.end() ? found->second + 1 : 0;
}

// Adds a record that no index knows, so each call makes a new item even for the same value.
PdfItemHandle ItemTable::AddLoose(ItemRecord record)
{
    m_records.push_back(std::move(record));
    return HandleOf(static_cast<uint32_t>(m_records.size() - 1));
}

// Makes the record for a handed place and returns its position, or 0 when the slot is not
// currently handed out.
uint32_t ItemTable::PromotePlace(uint32_t container, std::size_t index)
{
    ItemRecord* holder = At(container);
    ChildSlots* slots = holder != nullptr ? holder->Slots() : nullptr;
    if (slots == nullptr || index >= slots->Count() || (slots->Child(index) & ChildSlots::kHanded) == 0) {
        return 0;
    }
    QPDFObjectHandle value = ValueInSlot(*this, *holder, *slots, index);
    const uint32_t slot = TypeCode(*holder) == ::ot_array ? IndexId(index) : KeysOf(*slots)[index];
    const bool reference = (slots->Child(index) & ChildSlots::kTypeBits) == ChildSlots::kReference;
    m_records.push_back(ItemRecord{reference ? ItemRole::Reference : ItemRole::Value, value, container, slot});
    const auto position = static_cast<uint32_t>(m_records.size());
    const uint32_t number = slots->placeBase + static_cast<uint32_t>(index);
    // Links both ways between number and record. With base 128, index 3 and 40 earlier records,
    // number 131 leads to position 41 and back, while the value index stores 40.
    m_promoted.emplace(number, position);
    m_placeOfRecord.emplace(position, number);
    m_records[position - 1].promoted = true;
    // If the reference or value already has an indexed record, that one stays indexed, so two
    // records can stand for one value.
    if (reference && m_references.find(Place{container, slot}) == m_references.end()) {
        m_references.emplace(Place{container, slot}, position - 1);
    } else if (!reference && m_values.find(value.getObjectPtr()) == m_values.end()) {
        m_values.emplace(value.getObjectPtr(), position - 1);
    }
    // The position replaces the handed mark and type code, so promoting this slot again returns 0.
    slots->Child(index) = ChildSlots::kBurnt | position;
    m_slotRecords = true;
    return position;
}

void ItemTable::PromotePlaces(uint32_t container)
{
    ItemRecord* holder = At(container);
    ChildSlots* slots = holder != nullptr ? holder->Slots() : nullptr;
    if (slots == nullptr || !slots->handed) {
        return;
    }
    for (std::size_t i = 0; i < slots->Count(); ++i) {
        PromotePlace(container, i);
    }
    // With no live places left, PlaceItem may renumber the container if it has grown.
    slots->handed = false;
}

// Promotes a place on the way, so merely asking for its record can add one.
ItemRecord* ItemTable::RecordOf(PdfItemHandle item)
{
    const Found found = Lookup(item);
    return At(found.container != 0 ? PromotePlace(found.container, found.index) : found.position);
}

namespace {

// Takes an unsigned byte because bytes above 0x7F could be negative as char and be misjudged.
// Covers control characters, space, non-ASCII bytes, PDF delimiters and the escape sign itself.
bool NeedsEscape(unsigned char c)
{
    return c < 0x21 || c > 0x7E || c == '#' || c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' ||
           c == '{' || c == '}' || c == '/' || c == '%';
}

} // namespace

// Returns the name without its leading slash and with special bytes as # and two hex digits: "/A
// B#" gives "A#20B#23".
std::string EscapeName(const std::string& qpdfName)
{
    static const char* const kHex = "0123456789ABCDEF";
    const std::size_t start = qpdfName.empty() || qpdfName[0] != '/' ? 0 : 1;
    // Most names need no escape: their bytes as they are.
    if (std::none_of(qpdfName.begin() + static_cast<std::ptrdiff_t>(start), qpdfName.end(),
                     [](char c) { return NeedsEscape(static_cast<unsigned char>(c)); })) {
        return qpdfName.substr(start);
    }
    std::string out;
    for (std::size_t i = start; i < qpdfName.size(); ++i) {
        const auto c = static_cast<unsigned char>(qpdfName[i]);
        if (NeedsEscape(c)) {
            out += '#';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Puts another value behind an existing record, so handles to it stay valid and now show the new
// value.
void ItemTable::Rebind(uint32_t position, const QPDFObjectHandle& value)
{
    ItemRecord& record = m_records[position - 1];
    auto old = m_values.find(record.object.getObjectPtr());
    // The old value may be indexed under another record, whose entry must stay. This is done
    // before the object is replaced, while its address is still the key.
    if (old != m_values.end() && old->second == position - 1) {
        m_values.erase(old);
    }
    record.object = value;
    // Does nothing when the new value is already indexed; that earlier record remains the one
    // ValueItem finds.
    m_values.emplace(value.getObjectPtr(), position - 1);
    NoteEdit();
}

// Finds the document from the serial in the handle, then the record. Both results are null when
// either step fails; the record pointer itself must not be null.
Document* FindItem(PdfItemHandle item, ItemRecord** record)
{
    *record = nullptr;
    Document* document = FindTable(ItemTable::SerialOf(item));
    if (document == nullptr) {
        return nullptr;
    }
    *record = document->items.RecordOf(item);
    return *record != nullptr ? document : nullptr;
}

} // namespace pdfvault

using namespace pdfvault;

uint64_t PdfItemEditCount() noexcept
{
    return EditCount();
}

// Answers for a place from its slot entry alone, so asking for types does not create records. On
// failure the output is left unwritten.
EngineStatus PdfObjectGetType(PdfItemHandle item, int32_t* type)
{
    return Guarded([&]() -> EngineStatus {
        Document* document = type != nullptr ? FindTable(ItemTable::SerialOf(item)) : nullptr;
        if (document == nullptr) {
            return EngineStatusCode::Fail;
        }
        ItemTable& items = document->items;
        uint32_t position = ItemTable::RecordPosition(item);
        if (ItemTable::IsPlace(item)) {
            const ItemTable::Found found = items.LookupPlace(item);
            if (found.container != 0) {
                const uint32_t code = found.entry & ChildSlots::kTypeBits;
                *type = code == ChildSlots::kReference ? ItemType::Reference
                                                       : TypeOfValue(static_cast<qpdf_object_type_e>(code));
                return EngineStatusCode::Success;
            }
            // The place has no slot entry to read, so the type comes from the record the lookup
            // gave.
            position = found.position;
        }
        ItemRecord* record = items.At(position);
        if (record == nullptr) {
            return EngineStatusCode::Fail;
        }
        // The role decides first: an indirect object's item reports Object even when it holds a
        // dictionary, and only a Value item reports the type of its content.
        switch (record->role) {
        case ItemRole::Object:
            *type = ItemType::Object;
            break;
        case ItemRole::Reference:
            *type = ItemType::Reference;
            break;
        case ItemRole::Value:
            *type = TypeOfValue(TypeCode(*record));
            break;
        }
        return EngineStatusCode::Success;
    });
}
