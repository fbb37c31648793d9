// The item functions of the object layer over qpdf's object handles: one
// engine item per qpdf value, per indirect object and per reference slot
// (ItemTable), items made by PdfItemCreate in a per-thread table of their
// own, and the slot bookkeeping that lets a scalar, which qpdf cannot change
// in place, be replaced where it stands.
#include "engines/pdfvault/pdfvault_internal.h"

#include <qpdf/Pipeline.hh>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <set>
#include <string_view>
#include <unordered_set>

namespace pdfvault {

namespace {

// The calling thread's loose items; removed from the registry with the thread.
struct LooseHolder {
    std::unique_ptr<Document> document = NewLooseItems();
    ~LooseHolder() { UnregisterLooseItems(document.get()); }
};

// An item: its record, or, for a scalar read by its place, no record and
// the container (holder) and slot it stands in.
struct Located {
    Document* document = nullptr;
    ItemRecord* record = nullptr;
    uint32_t position = 0;
    ItemRecord* holder = nullptr;
    uint32_t holderPosition = 0;
    uint32_t index = 0;
    uint32_t entry = 0;
};

// A scalar or a reference read by its place, or what became of its place.
[[gnu::always_inline]] inline Located LocatePlace(Document* document, PdfItemHandle item)
{
    Located at;
    const ItemTable::Found found = document->items.LookupPlace(item);
    if (found.container != 0) {
        at.document = document;
        at.holder = document->items.At(found.container);
        at.holderPosition = found.container;
        at.index = found.index;
        at.entry = found.entry;
        return at;
    }
    ItemRecord* record = document->items.At(found.position);
    if (record == nullptr) {
        return at;
    }
    at.document = document;
    at.record = record;
    at.position = found.position;
    return at;
}

// Every engine call on an item starts here: a handle with a record, by far
// the most common, is its table's serial and the record's position.
[[gnu::always_inline]] inline Located Locate(PdfItemHandle item)
{
    Document* document = item != nullptr ? FindTable(ItemTable::SerialOf(item)) : nullptr;
    if (document == nullptr) {
        return {};
    }
    if (ItemTable::IsPlace(item)) {
        return LocatePlace(document, item);
    }
    Located at;
    const uint32_t position = ItemTable::RecordPosition(item);
    at.record = document->items.At(position);
    if (at.record != nullptr) {
        at.document = document;
        at.position = position;
    }
    return at;
}

// An item read by its place becomes a record (the same handle) before
// anything edits it or stores it.
void Own(Located& at)
{
    if (at.record != nullptr || at.holder == nullptr) {
        return;
    }
    at.position = at.document->items.PromotePlace(at.holderPosition, at.index);
    at.record = at.document->items.At(at.position);
    at.holder = nullptr;
}

// An engine call on one item with a record, or a reference read by its
// place; an unknown item, or a scalar read by its place, gives Fail.
template <class F>
EngineStatus WithItem(PdfItemHandle item, F&& body) noexcept
{
    return Guarded([&]() -> EngineStatus {
        Located at = Locate(item);
        if (at.record == nullptr &&
            (at.holder == nullptr || (at.entry & ChildSlots::kTypeBits) != ChildSlots::kReference)) {
            return EngineStatusCode::Fail;
        }
        return body(at);
    });
}

// The same for a value item of one of the qpdf types the predicate accepts;
// a scalar read by its place is read through its container.
template <class Is, class F>
EngineStatus WithValue(PdfItemHandle item, Is&& is, F&& body) noexcept
{
    return Guarded([&]() -> EngineStatus {
        Located at = Locate(item);
        if (at.holder != nullptr) {
            if (!is(static_cast<qpdf_object_type_e>(at.entry & ChildSlots::kTypeBits))) {
                return EngineStatusCode::Fail;
            }
            // What the place knows needs no value (PdfNameGetValue,
            // PdfNumberGetValue).
            QPDFObjectHandle value;
            if (ChildSlots::Payload(at.entry) == 0) {
                value = ValueInSlot(at.document->items, *at.holder, *at.holder->Slots(), at.index);
            }
            return body(at, value);
        }
        if (at.record == nullptr || at.record->role != ItemRole::Value || !is(TypeCode(*at.record))) {
            return EngineStatusCode::Fail;
        }
        return body(at, at.record->object);
    });
}

// The type tests of WithValue, as function objects so that they inline.
constexpr auto IsArray = [](qpdf_object_type_e t) { return t == ::ot_array; };
constexpr auto IsDictionaryLike = [](qpdf_object_type_e t) { return t == ::ot_dictionary || t == ::ot_stream; };

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Encoded name bytes to qpdf's form ("/" and the bytes the escapes stand for).
std::string QpdfName(std::string_view encoded)
{
    std::string out = "/";
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        if (encoded[i] == '#' && i + 2 < encoded.size() && HexDigit(encoded[i + 1]) >= 0 &&
            HexDigit(encoded[i + 2]) >= 0) {
            out += static_cast<char>(HexDigit(encoded[i + 1]) * 16 + HexDigit(encoded[i + 2]));
            i += 2;
        } else {
            out += encoded[i];
        }
    }
    return out;
}

EngineStatus HandOut(Document& d, std::string bytes, const char** pointer, uint32_t* length)
{
    d.scratch = std::move(bytes);
    *pointer = d.scratch.data();
    *length = static_cast<uint32_t>(d.scratch.size());
    return EngineStatusCode::Success;
}

std::string SlotOfIndex(int32_t index)
{
    return std::to_string(index);
}

QPDFObjectHandle SlotValue(const ItemRecord& container, const std::string& slot)
{
    QPDFObjectHandle holder = container.object;
    if (container.role == ItemRole::Object && slot.empty()) {
        return holder;
    }
    if (holder.isArray()) {
        return holder.getArrayItem(std::stoi(slot));
    }
    return DictionaryOf(holder).getKey(slot);
}

// Before a container is edited: its places become records and the edit is
// counted.
void NoteEditOf(Document& d, uint32_t container)
{
    d.items.PromotePlaces(container);
    NoteEdit();
    if (d.pdf) {
        d.dirty = true;
    }
}

void SetSlot(Document& d, uint32_t position, const std::string& slot, const QPDFObjectHandle& value)
{
    NoteEditOf(d, position);
    ItemRecord& container = *d.items.At(position);
    QPDFObjectHandle holder = container.object;
    if (container.role == ItemRole::Object && slot.empty()) {
        if (!d.pdf || !holder.isIndirect()) {
            throw std::logic_error("no indirect object to replace");
        }
        d.pdf->replaceObject(holder.getObjGen(), value);
    } else if (holder.isArray()) {
        holder.setArrayItem(std::stoi(slot), value);
    } else {
        DictionaryOf(holder).replaceKey(slot, value);
    }
}

// The item of the value in a container's slot: a reference for an
// indirect object, else the value, which remembers where it stands.
PdfItemHandle ChildItem(Document& d, uint32_t container, uint32_t slot, const QPDFObjectHandle& value)
{
    if (value.isIndirect()) {
        return d.items.ReferenceItem(container, slot, value);
    }
    PdfItemHandle child = d.items.ValueItem(value);
    const ItemRecord* record = d.items.Find(child);
    if (const qpdf_object_type_e type = QPDFObjectHandle(value).getTypeCode();
        type != ::ot_array && type != ::ot_dictionary && type != ::ot_stream) {
        d.items.NoteSlotRecord();
    }
    if (record->container != container || record->placedElsewhere || record->slot != slot) {
        d.items.SetPlace(d.items.PositionOf(child), container, slot, 0);
    }
    return child;
}

// A real's text as its digits and decimals, when it is plain decimal text
// short enough for a place (digits / 10^decimals is then the double the
// text stands for: both are exact, and the division rounds once).
uint32_t RealPayload(const std::string& text)
{
    std::size_t i = text.empty() || (text[0] != '-' && text[0] != '+') ? 0 : 1;
    const bool negative = i == 1 && text[0] == '-';
    int64_t digits = 0;
    int decimals = -1;
    bool any = false;
    for (; i < text.size(); ++i) {
        if (text[i] == '.' && decimals < 0) {
            decimals = 0;
        } else if (text[i] >= '0' && text[i] <= '9' && digits < ChildSlots::kRealBias) {
            digits = digits * 10 + (text[i] - '0');
            decimals += decimals >= 0 ? 1 : 0;
            any = true;
        } else {
            return 0;
        }
    }
    decimals = std::max(decimals, 0);
    // Negative zero has no place in the digits.
    if (!any || decimals > 7 || digits >= ChildSlots::kRealBias || (negative && digits == 0)) {
        return 0;
    }
    const int64_t biased = (negative ? -digits : digits) + ChildSlots::kRealBias;
    return static_cast<uint32_t>(1 + decimals + 8 * biased);
}

double RealOfPayload(uint32_t payload)
{
    static constexpr double kPowers[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7};
    const uint32_t value = payload - 1;
    const int64_t digits = static_cast<int64_t>(value >> 3) - ChildSlots::kRealBias;
    return static_cast<double>(digits) / kPowers[value & 7];
}

// What a place can know of its value (ChildSlots::Payload), 0 for nothing.
uint32_t PayloadOf(ItemTable& items, QPDFObjectHandle& value, uint32_t code)
{
    switch (code) {
    case ::ot_real:
        return RealPayload(value.getRealValue());
    case ::ot_name: {
        const uint32_t id = items.NameId(EscapeName(value.getName()));
        return id + 1 < ChildSlots::kPayloads ? id + 1 : 0;
    }
    case ::ot_integer: {
        const long long biased = value.getIntValue() + ChildSlots::kIntegerBias + 1;
        return biased > 0 && biased < ChildSlots::kPayloads ? static_cast<uint32_t>(biased) : 0;
    }
    case ChildSlots::kReference: {
        const QPDFObjGen og = value.getObjGen();
        return og.getGen() == 0 && og.getObj() > 0 && static_cast<uint32_t>(og.getObj()) < ChildSlots::kPayloads
                   ? static_cast<uint32_t>(og.getObj())
                   : 0;
    }
    default:
        return 0;
    }
}

// The item in one slot of a container's ChildSlots (the slot's name id is
// given): the one read there before while no edit came since, else read
// (read() gives the slot's value) and kept for the next time.
template <class Read>
PdfItemHandle ChildInSlot(Located& at, ChildSlots& slots, std::size_t index, uint32_t slot, Read&& read)
{
    ItemTable& items = at.document->items;
    uint32_t& entry = slots.Child(index);
    if ((entry & ChildSlots::kHanded) != 0) {
        return items.PlaceHandle(slots, index);
    }
    if (const uint32_t child = entry & ChildSlots::kPositionBits; child != 0) {
        const ItemRecord* record = items.At(child);
        // A reference item is its place; a value item is handed out for
        // the place it was read from last.
        if (record->role == ItemRole::Reference ||
            (record->container == at.position && !record->placedElsewhere && record->slot == slot)) {
            return items.HandleAt(child);
        }
    }
    QPDFObjectHandle value = read();
    // The record the slot's place became, while it stands there (qpdf makes
    // a new null for each read of some arrays: any null is it).
    if ((entry & ChildSlots::kBurnt) != 0) {
        const uint32_t promoted = items.PromotedAt(slots.placeBase + static_cast<uint32_t>(index));
        ItemRecord* record = items.At(promoted);
        if (record != nullptr && record->role == ItemRole::Value && record->container == at.position &&
            !record->placedElsewhere && record->slot == slot &&
            (record->object.getObjectPtr() == value.getObjectPtr() ||
             (TypeCode(*record) == ::ot_null && value.isNull()))) {
            entry = ChildSlots::kBurnt | promoted;
            return items.HandleAt(promoted);
        }
    }
    // A scalar or a reference of a document is handed out by its place,
    // unless its place number went to a record or it has a record already.
    if ((entry & ChildSlots::kBurnt) == 0 && items.PlacesOn() && at.document->pdf) {
        uint32_t code = 0;
        if (value.isIndirect()) {
            code = !items.SlotRecords() || !items.HasReferenceRecord(at.position, slot) ? ChildSlots::kReference : 0;
        } else {
            const qpdf_object_type_e type = value.getTypeCode();
            const bool scalar = type == ::ot_null || type == ::ot_boolean || type == ::ot_integer ||
                                type == ::ot_real || type == ::ot_string || type == ::ot_name;
            code = scalar && (!items.SlotRecords() || !items.HasValueRecord(value)) ? type : 0;
        }
        if (code != 0) {
            code |= PayloadOf(items, value, code) << ChildSlots::kPayloadShift;
            if (PdfItemHandle place = items.PlaceItem(at.position, slots, index, code)) {
                return place;
            }
        }
    }
    PdfItemHandle item = ChildItem(*at.document, at.position, slot, value);
    entry = (entry & ChildSlots::kBurnt) | items.PositionOf(item);
    return item;
}

// Whether target is the value itself or among the direct values inside it:
// storing the value into target would make a container hold itself.
bool Holds(QPDFObjectHandle value, const QPDFObjectHandle& target)
{
    std::vector<QPDFObjectHandle> pending{value};
    std::unordered_set<const void*> seen;
    while (!pending.empty()) {
        QPDFObjectHandle h = pending.back();
        pending.pop_back();
        if (h.isIndirect() || !seen.insert(h.getObjectPtr()).second) {
            continue;
        }
        if (h.getObjectPtr() == target.getObjectPtr()) {
            return true;
        }
        if (h.isArray()) {
            for (auto& element : h.getArrayAsVector()) {
                pending.push_back(element);
            }
        } else if (h.isDictionary()) {
            for (auto& entry : h.getDictAsMap()) {
                pending.push_back(entry.second);
            }
        }
    }
    return false;
}

// The qpdf handle that storing the item into a container of d stores, or
// null when the item cannot go there (another document's, a reference or an
// indirect object without a file to live in, or a container into itself).
std::optional<QPDFObjectHandle> StorableValue(Document& d, const QPDFObjectHandle& target, Located& item)
{
    const bool loose = !item.document->pdf;
    if (!loose && item.document != &d) {
        return std::nullopt;
    }
    ItemRecord& r = *item.record;
    switch (r.role) {
    case ItemRole::Object:
        if (!r.object.isIndirect()) {
            if (!d.pdf) {
                return std::nullopt;
            }
            r.object = d.pdf->makeIndirectObject(r.object);
        }
        return r.object;
    case ItemRole::Reference:
        if (r.container != 0) {
            ItemRecord* container = item.document->items.At(r.container);
            return container != nullptr ? std::optional(SlotValue(*container, item.document->items.SlotText(r.slot)))
                                        : std::nullopt;
        }
        if (!d.pdf) {
            return std::nullopt;
        }
        return d.pdf->getObject(item.document->items.NotesOf(item.position).target);
    case ItemRole::Value:
        if (Holds(r.object, target)) {
            return std::nullopt;
        }
        return r.object;
    }
    return std::nullopt;
}

// Stores the item into a container's slot and records the new place.
EngineStatus Store(Located& container, const std::string& slot, PdfItemHandle item)
{
    Located value = Locate(item);
    Own(value);
    if (value.record == nullptr) {
        return EngineStatusCode::Fail;
    }
    auto stored = StorableValue(*container.document, container.record->object, value);
    if (!stored) {
        return EngineStatusCode::Fail;
    }
    if (value.document != container.document) {
        container.document->items.StopPlaces();
    }
    SetSlot(*container.document, container.position, slot, *stored);
    if (value.record->role == ItemRole::Value) {
        ItemTable& items = value.document->items;
        items.SetPlace(value.position, container.position, items.SlotId(slot),
                       value.document == container.document ? 0 : container.document->serial);
    }
    return EngineStatusCode::Success;
}

// The slot of a container that holds the value, if any.
std::optional<std::string> SlotHolding(const ItemRecord& container, const QPDFObjectHandle& value)
{
    QPDFObjectHandle holder = container.object;
    if (container.role == ItemRole::Object) {
        return std::nullopt;
    }
    if (holder.isArray()) {
        for (int i = 0; i < holder.getArrayNItems(); ++i) {
            if (holder.getArrayItem(i).getObjectPtr() == value.getObjectPtr()) {
                return SlotOfIndex(i);
            }
        }
        return std::nullopt;
    }
    for (auto& [key, element] : DictionaryOf(holder).getDictAsMap()) {
        if (element.getObjectPtr() == value.getObjectPtr()) {
            return key;
        }
    }
    return std::nullopt;
}

// Replaces a scalar: in the slot where it stands, when it still stands
// there, and as the value its item stands for.
EngineStatus ReplaceScalar(Located& at, const QPDFObjectHandle& replacement)
{
    ItemRecord& r = *at.record;
    if (r.container != 0) {
        const uint32_t serial = at.document->items.PlaceSerialOf(at.position);
        Document* holder = serial == 0 ? at.document : FindTable(serial);
        ItemRecord* container = holder != nullptr ? holder->items.At(r.container) : nullptr;
        ItemTable& items = at.document->items;
        if (container != nullptr &&
            SlotValue(*container, items.SlotText(r.slot)).getObjectPtr() != r.object.getObjectPtr()) {
            // Moved within its container (an element inserted before it):
            // look for it there.
            if (auto slot = SlotHolding(*container, r.object)) {
                r.slot = items.SlotId(*slot);
            }
        }
        if (container != nullptr &&
            SlotValue(*container, items.SlotText(r.slot)).getObjectPtr() == r.object.getObjectPtr()) {
            SetSlot(*holder, r.container, items.SlotText(r.slot), replacement);
            if (container->role == ItemRole::Object) {
                // qpdf replaced the object's content in place: the item
                // still stands for the object's value.
                return EngineStatusCode::Success;
            }
        }
    }
    at.document->items.Rebind(at.position, replacement);
    return EngineStatusCode::Success;
}

QPDFObjectHandle NewOfType(int32_t type)
{
    switch (type) {
    case ItemType::Dictionary:
        return QPDFObjectHandle::newDictionary();
    case ItemType::Array:
        return QPDFObjectHandle::newArray();
    case ItemType::Boolean:
        return QPDFObjectHandle::newBool(false);
    case ItemType::Number:
        return QPDFObjectHandle::newInteger(0);
    case ItemType::String:
        return QPDFObjectHandle::newString("");
    case ItemType::Name:
        return QPDFObjectHandle::newName("/");
    case ItemType::Null:
        return QPDFObjectHandle::newNull();
    default:
        throw std::invalid_argument("no such item type can be made here");
    }
}

// The target of a reference: its slot's current value, or what a loose
// reference was set to.
std::optional<QPDFObjGen> TargetOf(Located& at)
{
    if (const uint32_t number = at.record == nullptr ? ChildSlots::Payload(at.entry) : 0; number != 0) {
        return QPDFObjGen(static_cast<int>(number), 0);
    }
    if (at.record == nullptr) {
        QPDFObjectHandle value = ValueInSlot(at.document->items, *at.holder, *at.holder->Slots(), at.index);
        return value.isIndirect() ? std::optional<QPDFObjGen>(value.getObjGen()) : std::nullopt;
    }
    ItemRecord& r = *at.record;
    if (r.role != ItemRole::Reference) {
        return std::nullopt;
    }
    if (r.container == 0) {
        return at.document->items.NotesOf(at.position).target;
    }
    // The value read last from the place, while nothing was edited since.
    const auto edits = static_cast<uint32_t>(EditCount());
    if (r.typeEdits == edits && r.typeCode == 1) {
        return r.object.getObjGen();
    }
    ItemRecord* container = at.document->items.At(r.container);
    if (container == nullptr) {
        return std::nullopt;
    }
    QPDFObjectHandle value = SlotValue(*container, at.document->items.SlotText(r.slot));
    if (!value.isIndirect()) {
        return std::nullopt;
    }
    r.object = value;
    r.typeEdits = edits;
    r.typeCode = 1;
    return value.getObjGen();
}

EngineStatus Repoint(Located& at, int32_t number, int32_t generation)
{
    Own(at);
    ItemRecord& r = *at.record;
    if (r.container == 0) {
        at.document->items.NotesOf(at.position).target = QPDFObjGen(number, generation);
        return EngineStatusCode::Success;
    }
    ItemRecord* container = at.document->items.At(r.container);
    if (container == nullptr || !at.document->pdf || number <= 0 || generation < 0) {
        return EngineStatusCode::Fail;
    }
    SetSlot(*at.document, r.container, at.document->items.SlotText(r.slot),
            at.document->pdf->getObject(number, generation));
    return EngineStatusCode::Success;
}

// The bounds of decoded stream data, process-wide; the environment can set
// them for a process (read once, at the first decode).
struct DecodeLimits {
    std::atomic<uint64_t> maxBytes{kDefaultMaxDecodedBytes};
    std::atomic<uint32_t> maxRatio{kDefaultMaxDecodeRatio};
    std::atomic<uint64_t> decodes{0};

