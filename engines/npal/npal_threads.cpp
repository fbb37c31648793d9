#include "engines/npal/npal.h"

#include <sys/syscall.h>
#include <unistd.h>

// The kernel's thread id: what a debugger and the tracer's records show for
// the thread, and cheap to read once per thread.
uint32_t npal_GetCurrentThreadId()
{
    thread_local const uint32_t id = static_cast<uint32_t>(syscall(SYS_gettid));
    return id;
}
