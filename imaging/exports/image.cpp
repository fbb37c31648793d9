// Exports of the imaging layer's image.
#include "imaging/exports/imaging_exports.h"

#include "imaging/image.h"
#include "runtime/frame.h"

using NorvaFramework::Imaging::Image;

NF_EXPORT_DELETE(NorvaFramework_Imaging_Image, Image)
NF_EXPORT_IDENTITY(NorvaFramework_Imaging_Image, Image)
NF_EXPORT_MEMORY_SIZE(NorvaFramework_Imaging_Image, Image)
NF_EXPORT_CALL(NorvaFramework_Imaging_Image_GetName, Image, GetName)
NF_EXPORT_SETTER(NorvaFramework_Imaging_Image_SetName, Image, SetName)
NF_EXPORT_CALL(NorvaFramework_Imaging_Image_GetAngles, Image, GetAngles)
NF_EXPORT_CALL(NorvaFramework_Imaging_Image_PageStatistics_get, Image, GetPageStatistics)
NF_EXPORT_CALL(NorvaFramework_Imaging_Image_Width_get, Image, GetWidth)
NF_EXPORT_CALL(NorvaFramework_Imaging_Image_Height_get, Image, GetHeight)
NF_EXPORT_CALL(NorvaFramework_Imaging_Image_DpiX_get, Image, GetDpiX)
NF_EXPORT_CALL(NorvaFramework_Imaging_Image_DpiY_get, Image, GetDpiY)
NF_EXPORT_CALL(NorvaFramework_Imaging_Image_Dx_get, Image, GetDx)
NF_EXPORT_CALL(NorvaFramework_Imaging_Image_Dy_get, Image, GetDy)
NF_EXPORT_CALL(NorvaFramework_Imaging_Image_PaletteSize_get, Image, GetPaletteSize)
NF_EXPORT_CALL(NorvaFramework_Imaging_Image_WidthProcessed_get, Image, GetWidthProcessed)
NF_EXPORT_CALL(NorvaFramework_Imaging_Image_HeightProcessed_get, Image, GetHeightProcessed)
NF_EXPORT_CALL(NorvaFramework_Imaging_Image_DpiProcessed_get, Image, GetDpiProcessed)
NF_EXPORT_CALL(NorvaFramework_Imaging_Image_WasAutoRotated_get, Image, WasAutoRotated)
NF_EXPORT_CALL(NorvaFramework_Imaging_Image_WasDeskewed_get, Image, WasDeskewed)
