#include "foundation/terminate_hooks.h"

#include "runtime/load_order.h"

#include <mutex>
#include <vector>

namespace NorvaFramework {
namespace {

constinit std::mutex g_hooksMutex;
// Built before the registrations, which are static constructors of the
// default order, and destroyed after them.
std::vector<TerminateHook> g_hooks NF_LOAD_ORDER(nf::load_order::TerminateHooks);

} // namespace

void RegisterTerminateHook(TerminateHook hook)
{
    const std::lock_guard<std::mutex> lock(g_hooksMutex);
    g_hooks.push_back(hook);
}

void RunTerminateHooks()
{
    std::vector<TerminateHook> hooks;
    {
        // Run outside the lock: a hook may register another.
        const std::lock_guard<std::mutex> lock(g_hooksMutex);
        hooks = g_hooks;
    }
    for (auto it = hooks.rbegin(); it != hooks.rend(); ++it) {
        (*it)();
    }
}

} // namespace NorvaFramework
