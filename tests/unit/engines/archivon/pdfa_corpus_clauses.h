// The clause folders of the shared PDF/A-1b test files whose every file the
// engine must judge as made (each -pass- file conforms, each -fail- file
// fails with its folder's clause or a sub-clause named), one row a folder.
#pragma once

namespace nf_archivon_test {

inline constexpr const char* kAgreedClauseFolders[] = {
    "6.7 Metadata/6.7.2 Properties",
    "6.7 Metadata/6.7.3 Document information dictionary",
    "6.7 Metadata/6.7.8 Extension schemas",
    "6.7 Metadata/6.7.9 Validation",
    "6.7 Metadata/6.7.11 Version and conformance level identification",
};

} // namespace nf_archivon_test
