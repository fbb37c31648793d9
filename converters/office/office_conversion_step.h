// The conversion of one source shared by the Word, JSON, text and
// PowerPoint converters: where the output goes (a temporary file, or a file
// named after the source in the output directory), the engine call with its
// repair and retry, and the result.
#pragma once

#include "converters/pdf_to_office_document_converter.h"

namespace NorvaFramework::Converters {

// Never empty. "FileAlreadyExists" for an existing target in the output
// directory without OverwriteMode, before the engine runs.
Plumbing::IConversionResultSmartPtr RunOfficeConversionStep(PdfToOfficeDocumentConverter& converter,
                                                            const Converter::SourceFile& source);

} // namespace NorvaFramework::Converters
