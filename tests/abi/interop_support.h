// Calls into the real library for the Interop value tests: an export by
// name with the argument types the test passes, so a test must pass exactly
// the types of the export (1.5f for a float, int32_t for an int).
#pragma once

#include "abi_support.h"

#include <string>

namespace fe {

// The library under test, for helpers outside a test's fixture.
inline Library& Lib()
{
    return RealLibrary();
}

template <class R, class... A>
R Call(const std::string& name, A... args)
{
    return RealLibrary().Get<R(A...)>(name.c_str())(args...);
}

// Value classes are released with delete_<class>.
inline void Delete(const std::string& prefix, void* object)
{
    Call<void>("delete_" + prefix, object);
}

using InteropTest = ExportTest;

} // namespace fe
