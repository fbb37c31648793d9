// The XMP schemas a PDF/A level predefines, their properties' value types,
// and the check of a value against a value type. Part 1 predefines the
// schemas of the January 2004 XMP specification, parts 2 and 3 those of
// the September 2005 one; both add the PDF/A identification and extension
// schemas.
#pragma once

#include "engines/archivon/archivon_xmp.h"

#include <map>
#include <string>

namespace archivon {

// The value type of a property the level predefines; null when the level's
// schemas do not define the property.
const char* PredefinedPropertyType(const XmpName& property, int part);
// Whether the level predefines the namespace as a schema.
bool IsPredefinedSchema(const std::string& uri, int part);
// Whether any XMP specification this engine knows defines the namespace:
// its properties are then predefined ones of some level, not extensions.
bool IsKnownSchema(const std::string& uri);

// A structured value type an extension schema defines (pdfaType): the
// namespace of its fields and each field's value type.
struct CustomType {
    std::string uri;
    std::map<std::string, std::string> fields;
};
// By type name.
using CustomTypes = std::map<std::string, CustomType>;

enum class TypeMatch { Matches, Differs, Unknown };

// Whether the value is of the type, written as the XMP specification and
// extension schemas write types: "Text", "Integer", "Lang Alt",
// "Bag ProperName", "seq Date", "Closed Choice of Integer",
// "ResourceRef", or a name among `custom`. Unknown when the type (or one
// of its parts) is none of those.
TypeMatch MatchValueType(const XmpNode& value, const std::string& type, int part, const CustomTypes& custom);

// Whether the type names a value type the level or `custom` defines.
bool IsKnownValueType(const std::string& type, int part, const CustomTypes& custom);

} // namespace archivon
