// Writes the repaired file: header, the registered objects in registration
// order, one cross-reference section and the trailer.
#pragma once

#include "pdf/repair/pdf_object_bits.h"
#include "pdf/repair/repair_object.h"

#include <string>
#include <vector>

namespace NorvaFramework::Pdf::Repair {

class RepairXRef;

struct RepairedTrailer {
    PdfObjectBitsPtr catalog;
    PdfObjectBitsPtr info;
    // Kept from the input's last trailer that has them, so that an encrypted
    // file stays readable with its password.
    RepairObjectPtr encrypt;
    RepairObjectPtr id;
};

// Builds the file beside `outputPath` and puts it in place only when it is
// complete. An existing output without `overwrite` raises invalid_operation
// "FileAlreadyExists2"; a failure to write raises std::system_error whose
// text names the step that failed. Nothing is left beside the output then.
void WriteRepairedFile(const RepairXRef& file, const std::wstring& outputPath, bool overwrite,
                       const RepairedTrailer& trailer, const std::vector<PdfObjectBitsPtr>& registered);
// The same bytes, appended to `out`.
void WriteRepairedMemory(const RepairXRef& file, std::string& out, const RepairedTrailer& trailer,
                         const std::vector<PdfObjectBitsPtr>& registered);

} // namespace NorvaFramework::Pdf::Repair
