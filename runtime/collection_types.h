// The value collections that cross as plain pointers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace NorvaFramework {

using PagesArray = std::vector<int32_t>;
using BytesArray = std::vector<unsigned char>;
using FloatsArray = std::vector<float>;
using StringsArray = std::vector<std::wstring>;

} // namespace NorvaFramework
