#include "runtime/utf16.h"

#include "runtime/spin_lock.h"
#include "runtime/wbuffer_watch.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

namespace nf {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsHighSurrogate(char32_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char32_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

// The UTF-16 units of one character: returns their number, 1 or 2.
int EncodeUnits(wchar_t wc, char16_t (&units)[2])
{
    auto c = static_cast<char32_t>(wc);
    if (c > 0x10FFFF) {
        units[0] = static_cast<char16_t>(kReplacement);
        return 1;
    }
    if (c >= 0x10000) {
        c -= 0x10000;
        units[0] = static_cast<char16_t>(0xD800 + (c >> 10));
        units[1] = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        return 2;
    }
    units[0] = static_cast<char16_t>(c);
    return 1;
}

template <class Sink>
void EncodeUtf16(const std::wstring& text, Sink&& sink)
{
    for (wchar_t wc : text) {
        char16_t units[2];
        const int n = EncodeUnits(wc, units);
        for (int i = 0; i < n; ++i) {
            sink(units[i]);
        }
    }
}

// The UTF-16 units of a text, one at a time, without building it.
class UnitStream {
public:
    explicit UnitStream(const std::wstring& text) : m_text(text) {}

    bool Next(char16_t& unit)
    {
        if (m_next == m_count) {
            if (m_index == m_text.size()) {
                return false;
            }
            m_count = EncodeUnits(m_text[m_index++], m_units);
            m_next = 0;
        }
        unit = m_units[m_next++];
        return true;
    }

private:
    const std::wstring& m_text;
    std::size_t m_index = 0;
    char16_t m_units[2] = {};
    int m_count = 0;
    int m_next = 0;
};

// Every buffer handed out has a header before its first unit that tells
// how it was allocated. Most are short (names, keys, numbers as text): they
// are blocks of one size, and freed blocks wait in a list of a bounded
// length for the next buffer, so that a text result costs a few moves
// instead of the heap's allocation and release.
constexpr uint64_t kSmallBlock = 0x6E66536Du;
constexpr uint64_t kHeapBlock = 0x6E66486Du;
constexpr std::size_t kSmallBytes = 128;
constexpr std::size_t kSmallUnits = (kSmallBytes - sizeof(uint64_t)) / sizeof(char16_t);
// Under AddressSanitizer every buffer goes back to the heap at once, so that
// a use after free is still caught.
#if defined(__SANITIZE_ADDRESS__)
#define NF_HEAP_BUFFERS_ONLY 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NF_HEAP_BUFFERS_ONLY 1
#endif
#endif
#ifdef NF_HEAP_BUFFERS_ONLY
constexpr std::size_t kKeptSmall = 0;
#else
constexpr std::size_t kKeptSmall = 1024;
#endif

class SmallBlocks {
public:
    void* Take()
    {
        {
            SpinGuard guard(m_locked);
            if (m_free != nullptr) {
                void* block = m_free;
                m_free = *static_cast<void**>(block);
                --m_count;
                return block;
            }
        }
        return ::operator new(kSmallBytes);
    }

    // At unload the blocks kept go back to the heap; a buffer freed later
    // in the unload goes straight there.
    ~SmallBlocks()
    {
        SpinGuard guard(m_locked);
        m_closed = true;
        while (m_free != nullptr) {
            ::operator delete(std::exchange(m_free, *static_cast<void**>(m_free)));
        }
        m_count = 0;
    }

    void Give(void* block) noexcept
    {
        {
            SpinGuard guard(m_locked);
            if (!m_closed && m_count < kKeptSmall) {
                *static_cast<void**>(block) = m_free;
                m_free = block;
                ++m_count;
                return;
            }
        }
        ::operator delete(block);
    }

private:
    std::atomic<bool> m_locked{false};
    void* m_free = nullptr;
    std::size_t m_count = 0;
    bool m_closed = false;
};

std::atomic<void (*)(const char16_t*)> g_freeWatch{nullptr};

constinit SmallBlocks g_smallBlocks;

// A buffer of `units` units, the terminator included; throws std::bad_alloc.
char16_t* AllocateWBuffer(std::size_t units)
{
    uint64_t* header = nullptr;
    if (units <= kSmallUnits) {
        header = static_cast<uint64_t*>(g_smallBlocks.Take());
        *header = kSmallBlock;
    } else {
        if (units > (std::numeric_limits<std::size_t>::max() - sizeof(uint64_t)) / sizeof(char16_t)) {
            throw std::bad_alloc();
        }
        header = static_cast<uint64_t*>(::operator new(sizeof(uint64_t) + units * sizeof(char16_t)));
        *header = kHeapBlock;
    }
    return reinterpret_cast<char16_t*>(header + 1);
}

} // namespace

bool Utf16Less(const std::wstring& a, const std::wstring& b)
{
    UnitStream left(a);
    UnitStream right(b);
    for (;;) {
        char16_t l = 0;
        char16_t r = 0;
        const bool hasLeft = left.Next(l);
        if (!right.Next(r)) {
            return false;
        }
        if (!hasLeft) {
            return true;
        }
        if (l != r) {
            return l < r;
        }
    }
}

std::size_t Utf16Length(const std::wstring& text)
{
    std::size_t n = 0;
    for (wchar_t wc : text) {
        const auto c = static_cast<char32_t>(wc);
        n += (c >= 0x10000 && c <= 0x10FFFF) ? 2 : 1;
    }
    return n;
}

std::wstring FromUtf16(const char16_t* text, std::size_t length)
{
    std::wstring out;
    if (text == nullptr) {
        return out;
    }
    // Written in place and cut to what it came to: a pair makes one character.
    out.resize(length);
    wchar_t* cursor = out.data();
    for (std::size_t i = 0; i < length; ++i) {
        const char32_t c = text[i];
        if (IsHighSurrogate(c) && i + 1 < length && IsLowSurrogate(text[i + 1])) {
            const char32_t low = text[++i];
            *cursor++ = static_cast<wchar_t>(0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00));
        } else {
            *cursor++ = static_cast<wchar_t>(c);
        }
    }
    out.resize(static_cast<std::size_t>(cursor - out.data()));
    return out;
}

