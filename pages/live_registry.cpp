#include "pages/live_registry.h"

#include "foundation/exceptions.h"
#include "foundation/tracer.h"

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

// Made at first use and never destroyed, so that objects destroyed during
// unload still find their set.
LiveRegistry& LiveModels()
{
    static auto* models = new LiveRegistry();
    return *models;
}

LiveRegistry& LiveHolders()
{
    static auto* holders = new LiveRegistry();
    return *holders;
}

LiveRegistry& LiveSources()
{
    static auto* sources = new LiveRegistry();
    return *sources;
}

} // namespace NorvaFramework::Model::Pdf::Pages
