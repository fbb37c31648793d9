// The value collections that cross as plain pointers, and the form of the
// string-keyed maps of framework objects.
#pragma once

#include "runtime/utf16.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace NorvaFramework {

using PagesArray = std::vector<int32_t>;
using BytesArray = std::vector<unsigned char>;
using FloatsArray = std::vector<float>;
using StringsArray = std::vector<std::wstring>;

// A map from text keys to framework objects. Its keys are kept in the order
// the front end's UTF-16 texts have, so that enumerating them gives the same
// sequence on every platform.
template <class V>
using StringKeyedMap = std::map<std::wstring, std::shared_ptr<V>, nf::Utf16Order>;

} // namespace NorvaFramework
