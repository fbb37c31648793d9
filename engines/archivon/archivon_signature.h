// The digital signatures of a file: what each signature field's value
// covers of the file's bytes, and the signature object it holds.
#pragma once

#include "engines/archivon/archivon_rules.h"

#include <qpdf/QPDFObjectHandle.hh>

#include <string>

namespace archivon {

// `signature`: a signature dictionary (the value of a signature field);
// `path`: the file it belongs to.
void CheckSignature(QPDFObjectHandle signature, const std::string& path, Findings& findings);

} // namespace archivon
