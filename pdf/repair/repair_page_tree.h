// Makes the page tree of a repaired file a tree: every node and page is
// reached once from the catalogue's /Pages.
#pragma once

#include "pdf/repair/repair_object.h"

namespace NorvaFramework::Pdf::Repair {

// Walks the tree depth first in /Kids order. A /Kids entry that leads to a
// node or page the walk has already reached (a loop back to an ancestor, an
// entry repeated, a second parent) is dropped, so the first occurrence in
// page order stays. Where entries were dropped, the /Count of the nodes
// above is recounted; a kept kid whose /Parent names another node is given
// the node that holds it. Objects whose body did not parse are copied as
// they stand, so changes to them do not reach the output.
void PrunePageTree(const RepairDictionary& catalog);

} // namespace NorvaFramework::Pdf::Repair
