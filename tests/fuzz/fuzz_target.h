// The entry point every fuzz target defines, and what the targets share.
// The same source builds a libFuzzer program (NF_FUZZ) and a replay program
// that runs the saved inputs in every build (replay_main.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/common/temp_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace nf_fuzz {

inline std::string Bytes(const uint8_t* data, size_t size)
{
    return std::string(reinterpret_cast<const char*>(data), size);
}

// Each byte as one character: the grammars read ASCII, and every other
// byte still reaches them as a character they must refuse.
inline std::wstring Widened(const uint8_t* data, size_t size)
{
    return std::wstring(data, data + size);
}

// A folder of this process for the files a target writes, removed at exit.
inline const std::filesystem::path& ScratchFolder()
{
    static const nf_test::TempFolder folder("nf-fuzz");
    return folder.path;
}

// The input as a file in the scratch folder, for code that reads files.
inline std::filesystem::path WriteInput(const uint8_t* data, size_t size, const char* name)
{
    const std::filesystem::path file = ScratchFolder() / name;
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return file;
}

// A broken property is a finding like a crash: the fuzzer saves the input.
#define NF_FUZZ_CHECK(condition)                                                                                       \
    do {                                                                                                               \
        if (!(condition)) {                                                                                            \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition);                         \
            std::abort();                                                                                              \
        }                                                                                                              \
    } while (false)

} // namespace nf_fuzz