    DecodeLimits()
    {
        if (const char* bytes = std::getenv("NORVA_PDF_MAX_DECODED_BYTES")) {
            maxBytes = std::strtoull(bytes, nullptr, 10);
        }
        if (const char* ratio = std::getenv("NORVA_PDF_MAX_DECODE_RATIO")) {
            maxRatio = static_cast<uint32_t>(std::strtoul(ratio, nullptr, 10));
        }
    }
};

DecodeLimits& Limits()
{
    static DecodeLimits limits;
    return limits;
}

// Collects decoded data up to a bound and stops the decode (by throwing,
// which qpdf turns into a failed pipe) as soon as the data would pass it.
class BoundedSink final : public Pipeline {
public:
    BoundedSink(std::string& out, uint64_t bound) : Pipeline("bounded stream data", nullptr), m_out(out), m_bound(bound)
    {
    }
    void write(unsigned char const* data, size_t length) override
    {
        if (length > m_bound - m_out.size()) {
            m_exceeded = true;
            throw std::length_error("decoded stream data beyond its bound");
        }
        m_out.append(reinterpret_cast<const char*>(data), length);
    }
    void finish() override {}
    bool Exceeded() const { return m_exceeded; }

private:
    std::string& m_out;
    uint64_t m_bound;
    bool m_exceeded = false;
};

// The most a stream may decode to: the size bound, and the ratio bound once
// the data passes kDecodeRatioFloor (small streams may inflate freely).
uint64_t DecodeBound(QPDFObjectHandle& stream)
{
    DecodeLimits& limits = Limits();
    uint64_t bound = limits.maxBytes.load(std::memory_order_relaxed);
    const uint32_t ratio = limits.maxRatio.load(std::memory_order_relaxed);
    QPDFObjectHandle length = stream.getDict().getKey("/Length");
    if (ratio != 0 && length.isInteger() && length.getIntValue() >= 0) {
        const uint64_t encoded = static_cast<uint64_t>(length.getIntValue());
        const uint64_t byRatio = encoded > std::numeric_limits<uint64_t>::max() / ratio
                                     ? std::numeric_limits<uint64_t>::max()
                                     : encoded * ratio;
        bound = std::min(bound, std::max(byRatio, kDecodeRatioFloor));
    }
    return std::min<uint64_t>(bound, std::numeric_limits<uint32_t>::max());
}

// The stream's data decoded, or the status of the decode that failed: a
// stream is decoded at most once for its outcome (kept in its record, a
// failure for good) and the data of the last one decoded is kept, so that
// the length and the data of one read decode once.
EngineStatus DecodedData(Located& at, QPDFObjectHandle& stream, const std::string** data)
{
    Document& d = *at.document;
    RecordNotes& outcome = d.items.NotesOf(at.position);
    if (outcome.decoded && outcome.decodeStatus != EngineStatusCode::Success) {
        return outcome.decodeStatus;
    }
    if (d.decodedStream != stream.getObjectPtr()) {
        std::string decoded;
        BoundedSink sink(decoded, DecodeBound(stream));
        bool filtered = false;
        bool piped = false;
        Limits().decodes.fetch_add(1, std::memory_order_relaxed);
        try {
            piped = stream.pipeStreamData(&sink, &filtered, 0, qpdf_dl_specialized, true, false);
        } catch (...) {
            if (!sink.Exceeded()) {
                throw;
            }
        }
        if (!piped || sink.Exceeded()) {
            outcome.decoded = true;
            outcome.decodeStatus = sink.Exceeded() ? kDecodeLimitStatus : EngineStatusCode::BadData;
            return outcome.decodeStatus;
        }
        d.decodedStream = nullptr;
        d.decodedData = std::move(decoded);
        d.decodedStream = stream.getObjectPtr();
        outcome.decoded = true;
        outcome.decodeStatus = EngineStatusCode::Success;
        outcome.decodedLength = d.decodedData.size();
    }
    *data = &d.decodedData;
    return EngineStatusCode::Success;
}

} // namespace

