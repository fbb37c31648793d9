// A compound file (the container of the binary office formats): named
// streams in the root storage, written as a version 3 file (512-byte
// sectors; streams under 4096 bytes in the mini stream).
#pragma once

#include "engines/engine_status.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace reflowcore {

// The binary office formats keep text as UTF-16 code units: characters
// beyond the basic plane become surrogate pairs, values that are no
// character (surrogates, beyond U+10FFFF) U+FFFD.
std::u16string ToUtf16(std::wstring_view text);
void AppendUtf16(std::u16string& out, std::wstring_view text);

class CompoundFileWriter {
public:
    // `name` at most 31 UTF-16 code units; a second stream of one name
    // replaces the first.
    // Names compare without regard to case, as readers look them up; an
    // empty or longer name, or one with "/", "\\", ":" or "!", throws
    // std::invalid_argument, a stream of 4 GB or more std::length_error.
    void AddStream(const std::wstring& name, std::string data);

    // The whole file.
    std::string Bytes() const;

    // Writes the file beside `path` and moves it into place once complete;
    // IOError when it cannot be written.
    EngineStatus WriteTo(const std::wstring& path) const;

private:
    std::vector<std::pair<std::wstring, std::string>> m_streams;
};

} // namespace reflowcore
