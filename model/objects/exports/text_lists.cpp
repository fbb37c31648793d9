// Exports of the lists, their level definitions and level styles.
#include "model/objects/exports/text_exports.h"

#include "model/objects/list.h"
#include "model/topic.h"
#include "runtime/collections.h"

using namespace NorvaFramework::Model::Plumbing;

// The exports lead from a List to its ListLevels and from there to the ListStyle of one level, or
// to all of them as the collection exported at the end; ListStyle's GetTemplate is the call for
// the opposite direction. The casts are not uniform: List and ListLevels are cast down from
// NorvaObject, but ListStyle is cast down from Style, so a NorvaObject handle does not fit there.
// Going up, ListLevels becomes a StyleTemplate and ListStyle a ParagraphStyle.
// CalculateNumericValue, GenerateLevelText and GetListStyle each take one argument besides the
// handle.
NF_EXPORT_DELETE(NorvaFramework_Model_Plumbing_List, List)
NF_EXPORT_UPCAST(NorvaFramework_Model_Plumbing_List, List, NorvaObject)
NF_EXPORT_DYNAMIC_CAST(NorvaFramework_Model_Plumbing_List, List, NorvaObject)
NF_EXPORT_CALL(NorvaFramework_Model_Plumbing_List_GetAttachedParagraphs, List, GetAttachedParagraphs)
NF_EXPORT_CALL(NorvaFramework_Model_Plumbing_List_Count_get, List, GetCount)
NF_EXPORT_CALL1(NorvaFramework_Model_Plumbing_List_CalculateNumericValue, List, CalculateNumericValue)
NF_EXPORT_CALL1(NorvaFramework_Model_Plumbing_List_GenerateLevelText, List, GenerateLevelText)
NF_EXPORT_CALL(NorvaFramework_Model_Plumbing_List_GetTopic, List, GetTopic)
NF_EXPORT_CALL(NorvaFramework_Model_Plumbing_List_GetListLevels, List, GetListLevels)

NF_EXPORT_DELETE(NorvaFramework_Model_Plumbing_ListLevels, ListLevels)
NF_EXPORT_UPCAST(NorvaFramework_Model_Plumbing_ListLevels, ListLevels, StyleTemplate)
NF_EXPORT_DYNAMIC_CAST(NorvaFramework_Model_Plumbing_ListLevels, ListLevels, NorvaObject)
NF_EXPORT_CALL(NorvaFramework_Model_Plumbing_ListLevels_GetListStyles, ListLevels, GetListStyles)
NF_EXPORT_CALL1(NorvaFramework_Model_Plumbing_ListLevels_GetListStyle, ListLevels, GetListStyle)
NF_EXPORT_CALL(NorvaFramework_Model_Plumbing_ListLevels_Count_get, ListLevels, GetCount)

NF_EXPORT_DELETE(NorvaFramework_Model_Plumbing_ListStyle, ListStyle)
NF_EXPORT_UPCAST(NorvaFramework_Model_Plumbing_ListStyle, ListStyle, ParagraphStyle)
NF_EXPORT_DYNAMIC_CAST(NorvaFramework_Model_Plumbing_ListStyle, ListStyle, Style)
NF_EXPORT_CALL(NorvaFramework_Model_Plumbing_ListStyle_Format_get, ListStyle, GetFormat)
NF_EXPORT_CALL(NorvaFramework_Model_Plumbing_ListStyle_StartValue_get, ListStyle, GetStartValue)
NF_EXPORT_CALL(NorvaFramework_Model_Plumbing_ListStyle_GetTemplate, ListStyle, GetTemplate)

NF_EXPORT_LIST(NorvaFramework_Model_Plumbing_ListStylesCollection, ListStylesCollection,
               "std::vector< NorvaFramework::Model::Plumbing::ListStyleSmartPtr >")
