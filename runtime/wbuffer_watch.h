// For the tests of who releases a text buffer (runtime/utf16.h): every
// buffer FreeWBuffer frees is shown to the watch first (null: none). The
// buffer's memory may be handed out again after it is freed, so a test
// counts releases here rather than in the heap.
#pragma once

namespace nf {

void WatchWBufferFreesForTesting(void (*watch)(const char16_t* buffer)) noexcept;

} // namespace nf
