// Opening files with qpdf as every part of the engine does, and the small
// object queries they share.
#pragma once

#include "engines/archivon/archivon_rules.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>

namespace archivon {

// Opens the file with an empty password and warnings kept inside qpdf;
// kFileConforms when it opened, else the file's status, with the reason
// recorded in `findings` when given.
int32_t OpenPdf(QPDF& pdf, const std::string& path, Findings* findings);

// The value of `key` when it is a name ("/Type" style keys, "Font" style
// result without the slash); "" otherwise.
std::string NameOf(QPDFObjectHandle dictionary, const char* key);
bool IsNamed(QPDFObjectHandle object, const char* name);
bool OneOf(const std::string& value, std::initializer_list<const char*> names);

// The bits per component PDF allows an image: 1, 2, 4, 8 or 16; an image mask's only 1.
bool IsImageDepth(long long bits, bool mask);

// Whether qpdf's message reports a number too large for 64 bits (qpdf then
// drops the token, or reconstructs the object): a number beyond any limit.
bool ReportsIntegerOverflow(const std::string& message);

// Annotation flags.
inline constexpr int kAnnotationInvisible = 1;
inline constexpr int kAnnotationHidden = 2;
inline constexpr int kAnnotationPrint = 4;
inline constexpr int kAnnotationNoView = 32;
inline constexpr int kAnnotationToggleNoView = 256;
inline constexpr int kAnnotationHiding =
    kAnnotationInvisible | kAnnotationHidden | kAnnotationNoView | kAnnotationToggleNoView;

// What a level says of an action dictionary.
enum class ActionFault { None, ForbiddenType, ForbiddenName };
ActionFault ClassifyAction(QPDFObjectHandle action, int part);
// Annotation types a part forbids.
bool IsForbiddenAnnotation(const std::string& subtype, int part);

// Whether the font's encoding alone maps its codes to Unicode: a standard
// encoding of a simple font, or a predefined CJK CMap of a composite one.
bool EncodingMapsToUnicode(QPDFObjectHandle font);

// A number of the dictionary, or `fallback` when the key holds none.
double NumberOf(QPDFObjectHandle dictionary, const char* key, double fallback);
// visit(dictionary) for each dictionary and stream reachable from `root`,
// each indirect one once, parents before their children; what the visit
// changes in a dictionary is walked as changed.
void ForEachDictionary(QPDFObjectHandle root, const std::function<void(QPDFObjectHandle)>& visit);
// A stream's data, decoded where qpdf can; "" when it cannot be read.
std::string StreamText(QPDFObjectHandle stream);
// The level code the catalog's metadata claims; kCodeNone for none.
int32_t ClaimedLevelCode(QPDF& pdf);

} // namespace archivon