QPDFObjectHandle NumberOf(double value)
{
    constexpr double kExact = 9007199254740992.0; // 2^53
    if (std::floor(value) == value && std::fabs(value) < kExact) {
        return QPDFObjectHandle::newInteger(static_cast<long long>(value));
    }
    return QPDFObjectHandle::newReal(value, 12, true);
}

Document& LooseItems()
{
    thread_local LooseHolder holder;
    return *holder.document;
}

} // namespace pdfvault

using namespace pdfvault;

EngineStatus PdfItemCreate(int32_t type, PdfItemHandle* item)
{
    return Guarded([&]() -> EngineStatus {
        if (item == nullptr) {
            return EngineStatusCode::Fail;
        }
        ItemTable& loose = LooseItems().items;
        switch (type) {
        case ItemType::Object:
            *item = loose.AddLoose(ItemRecord{ItemRole::Object, QPDFObjectHandle::newNull()});
            break;
        case ItemType::Reference:
            *item = loose.AddLoose(ItemRecord{ItemRole::Reference, QPDFObjectHandle::newNull()});
            break;
        case ItemType::Null: {
            // A null cannot change: every new one is the thread's one null,
            // so that making nulls leaves nothing behind.
            static thread_local PdfItemHandle null = nullptr;
            if (null == nullptr) {
                null = loose.AddLoose(ItemRecord{ItemRole::Value, QPDFObjectHandle::newNull()});
            }
            *item = null;
            break;
        }
        case ItemType::Dictionary:
        case ItemType::Array:
        case ItemType::Boolean:
        case ItemType::Number:
        case ItemType::String:
        case ItemType::Name:
            *item = loose.AddLoose(ItemRecord{ItemRole::Value, NewOfType(type)});
            break;
        default:
            return EngineStatusCode::UnavailableAction;
        }
        return EngineStatusCode::Success;
    });
}

