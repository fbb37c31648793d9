// Inside the PDF engine stand-in: the engine document over a qpdf QPDF
// object, its table of item handles, the registry of live documents and the
// rule that turns qpdf's outcomes into engine statuses. Only the engine's
// own sources include this header.
#pragma once

#include "engines/pdfvault/pdfvault.h"
#include "engines/pdfvault/pdfvault_access.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjGen.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace pdfvault {

// Engine item types (PdfObjectGetType, PdfItemCreate).
namespace ItemType {
inline constexpr int32_t Object = 1;
inline constexpr int32_t Reference = 2;
inline constexpr int32_t Dictionary = 3;
inline constexpr int32_t Array = 4;
inline constexpr int32_t Stream = 5;
inline constexpr int32_t Boolean = 6;
inline constexpr int32_t Number = 7;
inline constexpr int32_t String = 8;
inline constexpr int32_t Name = 9;
inline constexpr int32_t Other = 10;
inline constexpr int32_t Null = 11;
} // namespace ItemType

// What an item handle stands for. qpdf has one handle type for an indirect
// object, a reference to it and its value; the engine tells them apart:
// - Object: the indirect object "n g obj", one per object number;
// - Value: a value (the content of an indirect object, or a direct value
//   inside a container), one per qpdf value, so the same dictionary reached
//   twice is the same item;
// - Reference: "n g R" at one place in one container, so that re-pointing
//   one reference leaves the others alone. Its record keeps the container's
//   item and the slot (key or index).
enum class ItemRole : uint8_t { Object, Value, Reference };

// What a container knows of its slots, kept while no item anywhere has been
// edited since (EditCount): the keys of a dictionary (or of a stream's
// dictionary) in qpdf's order without the entries holding a direct null, and
// the item found in each slot, so that a walk that reads a container again
// finds its items by slot instead of by value.
// The keys are name ids of the table (ItemTable::NameId).
using KeyList = std::vector<uint32_t>;

// A key's bytes behind its slash as a key list's hash compares them: the
// length and two words that hold every byte of a key of up to 16 bytes (the
// first and the last eight, overlapping when shorter), so that a short key
// is told by three comparisons and no call; a longer one that matches them
// is compared in full. In a hash, position is the key's position in its
// list + 1 (0 for an empty slot).
struct KeyProbe {
    static constexpr std::size_t kWhole = 16;
    uint64_t head = 0;
    uint64_t tail = 0;
    uint32_t length = 0;
    uint32_t position = 0;

    static KeyProbe Of(const char* bytes, std::size_t length)
    {
        KeyProbe probe;
        probe.length = static_cast<uint32_t>(length);
        if (length >= 8) {
            probe.head = Word<uint64_t>(bytes);
            probe.tail = Word<uint64_t>(bytes + length - 8);
        } else if (length >= 4) {
            probe.head = Word<uint32_t>(bytes);
            probe.tail = Word<uint32_t>(bytes + length - 4);
        } else if (length > 0) {
            probe.head = Byte(bytes[0]) | Byte(bytes[length / 2]) << 8 | Byte(bytes[length - 1]) << 16;
        }
        return probe;
    }
    bool Matches(const KeyProbe& other) const
    {
        return length == other.length && head == other.head && tail == other.tail;
    }
    // The home slot in a hash of mask + 1 slots.
    uint64_t Home(uint64_t mask) const
    {
        return (((head ^ (tail << 29 | tail >> 35) ^ length) * 0x9E3779B97F4A7C15ull) >> 32) & mask;
    }
    // Whether a key of up to kWhole bytes holds the byte (its words hold
    // all of it, and the bytes beyond a short key are zero).
    bool Holds(unsigned char byte) const
    {
        constexpr uint64_t kOnes = 0x0101010101010101ull;
        const uint64_t first = head ^ (kOnes * byte);
        const uint64_t last = tail ^ (kOnes * byte);
        return ((((first - kOnes) & ~first) | ((last - kOnes) & ~last)) & (kOnes << 7)) != 0;
    }

private:
    template <class W>
    static uint64_t Word(const char* bytes)
    {
        W word;
        std::memcpy(&word, bytes, sizeof word);
        return word;
    }
    static uint64_t Byte(char c) { return static_cast<unsigned char>(c); }
};
static_assert(sizeof(KeyProbe) == 24);

