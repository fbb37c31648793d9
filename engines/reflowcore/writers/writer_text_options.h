// The options of the plain-text writer and the encodings it writes.
#pragma once

#include "engines/reflowcore/model/reflow_options.h"

#include <string>
#include <string_view>

namespace reflowcore {

// "extract.text.encoding": Windows code page numbers. 65001 UTF-8 (no
// byte-order mark), kUtf8WithMark UTF-8 with one, 1200 UTF-16 LE and 1201
// UTF-16 BE (each with its mark), 1252 Windows Western, 28591 ISO 8859-1
// and 20127 US-ASCII (single bytes, '?' for what they cannot hold). Any
// other value writes UTF-8.
inline constexpr int32_t kCodePageUtf8 = 65001;
inline constexpr int32_t kUtf8WithMark = -65001;
inline constexpr int32_t kCodePageUtf16Le = 1200;
inline constexpr int32_t kCodePageUtf16Be = 1201;
inline constexpr int32_t kCodePageWestern = 1252;
inline constexpr int32_t kCodePageLatin1 = 28591;
inline constexpr int32_t kCodePageAscii = 20127;

// "extract.text.line.ends": 0 CR LF, 1 LF, 2 CR (any other value CR LF).
struct TextOptions {
    int32_t lineLength = 100; // 0 or below: no wrapping
    std::wstring lineEnd = L"\r\n";
    int32_t encoding = kCodePageUtf8;
    bool rareUnicode = false;      // keep ligatures, special spaces and private glyphs
    bool headersAndFooters = true; // "headers.and.footers" 2 removes them
    bool footnotes = true;         // "footnotes" 2 removes them
};

TextOptions ReadTextOptions(const OptionStore& options);

// The line end a "line.ends" option code names: 0 CR LF, 1 LF, 2 CR, any
// other value CR LF.
std::wstring LineEndOf(int32_t code);

// The byte-order mark that starts a file in the code page ("" for none).
std::string_view ByteOrderMark(int32_t codePage);
// Appends the text as the bytes of the code page.
void AppendEncoded(std::string& out, std::wstring_view text, int32_t codePage);

} // namespace reflowcore
