/*
 * Reads a paragraph through its engine handle. Runs and tab stops are fetched on request and kept
 * once there is at least one, while the run count, the attached list and its level are read again
 * at each call. GetRuns takes the number from GetCount and makes one run object per index; those
 * objects read their own content later.
 */
#include "model/objects/paragraph.h"

#include "engines/norvacore/norvacore_text.h"
#include "foundation/engine_failure.h"
#include "model/model_object_makers.h"
#include "model/objects/list.h"
#include "model/objects/style_reads.h"

namespace NorvaFramework::Model::Plumbing {

Paragraph::Paragraph(NativeModelPtr model, uint64_t handle) : NorvaObject(model, handle)
{
    m_typeCode = 8;
    // The paragraph's own formatting uses the same handle as its runs, with kParagraphLevel where
    // a run passes its index. The base took a copy of the model, so it can be moved here.
    m_paragraphStyle = std::make_shared<ParagraphStyle>(std::move(model), handle, kParagraphLevel);
}

Paragraph::~Paragraph() = default;

uint32_t Paragraph::CalcMemorySize()
{
    uint32_t size = sizeof(*this);
    // Counts what has been fetched so far; measuring does not load runs or tab stops.
    for (const RunSmartPtr& run : m_runs) {
        size += run->GetMemorySize();
    }
    for (const TabStopSmartPtr& tab : m_tabStops) {
        size += tab->GetMemorySize();
    }
    return size;
}

int32_t Paragraph::GetCount()
{
    CheckModelOpen(m_model);
    if (m_handle == 0) {
        throw framework_error();
    }
    int32_t count = 0;
    const EngineStatus status = NorvaParagraphSize(m_handle, &count);
    // A failed status raises here, so the count is returned only after a successful call.
    CheckEngineStatus(status, "NorvaParagraphSize(%1%, %2%) == %3%", m_handle, &count);
    return count;
}

RunsCollection& Paragraph::GetRuns()
{
    // An empty collection also stands for "not fetched yet", so a paragraph without runs asks the
    // engine again at each call.
    if (!m_runs.empty()) {
        return m_runs;
    }
    const int32_t count = GetCount();
    // Built aside and moved in whole: if making a run throws, m_runs stays empty and the next call
    // starts over, instead of taking a partial list for the complete one.
    RunsCollection runs;
    for (int32_t i = 0; i < count; ++i) {
        runs.push_back(std::make_shared<Run>(m_model, m_handle, static_cast<uint32_t>(i)));
    }
    m_runs = std::move(runs);
    if (!m_runs.empty()) {
        RefreshMemorySize();
    }
    return m_runs;
}

TabStopCollection& Paragraph::GetTabStops()
{
    if (!m_tabStops.empty()) {
        return m_tabStops;
    }
    CheckModelOpen(m_model);
    m_tabStops = ReadRecord<CNorvaParagraph>(m_handle, [](const CNorvaParagraph& record) {
        TabStopCollection tabs;
        // A record without a tab table gives an empty collection, which is likewise read again
        // next time.
        if (const CNorvaParagraph::Tabulators* tabulators = record.GetParTabs()) {
            for (const auto& [position, tab] : *tabulators) {
                tabs.push_back(std::make_shared<TabStop>(position, tab.kind, tab.leader));
            }
        }
        return tabs;
    });
    return m_tabStops;
}

std::shared_ptr<List> Paragraph::GetAttachedList()
{
    CheckModelOpen(m_model);
    if (m_handle == 0) {
        throw framework_error();
    }
    const uint64_t list =
        ReadRecord<CNorvaParagraph>(m_handle, [](const CNorvaParagraph& record) { return record.GetAttachedList(); });
    // Zero means the paragraph is in no list and gives null.
    return list != 0 ? std::dynamic_pointer_cast<List>(MakeModelObject(m_model, list, 0)) : nullptr;
}

uint32_t Paragraph::GetAttachedListLevel()
{
    CheckModelOpen(m_model);
    if (m_handle == 0) {
        throw framework_error();
    }
    return ReadRecord<CNorvaParagraph>(m_handle,
                                       [](const CNorvaParagraph& record) { return record.GetAttachedListLevel(); });
}

std::shared_ptr<Paragraph> Paragraph::DynamicCast(NorvaObjectSmartPtr object)
{
    return std::dynamic_pointer_cast<Paragraph>(std::move(object));
}

NorvaObjectSmartPtr MakeParagraph(const NativeModelPtr& model, uint64_t handle, uint32_t, uint64_t)
{
    return std::make_shared<Paragraph>(model, handle);
}

} // namespace NorvaFramework::Model::Plumbing
