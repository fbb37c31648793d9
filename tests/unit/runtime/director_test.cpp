// What the director's crossing owns: a callback's text buffer is released
// exactly once, and what was made for a callback that never ran is
// released, not leaked.
#include "runtime/director.h"
#include "runtime/utf16.h"
#include "runtime/wbuffer_watch.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>

namespace {

// Releases of one watched buffer, counted where the library frees its text
// buffers.
const void* g_watched = nullptr;
int g_watchedReleases = 0;

void CountRelease(const char16_t* p) noexcept
{
    if (p != nullptr && p == g_watched) {
        ++g_watchedReleases;
    }
}

} // namespace

// The array forms go to the single-object ones, both ways and the nothrow
// forms too, so that every allocation of the program (qpdf's buffers and
// the save's output buffer among them) is released by the form that made
// it.
void* operator new[](std::size_t size)
{
    return ::operator new(size);
}
void operator delete[](void* p) noexcept
{
    ::operator delete(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    ::operator delete(p);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return ::operator new(size, std::nothrow);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    ::operator delete(p);
}

// A value class whose copy fails; named, so that its trait has linkage.
namespace director_test {
struct Refusing {
    Refusing() = default;
    Refusing(const Refusing&) { throw std::bad_alloc(); }
};
} // namespace director_test

NF_PLAIN_CLASS(director_test::Refusing);

namespace {

using director_test::Refusing;
struct Shared {};

char16_t* g_answer = nullptr;
char16_t* Answer()
{
    return g_answer;
}

int g_calls = 0;
void TakeBoth(void*, void*)
{
    ++g_calls;
}

TEST(DirectorCrossing, ACallbacksTextIsCopiedAndItsBufferReleasedOnce)
{
    nf::DirectorSlots<char16_t* (*)()> slots;
    slots.Connect(&Answer);
    nf::WatchWBufferFreesForTesting(&CountRelease);
    const auto own = [] { return std::wstring(L"own"); };
    struct Case {
        const wchar_t* text;
        const wchar_t* expected;
    };
    const Case cases[] = {{L"txt", L"txt"}, {L"", L""}, {L"\U0001D11E", L"\U0001D11E"}, {nullptr, L""}};
    for (const Case& c : cases) {
        g_answer = c.text == nullptr ? nullptr : nf::NewWBuffer(c.text);
        g_watched = g_answer;
        g_watchedReleases = 0;
        EXPECT_EQ(slots.Dispatch<0>(own), c.expected);
        EXPECT_EQ(g_watchedReleases, c.text == nullptr ? 0 : 1);
        g_watched = nullptr;
    }
    nf::WatchWBufferFreesForTesting(nullptr);
    slots.Connect(nullptr);
    EXPECT_EQ(slots.Dispatch<0>(own), L"own");
}

TEST(DirectorCrossing, WhatWasMadeForACallbackThatNeverRanIsReleased)
{
    nf::DirectorSlots<void (*)(void*, void*)> slots;
    slots.Connect(&TakeBoth);
    auto shared = std::make_shared<Shared>();
    g_calls = 0;
    // The box of the first argument is made before the copy of the second
    // fails; the failure leaves the operation, and the box is freed.
    EXPECT_THROW(slots.Dispatch<0>([](const std::shared_ptr<Shared>&, const Refusing&) {}, shared, Refusing{}),
                 std::bad_alloc);
    EXPECT_EQ(g_calls, 0);
    EXPECT_EQ(shared.use_count(), 1);
}

} // namespace
