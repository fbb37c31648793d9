// The checks of a file's bytes that qpdf's reading does not keep: how its
// cross-reference sections, indirect objects, streams and hexadecimal
// strings are written.
#pragma once

#include "engines/archivon/archivon_rules.h"

#include <qpdf/QPDF.hh>

#include <string>

namespace archivon {

// Reads the file once: the cross-reference sections from the last
// startxref back through their Prev entries, and every object the
// cross-reference table places in the file, from its header to endobj.
void CheckSyntax(QPDF& pdf, const std::string& path, Findings& findings);

} // namespace archivon
