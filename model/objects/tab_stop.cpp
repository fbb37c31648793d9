/*
 * Converts one engine tabulator into points and small codes.
 */
#include "model/objects/tab_stop.h"

namespace NorvaFramework::Model::Plumbing {

// Position 720, kind 1 and leader 7 give 36 points, alignment 2 and leader 0.
TabStop::TabStop(int32_t position, int32_t kind, int32_t leader)
    : m_position(position / 20.0), m_alignment(kind == 1   ? 2u
                                               : kind == 2 ? 1u
                                                           : 0u),
      m_leader(leader >= 1 && leader <= 5 ? static_cast<uint32_t>(leader) : 0u)
{
}

} // namespace NorvaFramework::Model::Plumbing
