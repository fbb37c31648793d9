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
NF_EXPORT const char16_t* NorvaFramework_Interop_Uri_getUri(void* self)
{
    return nf::call<Uri>(self, &Uri::getUri);
}

NF_EXPORT void NorvaFramework_Interop_Uri_setUri(void* self, const char16_t* text)
{
    nf::call<Uri>(self, &Uri::setUri, text);
}
