// Text that holds a secret (a password): its bytes are zeroed before its
// memory goes back to the heap, so a password does not linger in freed
// memory after the call that needed it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include <string.h>

namespace norva::pal {

// Zeroes the whole buffer of a string (up to its capacity, so that a longer
// text it held before is gone too) and empties it. The write cannot be
// dropped by the optimiser.
template <class C>
void WipeText(std::basic_string<C>& text) noexcept
{
    explicit_bzero(text.data(), (text.capacity() + 1) * sizeof(C));
    text.clear();
}

// One secret text, moved in or copied in once and wiped on destruction. It
// cannot be copied: a copy would be one more place to wipe.
template <class C>
class SecureText {
public:
    SecureText() = default;
    // Takes the source's text and wipes the source, whatever buffer it used
    // (short texts live inside the string object itself).
    explicit SecureText(std::basic_string<C>&& source) : m_text(source) { WipeText(source); }
    SecureText(const C* text, std::size_t length) : m_text(text, length) {}
    ~SecureText() { WipeText(m_text); }

    SecureText(const SecureText&) = delete;
    SecureText& operator=(const SecureText&) = delete;
    SecureText(SecureText&& other) noexcept : m_text(std::move(other.m_text)) { WipeText(other.m_text); }
    SecureText& operator=(SecureText&& other) noexcept
    {
        if (this != &other) {
            WipeText(m_text);
            m_text.swap(other.m_text);
            WipeText(other.m_text);
        }
        return *this;
    }

    const C* c_str() const noexcept { return m_text.c_str(); }
    std::size_t size() const noexcept { return m_text.size(); }
    bool empty() const noexcept { return m_text.empty(); }
    std::basic_string_view<C> view() const noexcept { return m_text; }
    const std::basic_string<C>& str() const noexcept { return m_text; }

private:
    std::basic_string<C> m_text;
};

} // namespace norva::pal
