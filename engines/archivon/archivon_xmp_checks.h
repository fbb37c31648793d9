// The checks of a metadata packet's properties: each property of a
// predefined schema is one the level's schemas define, with a value of its
// type; the PDF/A identification schema is written as the level requires;
// every other property is described by a well-formed extension schema of
// the packet and holds a value of the type described.
#pragma once

#include "engines/archivon/archivon_rules.h"
#include "engines/archivon/archivon_xmp.h"

namespace archivon {

// Adds the findings of the packet's encoding, properties and extension
// schemas; `typed` tells whether the stream dictionary holds Type /Metadata
// and Subtype /XML. From part 2 on, a packet other than the catalog's may
// use the extension schemas the catalog's packet (`main`) describes.
void CheckXmpProperties(const XmpFacts& facts, bool typed, Findings& findings, const XmpFacts* main = nullptr);

} // namespace archivon
