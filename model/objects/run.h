// The i-th stretch of equally formatted text of a paragraph: not an engine
// object of its own but the paragraph's handle with the run's index, at
// which every run member is read from the paragraph.
#pragma once

#include "foundation/memory_size.h"
#include "model/native_model.h"
#include "model/objects/style.h"
#include "runtime/crossing.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace NorvaFramework::Model::Plumbing {

class Bookmark;
class Hyperlink;
class NorvaObject;
class Shape;

class Run : public MemorySized {
public:
    Run(NativeModelPtr model, uint64_t paragraph, uint32_t index);
    ~Run() override;

    uint32_t CalcMemorySize() override;

    std::wstring GetText();
    TextStyleSmartPtr GetTextStyle() const { return m_textStyle; }
    bool GetIsPageNumberField();
    std::shared_ptr<Shape> GetInlineShape();
    std::shared_ptr<Hyperlink> GetHyperlink();
    std::shared_ptr<Bookmark> GetBookmarkStart();
    std::shared_ptr<Bookmark> GetBookmarkEnd();

    uint64_t ParagraphHandle() const { return m_paragraph; }
    uint32_t Index() const { return m_index; }

private:
    // The object a reference member of the run refers to, empty for none.
    std::shared_ptr<NorvaObject> ReadReference(const wchar_t* name);
    std::shared_ptr<Bookmark> KeptBookmark(std::shared_ptr<Bookmark>& kept, const wchar_t* name);

    uint64_t m_paragraph = 0;
    NativeModelPtr m_model;
    uint32_t m_index = 0;
    TextStyleSmartPtr m_textStyle;
    std::shared_ptr<Hyperlink> m_hyperlink;
    std::shared_ptr<Bookmark> m_bookmarkStart;
    std::shared_ptr<Bookmark> m_bookmarkEnd;
};

using RunSmartPtr = std::shared_ptr<Run>;
using RunsCollection = std::vector<RunSmartPtr>;

} // namespace NorvaFramework::Model::Plumbing

NF_TYPE_NAME(NorvaFramework::Model::Plumbing::Run);
