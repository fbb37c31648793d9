/*
 * Keeps a single application object and a loaded flag that GetAppCore sets and Terminate clears;
 * GetAppCoreLoaded returns null while it is clear.
 */
#include "engines/norvacore/norvacore.h"

#include <atomic>

namespace {

CNorvaApplication g_application;
std::atomic<bool> g_loaded{false};

} // namespace

int32_t CNorvaApplication::Terminate()
{
    g_loaded.store(false);
    return 0;
}

CNorvaApplication* GetAppCoreLoaded()
{
    return g_loaded.load() ? &g_application : nullptr;
}

CNorvaApplication* GetAppCore()
{
    g_loaded.store(true);
    return &g_application;
}
