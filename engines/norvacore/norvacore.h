// The document-model engine, as the framework calls it: the models the
// conversion engine builds (engines/reflowcore, NorvaModelCreate) read as
// objects with type codes, members by name and collections, each object
// also a record of the object store (engines/storecore) under its ID.
//
// Conventions of every flat function: the status is 0 on success; out-
// parameters are set to 0 (null) first. Texts are zero-terminated wide
// strings owned by the engine, good until the calling thread's next call
// that returns a text; callers copy them at once. Object handles are
// process-wide unique IDs, never reused, 0 for none; a handle of a deleted
// model is unknown to every call (BadData).
#pragma once

#include "engines/engine_status.h"
#include "engines/reflowcore/reflowcore.h"

#include <cstdint>

using NORVAOBJECTHANDLE = uint64_t;

// ---------------------------------------------------------------------------
// Models
EngineStatus NorvaModelGetLanguage(NORVAMODELHANDLE model, bool detectLanguage, uint32_t* unused1, uint32_t* unused2,
                                   const wchar_t** language);
EngineStatus NorvaDefaultParagraphStyle(NORVAMODELHANDLE model, NORVAOBJECTHANDLE* object);
EngineStatus NorvaDefaultSection(NORVAMODELHANDLE model, NORVAOBJECTHANDLE* object);
// kind 1 fonts, 6 lists, 8 bookmarks, 9 hyperlinks, 10 the topic, 11 paragraph style templates.
EngineStatus NorvaModelGetCollection(NORVAMODELHANDLE model, uint32_t kind, NORVAOBJECTHANDLE* collection);

// ---------------------------------------------------------------------------
// Objects
EngineStatus NorvaObjectGetType(NORVAOBJECTHANDLE object, uint32_t* type);
EngineStatus NorvaObjectGetID(NORVAOBJECTHANDLE object, uint32_t* id);
EngineStatus NorvaObjectGetIntegralMember(NORVAOBJECTHANDLE object, const wchar_t* name, uint32_t index,
                                          int32_t* value);
EngineStatus NorvaObjectGetDoubleMember(NORVAOBJECTHANDLE object, const wchar_t* name, uint32_t index, double* value);
EngineStatus NorvaObjectGetStringMember(NORVAOBJECTHANDLE object, const wchar_t* name, uint32_t index,
                                        uint32_t* unused1, uint32_t* unused2, const wchar_t** text);
// 0 in *target: the member refers to nothing.
EngineStatus NorvaObjectGetReferenceMember(NORVAMODELHANDLE model, NORVAOBJECTHANDLE object, const wchar_t* name,
                                           uint32_t index, NORVAOBJECTHANDLE* target);
EngineStatus NorvaCollectionGetSize(NORVAOBJECTHANDLE collection, uint32_t* size);
EngineStatus NorvaCollectionGetItem(NORVAOBJECTHANDLE collection, uint32_t index, NORVAOBJECTHANDLE* item);

// The engine calls of single object kinds (NorvaParagraphSize,
// NorvaTableGetCellMember, ...) and the engine classes of the store's
// records are declared beside their kinds: norvacore_text.h,
// norvacore_frames.h, norvacore_layout.h.

// ---------------------------------------------------------------------------
// The engine's application core, which Platform::Terminate shuts down.
class CNorvaApplication {
public:
    // Shuts the core down; GetAppCoreLoaded is null afterwards until the
    // core is loaded again. 0 on success.
    int32_t Terminate();
};

// The core once something loaded it, else null.
CNorvaApplication* GetAppCoreLoaded();
// Loads the core on first use (the document model's entry to the engine).
CNorvaApplication* GetAppCore();
