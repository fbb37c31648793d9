// The copy of a native image that the document model takes of the pictures
// the document-model engine hands out.
#include "engines/glyphscan/glyphscan.h"

#include <new>

EngineStatus SafeImageCloneExtFromCxImage(const pixelkit::CxImage* source, pixelkit::CxImage** copy)
{
    if (copy == nullptr) {
        return EngineStatusCode::Fail;
    }
    *copy = nullptr;
    if (source == nullptr) {
        return EngineStatusCode::Fail;
    }
    try {
        *copy = new pixelkit::CxImage(*source);
    } catch (const std::bad_alloc&) {
        return EngineStatusCode::Fail;
    }
    return EngineStatusCode::Success;
}