// Made in one block with the positions of the slots' items behind it, as a
// walk lists millions of small containers.
class ChildSlots {
public:
    // The edit count (EditCount) the slots were listed at.
    uint32_t edits = 0;
    // A dictionary's /Type: the item type of its value (0 when absent) and
    // the bytes of a name (escaped) or a string, as a name id of the table
    // (kNoBytes for none).
    int8_t typeKind = 0;
    // Whether a slot may be marked kHanded.
    bool handed = false;
    // The key list's id in the table (ItemTable::KeysOf), held once per
    // table for all dictionaries with the same keys; 0 for none.
    uint32_t keys = 0;
    static constexpr uint32_t kNoBytes = 0xFFFFFFFFu;
    uint32_t typeBytes = kNoBytes;
    // The place numbers of the scalars in the slots (ItemTable::PlaceItem):
    // placeBase + index, taken when the first one is handed out; kept while
    // the container is not edited, so that a scalar read again, also after
    // edits elsewhere, is the same handle.
    static constexpr uint32_t kNoPlaces = 0xFFFFFFFFu;
    uint32_t placeBase = kNoPlaces;

    // A slot's entry: the position of the record of the slot's item (0
    // until read), or kHanded and the qpdf type of a scalar (or kReference)
    // handed out by its place. kBurnt marks a slot whose place number went
    // to a record (ItemTable::PromotePlace): what stands there is handed
    // out as a record.
    static constexpr uint32_t kHanded = 0x80000000u;
    static constexpr uint32_t kBurnt = 0x40000000u;
    static constexpr uint32_t kPositionBits = 0x3FFFFFFFu;
    static constexpr uint32_t kTypeBits = 0x1Fu;
    // The type of a reference handed out by its place (no qpdf type).
    static constexpr uint32_t kReference = kTypeBits;
    // Above the type of a place, what is known of its value without
    // reading it (0: nothing): a name's escaped bytes as name id + 1, an
    // integer + kIntegerBias + 1, a real written with few digits as
    // 1 + decimals + 8 * (digits + kRealBias), the object number of a
    // reference to generation 0. A value that does not fit is read each
    // time.
    static constexpr unsigned kPayloadShift = 5;
    static constexpr uint32_t kPayloads = kBurnt >> kPayloadShift;
    static constexpr int64_t kIntegerBias = int64_t{1} << 23;
    static constexpr int64_t kRealBias = int64_t{1} << 21;
    static uint32_t Payload(uint32_t entry) { return (entry & ~kHanded) >> kPayloadShift; }

    // Slots for count items, none read yet.
    static ChildSlots* Make(uint32_t count)
    {
        auto* slots = new (::operator new(sizeof(ChildSlots) + count * sizeof(uint32_t))) ChildSlots;
        slots->m_count = count;
        std::fill_n(slots->Items(), count, 0u);
        return slots;
    }
    static void Free(ChildSlots* slots) noexcept { ::operator delete(slots); }

    std::size_t Count() const { return m_count; }
    uint32_t& Child(std::size_t index) { return Items()[index]; }
    // Forgets the records read (an edit came since), not the places.
    void Relist()
    {
        std::for_each(Items(), Items() + m_count,
                      [](uint32_t& entry) { entry = (entry & kHanded) != 0 ? entry : entry & kBurnt; });
    }
    // Takes over the places of slots listed before for the same container.
    void PlacesFrom(ChildSlots& earlier)
    {
        placeBase = earlier.placeBase;
        handed = earlier.handed;
        std::copy_n(earlier.Items(), std::min(m_count, earlier.m_count), Items());
    }

    // Never destroyed, as tables may outlive the other statics, and empty,
    // so it holds no memory a leak check could miss at unload.
    static const KeyList& NoKeys()
    {
        alignas(KeyList) static unsigned char storage[sizeof(KeyList)];
        static const KeyList* none = new (storage) KeyList;
        return *none;
    }

private:
    ChildSlots() = default;
    uint32_t* Items() { return reinterpret_cast<uint32_t*>(this + 1); }

    uint32_t m_count = 0;
};
static_assert(std::is_trivially_destructible_v<ChildSlots> && sizeof(ChildSlots) <= 24);

// What few records need, kept beside the table.
struct RecordNotes {
    // A stream's data, once decoded: its length, or the status of the decode
    // that failed, so that no stream is decoded twice.
    bool decoded = false;
    EngineStatus decodeStatus = 0;
    uint64_t decodedLength = 0;
    // A reference made by PdfItemCreate, before it is stored anywhere.
    QPDFObjGen target;
    // The table of the container a value was stored into last, when that is
    // another table than the value's own (ItemRecord::placedElsewhere).
    uint32_t placeSerial = 0;
};

// The slot name of a record that has none (and of an object's content).
inline const std::string& EmptySlot()
{
    // Never destroyed, and empty (the string holds no heap memory).
    alignas(std::string) static unsigned char storage[sizeof(std::string)];
    static const std::string* empty = new (storage) std::string;
    return *empty;
}

