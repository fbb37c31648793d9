// A paragraph of a document model: its runs, tab stops, paragraph-level
// formatting and the list it belongs to.
#pragma once

#include "model/norva_object.h"
#include "model/objects/run.h"
#include "model/objects/style.h"
#include "model/objects/tab_stop.h"
#include "runtime/crossing.h"

#include <memory>
#include <vector>

namespace NorvaFramework::Model::Plumbing {

// Only declared here, because list.h includes this header and including it back would be circular.
class List;

class Paragraph : public NorvaObject {
public:
    Paragraph(NativeModelPtr model, uint64_t handle);
    ~Paragraph() override;

    uint32_t CalcMemorySize() override;

    // The number of runs, asked of the engine, so it does not depend on an earlier GetRuns;
    // List::GetCount, by contrast, counts what was last fetched.
    int32_t GetCount();
    RunsCollection& GetRuns();
    TabStopCollection& GetTabStops();
    ParagraphStyleSmartPtr GetParagraphStyle() const { return m_paragraphStyle; }
    std::shared_ptr<List> GetAttachedList();
    uint32_t GetAttachedListLevel();

    static std::shared_ptr<Paragraph> DynamicCast(NorvaObjectSmartPtr object);

private:
    // Handed out by reference, so callers of GetRuns must not use it beyond the paragraph's life.
    RunsCollection m_runs;
    TabStopCollection m_tabStops;
    // Made in the constructor and not replaced by the paragraph's methods.
    ParagraphStyleSmartPtr m_paragraphStyle;
};

using ParagraphSmartPtr = std::shared_ptr<Paragraph>;
using ParagraphsCollection = std::vector<ParagraphSmartPtr>;

} // namespace NorvaFramework::Model::Plumbing

NF_TYPE_NAME(NorvaFramework::Model::Plumbing::Paragraph);