EngineStatus PdfArrayGetCount(PdfItemHandle array, int32_t* count)
{
    return WithValue(array, IsArray, [&](Located& at, QPDFObjectHandle&) -> EngineStatus {
        *count = static_cast<int32_t>(at.document->items.SlotsOf(*at.record).Count());
        return EngineStatusCode::Success;
    });
}

EngineStatus PdfArrayGetValue(PdfItemHandle array, int32_t index, PdfItemHandle* value)
{
    return WithValue(array, IsArray, [&](Located& at, QPDFObjectHandle& a) -> EngineStatus {
        ChildSlots& slots = at.document->items.SlotsOf(*at.record);
        if (index < 0 || static_cast<std::size_t>(index) >= slots.Count()) {
            return EngineStatusCode::Fail;
        }
        const auto slot = static_cast<std::size_t>(index);
        *value = ChildInSlot(at, slots, slot, ItemTable::IndexId(slot), [&] { return a.getArrayItem(index); });
        return EngineStatusCode::Success;
    });
}

EngineStatus PdfArrayCreateEntry(PdfItemHandle array, int32_t type, int32_t position, PdfItemHandle* entry)
{
    return WithValue(array, IsArray, [&](Located& at, QPDFObjectHandle& a) -> EngineStatus {
        if (position < 0 || position > a.getArrayNItems()) {
            return EngineStatusCode::Fail;
        }
        QPDFObjectHandle value = NewOfType(type);
        NoteEditOf(*at.document, at.position);
        a.insertItem(position, value);
        *entry = ChildItem(*at.document, at.position, ItemTable::IndexId(static_cast<std::size_t>(position)), value);
        return EngineStatusCode::Success;
    });
}

