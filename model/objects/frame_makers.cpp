// Placeholder makers until their classes are built: no wrapper yet.
#include "model/model_object_makers.h"

namespace NorvaFramework::Model::Plumbing {

// Answers every request for a section, shape, group, image shape, graphic, text box, table, cell,
// header or footer, or header and footer collection with an empty pointer, ignoring the arguments.
NorvaObjectSmartPtr MakeSection(const NativeModelPtr&, uint64_t, uint32_t, uint64_t) { return nullptr; }
NorvaObjectSmartPtr MakeShape(const NativeModelPtr&, uint64_t, uint32_t, uint64_t) { return nullptr; }
// A program can hold one definition of a function, so a stub here cannot be linked together with a
// maker of the same signature that stands beside its class.
NorvaObjectSmartPtr MakeGroup(const NativeModelPtr&, uint64_t, uint32_t, uint64_t) { return nullptr; }
NorvaObjectSmartPtr MakeImageShape(const NativeModelPtr&, uint64_t, uint32_t, uint64_t) { return nullptr; }
NorvaObjectSmartPtr MakeGraphic(const NativeModelPtr&, uint64_t, uint32_t, uint64_t) { return nullptr; }
NorvaObjectSmartPtr MakeTextBox(const NativeModelPtr&, uint64_t, uint32_t, uint64_t) { return nullptr; }
NorvaObjectSmartPtr MakeTable(const NativeModelPtr&, uint64_t, uint32_t, uint64_t) { return nullptr; }
NorvaObjectSmartPtr MakeCell(const NativeModelPtr&, uint64_t, uint32_t, uint64_t) { return nullptr; }
NorvaObjectSmartPtr MakeHeaderFooter(const NativeModelPtr&, uint64_t, uint32_t, uint64_t) { return nullptr; }
NorvaObjectSmartPtr MakeHeaderFooterBlockCollection(const NativeModelPtr&, uint64_t, uint32_t, uint64_t) { return nullptr; }

} // namespace NorvaFramework::Model::Plumbing
