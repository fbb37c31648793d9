// The document-model engine, as the framework calls it. PLACEHOLDER: the
// engine itself comes with the document model; for now this holds only the
// application core's lifetime, which Platform::Terminate shuts down.
#pragma once

#include <cstdint>

class CNorvaApplication {
public:
    // Shuts the core down; GetAppCoreLoaded is null afterwards until the
    // core is loaded again. 0 on success.
    int32_t Terminate();
};

// The core once something loaded it, else null.
CNorvaApplication* GetAppCoreLoaded();
// Loads the core on first use (the document model's entry to the engine).
CNorvaApplication* GetAppCore();
