// The objects of one repair run: the "N G obj" headers found by the forward
// scan (pending), paired with their "endobj" by a backward walk and
// registered under the duplicate rule. Lookups by content start and by
// number keep the run linear in the size of the file.
#pragma once

#include "pdf/repair/pdf_object_bits.h"

#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

namespace NorvaFramework::Pdf::Repair {

class RepairXRef;

class RepairObjectTable {
public:
    explicit RepairObjectTable(RepairXRef& file) : m_file(file) {}

    // Section ends, forward scan, backward pairing, objects without "endobj".
    void Build();

    // 0: the caller appends the object (an earlier version may have been
    // removed for it); 1: the object is dropped.
    int RegisterObject(const PdfObjectBitsPtr& object, int32_t end);
    void Append(const PdfObjectBitsPtr& object);

    int32_t GetConflicts() const { return m_conflicts; }
    // The registered objects in registration order.
    std::vector<PdfObjectBitsPtr> GetRegistered() const;
    // The first registered object (registration order) with that number.
    PdfObjectBitsPtr FirstRegistered(int32_t number) const;
    // The registered object whose body holds the position, or null.
    PdfObjectBitsPtr RegisteredContaining(int32_t position) const;

private:
    void FindSectionEnds();
    void ScanHeaders();
    void PairEndObjects();
    // Where the object that "endobj" number `paired` (of the file's sorted
    // list) closes really ends.
    int32_t EarliestPlausibleEnd(const PdfObjectBits& object, const std::vector<int32_t>& endObjects,
                                 std::ptrdiff_t paired) const;
    void RegisterLeftovers();
    void FindStructureStarts();
    // True and the header read when a header "N G obj" starts at p; `resume`
    // is where the scan goes on either way.
    bool ReadHeader(int32_t p, PdfObjectBitsPtr& header, int32_t& resume) const;
    std::size_t SectionOf(const PdfObjectBits& object) const;
    bool SameTextAside(const PdfObjectBits& a, const PdfObjectBits& b) const;
    void Remove(const PdfObjectBitsPtr& object);

    struct Slot {
        PdfObjectBitsPtr object;
        bool alive;
    };

    RepairXRef& m_file;
    std::vector<int32_t> m_sectionEnds;
    std::vector<PdfObjectBitsPtr> m_pending;
    std::vector<Slot> m_registered;
    std::map<int32_t, std::size_t> m_byContentStart;
    // Content start and object start of every header the scan found, in
    // file order.
    std::vector<std::pair<int32_t, int32_t>> m_headerStarts;
    // Where a cross-reference table, a trailer or the end of a section
    // begins, in file order.
    std::vector<int32_t> m_structureStarts;
    std::unordered_map<int32_t, std::vector<std::size_t>> m_byNumber;
    std::unordered_map<const PdfObjectBits*, std::size_t> m_slotOf;
    int32_t m_conflicts = 0;
};

} // namespace NorvaFramework::Pdf::Repair