struct ItemRecord {
    ItemRecord(ItemRole role, QPDFObjectHandle object, uint32_t container = 0, uint32_t slot = 0)
        : role(role), placedElsewhere(false), promoted(false), container(container), slot(slot),
          object(std::move(object))
    {
    }
    ItemRecord(ItemRecord&& other) noexcept
        : role(other.role), typeCode(other.typeCode), m_kept(other.m_kept), placedElsewhere(other.placedElsewhere),
          promoted(other.promoted), typeEdits(other.typeEdits), container(other.container), slot(other.slot),
          object(std::move(other.object))
    {
        m_bits = other.m_bits;
        other.m_kept = Kept::Slots;
        other.m_slots = nullptr;
    }
    ItemRecord& operator=(ItemRecord&&) = delete;
    ~ItemRecord()
    {
        ForgetScalar();
        ChildSlots::Free(m_slots);
    }

    // Containers and indirect objects, once read by slot: null until then.
    ChildSlots* Slots() const { return m_kept == Kept::Slots ? m_slots : nullptr; }
    // Slots for count items, the ones kept when their count is the same;
    // the places of the slots listed before stay.
    ChildSlots& MakeSlots(uint32_t count)
    {
        ForgetScalar();
        if (m_slots == nullptr || m_slots->Count() != count) {
            ChildSlots* made = ChildSlots::Make(count);
            if (m_slots != nullptr) {
                m_slots->Relist();
                made->PlacesFrom(*m_slots);
            }
            ChildSlots::Free(m_slots);
            m_slots = made;
        } else {
            m_slots->Relist();
        }
        return *m_slots;
    }
    // A number's value or a name's bytes (held by the table's names) once
    // read; forgotten with the record's type (TypeCode).
    bool NumberKnown() const { return m_kept == Kept::Number; }
    double Number() const { return m_number; }
    void KeepNumber(double value)
    {
        ForgetScalar();
        ChildSlots::Free(m_slots);
        m_number = value;
        m_kept = Kept::Number;
    }
    const std::string* KnownName() const { return m_kept == Kept::Name ? m_name : nullptr; }
    // An indirect object's content: the position of its record, as read at
    // the edit count (EditCount) given, or 0.
    uint32_t KnownContent(uint32_t edits) const
    {
        return m_kept == Kept::Content && m_content.edits == edits ? m_content.position : 0;
    }
    void KeepContent(uint32_t position, uint32_t edits)
    {
        ForgetScalar();
        ChildSlots::Free(m_slots);
        m_content = {position, edits};
        m_kept = Kept::Content;
    }
    void KeepName(const std::string* name)
    {
        ForgetScalar();
        ChildSlots::Free(m_slots);
        m_name = name;
        m_kept = Kept::Name;
    }
    void ForgetScalar()
    {
        if (m_kept != Kept::Slots) {
            m_kept = Kept::Slots;
            m_slots = nullptr;
        }
    }

    ItemRole role;
    // The qpdf type of a value's object, read once per edit count
    // (TypeCode); for a reference, whether object holds its place's value
    // as read at that edit count (TargetOf); for an indirect object, whether
    // the document had it (not null) at that edit count (TargetObject).
    int8_t typeCode = -1;

private:
    // What the record keeps below: a container's slots, a number's value, a
    // name's bytes or an object's content, never two of them.
    enum class Kept : uint8_t { Slots, Number, Name, Content };
    Kept m_kept = Kept::Slots;

public:
    // The value was stored last into a container of another table, whose
    // serial is in the record's notes (RecordNotes::placeSerial).
    bool placedElsewhere : 1;
    // The record was a place (ItemTable::PromotePlace): its handle is the
    // place's.
    bool promoted : 1;
    uint32_t typeEdits = 0;
    // Where a value was found or last stored (index + 1 of the container's
    // record, in this record's own table unless placedElsewhere), so that a
    // scalar, which qpdf cannot change in place, is replaced in its slot,
    // and a value shared by two places is handed out for the place it was
    // read from last. Reference: the place the reference stands for.
    uint32_t container = 0;
    // The slot's id in this record's table (ItemTable::SlotId): the key
    // ("/Name") or the array index; 0, the name "", for an indirect object's
    // content.
    uint32_t slot;
    QPDFObjectHandle object;

private:
    union {
        ChildSlots* m_slots = nullptr;
        double m_number;
        const std::string* m_name;
        struct {
            uint32_t position;
            uint32_t edits;
        } m_content;
        uint64_t m_bits;
    };
};
// A walk makes one record per value it passes.
static_assert(sizeof(ItemRecord) <= 40);

