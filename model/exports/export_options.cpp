// Exports of the export options.
#include "model/exports/core_model_exports.h"

#include "model/export_options.h"
#include "model/exports/options_rows.h"

using namespace NorvaFramework::Model::Export;
using NorvaFramework::Model::Plumbing::Options;

// The export classes' Execute is the one virtual of the option base.
#define NF_EXPORT_EXPORT_OPTIONS_CLASS(Name, Base)                                                                     \
    NF_EXPORT void* new_NorvaFramework_Model_Export_##Name()                                                           \
    {                                                                                                                  \
        return ::nf::create<Name>();                                                                                   \
    }                                                                                                                  \
    NF_EXPORT_OPTION_CLASS(NorvaFramework_Model_Export_##Name, Name, Base)                                             \
    NF_EXPORT_CALL1(NorvaFramework_Model_Export_##Name##_Execute, Name, Execute)

// Each row makes the constructor export, the option class family and the Execute export for one
// class; the ExcelOptions row, for instance, defines new_NorvaFramework_Model_Export_ExcelOptions
// and NorvaFramework_Model_Export_ExcelOptions_Execute. The second argument is the upcast's
// target. The format classes name ExportOptions although they derive from it through the ExportSet
// template, as a shared pointer converts across that layer by itself. A further class needs a row
// here and its declarations in the header. The property rows below go by name: LineLength stands
// for GetLineLength and SetLineLength, so renaming either method means changing its row too.
NF_EXPORT_EXPORT_OPTIONS_CLASS(ExportOptions, Options)
NF_EXPORT_EXPORT_OPTIONS_CLASS(ExcelOptions, ExportOptions)
NF_EXPORT_EXPORT_OPTIONS_CLASS(PowerPointOptions, ExportOptions)
NF_EXPORT_EXPORT_OPTIONS_CLASS(TxtOptions, ExportOptions)
NF_EXPORT_EXPORT_OPTIONS_CLASS(HtmlOptions, ExportOptions)
NF_EXPORT_EXPORT_OPTIONS_CLASS(WordOptions, ExportOptions)
#undef NF_EXPORT_EXPORT_OPTIONS_CLASS

NF_EXPORT_PROPERTY(NorvaFramework_Model_Export_ExportOptions, ExportOptions, OverwriteMode)
NF_EXPORT_PROPERTY(NorvaFramework_Model_Export_TxtOptions, TxtOptions, LineLength)
NF_EXPORT_PROPERTY(NorvaFramework_Model_Export_TxtOptions, TxtOptions, Encoding)
NF_EXPORT_PROPERTY(NorvaFramework_Model_Export_TxtOptions, TxtOptions, LineTerminator)
NF_EXPORT_PROPERTY(NorvaFramework_Model_Export_HtmlOptions, HtmlOptions, WidthLimit)
NF_EXPORT_PROPERTY(NorvaFramework_Model_Export_HtmlOptions, HtmlOptions, DetectLists)
NF_EXPORT_PROPERTY(NorvaFramework_Model_Export_HtmlOptions, HtmlOptions, Images)
NF_EXPORT_PROPERTY(NorvaFramework_Model_Export_HtmlOptions, HtmlOptions, ImageType)
NF_EXPORT_PROPERTY(NorvaFramework_Model_Export_HtmlOptions, HtmlOptions, HtmlNavigationType)
NF_EXPORT_PROPERTY(NorvaFramework_Model_Export_WordOptions, WordOptions, WordDocumentType)
NF_EXPORT_PROPERTY(NorvaFramework_Model_Export_WordOptions, WordOptions, TargetWordFormat)
NF_EXPORT_PROPERTY(NorvaFramework_Model_Export_WordOptions, WordOptions, DocxGraphicObjectWritingMode)