std::wstring FromUtf16(const char16_t* text)
{
    return text == nullptr ? std::wstring() : FromUtf16(text, std::char_traits<char16_t>::length(text));
}

bool HasLoneSurrogate(const std::wstring& text)
{
    for (wchar_t wc : text) {
        const auto c = static_cast<char32_t>(wc);
        if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
            return true;
        }
    }
    return false;
}

std::u16string ToUtf16(const std::wstring& text)
{
    std::u16string out;
    out.reserve(Utf16Length(text));
    EncodeUtf16(text, [&](char16_t u) { out.push_back(u); });
    return out;
}

char16_t* NewWBuffer(const std::wstring& text)
{
    // Nearly every text lies in the basic plane, one unit per character: a
    // character past U+FFFF (or no code point) sets a bit from 16 up, so one
    // pass of ORs tells, and the copy is a plain narrowing one.
    const std::size_t size = text.size();
    const wchar_t* chars = text.data();
    uint32_t bits = 0;
    for (std::size_t i = 0; i < size; ++i) {
        bits |= static_cast<uint32_t>(chars[i]);
    }
    if (bits <= 0xFFFF) {
        char16_t* buffer = AllocateWBuffer(size + 1);
        for (std::size_t i = 0; i < size; ++i) {
            buffer[i] = static_cast<char16_t>(chars[i]);
        }
        buffer[size] = 0;
        return buffer;
    }
    char16_t* buffer = AllocateWBuffer(Utf16Length(text) + 1);
    char16_t* cursor = buffer;
    EncodeUtf16(text, [&](char16_t u) { *cursor++ = u; });
    *cursor = 0;
    return buffer;
}

char16_t* CopyWBuffer(const char16_t* text)
{
    if (text == nullptr) {
        return nullptr;
    }
    const std::size_t length = std::char_traits<char16_t>::length(text);
    char16_t* buffer = AllocateWBuffer(length + 1);
    std::memcpy(buffer, text, (length + 1) * sizeof(char16_t));
    return buffer;
}

void FreeWBuffer(char16_t* buffer)
{
    if (buffer == nullptr) {
        return;
    }
    if (auto watch = g_freeWatch.load(std::memory_order_relaxed)) [[unlikely]] {
        watch(buffer);
    }
    uint64_t* header = reinterpret_cast<uint64_t*>(buffer) - 1;
    if (*header == kSmallBlock) {
        g_smallBlocks.Give(header);
    } else {
        ::operator delete(header);
    }
}

void WatchWBufferFreesForTesting(void (*watch)(const char16_t* buffer)) noexcept
{
    g_freeWatch.store(watch, std::memory_order_relaxed);
}

const char16_t* ThreadUtf16(const std::wstring& text)
{
    thread_local std::u16string view;
    view.clear();
    EncodeUtf16(text, [&](char16_t u) { view.push_back(u); });
    return view.c_str();
}

} // namespace nf
