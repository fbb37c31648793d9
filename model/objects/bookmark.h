// A named place of a document model's text: its name, page, whether the
// writing program made it for itself, its kind, and the bookmarks of the
// headings below its own.
#pragma once

#include "model/norva_object.h"
#include "runtime/crossing.h"

#include <memory>
#include <string>

namespace NorvaFramework::Model::Plumbing {

class Bookmark : public NorvaObject {
public:
    Bookmark(NativeModelPtr model, uint64_t handle);

    std::wstring GetName() { return GetStringMember(L"Name", 0); }
    int32_t GetPageNumber() { return GetIntegralMember(L"PageNumber", 0); }
    bool GetIsHidden() { return GetIntegralMember(L"IsHidden", 0) != 0; }
    // 0 to 3: normal, heading, TOC target, hidden.
    int32_t GetType();
    uint32_t GetCount();
    std::shared_ptr<Bookmark> GetChild(int32_t index);

    static std::shared_ptr<Bookmark> DynamicCast(NorvaObjectSmartPtr object);
};

using BookmarkSmartPtr = std::shared_ptr<Bookmark>;

} // namespace NorvaFramework::Model::Plumbing

NF_TYPE_NAME(NorvaFramework::Model::Plumbing::Bookmark);
