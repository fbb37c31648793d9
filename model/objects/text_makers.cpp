// Placeholder makers until their classes are built: no wrapper yet.
#include "model/model_object_makers.h"

namespace NorvaFramework::Model::Plumbing {

// Each maker here ignores the model, the handle and the two other numbers and returns an empty
// pointer, so nothing is allocated and the engine is not called. A caller must test the result
// before using it: null is the regular answer for these kinds and does not mean that the handle
// was bad.
NorvaObjectSmartPtr MakeTextStyleTemplate(const NativeModelPtr&, uint64_t, uint32_t, uint64_t) { return nullptr; }
NorvaObjectSmartPtr MakeParagraphStyleTemplate(const NativeModelPtr&, uint64_t, uint32_t, uint64_t) { return nullptr; }
NorvaObjectSmartPtr MakeFont(const NativeModelPtr&, uint64_t, uint32_t, uint64_t) { return nullptr; }
NorvaObjectSmartPtr MakeParagraph(const NativeModelPtr&, uint64_t, uint32_t, uint64_t) { return nullptr; }
NorvaObjectSmartPtr MakeBookmark(const NativeModelPtr&, uint64_t, uint32_t, uint64_t) { return nullptr; }
NorvaObjectSmartPtr MakeListLevels(const NativeModelPtr&, uint64_t, uint32_t, uint64_t) { return nullptr; }
NorvaObjectSmartPtr MakeList(const NativeModelPtr&, uint64_t, uint32_t, uint64_t) { return nullptr; }
NorvaObjectSmartPtr MakeInternalHyperlink(const NativeModelPtr&, uint64_t, uint32_t, uint64_t) { return nullptr; }
NorvaObjectSmartPtr MakeExternalHyperlink(const NativeModelPtr&, uint64_t, uint32_t, uint64_t) { return nullptr; }
NorvaObjectSmartPtr MakeTOC(const NativeModelPtr&, uint64_t, uint32_t, uint64_t) { return nullptr; }

} // namespace NorvaFramework::Model::Plumbing
