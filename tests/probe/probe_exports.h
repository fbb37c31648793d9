// The contract of the probe library's own exports (see
// runtime/exports/runtime_exports.h).
#pragma once

#include "runtime/exports/runtime_exports.h"

extern "C" {
// collection_probe.cpp
void* Probe_new_Token(int32_t);
// Handles cross this boundary as void*, so the compiler cannot tell a token from a tint, a widget
// or a surface. Passing the matching kind is the caller's part.
int32_t Probe_Token_Id(void*);
int32_t Probe_LiveTokens();
void delete_Probe_Token(void*);
int32_t Probe_Token_GetNativeHashCode(void*);
// The answer is a 32-bit integer rather than a C++ bool, so its width is fixed for callers that
// bind to the export by name.
uint32_t Probe_Token_IsEqual(void*, void*);
void* Probe_new_Tint(uint8_t, uint8_t, uint8_t, uint8_t);
uint32_t Probe_Tint_Rgba(void*);
void Probe_Tint_SetAlpha(void*, uint8_t);
void delete_Probe_Tint(void*);
NF_DECLARE_LIST(Probe_TokensCollection, void*, void*)
NF_DECLARE_LIST_CORE(Probe_TokenSelectionsCollection, void*, void*)
NF_DECLARE_LIST(Probe_TintsCollection, void*, void*)
NF_DECLARE_MAP(Probe_TokensMap)

// engine_binding_probe.cpp
uint32_t Probe_LoadPdfAEngine();
uint32_t Probe_LoadOcrEngine();
void* Probe_PdfAEngineModule();
void* Probe_OcrEngineModule();
int32_t Probe_PdfAEngineBoundEntries();
int32_t Probe_OcrEngineBoundEntries();
uint32_t Probe_PdfAModeFromMetadata(const char16_t*);
uint32_t Probe_PdfAConverterCheck(const char16_t*);
uint32_t Probe_OcrLanguagesCount();
uint32_t Probe_NotifyTempFile(const char16_t*);

// frame_probe.cpp
void* Probe_new_Widget(const char16_t*);
char16_t* Probe_Widget_Name_get(void*);
void Probe_Widget_Name_set(void*, const char16_t*);
const char16_t* Probe_Widget_NameRef(void*);
uint32_t Probe_Widget_Toggle(void*, uint32_t);
double Probe_Widget_Width(void*, void*);
double Probe_Widget_WidthNamed(void*, void*);
int32_t Probe_Widget_Seconds(void*, void*);
int32_t Probe_Widget_Sum(void*, void*);
void* Probe_Widget_Self(void*);
void* Probe_Widget_Nothing(void*);
uint32_t Probe_Widget_Same(void*, void*);
void* Probe_Widget_Bounds(void*);
void* Probe_Widget_Snapshot(void*);
uint32_t Probe_Widget_ExtraOf(void*, void*);
uint32_t Probe_Base_Extra(void*);
void Probe_Widget_Emit(void*, void*);
int32_t Probe_Widget_Throw(void*, int32_t);
int32_t Probe_Widget_ThrowFromLambda(void*, int32_t);
void Probe_Widget_SetFailCalc(void*, uint32_t);
void Probe_Widget_SetExtra(void*, uint32_t);
void* Probe_new_Area(double, double, double, double);
double Probe_Area_Left_get(void*);
void* Probe_new_Stamp(int32_t);
void* Probe_new_IntVector();
int32_t Probe_IntVector_size(void*);
int32_t Probe_MemberRuns();
int32_t Probe_CalcRuns();
void delete_Probe_Widget(void*);
void delete_Probe_Base(void*);
void delete_Probe_Area(void*);
void delete_Probe_Stamp(void*);
void delete_Probe_IntVector(void*);
void* Probe_Widget_SWIGSmartPtrUpcast(void*);
void* Probe_Widget_DynamicCast(void*);
int32_t Probe_Widget_GetNativeHashCode(void*);
uint32_t Probe_Widget_IsEqual(void*, void*);
uint32_t Probe_Widget_GetMemorySize(void*);
void Probe_Widget_OnMemorySizeChanged(void*);
// director_probe.cpp
void* new_Probe_Gadget();
// The eight callbacks carry no context argument, so whatever they record has to sit in static
// state. Their signatures all differ, so a swapped pair does not compile in C++. A caller that
// binds by symbol name gets no such check, because extern "C" names hold no parameter types.
void Probe_Gadget_director_connect(void*, void (*)(), void (*)(const char16_t*), int32_t (*)(const char16_t*, uint32_t),
                                   void (*)(void*), void* (*)(void*), void (*)(int32_t, void*, uint8_t),
                                   char16_t* (*)(), uint32_t (*)());
void* Probe_new_PlainGadget();
void delete_Probe_Gadget(void*);
void Probe_Gadget_Run(void*);
void Probe_Gadget_Open(void*, const char16_t*);
int32_t Probe_Gadget_Save(void*, const char16_t*, uint32_t);
void* Probe_Gadget_Make(void*, void*);
// The last argument is uint32_t here but uint8_t in the matching callback type of the connect
// call, so the two widths must not be mixed up when one is changed.
void Probe_Gadget_Insert(void*, int32_t, void*, uint32_t);
char16_t* Probe_Gadget_Extension(void*);
uint32_t Probe_Gadget_CalcMemorySize(void*);
uint32_t Probe_Gadget_GetMemorySize(void*);
void Probe_Gadget_RunSwigExplicitGadget(void*);
int32_t Probe_Gadget_SaveSwigExplicitGadget(void*, const char16_t*, uint32_t);
void* Probe_Gadget_MakeSwigExplicitGadget(void*, void*);
char16_t* Probe_Gadget_ExtensionSwigExplicitGadget(void*);
uint32_t Probe_Gadget_CalcMemorySizeSwigExplicitGadget(void*);
char16_t* Probe_Gadget_Describe(void*);
uint32_t Probe_Gadget_Produce(void*, int32_t);
char16_t* Probe_Gadget_Fire(void*, const char16_t*);
char16_t* Probe_Gadget_Log(void*);
char16_t* Probe_Gadget_LastMade(void*);
void* Probe_new_Span(int32_t);
int32_t Probe_Span_Length(void*);
void delete_Probe_Span(void*);
void* Probe_new_Signal(const char16_t*);
char16_t* Probe_Signal_Name_get(void*);
void Probe_Signal_Name_set(void*, const char16_t*);
int32_t Probe_Signal_Owners(void*);
void delete_Probe_Signal(void*);

// The box pool's failure hook (box_probe.cpp).
void Probe_FailNextBoxes(int);

// The PDF engine's surfaces and graphics mode (surface_probe.cpp).
void* Probe_SurfaceCreate(int32_t, int32_t);
// Takes the handle from Probe_SurfaceCreate, which is null when the engine refuses to create the
// surface, and passes it on unchecked.
void Probe_SurfaceRelease(void*);
// Reads four bytes at y * stride + 4 * x: with a stride of 400, pixel (3, 2) starts at byte 812. A
// result of 0 is ambiguous, since a fully transparent black pixel gives it as well as a failed
// read.
uint32_t Probe_SurfacePixel(void*, int32_t, int32_t);
// The six doubles are narrowed to float in the order m11, m12, m21, m22, dx, dy, so a value such
// as 0.1 loses precision before the engine sees it. The engine's status is returned as it is.
uint32_t Probe_SurfaceSetWorldTransform(void*, double, double, double, double, double, double);
// The box is given as four edges, not as an origin with a width and height.
uint32_t Probe_SurfaceSetClipBox(void*, int32_t, int32_t, int32_t, int32_t);
// The engine's status is dropped here, so a failed query that leaves the variable untouched reads
// as mode 0.
int32_t Probe_GraphicsMode_get();
// The mode belongs to the process, so a test that changes it should read the old value first and
// put it back for the tests that follow.
uint32_t Probe_GraphicsMode_set(int32_t);

} // extern "C"
