// The numbered and bulleted lists of a document model: a list with its
// paragraphs, numbers and labels; its nine level definitions; the
// formatting, number format, start value and label template of one level.
#pragma once

#include "model/norva_object.h"
#include "model/objects/paragraph.h"
#include "model/objects/style.h"
#include "model/objects/style_template.h"
#include "runtime/crossing.h"

#include <memory>
#include <string>
#include <vector>

namespace NorvaFramework::Model {
class Topic;
}

namespace NorvaFramework::Model::Plumbing {

class ListLevels;

class List : public NorvaObject {
public:
    List(NativeModelPtr model, uint64_t handle);
    ~List() override;

    uint32_t CalcMemorySize() override;

    ParagraphsCollection& GetAttachedParagraphs();
    // The paragraphs the last GetAttachedParagraphs found.
    int32_t GetCount() const { return static_cast<int32_t>(m_paragraphs.size()); }
    uint32_t CalculateNumericValue(ParagraphSmartPtr paragraph);
    std::wstring GenerateLevelText(ParagraphSmartPtr paragraph);
    std::shared_ptr<Topic> GetTopic();
    std::shared_ptr<ListLevels> GetListLevels();

    static std::shared_ptr<List> DynamicCast(NorvaObjectSmartPtr object);

private:
    ParagraphsCollection m_paragraphs;
};

class ListStyle : public ParagraphStyle {
public:
    // `handle` is the list levels' object, `level` from 0.
    ListStyle(NativeModelPtr model, uint64_t handle, uint32_t level);

    int32_t GetFormat();
    int32_t GetStartValue();
    std::wstring GetTemplate();

    static std::shared_ptr<ListStyle> DynamicCast(std::shared_ptr<Style> style);
};

using ListStyleSmartPtr = std::shared_ptr<ListStyle>;
using ListStylesCollection = std::vector<ListStyleSmartPtr>;

class ListLevels : public StyleTemplate {
public:
    static constexpr uint32_t kLevels = 9;

    ListLevels(NativeModelPtr model, uint64_t handle);
    ~ListLevels() override;

    ListStylesCollection& GetListStyles() { return m_styles; }
    // Levels 0 to 8; another index raises std::out_of_range "index".
    ListStyleSmartPtr GetListStyle(int32_t index);
    int32_t GetCount() const { return static_cast<int32_t>(m_styles.size()); }

    static std::shared_ptr<ListLevels> DynamicCast(NorvaObjectSmartPtr object);

private:
    ListStylesCollection m_styles;
};

using ListSmartPtr = std::shared_ptr<List>;
using ListLevelsSmartPtr = std::shared_ptr<ListLevels>;

} // namespace NorvaFramework::Model::Plumbing

NF_TYPE_NAME(NorvaFramework::Model::Plumbing::List);
NF_TYPE_NAME(NorvaFramework::Model::Plumbing::ListLevels);
NF_TYPE_NAME(NorvaFramework::Model::Plumbing::ListStyle);
