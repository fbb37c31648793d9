// The process-wide sets of live organiser objects (models, page holders,
// page sources): addresses only, unlocked, since a model and everything of
// it are used from one thread at a time.
#pragma once

#include <set>
#include <string>

namespace NorvaFramework::Model::Pdf::Pages {

class LiveRegistry {
public:
    // A second entry of one address writes the trace line at level 4 and
    // throws invalid_operation "UnknownFrameworkError".
    void Enter(const void* object, const wchar_t* duplicateText);
    // An absent address only writes the trace line.
    void Leave(const void* object, const wchar_t* absentText) noexcept;
    bool Contains(const void* object) const { return m_objects.count(object) != 0; }

private:
    std::set<const void*> m_objects;
};

LiveRegistry& LiveModels();
LiveRegistry& LiveHolders();
LiveRegistry& LiveSources();

} // namespace NorvaFramework::Model::Pdf::Pages
