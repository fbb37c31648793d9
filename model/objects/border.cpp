/*
 * Converts one engine border-line record into a new LineStyle; the null test comes first because
 * the other three tests read the record.
 */
#include "model/objects/border.h"

#include "engines/norvacore/norvacore_frames.h"

namespace NorvaFramework::Model::Plumbing {

LineStyleSmartPtr LineStyleFromBorderLine(const CNorvaBorderLine* line)
{
    if (line == nullptr || IsNoColor(line->colour) || line->dash == 0xFFFFFFFFu || line->compound == 0) {
        return nullptr;
    }
    return std::make_shared<LineStyle>(line->weight, EngineColor(line->colour), line->dash, line->compound);
}

} // namespace NorvaFramework::Model::Plumbing