EngineStatus PdfArraySetValue(PdfItemHandle array, int32_t index, PdfItemHandle value)
{
    return WithValue(array, IsArray, [&](Located& at, QPDFObjectHandle& a) -> EngineStatus {
        if (index < 0 || index >= a.getArrayNItems()) {
            return EngineStatusCode::Fail;
        }
        return Store(at, SlotOfIndex(index), value);
    });
}

EngineStatus PdfArrayRemoveValue(PdfItemHandle array, int32_t index)
{
    return WithValue(array, IsArray, [&](Located& at, QPDFObjectHandle& a) -> EngineStatus {
        if (index < 0 || index >= a.getArrayNItems()) {
            return EngineStatusCode::Fail;
        }
        NoteEditOf(*at.document, at.position);
        a.eraseItem(index);
        return EngineStatusCode::Success;
    });
}

namespace {

// The keys in qpdf's order (sorted), without entries that hold a direct
// null, which PDF counts as absent; a reference to a missing object stays.
const KeyList& KeysOf(Located& at)
{
    ItemTable& items = at.document->items;
    return items.KeysOf(items.SlotsOf(*at.record));
}

std::optional<std::string> KeyAt(Located& at, int32_t index)
{
    const KeyList& keys = KeysOf(at);
    if (index < 0 || static_cast<std::size_t>(index) >= keys.size()) {
        return std::nullopt;
    }
    return at.document->items.SlotName(keys[static_cast<std::size_t>(index)]);
}

// The item of the entry at a position of the key list.
PdfItemHandle EntryItem(Located& at, ChildSlots& slots, QPDFObjectHandle& h, std::size_t index)
{
    const uint32_t key = at.document->items.KeysOf(slots)[index];
    return ChildInSlot(at, slots, index, key, [&] { return DictionaryOf(h).getKey(at.document->items.SlotName(key)); });
}

// The position of a key given as its encoded bytes in the dictionary's key
// list, -1 when absent (absent keys and direct nulls are not listed). A key
// without escapes, nearly every one, is found by its bytes as they came:
// qpdf's form is the same bytes behind the slash.
[[gnu::noinline]] std::ptrdiff_t ListedEscapedKey(const ItemTable& items, const ChildSlots& slots, const char* key,
                                                  std::size_t length)
{
    return items.ScanKey(slots, QpdfName(std::string_view(key, length)));
}

std::ptrdiff_t ListedKey(const ItemTable& items, const ChildSlots& slots, const char* key, std::size_t length)
{
    const KeyProbe probe = KeyProbe::Of(key, length);
    const std::ptrdiff_t found = items.FindKey(slots, std::string_view(key, length), probe);
    if (found >= 0 || !(length <= KeyProbe::kWhole ? probe.Holds('#') : std::memchr(key, '#', length) != nullptr)) {
        return found;
    }
    return ListedEscapedKey(items, slots, key, length);
}

// An engine call on a dictionary's entry given by its key's bytes: the
// body gets the entry's position in the key list (-1 when absent).
template <class F>
EngineStatus WithKey(PdfItemHandle dictionary, const char* key, std::size_t length, F&& body) noexcept
{
    return WithValue(dictionary, IsDictionaryLike, [&](Located& at, QPDFObjectHandle& h) -> EngineStatus {
        if (key == nullptr) {
            return EngineStatusCode::Fail;
        }
        ChildSlots& slots = at.document->items.SlotsOf(*at.record);
        return body(at, slots, h, ListedKey(at.document->items, slots, key, length));
    });
}

} // namespace

EngineStatus PdfDictionaryGetCount(PdfItemHandle dictionary, int32_t* count)
{
    return WithValue(dictionary, IsDictionaryLike, [&](Located& at, QPDFObjectHandle&) -> EngineStatus {
        *count = static_cast<int32_t>(KeysOf(at).size());
        return EngineStatusCode::Success;
    });
}

