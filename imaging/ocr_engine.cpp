#include "imaging/ocr_engine.h"

namespace NorvaFramework::Imaging {

NF_RUNTIME_ENGINE_RELEASED_AT_TERMINATE(OcrEngine);

} // namespace NorvaFramework::Imaging
