// The cases of the text rule for lone surrogates, for every test that sends
// UTF-16 into a path or a key: each is put between other characters.
#pragma once

#include <string>

namespace nf_test {

struct SurrogateCase {
    const char* what;
    std::u16string units;
    bool hasUtf8; // a valid pair has a UTF-8 form; lone surrogates none
};

inline const SurrogateCase kSurrogateCases[] = {
    {"lone high", u"\xD834", false},
    {"lone low", u"\xDD1E", false},
    {"reversed pair", u"\xDD1E\xD834", false},
    {"valid pair", u"\xD834\xDD1E", true},
};

} // namespace nf_test