EngineStatus PdfDictionaryGetKey(PdfItemHandle dictionary, int32_t index, const char** key, uint32_t* length)
{
    return WithValue(dictionary, IsDictionaryLike, [&](Located& at, QPDFObjectHandle&) -> EngineStatus {
        auto name = KeyAt(at, index);
        if (!name || key == nullptr || length == nullptr) {
            return EngineStatusCode::Fail;
        }
        return HandOut(*at.document, EscapeName(*name), key, length);
    });
}

EngineStatus PdfDictionaryGetValue(PdfItemHandle dictionary, int32_t index, PdfItemHandle* value)
{
    return WithValue(dictionary, IsDictionaryLike, [&](Located& at, QPDFObjectHandle& h) -> EngineStatus {
        ChildSlots& slots = at.document->items.SlotsOf(*at.record);
        if (index < 0 || static_cast<std::size_t>(index) >= slots.Count()) {
            return EngineStatusCode::Fail;
        }
        *value = EntryItem(at, slots, h, static_cast<std::size_t>(index));
        return EngineStatusCode::Success;
    });
}

EngineStatus PdfDictionaryGetValueByKey(PdfItemHandle dictionary, const char* key, PdfItemHandle* value)
{
    return PdfDictionaryGetValueByKeyBytes(dictionary, key, key != nullptr ? std::strlen(key) : 0, value);
}

EngineStatus PdfDictionaryGetValueByKeyBytes(PdfItemHandle dictionary, const char* key, uint32_t length,
                                             PdfItemHandle* value)
{
    return WithKey(dictionary, key, length,
                   [&](Located& at, ChildSlots& slots, QPDFObjectHandle& h, std::ptrdiff_t index) -> EngineStatus {
                       if (value == nullptr) {
                           return EngineStatusCode::Fail;
                       }
                       if (index >= 0) {
                           *value = EntryItem(at, slots, h, static_cast<std::size_t>(index));
                       }
                       return EngineStatusCode::Success;
                   });
}

EngineStatus PdfDictionaryHasKey(PdfItemHandle dictionary, const char* key, uint32_t length, uint8_t* listed)
{
    return WithKey(dictionary, key, length,
                   [&](Located&, ChildSlots&, QPDFObjectHandle&, std::ptrdiff_t index) -> EngineStatus {
                       if (listed == nullptr) {
                           return EngineStatusCode::Fail;
                       }
                       *listed = index >= 0 ? 1 : 0;
                       return EngineStatusCode::Success;
                   });
}

EngineStatus PdfDictionaryGetTypeEntry(PdfItemHandle dictionary, int32_t* kind, const char** bytes, uint32_t* length)
{
    return WithValue(dictionary, IsDictionaryLike, [&](Located& at, QPDFObjectHandle&) -> EngineStatus {
        if (kind == nullptr || bytes == nullptr || length == nullptr) {
            return EngineStatusCode::Fail;
        }
        const ChildSlots& slots = at.document->items.SlotsOf(*at.record);
        *kind = slots.typeKind;
        const std::string* type =
            slots.typeBytes != ChildSlots::kNoBytes ? &at.document->items.SlotName(slots.typeBytes) : nullptr;
        *bytes = type != nullptr ? type->data() : nullptr;
        *length = type != nullptr ? static_cast<uint32_t>(type->size()) : 0;
        return EngineStatusCode::Success;
    });
}

EngineStatus PdfDictionaryCreateEntry(PdfItemHandle dictionary, int32_t type, const char* key, PdfItemHandle* entry)
{
    return WithValue(dictionary, IsDictionaryLike, [&](Located& at, QPDFObjectHandle&) -> EngineStatus {
        if (key == nullptr || *key == 0) {
            return EngineStatusCode::Fail;
        }
        const std::string name = QpdfName(key);
        QPDFObjectHandle value = NewOfType(type);
        SetSlot(*at.document, at.position, name, value);
        *entry = ChildItem(*at.document, at.position, at.document->items.SlotId(name), value);
        return EngineStatusCode::Success;
    });
}

EngineStatus PdfDictionarySetValueByKey(PdfItemHandle dictionary, const char* key, PdfItemHandle value)
{
    return WithValue(dictionary, IsDictionaryLike, [&](Located& at, QPDFObjectHandle&) -> EngineStatus {
        if (key == nullptr || *key == 0) {
            return EngineStatusCode::Fail;
        }
        return Store(at, QpdfName(key), value);
    });
}

EngineStatus PdfDictionaryRemoveKey(PdfItemHandle dictionary, const char* key)
{
    return WithValue(dictionary, IsDictionaryLike, [&](Located& at, QPDFObjectHandle& h) -> EngineStatus {
        if (key == nullptr) {
            return EngineStatusCode::Fail;
        }
        NoteEditOf(*at.document, at.position);
        DictionaryOf(h).removeKey(QpdfName(key));
        return EngineStatusCode::Success;
    });
}

EngineStatus PdfMetadataClear(PdfDocumentHandle document, PdfItemHandle dictionary)
{
    return WithValue(dictionary, IsDictionaryLike, [&](Located& at, QPDFObjectHandle& h) -> EngineStatus {
        if (at.document != FindDocument(document)) {
            return EngineStatusCode::Fail;
        }
        QPDFObjectHandle d = DictionaryOf(h);
        if (d.hasKey("/Metadata")) {
            NoteEditOf(*at.document, at.position);
            d.removeKey("/Metadata");
        }
        return EngineStatusCode::Success;
    });
}

namespace {

// An indirect object's content (the position of its record). The content
// keeps the object as its place, so that a scalar content is replaced as the
// object's value.
uint32_t ContentOf(ItemTable& items, uint32_t object)
{
    ItemRecord& record = *items.At(object);
    const auto edits = static_cast<uint32_t>(EditCount());
    if (const uint32_t content = record.KnownContent(edits); content != 0) {
        const ItemRecord* known = items.At(content);
        if (known->container == object && !known->placedElsewhere && known->slot == 0) {
            return content;
        }
    }
    const uint32_t content = items.PositionOf(items.ValueItem(record.object));
    items.SetPlace(content, object, 0, 0);
    record.KeepContent(content, edits);
    return content;
}

template <class F>
EngineStatus WithObject(PdfItemHandle object, F&& body) noexcept
{
    return WithItem(object, [&](Located& at) -> EngineStatus {
        if (at.record == nullptr || at.record->role != ItemRole::Object) {
            return EngineStatusCode::Fail;
        }
        return body(at, at.record->object);
    });
}

} // namespace

EngineStatus PdfObjectGetObjectID(PdfItemHandle object, uint32_t* number)
{
    return WithObject(object, [&](Located&, QPDFObjectHandle& o) -> EngineStatus {
        *number = o.isIndirect() ? static_cast<uint32_t>(o.getObjectID()) : 0;
        return EngineStatusCode::Success;
    });
}