// Record indices by a key of the record (a qpdf value's address, a
// reference's place), in one array of indices (open addressing): the key is
// not stored but read from the record, so that the index costs four bytes a
// slot. It is asked only when a slot of a container is read the first time
// since an edit. Mix gives a key's bits to spread over the slots.
template <class Key, uint64_t (*Mix)(const Key&)>
class RecordIndex {
public:
    using key_type = Key;
    // The key a record's index stands for.
    using KeyOf = Key (*)(const void* records, uint32_t index);
    struct Slot {
        uint32_t second;
    };

    RecordIndex(KeyOf keyOf, const void* records) : m_keyOf(keyOf), m_records(records) {}

    Slot* find(const Key& key)
    {
        if (m_slots.empty()) {
            return nullptr;
        }
        for (std::size_t i = Home(key);; i = Next(i)) {
            const uint32_t index = m_slots[i].second;
            if (index == kEmpty) {
                return nullptr;
            }
            if (index != kTombstone && m_keyOf(m_records, index) == key) {
                return &m_slots[i];
            }
        }
    }
    Slot* end() { return nullptr; }
    // The record at index must already stand for key.
    void emplace(const Key& key, uint32_t index)
    {
        if ((m_size + m_tombstones + 1) * 4 > m_slots.size() * 3) {
            Grow();
        }
        std::size_t i = Home(key);
        while (m_slots[i].second != kEmpty && m_slots[i].second != kTombstone) {
            i = Next(i);
        }
        if (m_slots[i].second == kTombstone) {
            --m_tombstones;
        }
        m_slots[i].second = index;
        ++m_size;
    }
    void erase(Slot* slot)
    {
        slot->second = kTombstone;
        ++m_tombstones;
        --m_size;
    }

private:
    static constexpr uint32_t kEmpty = 0xFFFFFFFFu;
    static constexpr uint32_t kTombstone = 0xFFFFFFFEu;
    std::size_t Home(const Key& key) const
    {
        const uint64_t mixed = Mix(key) * 0x9E3779B97F4A7C15ull;
        return static_cast<std::size_t>(((mixed >> 32) * m_slots.size()) >> 32);
    }
    std::size_t Next(std::size_t i) const { return i + 1 == m_slots.size() ? 0 : i + 1; }
    void Grow()
    {
        // By half: the index of a walk's values is the largest table left.
        std::vector<Slot> old(std::max<std::size_t>(64, m_slots.size() + m_slots.size() / 2), Slot{kEmpty});
        old.swap(m_slots);
        m_size = 0;
        m_tombstones = 0;
        for (const Slot& slot : old) {
            if (slot.second != kEmpty && slot.second != kTombstone) {
                emplace(m_keyOf(m_records, slot.second), slot.second);
            }
        }
    }

    KeyOf m_keyOf;
    const void* m_records;
    std::vector<Slot> m_slots;
    std::size_t m_size = 0;
    std::size_t m_tombstones = 0;
};

inline uint64_t MixAddress(const void* const& address)
{
    return reinterpret_cast<uintptr_t>(address) >> 4;
}
using ValueIndex = RecordIndex<const void*, &MixAddress>;
// A reference's place: index + 1 of the container's record and the slot's
// name id.
using Place = std::pair<uint32_t, uint32_t>;
inline uint64_t MixPlace(const Place& place)
{
    return (uint64_t{place.first} << 32 | place.second) ^ (place.second >> 7);
}
using PlaceIndex = RecordIndex<Place, &MixPlace>;
inline uint64_t MixText(const std::string_view& text)
{
    return std::hash<std::string_view>()(text);
}
using NameIndex = RecordIndex<std::string_view, &MixText>;

// The item handles of one document. A handle encodes the document's serial
// number and the record's index, so a stale or foreign handle is recognised
// without touching freed memory. Records live as long as the document: a
// handle once given out keeps meaning the same object, and the qpdf handle
// each record keeps pins the object it was made for.
class ItemTable {
public:
    explicit ItemTable(uint32_t documentSerial)
        : m_serial(documentSerial), m_nameIndex(&NameKey, &m_nameStore), m_values(&ValueKey, &m_records),
          m_references(&PlaceKey, &m_records)
    {
    }
    ItemTable(const ItemTable&) = delete;
    ItemTable& operator=(const ItemTable&) = delete;

    PdfItemHandle ObjectItem(const QPDFObjectHandle& indirect);
    PdfItemHandle ValueItem(const QPDFObjectHandle& value);
    // The item of an indirect object when the handle is one, else its value.
    PdfItemHandle ItemOf(const QPDFObjectHandle& object);

    // The record of a handle of this table, null for any other handle (and
    // for a scalar that has no record of its own: see Lookup).
    ItemRecord* Find(PdfItemHandle item) { return At(PositionOf(item)); }

