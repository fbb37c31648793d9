// What the document's parts (its information, its viewer preferences) ask
// of the engine document they share: the open check, the catalog and Info
// dictionaries, and the dirty mark.
#pragma once

#include "foundation/engine_failure.h"

#include <cstdint>
#include <memory>

namespace NorvaFramework::Plumbing {
class NativeDocument;
}

namespace NorvaFramework::Pdf::Plumbing {
class PdfDictionary;
}

namespace NorvaFramework::Pdf {

// The engine handle; invalid_operation "DontUseNativeDocumentAfterClose"
// when the document is closed.
void* RequireOpenEngineDocument(const std::shared_ptr<NorvaFramework::Plumbing::NativeDocument>& nativeDocument);

// The catalog dictionary (no item is a failure) and the information
// dictionary (no item is none), each with indirection followed; empty when
// the item is no dictionary.
std::shared_ptr<Plumbing::PdfDictionary>
CatalogDictionaryOf(const std::shared_ptr<NorvaFramework::Plumbing::NativeDocument>& nativeDocument);
std::shared_ptr<Plumbing::PdfDictionary>
InfoDictionaryOf(const std::shared_ptr<NorvaFramework::Plumbing::NativeDocument>& nativeDocument);
// The information dictionary, made first when the document has none.
std::shared_ptr<Plumbing::PdfDictionary>
CreateInfoDictionaryOf(const std::shared_ptr<NorvaFramework::Plumbing::NativeDocument>& nativeDocument);

void MarkEngineDocumentDirty(const std::shared_ptr<NorvaFramework::Plumbing::NativeDocument>& nativeDocument);

// A part's own size and the cached sizes of what it holds (each filled on
// first use), the empty ones left out.
template <class... Held>
uint32_t SizeWithHeld(uint32_t own, const std::shared_ptr<Held>&... held)
{
    return (own + ... + (held ? held->GetMemorySize() : 0u));
}

} // namespace NorvaFramework::Pdf
