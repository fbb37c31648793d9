// Exports of the operations, their parameters, the transactions and the
// page selections.
#include "pages/exports/operation_rows.h"
#include "pages/exports/pages_exports.h"

#include "pages/operations/page_operations.h"
#include "pages/pages_model.h"
#include "runtime/frame.h"

using namespace NorvaFramework::Model::Pdf::Pages;
namespace Ops = NorvaFramework::Model::Pdf::Pages::Operations;

// Operation carries the hash, equality and memory size rows for its whole family. The operation
// classes below do not repeat them, so a front end holding a Move handle has to go through that
// class's upcast before it can compare or measure it. No new_ export exists for an operation.
NF_EXPORT_DELETE(NorvaFramework_Model_Pdf_Pages_Operation, Operation)
NF_EXPORT_IDENTITY(NorvaFramework_Model_Pdf_Pages_Operation, Operation)
NF_EXPORT_MEMORY_SIZE(NorvaFramework_Model_Pdf_Pages_Operation, Operation)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_Operation_GetEnabled, Operation, GetEnabled)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_Operation_GetModel, Operation, GetModel)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_Operation_GetModelOperation, Operation, GetModelOperation)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_Operation_GetName, Operation, GetName)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_Operation_GetObjectType, Operation, GetObjectType)
NF_EXPORT uint32_t NorvaFramework_Model_Pdf_Pages_Operation_Execute__SWIG_0(void* self)
{
    return nf::call<Operation>(self, [](Operation& o) { return o.Execute(); });
}
NF_EXPORT uint32_t NorvaFramework_Model_Pdf_Pages_Operation_Execute__SWIG_1(void* self, void* parameter)
{
    // The two Execute exports share one C++ name; the lambda's parameter list selects the
    // overload, and its ParameterSmartPtr type drives the conversion of the raw handle.
    return nf::call<Operation>(
        self, [](Operation& o, ParameterSmartPtr p) { return o.Execute(p); }, parameter);
}

// One row expands to six symbols: delete_, the upcast, DynamicCast, GetEnabled, GetModelOperation
// and GetName. Execute stays outside because its shape varies: Insert, Move, Copy and Rotate need
// a parameter, Undo and Redo take none, and Delete has both forms. A new operation needs both rows
// here and matching declarations in pages_exports.h.
NF_PAGES_OPERATION(Insert)
NF_PAGES_EXECUTE_WITH(Insert_Execute, Insert)
NF_PAGES_OPERATION(Move)
NF_PAGES_EXECUTE_WITH(Move_Execute, Move)
NF_PAGES_OPERATION(Copy)
NF_PAGES_EXECUTE_WITH(Copy_Execute, Copy)
NF_PAGES_OPERATION(Rotate)
NF_PAGES_EXECUTE_WITH(Rotate_Execute, Rotate)
NF_PAGES_OPERATION(Delete)
NF_PAGES_EXECUTE_WITHOUT(Delete_Execute__SWIG_0, Delete)
NF_PAGES_EXECUTE_WITH(Delete_Execute__SWIG_1, Delete)
NF_PAGES_OPERATION(Undo)
NF_PAGES_EXECUTE_WITHOUT(Undo_Execute, Undo)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_Operations_Undo_ToString, Ops::Undo, ToString)
NF_PAGES_OPERATION(Redo)
NF_PAGES_EXECUTE_WITHOUT(Redo_Execute, Redo)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_Operations_Redo_ToString, Ops::Redo, ToString)

NF_EXPORT void* new_NorvaFramework_Model_Pdf_Pages_Parameter()
{
    return nf::create<Parameter>();
}
NF_EXPORT_DELETE(NorvaFramework_Model_Pdf_Pages_Parameter, Parameter)
NF_EXPORT_IDENTITY(NorvaFramework_Model_Pdf_Pages_Parameter, Parameter)
NF_EXPORT_MEMORY_SIZE(NorvaFramework_Model_Pdf_Pages_Parameter, Parameter)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_Parameter_GetObjectType, Parameter, GetObjectType)