EngineStatus PdfObjectGetGenerationID(PdfItemHandle object, uint32_t* number)
{
    return WithObject(object, [&](Located&, QPDFObjectHandle& o) -> EngineStatus {
        *number = o.isIndirect() ? static_cast<uint32_t>(o.getGeneration()) : 0;
        return EngineStatusCode::Success;
    });
}

EngineStatus PdfObjectGetItem(PdfItemHandle object, PdfItemHandle* item)
{
    return WithObject(object, [&](Located& at, QPDFObjectHandle&) -> EngineStatus {
        *item = at.document->items.HandleAt(ContentOf(at.document->items, at.position));
        return EngineStatusCode::Success;
    });
}

namespace {

// One of a reference's two numbers.
template <class Part>
EngineStatus ReadTarget(PdfItemHandle reference, int32_t* number, Part&& part) noexcept
{
    return WithItem(reference, [&](Located& at) -> EngineStatus {
        auto target = TargetOf(at);
        if (!target || number == nullptr) {
            return EngineStatusCode::Fail;
        }
        *number = part(*target);
        return EngineStatusCode::Success;
    });
}

} // namespace

EngineStatus PdfReferenceGetObjectID(PdfItemHandle reference, int32_t* number)
{
    return ReadTarget(reference, number, [](const QPDFObjGen& og) { return og.getObj(); });
}

EngineStatus PdfReferenceGetGenerationID(PdfItemHandle reference, int32_t* number)
{
    return ReadTarget(reference, number, [](const QPDFObjGen& og) { return og.getGen(); });
}

EngineStatus PdfReferenceSetObjectID(PdfItemHandle reference, int32_t number)
{
    return WithItem(reference, [&](Located& at) -> EngineStatus {
        auto target = TargetOf(at);
        return target ? Repoint(at, number, target->getGen()) : EngineStatusCode::Fail;
    });
}

EngineStatus PdfReferenceSetGenerationID(PdfItemHandle reference, int32_t number)
{
    return WithItem(reference, [&](Located& at) -> EngineStatus {
        auto target = TargetOf(at);
        return target ? Repoint(at, target->getObj(), number) : EngineStatusCode::Fail;
    });
}

namespace {

// The record of the object a reference names (0 for none: a missing
// object, or one of number 0 or less), in the table of the document given.
// An object found once is known while no item is edited: the record keeps
// the edit count it was found at, so that a walk that follows the same
// references again asks qpdf for none of them.
EngineStatus TargetObject(PdfDocumentHandle document, Located& at, Document*& d, uint32_t& object)
{
    object = 0;
    // The reference's own document needs no look-up in the registry: its
    // table is live while the reference is found.
    d = document == at.document && at.document->pdf ? at.document : FindDocument(document);
    auto target = TargetOf(at);
    if (d == nullptr || !d->pdf || !target || (at.document->pdf && at.document != d)) {
        return EngineStatusCode::Fail;
    }
    if (target->getObj() <= 0 || target->getGen() < 0) {
        return EngineStatusCode::Success;
    }
    const auto edits = static_cast<uint32_t>(EditCount());
    if (const uint32_t listed = d->items.ListedObject(*target); listed != 0) {
        const ItemRecord& record = *d->items.At(listed);
        if (record.typeCode == ItemType::Object && record.typeEdits == edits) {
            object = listed;
            return EngineStatusCode::Success;
        }
    }
    // A reference to an object the file lacks reads as null, the same as
    // one to an object whose value is null: no object, no item.
    QPDFObjectHandle found = d->pdf->getObject(*target);
    if (found.isNull()) {
        return EngineStatusCode::Success;
    }
    object = d->items.PositionOf(d->items.ObjectItem(found));
    ItemRecord& record = *d->items.At(object);
    record.typeCode = ItemType::Object;
    record.typeEdits = edits;
    return EngineStatusCode::Success;
}

} // namespace

EngineStatus PdfReferenceGetObject(PdfDocumentHandle document, PdfItemHandle reference, PdfItemHandle* object)
{
    return WithItem(reference, [&](Located& at) -> EngineStatus {
        Document* d = nullptr;
        uint32_t position = 0;
        const EngineStatus status = TargetObject(document, at, d, position);
        if (position != 0) {
            *object = d->items.HandleAt(position);
        }
        return status;
    });
}

EngineStatus PdfReferenceGetContent(PdfDocumentHandle document, PdfItemHandle reference, PdfItemHandle* object,
                                    PdfItemHandle* content, int32_t* type, int32_t* typeKind, const char** typeBytes,
                                    uint32_t* typeLength)
{
    if (object == nullptr || content == nullptr || type == nullptr || typeKind == nullptr || typeBytes == nullptr ||
        typeLength == nullptr) {
        return EngineStatusCode::Fail;
    }
    *object = nullptr;
    *content = nullptr;
    *type = 0;
    *typeKind = 0;
    *typeBytes = nullptr;
    *typeLength = 0;
    return WithItem(reference, [&](Located& at) -> EngineStatus {
        Document* d = nullptr;
        uint32_t position = 0;
        const EngineStatus status = TargetObject(document, at, d, position);
        if (position == 0) {
            return status;
        }
        ItemTable& items = d->items;
        const uint32_t held = ContentOf(items, position);
        *object = items.HandleAt(position);
        *content = items.HandleAt(held);
        ItemRecord& value = *items.At(held);
        const qpdf_object_type_e code = TypeCode(value);
        *type = TypeOfValue(code);
        if (code == ::ot_dictionary) {
            // As PdfDictionaryGetTypeEntry gives it.
            const ChildSlots& slots = items.SlotsOf(value);
            *typeKind = slots.typeKind;
            if (slots.typeBytes != ChildSlots::kNoBytes) {
                const std::string& bytes = items.SlotName(slots.typeBytes);
                *typeBytes = bytes.data();
                *typeLength = static_cast<uint32_t>(bytes.size());
            }
        }
        return EngineStatusCode::Success;
    });
}

namespace {

template <class Is, class Make>
EngineStatus SetScalar(PdfItemHandle item, Is&& is, Make&& make) noexcept
{
    return WithValue(item, is, [&](Located& at, QPDFObjectHandle&) -> EngineStatus {
        Own(at);
        return ReplaceScalar(at, make());
    });
}

constexpr auto IsBool = [](qpdf_object_type_e t) { return t == ::ot_boolean; };
constexpr auto IsName = [](qpdf_object_type_e t) { return t == ::ot_name; };
constexpr auto IsNumber = [](qpdf_object_type_e t) { return t == ::ot_integer || t == ::ot_real; };
constexpr auto IsString = [](qpdf_object_type_e t) { return t == ::ot_string; };
constexpr auto IsStream = [](qpdf_object_type_e t) { return t == ::ot_stream; };

} // namespace

