#include "pdf/repair/repair_object_table.h"

#include "pdf/repair/repair_parser.h"
#include "pdf/repair/repair_xref.h"

#include <algorithm>
#include <limits>
#include <string_view>

namespace NorvaFramework::Pdf::Repair {

namespace {

// A body reaches at most this far to its "endobj" or to the next object.
constexpr int32_t kMaxPairingDistance = 1000000000;

// The trailer's /Size is one above the largest number and must fit 32 bits
// too, so 2^31 - 1 names no object (read on from its next digit, as a number
// too large is).
// Earlier "endobj" tried as the end of a body before the one it pairs with.
constexpr int kMaxEndTries = 8;

constexpr uint64_t kMaxObjectNumber = 0x7FFFFFFE;
// Saturation value of the digit readers: above every valid number, and
// small enough that ten times it plus a digit does not overflow.
constexpr uint64_t kTooLarge = uint64_t{1} << 40;

} // namespace

void RepairObjectTable::Build()
{
    FindSectionEnds();
    ScanHeaders();
    PairEndObjects();
    RegisterLeftovers();
}

void RepairObjectTable::FindSectionEnds()
{
    m_sectionEnds = FindAllBytes(m_file.FileBytes(), "%%EOF");
    m_sectionEnds.push_back(m_file.FileLength());
}

void RepairObjectTable::ScanHeaders()
{
    const int32_t length = m_file.FileLength();
    int32_t p = 0;
    while (p < length) {
        const unsigned char c = m_file.ByteAt(p);
        if (m_file.IsWhiteAt(p)) {
            ++p;
        } else if (c == '%') {
            ++p;
            while (p < length && m_file.ByteAt(p) != '\r' && m_file.ByteAt(p) != '\n') {
                ++p;
            }
        } else if (m_file.IsDigitAt(p)) {
            PdfObjectBitsPtr header;
            int32_t resume = p + 1;
            if (ReadHeader(p, header, resume)) {
                m_headerStarts.emplace_back(header->GetContentStart(), header->GetObjectStart());
                m_pending.push_back(std::move(header));
            }
            p = resume;
        } else {
            ++p;
        }
    }
}

bool RepairObjectTable::ReadHeader(int32_t p, PdfObjectBitsPtr& header, int32_t& resume) const
{
    const int32_t length = m_file.FileLength();
    int32_t runEnd = p;
    while (runEnd < length && m_file.IsDigitAt(runEnd)) {
        ++runEnd;
    }
    // What follows the number is the same wherever in the digit run the
    // number starts, so a header that fails here fails for every later start
    // in the run too: go on after the run (a digit run is read once).
    resume = runEnd;
    if (!m_file.IsWhiteAt(runEnd)) {
        return false;
    }
    int32_t q = m_file.SkipWhite(runEnd);
    if (!m_file.IsDigitAt(q)) {
        return false;
    }
    // Numbers are read without wrap-around: one that does not fit 32 bits
    // names no object (and would pose as another one).
    uint64_t generation = 0;
    for (; m_file.IsDigitAt(q); ++q) {
        generation = std::min<uint64_t>(generation * 10 + (m_file.ByteAt(q) - '0'), kTooLarge);
    }
    if (!m_file.IsWhiteAt(q)) {
        return false;
    }
    q = m_file.SkipWhite(q);
    // Generations beyond 65535 do not fit a cross-reference entry.
    if (!m_file.MatchKeyword(q, "obj") || generation > 65535) {
        return false;
    }
    // The header starts at the first digit of the run from which the number
    // reads neither 0 nor too large. Read from the right, the value only
    // grows, so that start is the last one found.
    uint64_t value = 0;
    uint64_t scale = 1;
    int32_t start = -1;
    uint64_t number = 0;
    for (int32_t s = runEnd - 1; s >= p && value <= kMaxObjectNumber; --s) {
        value += (m_file.ByteAt(s) - '0') * scale;
        scale = std::min<uint64_t>(scale * 10, kTooLarge);
        if (value != 0 && value <= kMaxObjectNumber) {
            start = s;
            number = value;
        }
    }
    if (start < 0) {
        return false;
    }
    header = std::make_shared<PdfObjectBits>(&m_file);
    header->SetObjectNumber(static_cast<int32_t>(number));
    header->SetGeneration(static_cast<int32_t>(generation));
    header->SetObjectStart(start);
    header->SetContentStart(m_file.SkipWhite(q + 3));
    resume = header->GetContentStart() + 1;
    return true;
}

void RepairObjectTable::PairEndObjects()
{
    std::vector<int32_t> endObjects;
    for (const int32_t position : FindAllBytes(m_file.FileBytes(), "endobj")) {
        if (m_file.MatchKeyword(position, "endobj")) {
            endObjects.push_back(position);
        }
    }
    std::vector<bool> paired(m_pending.size(), false);
    // Pending objects are in file order. Walking backwards, the candidate of
    // an "endobj" is the last pending object that starts before it; one that
    // starts after the walk's position never becomes a candidate again.
    auto candidate = static_cast<std::ptrdiff_t>(m_pending.size()) - 1;
    auto next = static_cast<std::ptrdiff_t>(endObjects.size()) - 1;
    int32_t p = m_file.FileLength() - 1;
    while (next >= 0) {
        const int32_t position = endObjects[next];
        if (position > p) {
            --next;
            continue;
        }
        while (candidate >= 0 && m_pending[candidate]->GetContentStart() > position - 1) {
            --candidate;
        }
        if (candidate >= 0 && position - m_pending[candidate]->GetContentStart() < kMaxPairingDistance) {
            const PdfObjectBitsPtr object = m_pending[candidate];
            paired[candidate] = true;
            --candidate;
            if (RegisterObject(object, EarliestPlausibleEnd(*object, endObjects, next)) == 0) {
                Append(object);
            }
            // The walk goes on from the object's content start, that
            // position included.
            p = object->GetContentStart();
        } else {
            p = position - 1;
            --next;
        }
    }
    std::vector<PdfObjectBitsPtr> left;
    for (std::size_t i = 0; i < m_pending.size(); ++i) {
        if (!paired[i]) {
            left.push_back(m_pending[i]);
        }
    }
    m_pending = std::move(left);
}

int32_t RepairObjectTable::EarliestPlausibleEnd(const PdfObjectBits& object, const std::vector<int32_t>& endObjects,
                                                std::ptrdiff_t paired) const
{
    const int32_t contentStart = object.GetContentStart();
    const int32_t end = endObjects[paired];
    // Other "endobj" between the object's start and the one it pairs with
    // mean that an object in between lost its header: the object ends at
    // the first of them that closes a whole body, unless that "endobj" lies
    // in the object's stream data or in a string.
    if (paired == 0 || endObjects[paired - 1] <= contentStart) {
        return end;
    }
    const auto first = std::upper_bound(endObjects.begin(), endObjects.begin() + paired, contentStart);
    const int32_t stream = m_file.FindKeyword(contentStart, end, "stream");
    // Each try parses the body from its start: a few keep the work linear
    // when a long string holds "endobj" again and again.
    int tries = kMaxEndTries;
    for (auto it = first; it != endObjects.begin() + paired && tries > 0; ++it) {
        const int32_t candidate = *it;
        if (stream >= 0 && stream < candidate) {
            int32_t last = candidate - 1;
            while (last > stream && m_file.IsWhiteAt(last)) {
                --last;
            }
            if (!m_file.MatchKeyword(last - 8, "endstream")) {
                continue;
            }
        }
        --tries;
        PdfObjectBits scratch(&m_file);
        scratch.SetContentStart(contentStart);
        scratch.SetBodyLength(candidate - contentStart);
        try {
            scratch.ParseBody();
        } catch (const RepairAbort&) {
            continue;
        }
        if (scratch.IsParsedOk()) {
            return candidate;
        }
    }
    return end;
}

void RepairObjectTable::RegisterLeftovers()
{
    const std::vector<PdfObjectBitsPtr> left = std::move(m_pending);
    m_pending.clear();
    // An object without "endobj" ends where the next header begins, kept or
    // not (an older version dropped for a newer one in a later section still
    // ends the body before it), so that no two bodies overlap and the work
    // stays linear in the file. A cross-reference table, a trailer or the
    // end of a section ends it too, and so does the end of the file, so that
    // the last object of a truncated file is kept. An object with an empty
    // body is dropped.
    FindStructureStarts();
    for (const auto& object : left) {
        const int32_t contentStart = object->GetContentStart();
        // An empty body: its "endobj" went to the object before it.
        if (m_file.MatchKeyword(contentStart, "endobj")) {
            continue;
        }
        int32_t end = m_file.FileLength();
        const auto after = std::upper_bound(m_headerStarts.begin(), m_headerStarts.end(),
                                            std::make_pair(contentStart, std::numeric_limits<int32_t>::max()));
        if (after != m_headerStarts.end()) {
            end = after->second;
        }
        const auto structure = std::upper_bound(m_structureStarts.begin(), m_structureStarts.end(), contentStart);
        if (structure != m_structureStarts.end()) {
            end = std::min(end, *structure);
        }
        if (RegisterObject(object, end) == 0) {
            Append(object);
        }
    }
}

void RepairObjectTable::FindStructureStarts()
{
    m_structureStarts.assign(m_sectionEnds.begin(), m_sectionEnds.end() - 1);
    for (const std::string_view keyword : {"xref", "trailer", "startxref"}) {
        for (const int32_t position : FindAllBytes(m_file.FileBytes(), keyword)) {
            const unsigned char before = m_file.ByteAt(position - 1);
            if (m_file.MatchKeyword(position, keyword) && (position == 0 || before == '\r' || before == '\n')) {
                m_structureStarts.push_back(position);
            }
        }
    }
    std::sort(m_structureStarts.begin(), m_structureStarts.end());
}

int RepairObjectTable::RegisterObject(const PdfObjectBitsPtr& object, int32_t end)
{
    int32_t bodyLength = std::max(0, end - object->GetContentStart());
    if (bodyLength > 0 && m_file.IsWhiteAt(object->GetContentStart() + bodyLength - 1)) {
        --bodyLength;
    }
    object->SetBodyLength(bodyLength);
    object->FindStreamData();

    const PdfObjectBitsPtr existing = FirstRegistered(object->GetObjectNumber());
    if (!existing) {
        return 0;
    }
    const std::size_t section = SectionOf(*object);
    const std::size_t existingSection = SectionOf(*existing);
    if (section != existingSection) {
        if (section > existingSection) {
            Remove(existing);
            return 0;
        }
        return 1;
    }
    if (SameTextAside(*object, *existing)) {
        return 1;
    }
    if (object->GetGeneration() != existing->GetGeneration()) {
        if (object->GetGeneration() < existing->GetGeneration()) {
            return 1;
        }
        Remove(existing);
        return 0;
    }
    ++m_conflicts;
    for (PdfObjectBits* version : {object.get(), existing.get()}) {
        if (!version->IsParsed()) {
            version->ParseBody();
        }
    }
    if (!object->IsParsedOk() || !existing->IsParsedOk()) {
        return 0;
    }
    const auto mine = DynamicCast<RepairDictionary>(object->GetRoot());
    const auto theirs = DynamicCast<RepairDictionary>(existing->GetRoot());
    if (mine && theirs) {
        const auto myType = DynamicCast<RepairName>(mine->Get("Type"));
        const auto theirType = DynamicCast<RepairName>(theirs->Get("Type"));
        if (myType && theirType && myType->GetName() == theirType->GetName()) {
            --m_conflicts;
            if (object->GetBodyLength() > existing->GetBodyLength()) {
                Remove(existing);
                return 0;
            }
            return 1;
        }
    }
    return 0;
}

void RepairObjectTable::Append(const PdfObjectBitsPtr& object)
{
    const std::size_t slot = m_registered.size();
    m_registered.push_back(Slot{object, true});
    m_byContentStart[object->GetContentStart()] = slot;
    m_byNumber[object->GetObjectNumber()].push_back(slot);
    m_slotOf[object.get()] = slot;
}

void RepairObjectTable::Remove(const PdfObjectBitsPtr& object)
{
    const auto found = m_slotOf.find(object.get());
    if (found == m_slotOf.end()) {
        return;
    }
    const std::size_t slot = found->second;
    m_slotOf.erase(found);
    m_registered[slot].alive = false;
    m_byContentStart.erase(object->GetContentStart());
    auto& sameNumber = m_byNumber[object->GetObjectNumber()];
    sameNumber.erase(std::find(sameNumber.begin(), sameNumber.end(), slot));
}

std::vector<PdfObjectBitsPtr> RepairObjectTable::GetRegistered() const
{
    std::vector<PdfObjectBitsPtr> registered;
    registered.reserve(m_slotOf.size());
    for (const auto& slot : m_registered) {
        if (slot.alive) {
            registered.push_back(slot.object);
        }
    }
    return registered;
}

PdfObjectBitsPtr RepairObjectTable::FirstRegistered(int32_t number) const
{
    const auto found = m_byNumber.find(number);
    if (found == m_byNumber.end() || found->second.empty()) {
        return nullptr;
    }
    return m_registered[found->second.front()].object;
}

PdfObjectBitsPtr RepairObjectTable::RegisteredContaining(int32_t position) const
{
    auto after = m_byContentStart.upper_bound(position);
    if (after == m_byContentStart.begin()) {
        return nullptr;
    }
    const PdfObjectBitsPtr& object = m_registered[std::prev(after)->second].object;
    return position < object->GetContentStart() + object->GetBodyLength() ? object : nullptr;
}

std::size_t RepairObjectTable::SectionOf(const PdfObjectBits& object) const
{
    return static_cast<std::size_t>(
        std::upper_bound(m_sectionEnds.begin(), m_sectionEnds.end(), object.GetContentStart()) - m_sectionEnds.begin());
}

bool RepairObjectTable::SameTextAside(const PdfObjectBits& a, const PdfObjectBits& b) const
{
    // Compares the printable bodies with leading and trailing blanks (the
    // byte 32 only) removed.
    const auto trimmed = [&](const PdfObjectBits& o, int32_t& first, int32_t& last) {
        first = o.GetContentStart();
        last = o.GetContentStart() + o.GetBodyLength();
        while (first < last && m_file.ByteAt(first) == ' ') {
            ++first;
        }
        while (last > first && m_file.ByteAt(last - 1) == ' ') {
            --last;
        }
    };
    int32_t aFirst = 0;
    int32_t aLast = 0;
    int32_t bFirst = 0;
    int32_t bLast = 0;
    trimmed(a, aFirst, aLast);
    trimmed(b, bFirst, bLast);
    if (aLast - aFirst != bLast - bFirst) {
        return false;
    }
    for (int32_t i = 0; i < aLast - aFirst; ++i) {
        if (m_file.ByteAt(aFirst + i) != m_file.ByteAt(bFirst + i)) {
            return false;
        }
    }
    return true;
}

} // namespace NorvaFramework::Pdf::Repair