NF_EXPORT void* new_NorvaFramework_Model_Pdf_Pages_IntParameter(int32_t value)
{
    return nf::create<IntParameter, int32_t>(value);
}
// IntParameter, like InsertParameter below, exports its own value and casts but no identity rows;
// those are reached through the upcast to Parameter. The upcast also gives the handle type that
// the Execute exports expect.
NF_EXPORT_DELETE(NorvaFramework_Model_Pdf_Pages_IntParameter, IntParameter)
NF_EXPORT_UPCAST(NorvaFramework_Model_Pdf_Pages_IntParameter, IntParameter, Parameter)
NF_EXPORT_DYNAMIC_CAST(NorvaFramework_Model_Pdf_Pages_IntParameter, IntParameter, Parameter)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_IntParameter_Value_get, IntParameter, GetValue)

NF_EXPORT void* new_NorvaFramework_Model_Pdf_Pages_Operations_InsertParameter__SWIG_0(int32_t position, void* source)
{
    // The template arguments spell out the constructor's parameter types, because source arrives
    // as a bare void* that could not select an overload by itself. Here it stands for a smart
    // pointer to a single page source.
    return nf::create<Ops::InsertParameter, int32_t, IPageSourceSmartPtr>(position, source);
}
NF_EXPORT void* new_NorvaFramework_Model_Pdf_Pages_Operations_InsertParameter__SWIG_1(int32_t position, void* sources)
{
    // This overload takes the collection by reference, and a reference cannot be null. nf::named
    // therefore sends the C++ type name along with the pointer, which the smart pointer overload
    // does not need.
    return nf::create<Ops::InsertParameter, int32_t, const IPageSourcesCollection&>(
        position, nf::named(sources, "NorvaFramework::Model::Pdf::Pages::IPageSourcesCollection"));
}
NF_EXPORT_DELETE(NorvaFramework_Model_Pdf_Pages_Operations_InsertParameter, Ops::InsertParameter)
NF_EXPORT_UPCAST(NorvaFramework_Model_Pdf_Pages_Operations_InsertParameter, Ops::InsertParameter, Parameter)
NF_EXPORT_DYNAMIC_CAST(NorvaFramework_Model_Pdf_Pages_Operations_InsertParameter, Ops::InsertParameter, Parameter)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_Operations_InsertParameter_Position_get, Ops::InsertParameter,
               GetPosition)

NF_EXPORT_DELETE(NorvaFramework_Model_Pdf_Pages_Transaction, Transaction)
NF_EXPORT_IDENTITY(NorvaFramework_Model_Pdf_Pages_Transaction, Transaction)
NF_EXPORT_MEMORY_SIZE(NorvaFramework_Model_Pdf_Pages_Transaction, Transaction)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_Transaction_GetOperation, Transaction, GetOperation)
NF_EXPORT_SETTER(NorvaFramework_Model_Pdf_Pages_Transaction_SetOperation, Transaction, SetOperation)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_Transaction_GetParameter, Transaction, GetParameter)
NF_EXPORT_SETTER(NorvaFramework_Model_Pdf_Pages_Transaction_SetParameter, Transaction, SetParameter)

NF_EXPORT void* new_NorvaFramework_Model_Pdf_Pages_PageSelection(void* page, void* area)
{
    // The two handles are treated differently: page becomes a smart pointer, while area is bound
    // as a reference to a rectangle and so travels with its type name.
    return nf::create<PageSelection, IPageHolderSmartPtr, const NorvaFramework::Interop::RectangleF&>(
        page, nf::named(area, "NorvaFramework::Interop::RectangleF"));
}
NF_EXPORT_DELETE(NorvaFramework_Model_Pdf_Pages_PageSelection, PageSelection)
NF_EXPORT_IDENTITY(NorvaFramework_Model_Pdf_Pages_PageSelection, PageSelection)
NF_EXPORT_MEMORY_SIZE(NorvaFramework_Model_Pdf_Pages_PageSelection, PageSelection)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_PageSelection_GetArea, PageSelection, GetArea)
NF_EXPORT_CALL(NorvaFramework_Model_Pdf_Pages_PageSelection_GetPage, PageSelection, GetPage)
