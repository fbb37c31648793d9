// Conversion of one file to a level, and the check of what it wrote.
#pragma once

#include "engines/archivon/archivon_rules.h"
#include "engines/archivon/archivon_validate.h"
#include "engines/archivon/archivon_watermark.h"

#include <string>

namespace archivon {

// Writes the PDF/A form of `source` to `target`, then validates the target:
// what the conversion could not repair is a finding of the file.
FileCheck ConvertFile(const std::string& source, const std::string& target, const Watermark* watermark,
                      Findings& findings);

} // namespace archivon
