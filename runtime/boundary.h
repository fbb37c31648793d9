// The one export macro of the library. Everything else is built with hidden
// visibility, so a symbol reaches the dynamic table only through this macro.
#pragma once

#define NF_EXPORT extern "C" __attribute__((visibility("default")))
