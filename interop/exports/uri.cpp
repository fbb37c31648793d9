#include "interop/exports/interop_exports.h"

#include "interop/uri.h"

#include "interop/exports/value_exports.h"

using namespace NorvaFramework::Interop;

NF_EXPORT_VALUE_CLASS(NorvaFramework_Interop_Uri, Uri)

NF_EXPORT void* new_NorvaFramework_Interop_Uri__SWIG_1(const char16_t* text)
{
    return nf::create<Uri, std::wstring>(text);
}

// The front end copies the text at once: it stays valid only until the next
// such result on this thread.
NF_EXPORT_CALL(NorvaFramework_Interop_Uri_getUri, Uri, getUri)
NF_EXPORT_SETTER(NorvaFramework_Interop_Uri_setUri, Uri, setUri)
