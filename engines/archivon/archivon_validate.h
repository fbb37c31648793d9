// Validation of one file at one level, reading the file once: its bytes at
// both ends, then its objects from the trailer on, each once, stream data
// only where a check needs it.
#pragma once

#include "engines/archivon/archivon_rules.h"

#include <cstdint>
#include <string>

namespace archivon {

struct FileCheck {
    // kFileConforms, kFileFails, kFileBadData or kFileIOError.
    int32_t status = kFileNotProcessed;
    int pages = 0;
};

FileCheck ValidateFile(const std::string& path, Findings& findings);

// The level code the file's metadata claims; kCodeNone when it claims none
// or cannot be read.
int32_t ClaimedLevelCode(const std::string& path);

} // namespace archivon
