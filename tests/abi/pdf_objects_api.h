// The front end's view of PDF object wrappers: boxes released on scope
// exit, and the exports of items, containers, scalars, strings, references
// and streams called by name.
#pragma once

#include "abi_support.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace fe {

// A box of a PdfItem (or of a class named by its export prefix), released
// with that class's delete_.
class Item {
public:
    Item() = default;
    Item(const Library& lib, void* box, std::string cls = "PdfItem") : m_lib(&lib), m_box(box), m_cls(std::move(cls)) {}
    Item(Item&& other) noexcept { *this = std::move(other); }
    Item& operator=(Item&& other) noexcept
    {
        std::swap(m_lib, other.m_lib);
        std::swap(m_box, other.m_box);
        std::swap(m_cls, other.m_cls);
        return *this;
    }
    ~Item()
    {
        if (m_box != nullptr) {
            m_lib->Get<void(void*)>(("delete_NorvaFramework_Pdf_Plumbing_" + m_cls).c_str())(m_box);
        }
    }

    void* Box() const { return m_box; }
    explicit operator bool() const { return m_box != nullptr; }

    // A member through its export, typed by the contract:
    // item.Call(NF_FN(lib, NorvaFramework_Pdf_Plumbing_PdfArray_Count_get)).
    template <class R, class... P, class... A>
    R Call(R (*member)(void*, P...), A... args) const
    {
        return member(m_box, args...);
    }
    // A member that returns a new PdfItem box.
    template <class... P, class... A>
    Item Get(void* (*member)(void*, P...), A... args) const
    {
        return Item(*m_lib, member(m_box, args...));
    }
    std::string Text(char16_t* (*member)(void*)) const { return Utf8(m_lib->TakeString(member(m_box))); }

    // The old forms, by class and member name with the types written by
    // hand: being replaced by the typed ones above.
    template <class R, class... A>
    R Call(const std::string& cls, const std::string& member, A... args) const
    {
        return m_lib->Get<R(void*, A...)>(("NorvaFramework_Pdf_Plumbing_" + cls + "_" + member).c_str())(m_box,
                                                                                                         args...);
    }
    template <class... A>
    Item Get(const std::string& cls, const std::string& member, A... args) const
    {
        return Item(*m_lib, Call<void*>(cls, member, args...));
    }
    std::string Text(const std::string& cls, const std::string& member) const
    {
        return Utf8(m_lib->TakeString(Call<char16_t*>(cls, member)));
    }

    // As a box of the class (its DynamicCast), and back to a PdfItem box
    // through the upcast of each class on the way, as the front end's
    // constructors go.
    Item Up() const
    {
        Item up(*m_lib, Call<void*>(m_cls, "SWIGSmartPtrUpcast"), BaseOf(m_cls));
        return up.m_cls == "PdfItem" || !up ? std::move(up) : up.Up();
    }
    Item As(const std::string& cls) const
    {
        if (m_box == nullptr) {
            return Item();
        }
        // The node's cast from an item is the first of its two.
        const std::string cast = "NorvaFramework_Pdf_Plumbing_" + cls + (cls == "PdfPages" ? "_DynamicCast__SWIG_0" : "_DynamicCast");
        return Item(*m_lib, m_lib->Get<void*(void*)>(cast.c_str())(m_box), cls);
    }

    uint32_t Kind() const { return Call(NF_FN(*m_lib, NorvaFramework_Pdf_Plumbing_PdfItem_GetObjectType)); }
    uint32_t EngineType() const { return Call(NF_FN(*m_lib, NorvaFramework_Pdf_Plumbing_PdfItem_PdfObjectType_get)); }
    std::string ToString() const { return Text(NF_FN(*m_lib, NorvaFramework_Pdf_Plumbing_PdfItem_ToString)); }

private:
    static std::string BaseOf(const std::string& cls)
    {
        if (cls == "PdfRectangle" || cls == "PdfKids") {
            return "PdfArray";
        }
        if (cls == "PdfPages" || cls == "PdfStreamObject") {
            return "PdfDictionary";
        }
        return "PdfItem";
    }

    const Library* m_lib = nullptr;
    void* m_box = nullptr;
    std::string m_cls = "PdfItem";
};

// new_ of a wrapper class in the document box (a Plumbing::Document).
inline Item NewItem(const Library& lib, const std::string& cls, void* document)
{
    void* box = lib.Get<void*(void*)>(("new_NorvaFramework_Pdf_Plumbing_" + cls).c_str())(document);
    if (box == nullptr) {
        return Item();
    }
    return Item(lib, box, cls).Up();
}

// The indirect object of a number, fetched through a new reference.
inline Item ObjectByNumber(const Library& lib, void* document, int32_t number, int32_t generation = 0)
{
    Item reference(lib, NF_FN(lib, new_NorvaFramework_Pdf_Plumbing_PdfReference)(document), "PdfReference");
    reference.Call(NF_FN(lib, NorvaFramework_Pdf_Plumbing_PdfReference_ObjectId_set), number);
    reference.Call(NF_FN(lib, NorvaFramework_Pdf_Plumbing_PdfReference_GenerationId_set), generation);
    Item object(lib, reference.Call(NF_FN(lib, NorvaFramework_Pdf_Plumbing_PdfReference_GetObject)), "PdfObject");
    if (!object) {
        return Item();
    }
    return Item(lib, object.Call(NF_FN(lib, NorvaFramework_Pdf_Plumbing_PdfObject_SWIGSmartPtrUpcast)));
}

} // namespace fe
