// What Platform::Terminate releases beyond the platform itself. The engines
// bound at run time (the converters' PDF/A engine, the OCR engine) register
// their release here when the library loads, so Platform::Terminate needs
// to know none of them.
#pragma once

namespace NorvaFramework {

using TerminateHook = void (*)();

// Safe from any thread and from static constructors.
void RegisterTerminateHook(TerminateHook hook);

// Runs every hook registered so far, the last registered first.
void RunTerminateHooks();

} // namespace NorvaFramework
