// A strict reader of version 3 compound files for the tests: it follows
// the header, DIFAT, FAT, directory tree, mini FAT and mini stream as a
// reading program does, and records every rule the file breaks instead of
// trusting the writer's layout.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace cfb_test {

// Check problems first: Read may return early and leave the other two members empty.
struct ReadFile {
    std::vector<std::string> problems;        // empty when the file is well formed
    // std::map sorts its keys by plain code units, so A919 comes before b0 here although the tree
    // puts the shorter b0 first. The order found in the file is kept in treeOrder.
    std::map<std::u16string, std::string> streams; // by name, in tree order
    std::vector<std::u16string> treeOrder;     // in-order walk of the root's tree
};

// Reads little-endian. Past the end it returns 0xFFFFFFFF, which as a sector number fails the
// range checks in Read, so a short file is reported rather than read out of bounds.
inline uint32_t U32(const std::string& bytes, size_t at)
{
    if (at + 4 > bytes.size())
        return 0xFFFFFFFF;
    // The uint8_t casts stop bytes from 0x80 up being sign-extended into the higher bits.
    return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 | uint32_t(uint8_t(bytes[at + 2])) << 16 |
           uint32_t(uint8_t(bytes[at + 3])) << 24;
}

inline uint16_t U16(const std::string& bytes, size_t at)
{
    if (at + 2 > bytes.size())
        return 0xFFFF;
    return uint16_t(uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8);
}

// Maps ASCII and Latin-1 letters only. 0xF7 is the division sign, and 0xFF is left out because its
// capital does not lie 0x20 below it.
inline char16_t Upper(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7) ? char16_t(c - 0x20) : c;
}

// A strict order: names that differ only in case are before each other in neither direction, so
// Read reports such neighbours as out of order.
inline bool Before(const std::u16string& a, const std::u16string& b)
{
    if (a.size() != b.size())
        return a.size() < b.size();
    for (size_t i = 0; i < a.size(); ++i)
        if (Upper(a[i]) != Upper(b[i]))
            return Upper(a[i]) < Upper(b[i]);
    return false;
}

