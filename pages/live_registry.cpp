#include "pages/live_registry.h"

#include "foundation/exceptions.h"
#include "foundation/tracer.h"

#include <new>

namespace NorvaFramework::Model::Pdf::Pages {

void LiveRegistry::Enter(const void* object, const wchar_t* duplicateText)
{
    if (!m_objects.insert(object).second) {
        TraceText(4, std::wstring(L"\t") + duplicateText);
        throw invalid_operation("UnknownFrameworkError");
    }
}

void LiveRegistry::Leave(const void* object, const wchar_t* absentText) noexcept
{
    if (m_objects.erase(object) == 0) {
        try {
            TraceText(4, std::wstring(L"\t") + absentText);
        } catch (...) {
            // A trace that cannot be written does not stop a destruction.
        }
    }
}

namespace {

// Made at first use in storage of the library's own and never destroyed,
// so that objects destroyed during unload still find their set; nothing of
// it is on the heap, so unloading the library loses nothing.
template <int Which>
LiveRegistry& ImmortalRegistry()
{
    alignas(LiveRegistry) static unsigned char storage[sizeof(LiveRegistry)];
    static LiveRegistry* registry = new (storage) LiveRegistry();
    return *registry;
}

} // namespace

LiveRegistry& LiveModels()
{
    return ImmortalRegistry<0>();
}

LiveRegistry& LiveHolders()
{
    return ImmortalRegistry<1>();
}

LiveRegistry& LiveSources()
{
    return ImmortalRegistry<2>();
}

} // namespace NorvaFramework::Model::Pdf::Pages
