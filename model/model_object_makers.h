// The wrapper makers of the type-code table, one per class, each defined
// beside its class. MakeModelObject and CoreModel::GetNorvaObject pick them
// by the engine's type code; a maker sets the handle and the type code.
#pragma once

#include "model/norva_object.h"

namespace NorvaFramework::Model::Plumbing {

using ModelObjectMaker = NorvaObjectSmartPtr (*)(const NativeModelPtr& model, uint64_t handle, uint32_t typeCode,
                                                 uint64_t parent);

// model/objects: text (paragraphs, styles, fonts, lists, links, TOC)
NorvaObjectSmartPtr MakeTextStyleTemplate(const NativeModelPtr&, uint64_t, uint32_t, uint64_t);      // 3
// The parameter list has to stay that of ModelObjectMaker, or a pointer to the function no longer
// fits the table. The number behind a declaration is its type code.
NorvaObjectSmartPtr MakeParagraphStyleTemplate(const NativeModelPtr&, uint64_t, uint32_t, uint64_t); // 4
// The codes have gaps, from 4 to 7 here and from 21 to 36 between groups, so take them from the
// numbers and not from the position in the list.
NorvaObjectSmartPtr MakeFont(const NativeModelPtr&, uint64_t, uint32_t, uint64_t);                   // 7
NorvaObjectSmartPtr MakeParagraph(const NativeModelPtr&, uint64_t, uint32_t, uint64_t);              // 8
NorvaObjectSmartPtr MakeBookmark(const NativeModelPtr&, uint64_t, uint32_t, uint64_t);               // 36
NorvaObjectSmartPtr MakeListLevels(const NativeModelPtr&, uint64_t, uint32_t, uint64_t);             // 38
NorvaObjectSmartPtr MakeList(const NativeModelPtr&, uint64_t, uint32_t, uint64_t);                   // 40
NorvaObjectSmartPtr MakeInternalHyperlink(const NativeModelPtr&, uint64_t, uint32_t, uint64_t);      // 41
NorvaObjectSmartPtr MakeExternalHyperlink(const NativeModelPtr&, uint64_t, uint32_t, uint64_t);      // 42
NorvaObjectSmartPtr MakeTOC(const NativeModelPtr&, uint64_t, uint32_t, uint64_t);                    // 43

// model/objects: frames (sections, shapes, graphics, tables)
NorvaObjectSmartPtr MakeSection(const NativeModelPtr&, uint64_t, uint32_t, uint64_t);                     // 9
NorvaObjectSmartPtr MakeShape(const NativeModelPtr&, uint64_t, uint32_t, uint64_t);                       // 12
NorvaObjectSmartPtr MakeGroup(const NativeModelPtr&, uint64_t, uint32_t, uint64_t);                       // 13
NorvaObjectSmartPtr MakeImageShape(const NativeModelPtr&, uint64_t, uint32_t, uint64_t);                  // 14
NorvaObjectSmartPtr MakeGraphic(const NativeModelPtr&, uint64_t, uint32_t, uint64_t);                     // 15
NorvaObjectSmartPtr MakeTextBox(const NativeModelPtr&, uint64_t, uint32_t, uint64_t);                     // 16
NorvaObjectSmartPtr MakeTable(const NativeModelPtr&, uint64_t, uint32_t, uint64_t);                       // 17
// The one declaration here that names its fourth argument. Do not assume that the parent is
// ignored, as it is by MakeTopic and the collection makers.
NorvaObjectSmartPtr MakeCell(const NativeModelPtr&, uint64_t, uint32_t, uint64_t parent);                 // 18
// Listed under two type codes, so the type code argument carries which of the two was picked.
NorvaObjectSmartPtr MakeHeaderFooter(const NativeModelPtr&, uint64_t, uint32_t, uint64_t);                // 19, 20
NorvaObjectSmartPtr MakeHeaderFooterBlockCollection(const NativeModelPtr&, uint64_t, uint32_t, uint64_t); // 21

// model: the topic and the model collections
NorvaObjectSmartPtr MakeTopic(const NativeModelPtr&, uint64_t, uint32_t, uint64_t);                    // 10
// The five collection makers wrap the handle they are given and ignore the type code argument; the
// object's code comes from its ModelCollection alias. The number here must therefore match the
// alias's second argument, 44, and not the engine's collection kind, 11.
NorvaObjectSmartPtr MakeStyleTemplatesCollection(const NativeModelPtr&, uint64_t, uint32_t, uint64_t); // 44
NorvaObjectSmartPtr MakeFontsCollection(const NativeModelPtr&, uint64_t, uint32_t, uint64_t);          // 45
NorvaObjectSmartPtr MakeBookmarksCollection(const NativeModelPtr&, uint64_t, uint32_t, uint64_t);      // 46
NorvaObjectSmartPtr MakeHyperlinksCollection(const NativeModelPtr&, uint64_t, uint32_t, uint64_t);     // 47
// Not to be confused with MakeList, code 40. A further collection needs an alias with its kind and
// type code, a maker calling MakeAround and a line here.
NorvaObjectSmartPtr MakeListsCollection(const NativeModelPtr&, uint64_t, uint32_t, uint64_t);          // 48

} // namespace NorvaFramework::Model::Plumbing
