// The layout property rows the Word and JSON converters share.
#pragma once

#include "converters/exports/converter_rows.h"

#define NF_EXPORT_LAYOUT_PROPERTIES(Class)                                                                             \
    NF_EXPORT_CONVERTER_PROPERTY_OF(Class, DetectToc)                                                                  \
    NF_EXPORT_CONVERTER_PROPERTY_OF(Class, DetectLists)                                                                \
    NF_EXPORT_CONVERTER_PROPERTY_OF(Class, DetectTables)                                                               \
    NF_EXPORT_CONVERTER_PROPERTY_OF(Class, DetectTaggedTables)                                                         \
    NF_EXPORT_CONVERTER_PROPERTY_OF(Class, DetectTiledPages)                                                           \
    NF_EXPORT_CONVERTER_PROPERTY_OF(Class, DetectStyles)                                                               \
    NF_EXPORT_CONVERTER_PROPERTY_OF(Class, DetectLanguage)                                                             \
    NF_EXPORT_CONVERTER_PROPERTY_OF(Class, KeepCharacterSpacing)                                                       \
    NF_EXPORT_CONVERTER_PROPERTY_OF(Class, AverageCharacterScaling)                                                    \
    NF_EXPORT_CONVERTER_PROPERTY_OF(Class, MergeParagraphIndents)                                                      \
    NF_EXPORT_CONVERTER_PROPERTY_OF(Class, SupportRightToLeftWritingDirection)                                         \
    NF_EXPORT_CONVERTER_PROPERTY_OF(Class, ImageAnchoringMode)                                                         \
    NF_EXPORT_CONVERTER_PROPERTY_OF(Class, ReconstructionMode)                                                         \
    NF_EXPORT_CONVERTER_PROPERTY_OF(Class, HeaderAndFooterMode)                                                        \
    NF_EXPORT_CONVERTER_PROPERTY_OF(Class, FootnotesMode)                                                              \
    NF_EXPORT_CONVERTER_PROPERTY_OF(Class, MarkupAnnotConversionType)
