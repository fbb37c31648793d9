// Standard Base64 (the "+" and "/" alphabet, "=" padding, no line breaks).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace NorvaFramework::Interop {

std::string EncodeBase64(const uint8_t* data, std::size_t size);

} // namespace NorvaFramework::Interop
