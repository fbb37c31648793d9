// The logical structure the A levels ask for: the catalog's MarkInfo and
// structure tree, structure types that are standard or mapped to one, and
// language identifiers wherever a Lang entry stands.
#pragma once

#include "engines/archivon/archivon_rules.h"

#include <qpdf/QPDFObjGen.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <set>
#include <string>
#include <utility>

namespace archivon {

// The marked content (its MCID, with the page or stream that holds it)
// that structure elements give an ActualText, their own or an ancestor's.
using MarkedContentSet = std::set<std::pair<QPDFObjGen, long long>>;

// The catalog's marking, its structure tree and the types and languages of
// the tree's elements; fills `withActualText`. Made at the A levels only.
void CheckStructure(QPDFObjectHandle root, Findings& findings, MarkedContentSet& withActualText);

// A Lang value of the level: empty (the language unknown), or a language
// tag of letters (from part 2, subtags of letters and digits) joined by
// hyphens, each of 1 to 8 characters.
bool IsLanguageTag(const std::string& value, int part);

// Reports a Lang entry of `holder` (a property list of marked content,
// say) that is no language tag.
void CheckLang(QPDFObjectHandle holder, const char* where, Findings& findings, int page = -1);

} // namespace archivon