    // A scalar or a reference inside a container of a document has no
    // record of its own until it is edited or stored: its handle is its
    // place, kPlaceBit and a place number (ChildSlots::placeBase + slot
    // index), and its value is read through the container. Before a
    // container is edited its places become records under the same
    // handles (PromotePlaces).
    static constexpr uint32_t kPlaceBit = 0x80000000u;
    static bool IsPlace(PdfItemHandle item) { return (reinterpret_cast<uintptr_t>(item) & kPlaceBit) != 0; }
    // What a handle of this table stands for: a record (position), or a
    // place (container, slot index and the slot's entry); all 0 for a
    // handle of another table or one never handed out.
    struct Found {
        uint32_t position = 0;
        uint32_t container = 0;
        uint32_t index = 0;
        uint32_t entry = 0;
    };
    Found Lookup(PdfItemHandle item)
    {
        if (!IsPlace(item)) {
            return {PositionOf(item), 0, 0, 0};
        }
        if (SerialOf(item) != m_serial) {
            return {};
        }
        return LookupPlace(item);
    }
    // Lookup of a handle of this table known to be a place.
    Found LookupPlace(PdfItemHandle item)
    {
        const auto number = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(item)) & ~kPlaceBit;
        const std::size_t block = number / kPlaceBlock;
        if (block >= m_placeOwners.size()) {
            return {};
        }
        const uint32_t container = m_placeOwners[block];
        ItemRecord* holder = At(container);
        ChildSlots* slots = holder != nullptr ? holder->Slots() : nullptr;
        if (slots != nullptr && slots->placeBase != ChildSlots::kNoPlaces &&
            number - slots->placeBase < slots->Count()) {
            const uint32_t index = number - slots->placeBase;
            const uint32_t entry = slots->Child(index);
            if ((entry & ChildSlots::kHanded) != 0) {
                return {0, container, index, entry};
            }
        }
        const auto promoted = m_promoted.find(number);
        return promoted != m_promoted.end() ? Found{promoted->second, 0, 0, 0} : Found{};
    }
    // The place of a scalar or a reference in a slot of a container's
    // slots (code: the entry's type and payload), or null when the table
    // has no place numbers left.
    PdfItemHandle PlaceItem(uint32_t container, ChildSlots& slots, std::size_t index, uint32_t code);
    PdfItemHandle PlaceHandle(const ChildSlots& slots, std::size_t index) const
    {
        return PlaceHandle(slots.placeBase + static_cast<uint32_t>(index));
    }
    // Gives every place handed out in the container's slots a record under
    // the same handle; called before any edit of the container, so that no
    // handle changes meaning.
    void PromotePlaces(uint32_t container);
    // One place of a container becomes a record under its handle (its
    // position; 0 when the slot is no place handed out).
    uint32_t PromotePlace(uint32_t container, std::size_t index);
    // The record of a handle of this table, a place made one (null for
    // any other handle).
    ItemRecord* RecordOf(PdfItemHandle item);
    // The table hands out no more places, its places handed out become
    // records: a value of another table was stored into one of its
    // containers, so that its containers may be edited through records of
    // that other table.
    void StopPlaces();
    // The record a place number became, 0 for none.
    uint32_t PromotedAt(uint32_t number) const
    {
        const auto found = m_promoted.find(number);
        return found != m_promoted.end() ? found->second : 0;
    }
    bool PlacesOn() const { return m_placesOn; }
    // Whether a scalar or a reference standing in a slot may have a record
    // (made by an edit or a store), so that a place handed out must not
    // stand for it a second time.
    bool SlotRecords() const { return m_slotRecords; }
    void NoteSlotRecord() { m_slotRecords = true; }
    bool HasValueRecord(const QPDFObjectHandle& value)
    {
        return m_values.find(static_cast<const void*>(value.getObjectPtr())) != m_values.end();
    }
    bool HasReferenceRecord(uint32_t container, uint32_t slot)
    {
        return m_references.find(Place{container, slot}) != m_references.end();
    }

    static uint32_t SerialOf(PdfItemHandle item)
    {
        return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(item) >> 32);
    }

    // "n g R" in one slot of one container: one handle per place.
    PdfItemHandle ReferenceItem(uint32_t container, uint32_t slot, const QPDFObjectHandle& value);
    // A record of an item that belongs to no container yet.
    PdfItemHandle AddLoose(ItemRecord record);
    // The position of the record of an indirect object, 0 when it has none.
    uint32_t ListedObject(const QPDFObjGen& og) const;
    // Index + 1 of a handle's record (0 for a foreign handle, or a place
    // without a record) and back.
    uint32_t PositionOf(PdfItemHandle item)
    {
        if (IsPlace(item)) {
            return Lookup(item).position;
        }
        const uint32_t position = RecordPosition(item);
        return SerialOf(item) == m_serial && position <= m_records.size() ? position : 0;
    }
    // The position a handle that is no place names (a record's, when the
    // handle is of this table and At finds it).
    static uint32_t RecordPosition(PdfItemHandle item)
    {
        return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(item));
    }
    [[gnu::always_inline]] ItemRecord* At(uint32_t position)
    {
        return position == 0 || position > m_records.size() ? nullptr : &m_records[position - 1];
    }
    PdfItemHandle HandleAt(uint32_t position) const { return HandleOf(position - 1); }
    // Where the value of the record at a position stands now: a slot of a
    // container of the table with the serial (0 for this table).
    void SetPlace(uint32_t position, uint32_t container, uint32_t slot, uint32_t serial);
    uint32_t PlaceSerialOf(uint32_t position)
    {
        const ItemRecord* record = At(position);
        return record != nullptr && record->placedElsewhere ? m_notes[position].placeSerial : 0;
    }
    // A value record now stands for another qpdf value (a replaced scalar).
    void Rebind(uint32_t position, const QPDFObjectHandle& value);
    // The container's slots, listed afresh when an edit came since.
    ChildSlots& SlotsOf(ItemRecord& container)
    {
        ChildSlots* known = container.Slots();
        return known != nullptr && known->edits == static_cast<uint32_t>(EditCount()) ? *known : ListSlots(container);
    }
    // The notes of the record at a position, made on first use.
    RecordNotes& NotesOf(uint32_t position) { return m_notes[position]; }
    // Keys, slot names and name bytes, each held once as long as the
    // table: the id of one (0 for ""), and the text of an id.
    uint32_t NameId(const std::string& name);
    const std::string& SlotName(uint32_t id) const { return id == 0 ? EmptySlot() : m_nameStore[id - 1]; }
    const std::string* Name(const std::string& name) { return &SlotName(NameId(name)); }
    // The slot id of an array index: the index itself, marked, so that
    // the slots of arrays need no names.
    static constexpr uint32_t kIndexSlot = 0x80000000u;
    static uint32_t IndexId(std::size_t index) { return kIndexSlot | static_cast<uint32_t>(index); }
    // The id of a slot given by its name: a key ("/Name"), an array index
    // (as SlotOfIndex writes it) or "" for an object's content; and back.
    uint32_t SlotId(const std::string& slot);
    std::string SlotText(uint32_t id) const
    {
        return (id & kIndexSlot) != 0 ? std::to_string(id & ~kIndexSlot) : SlotName(id);
    }
    const KeyList& KeysOf(const ChildSlots& slots) const
    {
        return slots.keys == 0 ? ChildSlots::NoKeys() : *m_keyListsById[slots.keys - 1].keys;
    }
    // The position of a key given as its bytes behind the slash and its
    // probe in the slots' key list, -1 when it is not listed: one slot of
    // the key list's hash, seldom two. Keys holding '#' are not hashed (the
    // bytes of such a key may stand for an escape): a key found has none.
    std::ptrdiff_t FindKey(const ChildSlots& slots, std::string_view bare, const KeyProbe& probe) const
    {
        if (slots.keys == 0) {
            return -1;
        }
        const KeyListEntry& list = m_keyListsById[slots.keys - 1];
        const KeyProbe* hashed = m_keyHashes.data() + list.hashes;
        for (uint64_t i = probe.Home(list.mask);; i = (i + 1) & list.mask) {
            const KeyProbe& slot = hashed[i];
            if (slot.position == 0) {
                return -1;
            }
            if (slot.Matches(probe) &&
                (bare.size() <= KeyProbe::kWhole ||
                 std::string_view(SlotName((*list.keys)[slot.position - 1])).substr(1) == bare)) {
                return static_cast<std::ptrdiff_t>(slot.position - 1);
            }
        }
    }
    // The same for a qpdf name ("/Name") by a look at every key.
    std::ptrdiff_t ScanKey(const ChildSlots& slots, const std::string& name) const
    {
        const KeyList& keys = KeysOf(slots);
        const auto found = std::find_if(keys.begin(), keys.end(), [&](uint32_t id) { return SlotName(id) == name; });
        return found != keys.end() ? found - keys.begin() : -1;
    }
    // A dictionary's /Type value as its slots note it.
    void ListType(QPDFObjectHandle value, int32_t& kind, uint32_t& bytes);

