/*
 * Wraps an engine colour value unchanged; the no-colour value is not singled out.
 */
#include "model/objects/line_style.h"

namespace NorvaFramework::Model::Plumbing {

Interop::Color EngineColor(uint32_t value)
{
    return Interop::Color(value);
}

} // namespace NorvaFramework::Model::Plumbing
