// The row of a converter's director exports: its new_, which makes the
// director with no callback connected, and its director_connect. (The
// SwigExplicit twins, qualified calls of the class's own operations, are
// rows of the converter export family.)
#pragma once

#include "converters/directors/converter_director.h"
#include "runtime/director.h"

// Name is the class's name (PdfToWordConverter), Director its director class.
#define NF_EXPORT_CONVERTER_DIRECTOR(Name, Director)                                                                   \
    NF_EXPORT_DIRECTOR_NEW(NorvaFramework_Converters_##Name, ::NorvaFramework::Converters::Name, Director)             \
    NF_EXPORT_DIRECTOR_CONNECT(NorvaFramework_Converters_##Name, ::NorvaFramework::Converters::Name, Director, 11)
