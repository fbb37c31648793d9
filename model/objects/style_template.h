// The named styles of a document model's style sheet: a template gives its
// name and the template it is based on; a text style template its character
// formatting, a paragraph style template also its paragraph formatting.
#pragma once

#include "model/norva_object.h"
#include "model/objects/style.h"
#include "runtime/crossing.h"

#include <memory>
#include <string>
#include <vector>

namespace NorvaFramework::Model::Plumbing {

// The part common to the named styles. It holds no formatting; the derived classes add that as
// style views over the same handle.
class StyleTemplate : public NorvaObject {
public:
    StyleTemplate(NativeModelPtr model, uint64_t handle);

    // Raises framework_error when the handle is 0 or the record cannot be read.
    std::wstring GetName();
    // Empty when the style has no base or the base's wrapper is not a StyleTemplate; raises as
    // GetName does.
    std::shared_ptr<StyleTemplate> GetStyleBasedOn();

    static std::shared_ptr<StyleTemplate> DynamicCast(NorvaObjectSmartPtr object);
};

class TextStyleTemplate : public StyleTemplate {
public:
    TextStyleTemplate(NativeModelPtr model, uint64_t handle);
    ~TextStyleTemplate() override;

    // The same shared object on each call. Its properties are read from the engine when asked for,
    // so they raise once the model is closed, even if the caller still holds the style.
    TextStyleSmartPtr GetTextStyle() const { return m_textStyle; }

    static std::shared_ptr<TextStyleTemplate> DynamicCast(NorvaObjectSmartPtr object);

private:
    // Set in the constructor and not replaced afterwards.
    TextStyleSmartPtr m_textStyle;
};

// Holds two views at paragraph level: the text style of its base class and a paragraph style of
// its own, both over the same handle.
class ParagraphStyleTemplate : public TextStyleTemplate {
public:
    ParagraphStyleTemplate(NativeModelPtr model, uint64_t handle);
    ~ParagraphStyleTemplate() override;

    ParagraphStyleSmartPtr GetParagraphStyle() const { return m_paragraphStyle; }

    // This and the getters below forward to the paragraph style without a null check, relying on
    // the constructor to have set it. Each call is a fresh engine read.
    int32_t GetOutlineLevel() const { return m_paragraphStyle->GetOutlineLevel(); }
    // Comes from the text part of the paragraph style, read at paragraph level.
    bool GetRightToLeftWriting() const { return m_paragraphStyle->GetRightToLeft(); }
    double GetLeftIndent() const { return m_paragraphStyle->GetLeftIndent(); }
    double GetFirstLineIndent() const { return m_paragraphStyle->GetFirstLineIndent(); }
    double GetRightIndent() const { return m_paragraphStyle->GetRightIndent(); }
    double GetLineSpacing() const { return m_paragraphStyle->GetLineSpacing(); }
    double GetBeforeSpacing() const { return m_paragraphStyle->GetBeforeSpacing(); }
    double GetAfterSpacing() const { return m_paragraphStyle->GetAfterSpacing(); }
    int32_t GetAlignment() const { return m_paragraphStyle->GetAlignment(); }
    int32_t GetLineSpacingType() const { return m_paragraphStyle->GetLineSpacingType(); }

    // Empty for an empty pointer and for a template that has only text formatting.
    static std::shared_ptr<ParagraphStyleTemplate> DynamicCast(NorvaObjectSmartPtr object);

private:
    ParagraphStyleSmartPtr m_paragraphStyle;
};

using StyleTemplateSmartPtr = std::shared_ptr<StyleTemplate>;
using TextStyleTemplateSmartPtr = std::shared_ptr<TextStyleTemplate>;
using ParagraphStyleTemplateSmartPtr = std::shared_ptr<ParagraphStyleTemplate>;
using StyleTemplatesCollection = std::vector<ParagraphStyleTemplateSmartPtr>;

} // namespace NorvaFramework::Model::Plumbing

NF_TYPE_NAME(NorvaFramework::Model::Plumbing::StyleTemplate);
NF_TYPE_NAME(NorvaFramework::Model::Plumbing::TextStyleTemplate);
NF_TYPE_NAME(NorvaFramework::Model::Plumbing::ParagraphStyleTemplate);