private:
    template <class Map>
    PdfItemHandle FindOrAdd(Map& index, const typename Map::key_type& key, ItemRole role,
                            const QPDFObjectHandle& object, uint32_t container = 0, uint32_t slot = 0);
    ChildSlots& ListSlots(ItemRecord& container);
    // The id of a key list (listed: its keys), added when new.
    uint32_t KeyListId(KeyList listed);
    PdfItemHandle HandleOf(uint32_t index) const
    {
        if (m_records[index].promoted) {
            return PlaceHandle(m_placeOfRecord.at(index + 1));
        }
        return reinterpret_cast<PdfItemHandle>((static_cast<uintptr_t>(m_serial) << 32) | (uintptr_t{index} + 1));
    }
    PdfItemHandle PlaceHandle(uint32_t number) const
    {
        return reinterpret_cast<PdfItemHandle>((static_cast<uintptr_t>(m_serial) << 32) | kPlaceBit | number);
    }

    uint32_t m_serial;
    // The container of each block of kPlaceBlock place numbers (a
    // container's numbers start a block), the next free number, and the
    // records that places became, by place number.
    static constexpr uint32_t kPlaceBlock = 8;
    std::vector<uint32_t> m_placeOwners;
    uint64_t m_nextPlace = 0;
    std::unordered_map<uint32_t, uint32_t> m_promoted;
    std::unordered_map<uint32_t, uint32_t> m_placeOfRecord;
    bool m_placesOn = true;
    bool m_slotRecords = false;
    // Records stay in place while others are added, in chunks of a power of
    // two (a deque of records this size would keep a handful per block and
    // divide on every access).
    class Records {
    public:
        Records() = default;
        Records(const Records&) = delete;
        Records& operator=(const Records&) = delete;
        ~Records()
        {
            while (m_size != 0) {
                pop_back();
            }
        }
        std::size_t size() const { return m_size; }
        ItemRecord& operator[](std::size_t index) { return *Slot(index); }
        const ItemRecord& operator[](std::size_t index) const { return *Slot(index); }
        void push_back(ItemRecord&& record)
        {
            // Positions share a slot's entry with its flags (ChildSlots).
            if (m_size + 1 >= ChildSlots::kPositionBits) {
                throw std::bad_alloc();
            }
            if (m_size == m_chunks.size() * kChunk) {
                m_chunks.push_back(std::make_unique<Chunk>());
            }
            new (Slot(m_size)) ItemRecord(std::move(record));
            ++m_size;
        }
        void pop_back() { std::destroy_at(Slot(--m_size)); }

    private:
        static constexpr std::size_t kChunk = 512;
        struct Chunk {
            alignas(ItemRecord) unsigned char bytes[kChunk * sizeof(ItemRecord)];
        };
        ItemRecord* Slot(std::size_t index) const
        {
            return std::launder(reinterpret_cast<ItemRecord*>(m_chunks[index / kChunk]->bytes) + index % kChunk);
        }

        std::vector<std::unique_ptr<Chunk>> m_chunks;
        std::size_t m_size = 0;
    };
    Records m_records;
    // The keys and slot names of this table's records and ChildSlots, each
    // held once, and the key lists of its dictionaries.
    std::deque<std::string> m_nameStore;
    static std::string_view NameKey(const void* store, uint32_t index)
    {
        return (*static_cast<const std::deque<std::string>*>(store))[index];
    }
    NameIndex m_nameIndex;
    std::map<KeyList, uint32_t> m_keyLists;
    // A key list by its id, and its hash (FindKey): mask + 1 slots from
    // m_keyHashes[hashes], at least half of them empty.
    struct KeyListEntry {
        const KeyList* keys;
        std::size_t hashes;
        uint64_t mask;
    };
    std::vector<KeyListEntry> m_keyListsById;
    std::vector<KeyProbe> m_keyHashes;
    std::unordered_map<uint32_t, RecordNotes> m_notes;
    // Hashed: a walk looks up every object and reference it passes, and a
    // tree of tens of thousands of nodes costs a cache miss per level.
    struct ObjGenHash {
        std::size_t operator()(const QPDFObjGen& og) const
        {
            return std::hash<uint64_t>()((static_cast<uint64_t>(static_cast<uint32_t>(og.getObj())) << 32) |
                                         static_cast<uint32_t>(og.getGen()));
        }
    };
    // Indirect objects by number (index + 1 of the record, 0 for none); other
    // generations than the one listed first in the hashed table.
    std::vector<uint32_t> m_objectsByNumber;
    std::unordered_map<QPDFObjGen, uint32_t, ObjGenHash> m_objects;
    static const void* ValueKey(const void* records, uint32_t index)
    {
        return (*static_cast<const Records*>(records))[index].object.getObjectPtr();
    }
    ValueIndex m_values;
    // Reference records by their place.
    static Place PlaceKey(const void* records, uint32_t index)
    {
        const ItemRecord& record = (*static_cast<const Records*>(records))[index];
        return {record.container, record.slot};
    }
    PlaceIndex m_references;
};

