// The collections the frame classes hand out in place: a row's cells, a
// section's columns, a graphic's paths and a path's segments, a table's rows.
#include "model/objects/exports/frames_exports.h"

#include "model/objects/graphic.h"
#include "model/objects/section.h"
#include "model/objects/table.h"
#include "runtime/collections.h"

NF_EXPORT_LIST(NorvaFramework_Model_Plumbing_CellsCollection, NorvaFramework::Model::Plumbing::CellsCollection,
               "std::vector< NorvaFramework::Model::Plumbing::CellSmartPtr >")
NF_EXPORT_LIST(NorvaFramework_Model_Plumbing_ColumnsCollection, NorvaFramework::Model::Plumbing::ColumnsCollection,
               "std::vector< NorvaFramework::Model::Plumbing::ColumnSmartPtr >")
NF_EXPORT_LIST(NorvaFramework_Model_Plumbing_GraphicPathsCollection,
               NorvaFramework::Model::Plumbing::GraphicPathsCollection,
               "std::vector< NorvaFramework::Model::Plumbing::GraphicPathSmartPtr >")
NF_EXPORT_LIST(NorvaFramework_Model_Plumbing_GraphicSegmentsCollection,
               NorvaFramework::Model::Plumbing::GraphicSegmentsCollection,
               "std::vector< NorvaFramework::Model::Plumbing::GraphicSegmentSmartPtr >")
NF_EXPORT_LIST(NorvaFramework_Model_Plumbing_RowsCollection, NorvaFramework::Model::Plumbing::RowsCollection,
               "std::vector< NorvaFramework::Model::Plumbing::RowSmartPtr >")
