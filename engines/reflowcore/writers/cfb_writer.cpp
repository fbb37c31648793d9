/*
 * Builds an OLE compound file in memory from named streams and saves it. Streams are collected
 * first, one per name; Bytes then sorts them, counts every kind of sector, fixes where each region
 * starts and only then fills one zeroed buffer at computed offsets. Small streams share the mini
 * stream while larger ones get sectors of their own, and the directory goes in last because it
 * records where each stream landed. WriteTo puts the result beside the target and renames it into
 * place.
 */
#include "engines/reflowcore/writers/cfb_writer.h"

#include "engines/reflowcore/writers/writer_paths.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <stdexcept>

namespace reflowcore {

namespace {

constexpr uint32_t kSectorSize = 512;
constexpr uint32_t kMiniSectorSize = 64;
constexpr uint32_t kMiniCutoff = 4096;
constexpr uint32_t kEntriesPerSector = kSectorSize / 4;
// The list starts at byte 76 of the header, and 76 + 109 * 4 = 512 fills it exactly.
constexpr uint32_t kHeaderDifatEntries = 109;
constexpr uint32_t kDirectoryEntrySize = 128;

// These four stand in a table where a sector number would, so no real sector may reach them.
constexpr uint32_t kDifatSector = 0xFFFFFFFC;
constexpr uint32_t kFatSector = 0xFFFFFFFD;
constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kFreeSector = 0xFFFFFFFF;
// Same value as a free sector, but used in directory links, where it means no sibling or child.
constexpr uint32_t kNoStream = 0xFFFFFFFF;

constexpr uint8_t kStorageRoot = 5;
constexpr uint8_t kStreamObject = 2;
constexpr uint8_t kRed = 0;
constexpr uint8_t kBlack = 1;

// Little-endian, written in place: the buffer must already reach past the field.
void PutU16(std::string& out, size_t at, uint16_t value)
{
    out[at] = char(value & 0xFF);
    out[at + 1] = char(value >> 8);
}

void PutU32(std::string& out, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[at + size_t(i)] = char((value >> (8 * i)) & 0xFF);
}

// Rounds up: 65 bytes in units of 64 take 2, and 0 bytes take none.
uint32_t SectorsFor(uint64_t bytes, uint32_t unit)
{
    return uint32_t((bytes + unit - 1) / unit);
}

std::u16string ToUtf16Name(const std::wstring& name)
{
    // The length is checked after conversion, so a character above U+FFFF counts as two of the 31
    // units.
    const std::u16string units = ToUtf16(name);
    // The entry holds 32 code units with the terminator; the separators are
    // reserved by the format.
    if (units.empty() || units.size() > 31 || units.find_first_of(u"/\\:!") != std::u16string::npos)
        throw std::invalid_argument("compound file: stream name empty, too long or with a reserved character");
    return units;
}

// Readers find an entry by comparing names this way: shorter first, then
// code unit by code unit after simple upper-casing.
char16_t UpperUnit(char16_t unit)
{
    // Folds ASCII and Latin-1 letters only. 0xF7 is the division sign, which has no capital; all
    // other units compare as they are.
    if ((unit >= u'a' && unit <= u'z') || (unit >= 0xE0 && unit <= 0xFE && unit != 0xF7))
        return char16_t(unit - 0x20);
    return unit;
}

// Length decides first, so "B" sorts before "AA". Names that differ only in case give false both
// ways, which keeps this a strict order for std::sort.
bool NameBefore(const std::u16string& a, const std::u16string& b)
{
    if (a.size() != b.size())
        return a.size() < b.size();
    for (size_t i = 0; i < a.size(); ++i) {
        const char16_t x = UpperUnit(a[i]);
        const char16_t y = UpperUnit(b[i]);
        if (x != y)
            return x < y;
    }
    return false;
}

// Built on the sort order, so two names count as equal exactly when a search of the directory tree
// could not tell them apart.
bool SameName(const std::u16string& a, const std::u16string& b)
{
    return !NameBefore(a, b) && !NameBefore(b, a);
}

// One stream on its way into the directory. The data pointer borrows from the writer's stream
// list, which must not change while entries exist. The start is a mini sector number for a small
// stream and a file sector number for a large one; an empty stream keeps the end-of-chain mark.
struct Entry {
    std::u16string name;
    const std::string* data = nullptr;
    uint32_t start = kEndOfChain;
    uint32_t left = kNoStream;
    uint32_t right = kNoStream;
    uint8_t colour = kBlack;
};

// A balanced binary search tree over entries sorted by name. Splitting at
// the middle fills every level but the deepest; those are black and the
// nodes of the deepest, partial level red, so every path from the root
// passes the same number of black nodes and no red node has a red child:
// a valid red-black tree. Returns the subtree's root.
uint32_t LinkBalanced(std::vector<Entry>& sorted, size_t first, size_t last, int depth, int fullLevels)
{
    if (first >= last)
        return kNoStream;
    // With 4 entries the root is index 2, its children are 1 and 3, and index 0 hangs alone on the
    // third level. FullLevels gives 2, so only index 0 is red.
    const size_t middle = first + (last - first) / 2;
    sorted[middle].colour = depth < fullLevels ? kBlack : kRed;
    sorted[middle].left = LinkBalanced(sorted, first, middle, depth + 1, fullLevels);
    sorted[middle].right = LinkBalanced(sorted, middle + 1, last, depth + 1, fullLevels);
    return uint32_t(middle + 1); // entry 0 is the root storage
}

int FullLevels(size_t count)
{
    int levels = 0;
    // Compares against 1, 3, 7 and so on, the sizes of full trees: 7 entries give 3 levels and no
    // red node, 4 give 2, and none gives 0.
    while ((size_t(2) << levels) - 1 <= count)
        ++levels;
    return levels;
}

void WriteEntry(std::string& out, size_t at, const std::u16string& name, uint8_t type, uint8_t colour, uint32_t left,
                uint32_t right, uint32_t child, uint32_t start, uint64_t size)
{
    for (size_t i = 0; i < name.size(); ++i)
        PutU16(out, at + 2 * i, uint16_t(name[i]));
    // The length is in bytes and includes the terminator: the 10 units of "Root Entry" give 22.
    // The terminator itself comes from the zeroed buffer.
    PutU16(out, at + 64, uint16_t(2 * (name.size() + 1)));
    out[at + 66] = char(type);
    out[at + 67] = char(colour);
    PutU32(out, at + 68, left);
    PutU32(out, at + 72, right);
    PutU32(out, at + 76, child);
    PutU32(out, at + 116, start);
    PutU32(out, at + 120, uint32_t(size));
}

void WriteUnusedEntry(std::string& out, size_t at)
{
    // The links need the explicit mark, because a zero left there would name entry 0, the root.
    PutU32(out, at + 68, kNoStream);
    PutU32(out, at + 72, kNoStream);
    PutU32(out, at + 76, kNoStream);
}

} // namespace

std::u16string ToUtf16(std::wstring_view text)
{
    std::u16string units;
    AppendUtf16(units, text);
    return units;
}

void AppendUtf16(std::u16string& units, std::wstring_view text)
{
    units.reserve(units.size() + text.size());
    for (const wchar_t c : text) {
        const uint32_t code = uint32_t(c);
        if (code >= 0x10000 && code <= 0x10FFFF) {
            // The offset above 0x10000 is split into two 10-bit halves: U+1F600 leaves 0xF600 and
            // becomes D83D DE00.
            units.push_back(char16_t(0xD800 + ((code - 0x10000) >> 10)));
            units.push_back(char16_t(0xDC00 + ((code - 0x10000) & 0x3FF)));
        } else if (code > 0xFFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            // A value that is no valid character becomes one replacement character, so its place
            // in the text is kept.
            units.push_back(u'\xFFFD');
        } else {
            units.push_back(char16_t(code));
        }
    }
}

void CompoundFileWriter::AddStream(const std::wstring& name, std::string data)
{
    // Throws on a bad name before the list is touched, so the names Bytes converts again have
    // already passed.
    const std::u16string units = ToUtf16Name(name);
    // Keeps the size within the 32-bit field of the directory entry.
    if (data.size() > 0xFFFFFFFFull - kSectorSize)
        throw std::length_error("compound file: stream larger than a version 3 file holds");
    for (auto& stream : m_streams) {
        if (SameName(ToUtf16Name(stream.first), units)) {
            // The new spelling replaces the old one too, and the stream keeps its place in the
            // list.
            stream = {name, std::move(data)};
            return;
        }
    }
    m_streams.emplace_back(name, std::move(data));
}

std::string CompoundFileWriter::Bytes() const
{
    std::vector<Entry> entries;
    entries.reserve(m_streams.size());
    for (const auto& stream : m_streams)
        entries.push_back(Entry{ToUtf16Name(stream.first), &stream.second});
    // Must come before linking: the tree refers to entries by position, and the directory is
    // written in this same order.
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return NameBefore(a.name, b.name); });
    const uint32_t treeRoot = LinkBalanced(entries, 0, entries.size(), 0, FullLevels(entries.size()));

    // The mini stream: small streams back to back, each from a 64-byte
    // boundary; the others in whole sectors of their own.
    uint32_t miniSectors = 0;
    uint64_t bigSectors = 0;
    for (Entry& entry : entries) {
        const uint64_t size = entry.data->size();
        if (size == 0)
            continue;
        if (size < kMiniCutoff) {
            // Counted in mini sectors: a 100-byte stream at 0 takes two, so the next small stream
            // starts at 2.
            entry.start = miniSectors;
            miniSectors += SectorsFor(size, kMiniSectorSize);
        } else {
            bigSectors += SectorsFor(size, kSectorSize);
        }
    }
    const uint64_t miniStreamSize = uint64_t(miniSectors) * kMiniSectorSize;
    const uint32_t miniStreamSectors = SectorsFor(miniStreamSize, kSectorSize);
    const uint32_t miniFatSectors = SectorsFor(uint64_t(miniSectors) * 4, kSectorSize);
    // The extra entry is the root storage, so there is at least one directory sector even without
    // streams.
    const uint32_t directorySectors = SectorsFor(uint64_t(entries.size() + 1) * kDirectoryEntrySize, kSectorSize);
    const uint64_t contentSectors = directorySectors + miniFatSectors + miniStreamSectors + bigSectors;

    // The FAT covers its own sectors and the DIFAT's: grow both until the
    // count is stable.
    uint32_t fatSectors = 0;
    uint32_t difatSectors = 0;
    // 128 content sectors first ask for 1 FAT sector; that makes 129, which needs 2, and 130 still
    // needs 2, so the loop ends.
    for (;;) {
        const uint64_t total = contentSectors + fatSectors + difatSectors;
        const uint32_t needFat = SectorsFor(total, kEntriesPerSector);
        const uint32_t needDifat =
            needFat > kHeaderDifatEntries ? SectorsFor(needFat - kHeaderDifatEntries, kEntriesPerSector - 1) : 0;
        if (needFat == fatSectors && needDifat == difatSectors)
            break;
        fatSectors = needFat;
        difatSectors = needDifat;
    }

    // Sector order: FAT, DIFAT, directory, mini FAT, mini stream, streams.
    const uint32_t fatStart = 0;
    const uint32_t difatStart = fatStart + fatSectors;
    const uint32_t directoryStart = difatStart + difatSectors;
    const uint32_t miniFatStart = directoryStart + directorySectors;
    const uint32_t miniStreamStart = miniFatStart + miniFatSectors;
    uint32_t next = miniStreamStart + miniStreamSectors;
    const uint32_t totalSectors = uint32_t(contentSectors + fatSectors + difatSectors);

    // The header takes the first 512 bytes, so sector 0 starts at byte 512. The zero fill also
    // supplies the padding after each stream and the header fields not set below.
    std::string out(size_t(kSectorSize) * (uint64_t(totalSectors) + 1), '\0');
    const auto sectorAt = [](uint32_t sector) { return size_t(kSectorSize) * (uint64_t(sector) + 1); };

    std::vector<uint32_t> fat(size_t(fatSectors) * kEntriesPerSector, kFreeSector);
    // Links a run of adjacent sectors: first 5 and count 3 store 6, 7 and the end mark. A count of
    // 0 writes nothing.
    const auto chain = [&fat](uint32_t first, uint32_t count) {
        for (uint32_t i = 0; i < count; ++i)
            fat[first + i] = i + 1 == count ? kEndOfChain : first + i + 1;
    };
    for (uint32_t i = 0; i < fatSectors; ++i)
        fat[fatStart + i] = kFatSector;
    for (uint32_t i = 0; i < difatSectors; ++i)
        fat[difatStart + i] = kDifatSector;
    chain(directoryStart, directorySectors);
    chain(miniFatStart, miniFatSectors);
    chain(miniStreamStart, miniStreamSectors);

    std::vector<uint32_t> miniFat(size_t(miniFatSectors) * kEntriesPerSector, kFreeSector);
    // Same order and same size tests as the counting pass above; if the two differ, streams
    // overrun the regions reserved for them.
    for (Entry& entry : entries) {
        const uint64_t size = entry.data->size();
        if (size == 0)
            continue;
        if (size < kMiniCutoff) {
            const uint32_t count = SectorsFor(size, kMiniSectorSize);
            for (uint32_t i = 0; i < count; ++i)
                miniFat[entry.start + i] = i + 1 == count ? kEndOfChain : entry.start + i + 1;
            std::copy(entry.data->begin(), entry.data->end(),
                      out.begin() + std::ptrdiff_t(sectorAt(miniStreamStart) + size_t(entry.start) * kMiniSectorSize));
        } else {
            const uint32_t count = SectorsFor(size, kSectorSize);
            // Recorded here because the directory entries written at the end read it.
            entry.start = next;
            chain(next, count);
            std::copy(entry.data->begin(), entry.data->end(), out.begin() + std::ptrdiff_t(sectorAt(next)));
            next += count;
        }
    }

    // Header.
    static const unsigned char kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::copy(kSignature, kSignature + 8, out.begin());
    PutU16(out, 24, 0x003E);
    PutU16(out, 26, 0x0003);
    PutU16(out, 28, 0xFFFE);
    // Sector sizes are stored as powers of two: 2^9 = 512 and 2^6 = 64. They must agree with the
    // constants above.
    PutU16(out, 30, 9);
    PutU16(out, 32, 6);
    PutU32(out, 44, fatSectors);
    PutU32(out, 48, directoryStart);
    PutU32(out, 56, kMiniCutoff);
    PutU32(out, 60, miniFatSectors > 0 ? miniFatStart : kEndOfChain);
    PutU32(out, 64, miniFatSectors);
    PutU32(out, 68, difatSectors > 0 ? difatStart : kEndOfChain);
    PutU32(out, 72, difatSectors);
    for (uint32_t i = 0; i < kHeaderDifatEntries; ++i)
        PutU32(out, 76 + 4 * size_t(i), i < fatSectors ? fatStart + i : kFreeSector);

    // DIFAT sectors: 127 FAT sector numbers each, then the next DIFAT sector.
    uint32_t listed = std::min(fatSectors, kHeaderDifatEntries);
    for (uint32_t d = 0; d < difatSectors; ++d) {
        const size_t at = sectorAt(difatStart + d);
        for (uint32_t i = 0; i < kEntriesPerSector - 1; ++i, ++listed)
            PutU32(out, at + 4 * size_t(i), listed < fatSectors ? fatStart + listed : kFreeSector);
        PutU32(out, at + 4 * size_t(kEntriesPerSector - 1), d + 1 < difatSectors ? difatStart + d + 1 : kEndOfChain);
    }

    for (size_t i = 0; i < fat.size(); ++i)
        PutU32(out, sectorAt(fatStart) + 4 * i, fat[i]);
    for (size_t i = 0; i < miniFat.size(); ++i)
        PutU32(out, sectorAt(miniFatStart) + 4 * i, miniFat[i]);

    const size_t directory = sectorAt(directoryStart);
    // The root entry's start and size describe the mini stream, and its child link leads to the
    // top of the name tree.
    WriteEntry(out, directory, u"Root Entry", kStorageRoot, kBlack, kNoStream, kNoStream, treeRoot,
               miniStreamSectors > 0 ? miniStreamStart : kEndOfChain, miniStreamSize);
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& entry = entries[i];
        WriteEntry(out, directory + (i + 1) * kDirectoryEntrySize, entry.name, kStreamObject, entry.colour, entry.left,
                   entry.right, kNoStream, entry.start, entry.data->size());
    }
    // A directory sector holds 4 entries, so the last one is filled up with unused ones.
    for (size_t i = entries.size() + 1; i < size_t(directorySectors) * (kSectorSize / kDirectoryEntrySize); ++i)
        WriteUnusedEntry(out, directory + i * kDirectoryEntrySize);
    return out;
}

EngineStatus CompoundFileWriter::WriteTo(const std::wstring& path) const
{
    // The suffix is counted in, since the temporary file has the longer path.
    if (path.empty() || PathTooLong(path + L".tmp"))
        return EngineStatusCode::IOError;
    const std::string target = NativePath(path);
    const std::string temporary = target + ".tmp";
    const EngineStatus written = WriteWholeFile(temporary, Bytes());
    if (written != EngineStatusCode::Success) {
        std::remove(temporary.c_str());
        return written;
    }
    // The target is touched only once the whole file is written, so a failed write leaves an
    // earlier file as it was. Both paths share a folder, which keeps the rename within one file
    // system.
    if (std::rename(temporary.c_str(), target.c_str()) != 0) {
        std::remove(temporary.c_str());
        return EngineStatusCode::IOError;
    }
    return EngineStatusCode::Success;
}

} // namespace reflowcore
