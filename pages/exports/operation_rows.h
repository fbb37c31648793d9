// The export rows every operation class has, for the export files of the
// operations (Ops names the operations namespace there).
#pragma once

#include "runtime/frame.h"

// Each operation class: its delete_, casts and the members it overrides.
#define NF_PAGES_OPERATION(Name)                                                                                       \
    NF_EXPORT_DELETE(NorvaFramework_Model_Pdf_Pages_Operations_##Name, Ops::Name)                                      \
    NF_EXPORT_UPCAST(NorvaFramework_Model_Pdf_Pages_Operations_##Name, Ops::Name, Operation)                           \
    NF_EXPORT void* NorvaFramework_Model_Pdf_Pages_Operations_##Name##_DynamicCast(void* other)                        \
    {                                                                                                                  \
        return nf::call_static([](OperationSmartPtr o) { return Ops::Name::DynamicCast(o); }, other);                  \
    }                                                                                                                  \
    NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_Operations_##Name##_GetEnabled, Ops::Name, GetEnabled)               \
    NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_Operations_##Name##_GetModelOperation, Ops::Name, GetModelOperation) \
    NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_Operations_##Name##_GetName, Ops::Name, GetName)
// Export and Name are separate because one class can need more than one symbol:
// NF_PAGES_EXECUTE_WITH(Delete_Execute__SWIG_1, Delete) builds the symbol ending in
// Operations_Delete_Execute__SWIG_1 and runs Execute(p) on an Ops::Delete. The lambda's
// ParameterSmartPtr tells nf::call what the raw void* must become. Ops and ParameterSmartPtr are
// looked up where the macro is expanded, so both must be visible there.
#define NF_PAGES_EXECUTE_WITH(Export, Name)                                                                            \
    NF_EXPORT uint32_t NorvaFramework_Model_Pdf_Pages_Operations_##Export(void* self, void* parameter)                 \
    {                                                                                                                  \
        return nf::call<Ops::Name>(                                                                                    \
            self, [](Ops::Name& o, ParameterSmartPtr p) { return o.Execute(p); }, parameter);                          \
    }
// Delete uses this form and the one above, and C linkage gives one name to one function, hence the
// suffixes __SWIG_0 and __SWIG_1 in its Export argument. The lambda leaves the overload to C++: a
// class whose Execute cannot be called without an argument fails to compile here.
#define NF_PAGES_EXECUTE_WITHOUT(Export, Name)                                                                         \
    NF_EXPORT uint32_t NorvaFramework_Model_Pdf_Pages_Operations_##Export(void* self)                                  \
    {                                                                                                                  \
        return nf::call<Ops::Name>(self, [](Ops::Name& o) { return o.Execute(); });                                    \
    }
