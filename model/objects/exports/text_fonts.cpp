// Exports of the fonts.
#include "model/objects/exports/text_exports.h"

#include "model/objects/font.h"
#include "runtime/frame.h"

using namespace NorvaFramework::Model::Plumbing;

// The upcast and the dynamic cast join Font and NorvaObject in opposite directions. GetGlyphWidth
// and TransformPrivateToUnicode use NF_EXPORT_CALL1 because they take one argument besides the
// handle; the NF_EXPORT_CALL getters take the handle alone.
NF_EXPORT_DELETE(NorvaFramework_Model_Plumbing_Font, Font)
NF_EXPORT_UPCAST(NorvaFramework_Model_Plumbing_Font, Font, NorvaObject)
NF_EXPORT_DYNAMIC_CAST(NorvaFramework_Model_Plumbing_Font, Font, NorvaObject)
NF_EXPORT_CALL(NorvaFramework_Model_Plumbing_Font_GetName, Font, GetName)
NF_EXPORT_CALL1(NorvaFramework_Model_Plumbing_Font_GetGlyphWidth, Font, GetGlyphWidth)
NF_EXPORT_CALL1(NorvaFramework_Model_Plumbing_Font_TransformPrivateToUnicode, Font, TransformPrivateToUnicode)
NF_EXPORT_CALL(NorvaFramework_Model_Plumbing_Font_Bold_get, Font, GetBold)
NF_EXPORT_CALL(NorvaFramework_Model_Plumbing_Font_Italic_get, Font, GetItalic)
NF_EXPORT_CALL(NorvaFramework_Model_Plumbing_Font_EastAsiaFont_get, Font, GetEastAsiaFont)
