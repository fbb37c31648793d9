// The system's own stream buffers: an in-memory buffer whose whole content
// is one string (what the image encoders write into, so that the caller can
// read the encoded length), and file buffers opened by wide paths.
#pragma once

#include <fstream>
#include <ios>
#include <istream>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>

namespace NorvaFramework {

// The put area always ends at the end of the content, so every single
// character written past it goes through overflow() and appends; block
// writes append once per call. setbuf() reserves capacity ahead of a large
// write.
template <class CharT, class Traits = std::char_traits<CharT>, class Alloc = std::allocator<CharT>>
class norva_stringbuf : public std::basic_streambuf<CharT, Traits> {
public:
    using base = std::basic_streambuf<CharT, Traits>;
    using char_type = CharT;
    using traits_type = Traits;
    using int_type = typename Traits::int_type;
    using pos_type = typename Traits::pos_type;
    using off_type = typename Traits::off_type;
    using string_type = std::basic_string<CharT, Traits, Alloc>;

    explicit norva_stringbuf(std::ios_base::openmode mode = std::ios_base::in | std::ios_base::out)
        : m_mode(mode & (std::ios_base::in | std::ios_base::out))
    {
        Repoint(0, 0);
    }
    ~norva_stringbuf() override = default;

    const string_type& str() const { return m_content; }
    std::ios_base::openmode mode() const { return m_mode; }

    // Writes `count` copies of `c` like xsputn writes an array.
    virtual std::streamsize xsfill(char_type c, std::streamsize count)
    {
        return Write(
            count, [c](char_type* to, std::streamsize n) { traits_type::assign(to, static_cast<std::size_t>(n), c); });
    }

protected:
    int_type overflow(int_type c) override
    {
        if (traits_type::eq_int_type(c, traits_type::eof())) {
            return 0;
        }
        if (!(m_mode & std::ios_base::out)) {
            return traits_type::eof();
        }
        const std::streamsize get = GetOffset();
        m_content.push_back(traits_type::to_char_type(c));
        Repoint(get, static_cast<std::streamsize>(m_content.size()));
        return c;
    }

    std::streamsize xsputn(const char_type* s, std::streamsize count) override
    {
        return Write(count,
                     [s](char_type* to, std::streamsize n) { traits_type::copy(to, s, static_cast<std::size_t>(n)); });
    }

    int_type underflow() override
    {
        if (this->gptr() == nullptr || this->gptr() >= this->egptr()) {
            return traits_type::eof();
        }
        return traits_type::to_int_type(*this->gptr());
    }

    int_type uflow() override
    {
        const int_type c = underflow();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            this->gbump(1);
        }
        return c;
    }

    int_type pbackfail(int_type c) override
    {
        if (this->gptr() == nullptr || this->gptr() == this->eback()) {
            return traits_type::eof();
        }
        if (traits_type::eq_int_type(c, traits_type::eof())) {
            this->gbump(-1);
            return 0;
        }
        if (traits_type::eq(traits_type::to_char_type(c), this->gptr()[-1])) {
            this->gbump(-1);
            return c;
        }
        if (!(m_mode & std::ios_base::out)) {
            return traits_type::eof();
        }
        this->gbump(-1);
        *this->gptr() = traits_type::to_char_type(c);
        return c;
    }

    pos_type seekoff(off_type offset, std::ios_base::seekdir direction,
                     std::ios_base::openmode which = std::ios_base::in | std::ios_base::out) override
    {
        const pos_type failed = pos_type(off_type(-1));
        which &= m_mode;
        const bool in = (which & std::ios_base::in) != 0;
        const bool out = (which & std::ios_base::out) != 0;
        if ((!in && !out) || (in && this->eback() == nullptr) || (out && this->pbase() == nullptr)) {
            return failed;
        }
        off_type from = 0;
        if (direction == std::ios_base::cur) {
            from = in ? GetOffset() : PutOffset();
            if (offset == 0) {
                return pos_type(from);
            }
        } else if (direction == std::ios_base::end) {
            from = static_cast<off_type>(m_content.size());
        } else if (direction != std::ios_base::beg) {
            return failed;
        }
        const off_type target = from + offset;
        if (target < 0 || target > static_cast<off_type>(m_content.size())) {
            return failed;
        }
        Repoint(in ? target : GetOffset(), out ? target : PutOffset());
        return pos_type(target);
    }

    pos_type seekpos(pos_type position, std::ios_base::openmode which = std::ios_base::in | std::ios_base::out) override
    {
        return seekoff(off_type(position), std::ios_base::beg, which);
    }

    base* setbuf(char_type*, std::streamsize count) override
    {
        if (count >= 1) {
            const std::streamsize get = GetOffset();
            const std::streamsize put = PutOffset();
            m_content.reserve(static_cast<std::size_t>(count));
            Repoint(get, put);
        }
        return this;
    }

private:
    std::streamsize GetOffset() const { return this->eback() != nullptr ? this->gptr() - this->eback() : 0; }
    std::streamsize PutOffset() const { return this->pbase() != nullptr ? this->pptr() - this->pbase() : 0; }

    // Both areas span the content, whose storage may have moved.
    void Repoint(std::streamsize get, std::streamsize put)
    {
        char_type* begin = m_content.data();
        char_type* end = begin + m_content.size();
        if (m_mode & std::ios_base::in) {
            this->setg(begin, begin + get, end);
        }
        if (m_mode & std::ios_base::out) {
            this->setp(begin, end);
            this->pbump(static_cast<int>(put));
        }
    }

    // Overwrites from the put position to the end of the content, appends the
    // rest, and leaves the put position after what was written.
    template <class Fill>
    std::streamsize Write(std::streamsize count, Fill fill)
    {
        if (!(m_mode & std::ios_base::out) || count < 1) {
            return 0;
        }
        const std::streamsize get = GetOffset();
        const std::streamsize put = PutOffset();
        const std::streamsize size = static_cast<std::streamsize>(m_content.size());
        const std::streamsize end = put + count;
        if (end > size) {
            m_content.resize(static_cast<std::size_t>(end));
        }
        fill(m_content.data() + put, count);
        Repoint(get, end);
        return count;
    }

    std::ios_base::openmode m_mode;
    string_type m_content;
};

// An output stream over its own norva_stringbuf (input and output, empty).
template <class CharT, class Traits = std::char_traits<CharT>, class Alloc = std::allocator<CharT>>
class norva_basic_stringstream : public std::basic_ostream<CharT, Traits> {
public:
    norva_basic_stringstream() : std::basic_ostream<CharT, Traits>(nullptr) { this->init(&m_buffer); }
    ~norva_basic_stringstream() override = default;

    norva_stringbuf<CharT, Traits, Alloc>* rdbuf() { return &m_buffer; }
    const std::basic_string<CharT, Traits, Alloc>& str() const { return m_buffer.str(); }

private:
    norva_stringbuf<CharT, Traits, Alloc> m_buffer;
};

// File buffers opened by wide paths; files are read and written as bytes.
class NorvaFilebuf : public std::basic_filebuf<char> {
public:
    using std::basic_filebuf<char>::open;
    NorvaFilebuf* open(const std::wstring& path, std::ios_base::openmode mode);
};

class CReadFilebuf : public NorvaFilebuf {};
class CWriteFilebuf : public NorvaFilebuf {};

} // namespace NorvaFramework
