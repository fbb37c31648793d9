/*
 * Reads lists and their level definitions from the engine's store records. A list holds its handle
 * and the paragraphs last fetched; numbers, labels, topic and levels are asked for anew at each
 * call, after a check of the model and the handle. The level definitions are style objects that
 * share one handle and differ by level index, and each property read opens the record again.
 */
#include "model/objects/list.h"

#include "engines/norvacore/norvacore_text.h"
#include "model/model_object_makers.h"
#include "model/objects/font.h"
#include "model/objects/style_reads.h"

#include "model/topic.h"

#include <stdexcept>

namespace NorvaFramework::Model::Plumbing {

namespace {

// Guards the record reads below: a closed model or a zero handle ends in an exception before any
// record is opened.
void CheckList(const NativeModelPtr& model, uint64_t handle)
{
    CheckModelOpen(model);
    if (handle == 0) {
        throw framework_error();
    }
}

// Gives the handle that the record's methods take for a paragraph; null raises
// std::invalid_argument before the record is read.
uint64_t HandleOf(const ParagraphSmartPtr& paragraph)
{
    if (!paragraph) {
        throw std::invalid_argument("ArgumentNull");
    }
    return paragraph->GetRef();
}

} // namespace

List::List(NativeModelPtr model, uint64_t handle) : NorvaObject(std::move(model), handle)
{
    m_typeCode = 40;
}

List::~List() = default;

uint32_t List::CalcMemorySize()
{
    uint32_t size = sizeof(*this);
    for (const ParagraphSmartPtr& paragraph : m_paragraphs) {
        // An entry can be null, because GetAttachedParagraphs stores the result of its cast
        // without testing it.
        if (paragraph) {
            size += paragraph->GetMemorySize();
        }
    }
    return size;
}

ParagraphsCollection& List::GetAttachedParagraphs()
{
    CheckList(m_model, m_handle);
    // Going from some paragraphs to none changes the memory size too, so the earlier state is
    // noted before the clear. With 3 before and 0 now the size is refreshed; with 0 before and 0
    // now it is not.
    const bool emptied = !m_paragraphs.empty();
    // The collection is refilled in place: a reference from an earlier call shows the new content,
    // but its iterators are no longer valid. If the read below throws, the collection stays empty.
    m_paragraphs.clear();
    const std::vector<uint64_t> handles =
        ReadRecord<CNorvaList>(m_handle, [](const CNorvaList& record) { return record.GetAttachedParagraphs(); });
    for (const uint64_t handle : handles) {
        m_paragraphs.push_back(std::dynamic_pointer_cast<Paragraph>(MakeModelObject(m_model, handle, 0)));
    }
    if (!handles.empty() || emptied) {
        RefreshMemorySize();
    }
    return m_paragraphs;
}

uint32_t List::CalculateNumericValue(ParagraphSmartPtr paragraph)
{
    CheckList(m_model, m_handle);
    const uint64_t item = HandleOf(paragraph);
    return ReadRecord<CNorvaList>(m_handle,
                                  [item](const CNorvaList& record) { return record.CalculateNumericValue(item); });
}

std::wstring List::GenerateLevelText(ParagraphSmartPtr paragraph)
{
    CheckList(m_model, m_handle);
    const uint64_t item = HandleOf(paragraph);
    // The model's setting goes along with the request, so the record's method returns the final
    // label; GetTemplate below converts through the font instead.
    const bool transform = NativeModel::GetTransformPrivateUnicode(m_model);
    return ReadRecord<CNorvaList>(
        m_handle, [item, transform](const CNorvaList& record) { return record.GenerateLevelText(item, transform); });
}

std::shared_ptr<Topic> List::GetTopic()
{
    CheckList(m_model, m_handle);
    const uint64_t topic = ReadRecord<CNorvaList>(m_handle, [](const CNorvaList& record) { return record.GetTopic(); });
    // A zero handle means the list has no topic and gives null, without asking for an object.
    return topic != 0 ? std::dynamic_pointer_cast<Topic>(MakeModelObject(m_model, topic, 0)) : nullptr;
}

std::shared_ptr<ListLevels> List::GetListLevels()
{
    CheckList(m_model, m_handle);
    const uint64_t levels =
        ReadRecord<CNorvaList>(m_handle, [](const CNorvaList& record) { return record.GetListLevels(); });
    return levels != 0 ? std::dynamic_pointer_cast<ListLevels>(MakeModelObject(m_model, levels, 0)) : nullptr;
}

std::shared_ptr<List> List::DynamicCast(NorvaObjectSmartPtr object)
{
    return std::dynamic_pointer_cast<List>(std::move(object));
}

ListStyle::ListStyle(NativeModelPtr model, uint64_t handle, uint32_t level)
    : ParagraphStyle(std::move(model), handle, level)
{
    m_objectType = 3;
}

namespace {

// The level's property set read in one scope; a level the engine does not
// define raises framework_error "UnknownFrameworkError".
template <class Read>
auto ReadLevel(const NativeModelPtr& model, uint64_t handle, uint32_t level, Read&& read)
{
    CheckList(model, handle);
    // The set is reached through the record, so read runs inside the callback and has to return a
    // value, not a pointer into the set.
    return ReadRecord<CNorvaListStyle>(handle, [level, &read](const CNorvaListStyle& record) {
        const CNorvaListStyleSet* set = record.GetListStyleProperty(level);
        if (set == nullptr) {
            throw framework_error();
        }
        return read(*set);
    });
}

} // namespace

int32_t ListStyle::GetFormat()
{
    return ReadLevel(m_model, m_handle, m_index, [](const CNorvaListStyleSet& set) { return set.numberFormat; });
}

int32_t ListStyle::GetStartValue()
{
    return ReadLevel(m_model, m_handle, m_index, [](const CNorvaListStyleSet& set) { return set.startValue; });
}

std::wstring ListStyle::GetTemplate()
{
    const std::wstring text =
        ReadLevel(m_model, m_handle, m_index, [](const CNorvaListStyleSet& set) { return set.levelTemplate; });
    // The conversion belongs to the level's font; when there is none, the template is returned as
    // the engine holds it.
    if (NativeModel::GetTransformPrivateUnicode(m_model)) {
        if (const FontSmartPtr font = GetFont()) {
            return font->TransformPrivateToUnicode(text);
        }
    }
    return text;
}

std::shared_ptr<ListStyle> ListStyle::DynamicCast(std::shared_ptr<Style> style)
{
    return std::dynamic_pointer_cast<ListStyle>(std::move(style));
}

ListLevels::ListLevels(NativeModelPtr model, uint64_t handle) : StyleTemplate(model, handle)
{
    m_typeCode = 38;
    // All level objects are made up front for levels 0 to 8. The model is copied into each one,
    // not moved, because every pass needs it.
    for (uint32_t level = 0; level < kLevels; ++level) {
        m_styles.push_back(std::make_shared<ListStyle>(model, handle, level));
    }
}

ListLevels::~ListLevels() = default;

ListStyleSmartPtr ListLevels::GetListStyle(int32_t index)
{
    // With nine levels, 8 passes, 9 fails the second test and -1 fails the first, before the cast
    // to an unsigned type.
    if (index < 0 || static_cast<size_t>(index) >= m_styles.size()) {
        throw std::out_of_range("index");
    }
    return m_styles[static_cast<size_t>(index)];
}

std::shared_ptr<ListLevels> ListLevels::DynamicCast(NorvaObjectSmartPtr object)
{
    return std::dynamic_pointer_cast<ListLevels>(std::move(object));
}

NorvaObjectSmartPtr MakeList(const NativeModelPtr& model, uint64_t handle, uint32_t, uint64_t)
{
    return std::make_shared<List>(model, handle);
}

NorvaObjectSmartPtr MakeListLevels(const NativeModelPtr& model, uint64_t handle, uint32_t, uint64_t)
{
    return std::make_shared<ListLevels>(model, handle);
}

} // namespace NorvaFramework::Model::Plumbing
