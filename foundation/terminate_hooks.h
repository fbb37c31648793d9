// What Platform::Terminate releases beyond the platform itself. The parts
// above the foundation (the engines bound at run time of the converters and
// of imaging) register their release here when the library loads, so the
// foundation needs to know none of them.
#pragma once

namespace NorvaFramework {

using TerminateHook = void (*)();

// Safe from any thread and from static constructors.
void RegisterTerminateHook(TerminateHook hook);

// Runs every hook registered so far, the last registered first.
void RunTerminateHooks();

} // namespace NorvaFramework
