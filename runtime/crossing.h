// How a class crosses the boundary, declared once next to the class:
//
//     NF_PLAIN_CLASS(NorvaFramework::Interop::Color);      a value class, a plain pointer
//     NF_TYPE_NAME(NorvaFramework::Pdf::Plumbing::PdfItem); a boxed class's name in messages
//
// Value-class and item headers include this header, not the call frame: it
// includes nothing but <type_traits>, so a header of a small class stays
// small. The traits of the standard types (strings, containers, shared
// pointers) and the composed type texts live in the frame, the only code
// that asks for them.
#pragma once

#include <type_traits>

namespace nf {

// Classes that cross as plain pointers owned by the front end.
template <class T>
struct PlainClass : std::false_type {
};

// The type text of argument messages, as the exports declare the type. A
// specialisation gives its literal as `text`; a composed type (a container
// of a class, in the frame) gives `Get()` instead.
template <class T>
struct TypeName {
    static constexpr bool known = false;
    static constexpr const char* text = "object";
};

} // namespace nf

#define NF_TYPE_NAME_AS(T, literal)                                                                                    \
    template <>                                                                                                        \
    struct nf::TypeName<T> {                                                                                           \
        static constexpr bool known = true;                                                                            \
        static constexpr const char* text = literal;                                                                   \
    }

// Declares a class (fully qualified, at global scope) that crosses as a
// plain pointer; its type text is its qualified name.
#define NF_PLAIN_CLASS(T)                                                                                              \
    template <>                                                                                                        \
    struct nf::PlainClass<T> : std::true_type {                                                                        \
    };                                                                                                                 \
    NF_TYPE_NAME_AS(T, #T)

// Declares a boxed class's type text (used in messages about it).
#define NF_TYPE_NAME(T) NF_TYPE_NAME_AS(T, #T)

NF_TYPE_NAME_AS(int, "int");
NF_TYPE_NAME_AS(float, "float");
NF_TYPE_NAME_AS(unsigned char, "unsigned char");
