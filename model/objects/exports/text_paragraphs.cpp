// Exports of paragraphs, their runs and tab stops, and the collections
// they hand out in place.
#include "model/objects/exports/text_exports.h"

#include "model/objects/bookmark.h"
#include "model/objects/hyperlink.h"
#include "model/objects/list.h"
#include "model/objects/paragraph.h"
#include "model/objects/shape.h"
#include "runtime/collections.h"

using namespace NorvaFramework::Model::Plumbing;

// Binds flat, prefixed names to the methods of Paragraph, Run and TabStop, and to the three
// collections that hold them. The lines hold no logic: each passes a name and a class to a macro,
// and the call lines add the method to run. Paragraph is tied to NorvaObject by an upcast and a
// dynamic cast, while Run and TabStop have memory size and identity entries instead. A caller goes
// from a paragraph through GetRuns or GetTabStops to a list, then to its items. The flat name and
// the method may differ, as Count_get runs GetCount, so renaming a method changes only the last
// argument.
NF_EXPORT_DELETE(NorvaFramework_Model_Plumbing_Paragraph, Paragraph)
NF_EXPORT_UPCAST(NorvaFramework_Model_Plumbing_Paragraph, Paragraph, NorvaObject)
NF_EXPORT_DYNAMIC_CAST(NorvaFramework_Model_Plumbing_Paragraph, Paragraph, NorvaObject)
NF_EXPORT_CALL(NorvaFramework_Model_Plumbing_Paragraph_GetRuns, Paragraph, GetRuns)
NF_EXPORT_CALL(NorvaFramework_Model_Plumbing_Paragraph_GetTabStops, Paragraph, GetTabStops)
NF_EXPORT_CALL(NorvaFramework_Model_Plumbing_Paragraph_GetParagraphStyle, Paragraph, GetParagraphStyle)
NF_EXPORT_CALL(NorvaFramework_Model_Plumbing_Paragraph_GetAttachedList, Paragraph, GetAttachedList)
NF_EXPORT_CALL(NorvaFramework_Model_Plumbing_Paragraph_Count_get, Paragraph, GetCount)
NF_EXPORT_CALL(NorvaFramework_Model_Plumbing_Paragraph_AttachedListLevel_get, Paragraph, GetAttachedListLevel)

NF_EXPORT_DELETE(NorvaFramework_Model_Plumbing_Run, Run)
NF_EXPORT_MEMORY_SIZE(NorvaFramework_Model_Plumbing_Run, Run)
NF_EXPORT_IDENTITY(NorvaFramework_Model_Plumbing_Run, Run)
NF_EXPORT_CALL(NorvaFramework_Model_Plumbing_Run_GetText, Run, GetText)
NF_EXPORT_CALL(NorvaFramework_Model_Plumbing_Run_GetTextStyle, Run, GetTextStyle)
NF_EXPORT_CALL(NorvaFramework_Model_Plumbing_Run_IsPageNumberField_get, Run, GetIsPageNumberField)
NF_EXPORT_CALL(NorvaFramework_Model_Plumbing_Run_GetInlineShape, Run, GetInlineShape)
NF_EXPORT_CALL(NorvaFramework_Model_Plumbing_Run_GetHyperlink, Run, GetHyperlink)
NF_EXPORT_CALL(NorvaFramework_Model_Plumbing_Run_GetBookmarkStart, Run, GetBookmarkStart)
NF_EXPORT_CALL(NorvaFramework_Model_Plumbing_Run_GetBookmarkEnd, Run, GetBookmarkEnd)

NF_EXPORT_DELETE(NorvaFramework_Model_Plumbing_TabStop, TabStop)
NF_EXPORT_MEMORY_SIZE(NorvaFramework_Model_Plumbing_TabStop, TabStop)
NF_EXPORT_IDENTITY(NorvaFramework_Model_Plumbing_TabStop, TabStop)
NF_EXPORT_CALL(NorvaFramework_Model_Plumbing_TabStop_TabPosition_get, TabStop, GetTabPosition)
NF_EXPORT_CALL(NorvaFramework_Model_Plumbing_TabStop_Alignment_get, TabStop, GetAlignment)
NF_EXPORT_CALL(NorvaFramework_Model_Plumbing_TabStop_Leader_get, TabStop, GetLeader)

NF_EXPORT_LIST(NorvaFramework_Model_Plumbing_ParagraphsCollection, ParagraphsCollection,
               "std::vector< NorvaFramework::Model::Plumbing::ParagraphSmartPtr >")
NF_EXPORT_LIST(NorvaFramework_Model_Plumbing_RunsCollection, RunsCollection,
               "std::vector< NorvaFramework::Model::Plumbing::RunSmartPtr >")
NF_EXPORT_LIST(NorvaFramework_Model_Plumbing_TabStopCollection, TabStopCollection,
               "std::vector< NorvaFramework::Model::Plumbing::TabStopSmartPtr >")