EngineStatus PdfBooleanGetValue(PdfItemHandle item, uint8_t* value)
{
    return WithValue(item, IsBool, [&](Located&, QPDFObjectHandle& h) -> EngineStatus {
        *value = h.getBoolValue() ? 1 : 0;
        return EngineStatusCode::Success;
    });
}

EngineStatus PdfBooleanSetValue(PdfItemHandle item, uint8_t value)
{
    return SetScalar(item, IsBool, [&] { return QPDFObjectHandle::newBool(value != 0); });
}

EngineStatus PdfNameGetValue(PdfItemHandle item, const char** bytes, uint32_t* length)
{
    return WithValue(item, IsName, [&](Located& at, QPDFObjectHandle& h) -> EngineStatus {
        if (bytes == nullptr || length == nullptr) {
            return EngineStatusCode::Fail;
        }
        // Escaped once while the record's type holds (or the place's
        // container is not edited), then handed out from the table's
        // names, which outlive any next call.
        ItemTable& items = at.document->items;
        const std::string* name = nullptr;
        if (at.record != nullptr) {
            name = at.record->KnownName();
        } else if (const uint32_t known = ChildSlots::Payload(at.entry); known != 0) {
            name = &items.SlotName(known - 1);
        }
        if (name == nullptr) {
            name = items.Name(EscapeName(h.getName()));
            if (at.record != nullptr) {
                at.record->KeepName(name);
            }
        }
        *bytes = name->data();
        *length = static_cast<uint32_t>(name->size());
        return EngineStatusCode::Success;
    });
}

EngineStatus PdfNameSetValue(PdfItemHandle item, const char* name)
{
    if (name == nullptr) {
        return EngineStatusCode::Fail;
    }
    return SetScalar(item, IsName, [&] { return QPDFObjectHandle::newName(QpdfName(name)); });
}

EngineStatus PdfNumberGetValue(PdfItemHandle item, double* value)
{
    return WithValue(item, IsNumber, [&](Located& at, QPDFObjectHandle& h) -> EngineStatus {
        // qpdf keeps reals as text: read once while the record's type holds.
        if (at.record == nullptr) {
            const uint32_t known = ChildSlots::Payload(at.entry);
            const auto type = static_cast<qpdf_object_type_e>(at.entry & ChildSlots::kTypeBits);
            if (known == 0) {
                *value = NumericValue(h, type);
            } else {
                *value = type == ::ot_integer ? static_cast<double>(int64_t{known} - 1 - ChildSlots::kIntegerBias)
                                              : RealOfPayload(known);
            }
            return EngineStatusCode::Success;
        }
        if (!at.record->NumberKnown()) {
            at.record->KeepNumber(NumericValue(h, TypeCode(*at.record)));
        }
        *value = at.record->Number();
        return EngineStatusCode::Success;
    });
}

EngineStatus PdfNumberSetValue(PdfItemHandle item, double value)
{
    if (!std::isfinite(value)) {
        return EngineStatusCode::BadData;
    }
    return SetScalar(item, IsNumber, [&] { return NumberOf(value); });
}

EngineStatus PdfStringGetValue(PdfItemHandle item, uint32_t* length, const char** bytes)
{
    return WithValue(item, IsString, [&](Located& at, QPDFObjectHandle& h) -> EngineStatus {
        return HandOut(*at.document, h.getStringValue(), bytes, length);
    });
}

EngineStatus PdfStringSetValue(PdfItemHandle item, uint32_t length, const char* bytes)
{
    if (bytes == nullptr && length != 0) {
        return EngineStatusCode::Fail;
    }
    return SetScalar(item, IsString,
                     [&] { return QPDFObjectHandle::newString(std::string(length != 0 ? bytes : "", length)); });
}

EngineStatus PdfStreamGetDataLength(PdfItemHandle stream, uint32_t* length)
{
    return WithValue(stream, IsStream, [&](Located& at, QPDFObjectHandle& s) -> EngineStatus {
        if (length == nullptr) {
            return EngineStatusCode::Fail;
        }
        // A stream decoded before tells its length without a second decode.
        const RecordNotes& outcome = at.document->items.NotesOf(at.position);
        if (outcome.decoded && outcome.decodeStatus == EngineStatusCode::Success) {
            *length = static_cast<uint32_t>(outcome.decodedLength);
            return EngineStatusCode::Success;
        }
        const std::string* data = nullptr;
        const EngineStatus status = DecodedData(at, s, &data);
        if (status == EngineStatusCode::Success) {
            *length = static_cast<uint32_t>(data->size());
        }
        return status;
    });
}

EngineStatus PdfStreamGetData(PdfItemHandle stream, uint8_t* buffer)
{
    return WithValue(stream, IsStream, [&](Located& at, QPDFObjectHandle& s) -> EngineStatus {
        const std::string* data = nullptr;
        const EngineStatus status = DecodedData(at, s, &data);
        if (status != EngineStatusCode::Success) {
            return status;
        }
        if (buffer == nullptr && !data->empty()) {
            return EngineStatusCode::Fail;
        }
        std::memcpy(buffer, data->data(), data->size());
        return EngineStatusCode::Success;
    });
}

EngineStatus PdfStreamSetDecodeLimits(uint64_t maxDecodedBytes, uint32_t maxRatio)
{
    if (maxDecodedBytes == 0) {
        return EngineStatusCode::Fail;
    }
    Limits().maxBytes.store(maxDecodedBytes, std::memory_order_relaxed);
    Limits().maxRatio.store(maxRatio, std::memory_order_relaxed);
    return EngineStatusCode::Success;
}

EngineStatus PdfStreamGetDecodeLimits(uint64_t* maxDecodedBytes, uint32_t* maxRatio, uint64_t* decodes)
{
    if (maxDecodedBytes == nullptr || maxRatio == nullptr || decodes == nullptr) {
        return EngineStatusCode::Fail;
    }
    *maxDecodedBytes = Limits().maxBytes.load(std::memory_order_relaxed);
    *maxRatio = Limits().maxRatio.load(std::memory_order_relaxed);
    *decodes = Limits().decodes.load(std::memory_order_relaxed);
    return EngineStatusCode::Success;
}
