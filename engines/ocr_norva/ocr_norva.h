// The OCR engine, bound at run time: libocr_norva.so in the support
// directory, its entry points looked up by name. This header is the
// binding's contract: each entry's name, result and parameters as the
// framework passes them. Texts handed out by the engine stay the engine's.
#pragma once

#include "engines/engine_status.h"

#include <cstdint>

class CGMBitmap; // a component bitmap of the page-image analysis

using OcrEngineHandle = void*;
using OcrResultsHandle = void*;
using OcrRegionHandle = void*;
using OcrLineHandle = void*;
using OcrWordHandle = void*;

// X(name, result, (parameter types)), in the order of the engine table.
// "out" parameters are written by the engine.
#define NF_OCR_NORVA_ENTRY_POINTS(X)                                                                                   \
    /* language (narrow), out engine */                                                                                \
    X(OcrEngineCreate, EngineStatus, (const char*, OcrEngineHandle*))                                                  \
    X(OcrEngineRelease, EngineStatus, (OcrEngineHandle))                                                               \
    X(OcrEngineAddWord, EngineStatus, (OcrEngineHandle, const wchar_t*))                                               \
    X(OcrEngineSetName, EngineStatus, (OcrEngineHandle, const wchar_t*))                                               \
    /* engine, bitmap, report suspects (0/1), page (0/1), out results */                                               \
    X(OcrEngineProcessImage, EngineStatus, (OcrEngineHandle, CGMBitmap*, int32_t, int32_t, OcrResultsHandle*))         \
    X(OcrResultsRelease, EngineStatus, (OcrEngineHandle, OcrResultsHandle))                                            \
    X(OcrResultsGetRegionCount, EngineStatus, (OcrResultsHandle, int32_t*))                                            \
    X(OcrResultsGetRegion, EngineStatus, (OcrResultsHandle, int32_t, OcrRegionHandle*))                                \
    X(OcrRegionGetType, EngineStatus, (OcrRegionHandle, int32_t*))                                                     \
    /* region, out left, top, right, bottom */                                                                         \
    X(OcrRegionGetBounds, EngineStatus, (OcrRegionHandle, int32_t*, int32_t*, int32_t*, int32_t*))                     \
    /* region, buffer of four wide characters */                                                                       \
    X(OcrTextRegionGetTextLanguage, EngineStatus, (OcrRegionHandle, wchar_t*))                                         \
    X(OcrTextRegionGetLineCount, EngineStatus, (OcrRegionHandle, int32_t*))                                            \
    X(OcrTextRegionGetLine, EngineStatus, (OcrRegionHandle, int32_t, OcrLineHandle*))                                  \
    X(OcrTextLineGetWordCount, EngineStatus, (OcrLineHandle, int32_t*))                                                \
    X(OcrTextLineGetWord, EngineStatus, (OcrLineHandle, int32_t, OcrWordHandle*))                                      \
    X(OcrGetLanguagesCount, EngineStatus, (int32_t*))                                                                  \
    /* index, out code, out value */                                                                                   \
    X(OcrGetLanguagesCode, EngineStatus, (int32_t, const wchar_t**, int32_t*))                                         \
    /* word, out text, out length */                                                                                   \
    X(OcrWordGetTextString, EngineStatus, (OcrWordHandle, const wchar_t**, int32_t*))                                  \
    X(OcrWordGetFontName, EngineStatus, (OcrWordHandle, const wchar_t**, int32_t*))                                    \
    X(OcrWordGetAttributes, EngineStatus, (OcrWordHandle, int32_t*))                                                   \
    /* word, out confidence, out flag */                                                                               \
    X(OcrWordGetConfidence, EngineStatus, (OcrWordHandle, int32_t*, uint8_t*))                                         \
    /* word, out red, green, blue */                                                                                   \
    X(OcrWordGetColor, EngineStatus, (OcrWordHandle, int32_t*, int32_t*, int32_t*))                                    \
    /* word, out red, green, blue, alpha */                                                                            \
    X(OcrWordGetBackgroundColor, EngineStatus, (OcrWordHandle, int32_t*, int32_t*, int32_t*, int32_t*))                \
    /* word, out size in tenths of a point */                                                                          \
    X(OcrWordGetFontSize, EngineStatus, (OcrWordHandle, int32_t*))                                                     \
    X(OcrWordGetBounds, EngineStatus, (OcrWordHandle, int32_t*, int32_t*, int32_t*, int32_t*))                         \
    X(OcrWordGetBaseLine, EngineStatus, (OcrWordHandle, int32_t*))                                                     \
    X(OcrGraphicGetColor, EngineStatus, (OcrRegionHandle, int32_t*, int32_t*, int32_t*))                               \
    X(OcrGraphicGetLineWidth, EngineStatus, (OcrRegionHandle, int32_t*))                                               \
    X(OcrGraphicGetType, EngineStatus, (OcrRegionHandle, int32_t*))

// The library's file name without the platform's prefix and suffix.
inline constexpr const wchar_t* kOcrNorvaLibraryName = L"ocr_norva";