// The engine item type (PdfObjectGetType) of a value of the qpdf type.
int32_t TypeOfValue(qpdf_object_type_e code);

// The qpdf type of a record's object; an edit (which may replace an
// object's content in place) makes it read again.
void ReadTypeCode(ItemRecord& record, uint32_t edits);
[[gnu::always_inline]] inline qpdf_object_type_e TypeCode(ItemRecord& record)
{
    const auto edits = static_cast<uint32_t>(EditCount());
    if (record.typeCode < 0 || record.typeEdits != edits) {
        ReadTypeCode(record, edits);
    }
    return static_cast<qpdf_object_type_e>(record.typeCode);
}

class Document {
public:
    explicit Document(uint32_t serial) : serial(serial), items(serial) {}
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    EngineStatus Load(const std::u16string& password);
    EngineStatus Save(bool optimized);

    const uint32_t serial;
    std::string path; // UTF-8
    std::unique_ptr<QPDF> pdf;
    bool dirty = false;
    int32_t currentPage = 0;
    uint32_t algorithm = 0;
    uint32_t permissions = 0;
    uint32_t authentication = 0;
    ItemTable items;
    // Key and name bytes handed out stay here until the next such call.
    std::string scratch;
    // The stream decoded last, kept for the data read after its length.
    const void* decodedStream = nullptr;
    std::string decodedData;

private:
    EngineStatus LoadWith(const std::string& password);
    void ReadSecurity();
};

