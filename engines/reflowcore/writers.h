// The writers of the conversion engine: each writes one model into one
// format. Statuses: 0, IOError (6) when the target cannot be written.
#pragma once

#include "engines/engine_status.h"
#include "engines/reflowcore/reflow_model.h"
#include "engines/reflowcore/reflow_options.h"

#include <string>

namespace reflowcore {

EngineStatus WriteDocx(const Document& document, const std::wstring& path, const OptionStore& options);
EngineStatus WriteText(const Document& document, const std::wstring& path, const OptionStore& options);
// The page and, beside it, its companion folder "<name>_files" for images.
EngineStatus WriteHtml(const Document& document, const std::wstring& path, const OptionStore& options);
EngineStatus WriteJson(const Document& document, const std::wstring& path, const OptionStore& options);
// Every image of the model as a file: `target` is a folder (made when
// missing) that receives "<base>_<n>.<ext>", or a file path whose name
// gives the base. `imageType` 1 BMP, 2 JPEG, 3 PNG, 4 TIFF, 5 GIF; 0 keeps
// each image's own format.
EngineStatus WriteImages(const Document& document, const std::wstring& target, int32_t imageType,
                         const OptionStore& options);

} // namespace reflowcore
