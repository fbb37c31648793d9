// The layout property rows the Word and JSON converters share.
#pragma once

#include "converters/exports/converter_rows.h"

// Expands to sixteen property exports for one converter. Class is pasted into the exported name
// and also names the C++ type, so PdfToJsonConverter gives the prefix
// NorvaFramework_Converters_PdfToJsonConverter. Fifteen rows match the settings of
// DocumentLayoutSettings; DetectLanguage is the exception, with its accessors in
// NorvaConverterPdf. NF_DECLARE_LAYOUT_PROPERTIES in office_exports.h lists the same names, so a
// property added here needs its declaration there. Each line but the last must end in a backslash,
// and a line comment inside would swallow the rows joined after it.
#define NF_EXPORT_LAYOUT_PROPERTIES(Class)                                                                             \
    NF_EXPORT_PROPERTY(NorvaFramework_Converters_##Class, ::NorvaFramework::Converters::Class, DetectToc)              \
    NF_EXPORT_PROPERTY(NorvaFramework_Converters_##Class, ::NorvaFramework::Converters::Class, DetectLists)            \
    NF_EXPORT_PROPERTY(NorvaFramework_Converters_##Class, ::NorvaFramework::Converters::Class, DetectTables)           \
    NF_EXPORT_PROPERTY(NorvaFramework_Converters_##Class, ::NorvaFramework::Converters::Class, DetectTaggedTables)     \
    NF_EXPORT_PROPERTY(NorvaFramework_Converters_##Class, ::NorvaFramework::Converters::Class, DetectTiledPages)       \
    NF_EXPORT_PROPERTY(NorvaFramework_Converters_##Class, ::NorvaFramework::Converters::Class, DetectStyles)           \
    NF_EXPORT_PROPERTY(NorvaFramework_Converters_##Class, ::NorvaFramework::Converters::Class, DetectLanguage)         \
    NF_EXPORT_PROPERTY(NorvaFramework_Converters_##Class, ::NorvaFramework::Converters::Class, KeepCharacterSpacing)   \
    NF_EXPORT_PROPERTY(NorvaFramework_Converters_##Class, ::NorvaFramework::Converters::Class,                         \
                       AverageCharacterScaling)                                                                        \
    NF_EXPORT_PROPERTY(NorvaFramework_Converters_##Class, ::NorvaFramework::Converters::Class, MergeParagraphIndents)  \
    NF_EXPORT_PROPERTY(NorvaFramework_Converters_##Class, ::NorvaFramework::Converters::Class,                         \
                       SupportRightToLeftWritingDirection)                                                             \
    NF_EXPORT_PROPERTY(NorvaFramework_Converters_##Class, ::NorvaFramework::Converters::Class, ImageAnchoringMode)     \
    NF_EXPORT_PROPERTY(NorvaFramework_Converters_##Class, ::NorvaFramework::Converters::Class, ReconstructionMode)     \
    NF_EXPORT_PROPERTY(NorvaFramework_Converters_##Class, ::NorvaFramework::Converters::Class, HeaderAndFooterMode)    \
    NF_EXPORT_PROPERTY(NorvaFramework_Converters_##Class, ::NorvaFramework::Converters::Class, FootnotesMode)          \
    NF_EXPORT_PROPERTY(NorvaFramework_Converters_##Class, ::NorvaFramework::Converters::Class,                         \
                       MarkupAnnotConversionType)
