// A zip package written from memory (the office formats' container): the
// entries are kept until Commit, which writes "<path>.tmp" beside the
// target and only then puts it in the target's place, so that a failed or
// abandoned write never leaves a half-written file under the target name.
#pragma once

#include "engines/engine_status.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace reflowcore {

class ZipPackage {
public:
    // Entries in the order they are added; `compress` deflates them
    // (media that is compressed already is better stored).
    void Add(std::string name, std::string data, bool compress = true);
    void Add(std::string name, const std::vector<uint8_t>& data, bool compress);
    // Writes every entry with a fixed time stamp (the same input gives the
    // same bytes) and replaces the target. IOError when it cannot.
    EngineStatus Commit(const std::string& path) const;

private:
    struct Entry {
        std::string name;
        std::string data;
        bool compress = true;
    };
    std::deque<Entry> m_entries;
};

} // namespace reflowcore
