// The library's process-wide objects are built at load in a fixed order and
// destroyed in the reverse order at unload; the priorities below fix that
// order across translation units.
#pragma once

#define NF_LOAD_ORDER(step) __attribute__((init_priority(1000 + (step))))

namespace nf::load_order {
inline constexpr int Boxes = 0;
inline constexpr int Tracer = 1;
inline constexpr int PageHolders = 4;
inline constexpr int PageSources = 5;
inline constexpr int PageModels = 6;
inline constexpr int PageOrganiserText = 7;
inline constexpr int RepairObjects = 8;
inline constexpr int NativeDocuments = 9;
inline constexpr int HandlerStacks = 10;
inline constexpr int SharedEmptyStrings = 15;
inline constexpr int TerminateHooks = 16;
} // namespace nf::load_order