// Each step needs the one before: the DIFAT lists the FAT sectors, the FAT links the directory and
// mini stream, and the tree leads to the streams. It returns early only where the next step has
// nothing to work on; other faults are collected.
inline ReadFile Read(const std::string& file)
{
    ReadFile result;
    auto problem = [&result](const std::string& text) { result.problems.push_back(text); };
    static const std::string kSignature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    if (file.size() < 512 || file.compare(0, 8, kSignature) != 0) {
        problem("no compound file signature");
        return result;
    }
    // Shifts 9 and 6 mean sectors of 512 and mini sectors of 64 bytes, which the rest of the
    // function uses as literals.
    if (U16(file, 24) != 0x3E || U16(file, 26) != 3 || U16(file, 28) != 0xFFFE || U16(file, 30) != 9 || U16(file, 32) != 6)
        problem("header versions, byte order or sector shifts");
    if (U32(file, 56) != 4096)
        problem("mini stream cutoff");
    if ((file.size() % 512) != 0)
        problem("file not whole sectors");
    // The header fills the first 512 bytes and is not counted, so sector 0 starts at byte 512.
    const uint32_t sectorCount = uint32_t(file.size() / 512 - 1);
    const auto sector = [](uint32_t n) { return size_t(n + 1) * 512; };

    // DIFAT: the header's 109 entries, then the chain of DIFAT sectors.
    const uint32_t fatCount = U32(file, 44);
    std::vector<uint32_t> fatSectors;
    for (uint32_t i = 0; i < 109 && fatSectors.size() < fatCount; ++i)
        fatSectors.push_back(U32(file, 76 + 4 * i));
    for (uint32_t i = uint32_t(fatSectors.size()); i < 109; ++i)
        if (U32(file, 76 + 4 * i) != 0xFFFFFFFF)
            problem("unused header DIFAT entry not free");
    std::vector<uint32_t> difatSectors;
    uint32_t difat = U32(file, 68);
    for (uint32_t n = 0; n < U32(file, 72); ++n) {
        if (difat >= sectorCount) {
            problem("DIFAT chain leaves the file");
            return result;
        }
        difatSectors.push_back(difat);
        // 127 entries fill 508 bytes; the last four hold the number of the next DIFAT sector.
        for (uint32_t i = 0; i < 127; ++i) {
            const uint32_t value = U32(file, sector(difat) + 4 * i);
            if (fatSectors.size() < fatCount)
                fatSectors.push_back(value);
            else if (value != 0xFFFFFFFF)
                problem("unused DIFAT entry not free");
        }
        difat = U32(file, sector(difat) + 508);
    }
    // With no DIFAT sectors the loop does not run, so the header's own link must already be the
    // end mark 0xFFFFFFFE.
    if (difat != 0xFFFFFFFE && !(U32(file, 72) == 0 && difat == 0xFFFFFFFE))
        problem("DIFAT chain does not end");
    if (fatSectors.size() != fatCount) {
        problem("FAT sector count");
        return result;
    }
    std::vector<uint32_t> fat;
    for (const uint32_t s : fatSectors) {
        if (s >= sectorCount) {
            problem("FAT sector outside the file");
            return result;
        }
        for (uint32_t i = 0; i < 128; ++i)
            fat.push_back(U32(file, sector(s) + 4 * i));
    }
    if (fat.size() < sectorCount)
        problem("FAT does not cover the file");
    for (const uint32_t s : fatSectors)
        if (s < fat.size() && fat[s] != 0xFFFFFFFD)
            problem("FAT sector not marked FATSECT");
    for (const uint32_t s : difatSectors)
        if (s < fat.size() && fat[s] != 0xFFFFFFFC)
            problem("DIFAT sector not marked DIFSECT");

    // Counts how often each sector is claimed. FAT and DIFAT sectors belong to no chain, so they
    // are counted here; readChain adds the rest.
    std::vector<int> owners(sectorCount, 0);
    for (const uint32_t s : fatSectors)
        ++owners[s];
    for (const uint32_t s : difatSectors)
        ++owners[s];
    // Follows a chain and returns whole units, so callers trim the padding. With unit 512 the
    // source is the file and s + 1 skips the header; with unit 64 it is the mini stream, which has
    // none. A repeated or outside sector ends the chain with the data read so far.
    const auto readChain = [&](uint32_t start, const std::vector<uint32_t>& table, const std::string& source, uint32_t unit,
                               std::vector<int>* used) {
        std::string data;
        std::set<uint32_t> seen;
        for (uint32_t s = start; s != 0xFFFFFFFE;) {
            if (s >= table.size() || size_t(s + (unit == 512 ? 1 : 0)) * unit + unit > source.size() || !seen.insert(s).second) {
                problem("broken chain");
                break;
            }
            if (used != nullptr)
                ++(*used)[s];
            data.append(source, size_t(s + (unit == 512 ? 1 : 0)) * unit, unit);
            s = table[s];
        }
        return data;
    };

    const std::string directory = readChain(U32(file, 48), fat, file, 512, &owners);
    struct Entry {
        std::u16string name;
        uint8_t type, colour;
        uint32_t left, right, child, start;
        uint64_t size;
    };
    std::vector<Entry> entries;
    for (size_t at = 0; at + 128 <= directory.size(); at += 128) {
        Entry entry;
        const uint16_t nameBytes = U16(directory, at + 64);
        // The stored length includes the closing zero: "Root Entry" has 10 units and a length of
        // 22, and the loop stops after the tenth.
        for (size_t i = 0; i + 2 < nameBytes && i < 62; i += 2)
            entry.name.push_back(char16_t(U16(directory, at + i)));
        entry.type = uint8_t(directory[at + 66]);
        entry.colour = uint8_t(directory[at + 67]);
        entry.left = U32(directory, at + 68);
        entry.right = U32(directory, at + 72);
        entry.child = U32(directory, at + 76);
        entry.start = U32(directory, at + 116);
        entry.size = U32(directory, at + 120) | uint64_t(U32(directory, at + 124)) << 32;
        if (entry.type != 0 && nameBytes != 2 * (entry.name.size() + 1))
            problem("name length");
        for (size_t i = 80; i < 116; ++i)
            if (directory[at + i] != 0)
                problem("CLSID, state bits or timestamps not zero");
        entries.push_back(entry);
    }
    if (entries.empty() || entries[0].type != 5 || entries[0].name != u"Root Entry") {
        problem("no root entry");
        return result;
    }

    std::vector<int> miniOwners;
    // The root entry's start and size describe the mini stream, which itself lies in ordinary
    // sectors.
    const std::string miniStream = readChain(entries[0].start, fat, file, 512, &owners);
    if (miniStream.size() < entries[0].size)
        problem("mini stream shorter than the root says");
    std::vector<uint32_t> miniFat;
    const std::string miniFatBytes = readChain(U32(file, 60), fat, file, 512, &owners);
    if (miniFatBytes.size() != size_t(U32(file, 64)) * 512)
        problem("mini FAT sector count");
    for (size_t i = 0; i + 4 <= miniFatBytes.size(); i += 4)
        miniFat.push_back(U32(miniFatBytes, i));
    // Must be sized before the walk, as readChain counts into it by mini sector number.
    miniOwners.assign(miniFat.size(), 0);

    // The root's tree: in-order walk sorted, equal black depths, no red
    // node under a red one.
    std::set<uint32_t> visited;
    int blackDepth = -1;
    // The lambda receives itself as self so that it can recurse. Each null link compares the black
    // nodes on its path with the first count found; colour 1 is black, 0 is red.
    const auto walk = [&](auto&& self, uint32_t node, int blacks, bool underRed) -> void {
        if (node == 0xFFFFFFFF) {
            if (blackDepth < 0)
                blackDepth = blacks;
            else if (blackDepth != blacks)
                problem("black depths differ");
            return;
        }
        if (node >= entries.size() || !visited.insert(node).second) {
            problem("tree link outside the directory or in a cycle");
            return;
        }
        const Entry& entry = entries[node];
        if (entry.colour != 1 && entry.colour != 0)
            problem("colour");
        if (entry.colour == 0 && underRed)
            problem("red node under a red node");
        const int down = blacks + (entry.colour == 1 ? 1 : 0);
        self(self, entry.left, down, entry.colour == 0);
        result.treeOrder.push_back(entry.name);
        if (entry.type != 2) {
            problem("not a stream");
        } else if (entry.size < 4096) {
            // An empty stream owns no mini sector, so its start is not followed.
            std::string data = entry.size == 0 ? std::string() : readChain(entry.start, miniFat, miniStream, 64, &miniOwners);
            if (data.size() < entry.size)
                problem("mini chain shorter than its stream");
            // Cuts the padding: 65 bytes take two mini sectors, 128 bytes. A chain that is too
            // short has been reported and is filled up with zeros.
            data.resize(size_t(entry.size));
            result.streams[entry.name] = data;
        } else {
            std::string data = readChain(entry.start, fat, file, 512, &owners);
            // The last sector may be partly used, but a whole spare one is a fault: 4097 bytes fit
            // nine sectors, 4608 bytes, with 511 over.
            if (data.size() < entry.size || data.size() - entry.size >= 512)
                problem("chain length does not match its stream");
            data.resize(size_t(entry.size));
            result.streams[entry.name] = data;
        }
        self(self, entry.right, down, entry.colour == 0);
    };
    walk(walk, entries[0].child, 0, false);
    for (size_t i = 1; i < result.treeOrder.size(); ++i)
        if (!Before(result.treeOrder[i - 1], result.treeOrder[i]))
            problem("tree out of order");
    for (size_t i = 1; i < entries.size(); ++i)
        if (visited.count(uint32_t(i)) == 0 && entries[i].type != 0)
            problem("entry not in the tree");
    // Runs last, once every chain has been counted, to find sectors shared by two owners and
    // sectors marked as used that nothing reaches.
    for (uint32_t s = 0; s < sectorCount; ++s) {
        if (owners[s] > 1)
            problem("sector used twice");
        if (owners[s] == 0 && s < fat.size() && fat[s] != 0xFFFFFFFF)
            problem("sector in no chain but not free");
    }
    for (size_t s = 0; s < miniOwners.size(); ++s)
        if (miniOwners[s] > 1)
            problem("mini sector used twice");
    return result;
}

} // namespace cfb_test
