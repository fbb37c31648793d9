// The PDF/A engine, bound at run time: libArchivon.so in the support
// directory, its entry points looked up by name. This header is the
// binding's contract: each entry's name, result and parameters as the
// framework passes them. Texts and paths are NUL-terminated wide strings.
#pragma once

#include <cstdint>

using PdfAConverterHandle = void*;
// (progress, maximum, status code, status text, context); 0 stops the engine.
using PdfAProgressCallback = int32_t (*)(int32_t, int32_t, int32_t, const wchar_t*, void*);
// (description key, context); the result is always 1.
using PdfAWarningCallback = int32_t (*)(const wchar_t*, void*);

// X(name, result, (parameter types)), in the order of the engine table.
// Statuses are signed, 0 on success.
#define NF_ARCHIVON_ENTRY_POINTS(X)                                                                                    \
    /* out handle */                                                                                                   \
    X(PdfAConverterCreate, int32_t, (PdfAConverterHandle*))                                                            \
    /* handle, log file, show warnings, report language */                                                             \
    X(PdfAConverterSetLog, int32_t, (PdfAConverterHandle, const wchar_t*, bool, const wchar_t*))                       \
    /* handle, level, count, sources, targets, per-file statuses (written) */                                          \
    X(PdfAConverterConvert, int32_t,                                                                                   \
      (PdfAConverterHandle, int32_t, int32_t, const wchar_t* const*, const wchar_t* const*, int32_t*))                 \
    /* handle, level, count, paths, per-file statuses (written) */                                                     \
    X(PdfAConverterValidate, int32_t, (PdfAConverterHandle, int32_t, int32_t, const wchar_t* const*, int32_t*))        \
    X(PdfAConverterClose, int32_t, (PdfAConverterHandle))                                                              \
    /* handle, progress, warning, context */                                                                           \
    X(PdfAConverterAttachProgressCallback, int32_t,                                                                    \
      (PdfAConverterHandle, PdfAProgressCallback, PdfAWarningCallback, void*))                                         \
    X(PdfAConverterDetachProgressCallback, int32_t, (PdfAConverterHandle))                                             \
    /* handle, level, path; non-zero when the file conforms */                                                         \
    X(PdfAConverterCheck, int32_t, (PdfAConverterHandle, int32_t, const wchar_t*))                                     \
    /* path; the level code the file claims (10: none) */                                                              \
    X(GetPdfAModeFromMetadata, int32_t, (const wchar_t*))                                                              \
    /* handle, text, URL (null when empty), serif, angle, fill, colour, stroke, line weight, background, 1, 1 */       \
    X(PdfAConverterSetTextWatermark, int32_t,                                                                          \
      (PdfAConverterHandle, const wchar_t*, const wchar_t*, bool, float, bool, int32_t, bool, float, bool, int32_t,    \
       int32_t))

// The library's file name without the platform's prefix and suffix.
inline constexpr const wchar_t* kArchivonLibraryName = L"Archivon";
