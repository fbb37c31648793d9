/*
 * Ties the run-time PDF/A engine table to release at Platform::Terminate.
 */
#include "converters/pdfa_engine.h"

namespace NorvaFramework::Converters {

NF_RUNTIME_ENGINE_RELEASED_AT_TERMINATE(PdfAEngine);

} // namespace NorvaFramework::Converters