// Registry of live engine documents. The lookups give null for a handle
// that is not (or no longer) a live document.
Document* NewDocument();
Document* FindDocument(PdfDocumentHandle handle);
// The live document whose object database (PdfDocumentGetObjectDB) the
// handle is, null for any other handle.
Document* FindDocumentOfDatabase(PdfObjectDBHandle database);
// The document an item handle belongs to and its record (an item read by
// its place is given one: ItemTable::RecordOf).
Document* FindItem(PdfItemHandle item, ItemRecord** record);
bool CloseDocument(PdfDocumentHandle handle);
// The calling thread's table of items made by PdfItemCreate (a document
// without a file, never live as a document); registered under its serial so
// that FindItem finds its items.
Document& LooseItems();
std::unique_ptr<Document> NewLooseItems();
void UnregisterLooseItems(Document* loose);
// The document whose table has the serial (a live or a loose one): one
// atomic load of the table's slot, which holds the table's address (low 48
// bits) and the slot's generation (high 16 bits) together, so that a handle
// of a table that is gone, or of an earlier table in the slot, is told apart
// before any table memory is read.
inline constexpr uint32_t kTableSlots = 1u << 16;
inline constexpr unsigned kTableAddressBits = 48;
extern std::array<std::atomic<uint64_t>, kTableSlots> g_tableSlots;
inline Document* FindTable(uint32_t serial)
{
    const uint64_t entry = g_tableSlots[serial >> 16].load(std::memory_order_acquire);
    if (entry == 0 || (entry >> kTableAddressBits) != (serial & 0xFFFFu)) {
        return nullptr;
    }
    return reinterpret_cast<Document*>(static_cast<uintptr_t>(entry & ((uint64_t{1} << kTableAddressBits) - 1)));
}

// Runs an engine call; any exception becomes its status.
template <class F>
EngineStatus Guarded(F&& body) noexcept
{
    try {
        return body();
    } catch (...) {
        return StatusOfCurrentException();
    }
}

// An engine call on a live document: an unknown handle gives Fail.
template <class F>
EngineStatus WithDocument(PdfDocumentHandle handle, F&& body) noexcept
{
    return Guarded([&]() -> EngineStatus {
        Document* document = FindDocument(handle);
        if (document == nullptr) {
            return EngineStatusCode::Fail;
        }
        return body(*document);
    });
}

// False, `out` empty, for a text with a lone surrogate, which has no UTF-8
// form (npal's text rule).
bool Utf8FromUtf16(const char16_t* text, std::string& out);

// A name's bytes as the engine hands them out: without the slash, #xx for
// bytes outside '!'..'~', '#' and the delimiters.
std::string EscapeName(const std::string& qpdfName);

// A stream's dictionary, or the object itself.
inline QPDFObjectHandle DictionaryOf(QPDFObjectHandle h)
{
    return h.isStream() ? h.getDict() : h;
}
// The value in a slot of a container's slots as listed.
QPDFObjectHandle ValueInSlot(ItemTable& items, ItemRecord& container, ChildSlots& slots, std::size_t index);

// The value of a direct number of the qpdf type given (integer or real), as
// PdfNumberGetValue hands it out (pdfvault_numbers.cpp).
double NumericValue(QPDFObjectHandle& number, qpdf_object_type_e type);
// A finite value as the qpdf number PdfNumberSetValue stores: an integer
// when it is one and exact, else a real of up to 12 decimals
// (pdfvault_objects.cpp).
QPDFObjectHandle NumberOf(double value);

} // namespace pdfvault
