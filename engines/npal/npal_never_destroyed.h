// A process-wide object made at first use in storage of the library's own
// and never destroyed. At exit the order in which the libraries' statics go
// is not ours to choose: a host that uses qpdf or tesseract itself may have
// finalised them before our statics would go, so nothing that holds their
// objects may be destroyed then. Close and Terminate release such objects.
#pragma once

#include <new>

namespace norva::pal {

template <class T>
T& NeverDestroyed()
{
    alignas(T) static unsigned char storage[sizeof(T)];
    static T* const object = new (storage) T();
    return *object;
}

} // namespace norva::pal
