// The front end's view of PDF object wrappers: boxes released on scope
// exit, their classes' generic exports, and the members of items,
// containers, scalars, strings, references and streams called through
// their typed exports.
#pragma once

#include "pdf/objects/exports/pdf_annotations_exports.h"
#include "pdf/objects/exports/pdf_page_exports.h"
#include "tests/abi/abi_support.h"

#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace fe {

// The generic exports of one wrapper class, typed by the contract: the
// class's new_ in a document box, its cast from an item, its upcast to its
// base and its delete_. PdfItem, the root, has only its delete_.
struct PdfClass {
    const char* name;
    const PdfClass* base;
    void* (*make)(void*);
    void* (*cast)(void*);
    void* (*upcast)(void*);
    void (*del)(void*);
};

// The exports of a class whose generic exports carry no overload suffix,
// after its name and base.
#define NF_CLASS_API(lib, Prefix)                                                                                      \
    NF_FN(lib, new_##Prefix), NF_FN(lib, Prefix##_DynamicCast), NF_FN(lib, Prefix##_SWIGSmartPtrUpcast),               \
        NF_FN(lib, delete_##Prefix)

// Every wrapper class of a library, each linked to its base.
struct PdfClasses {
    explicit PdfClasses(const Library& lib);
    PdfClasses(const PdfClasses&) = delete;
    PdfClasses& operator=(const PdfClasses&) = delete;

    // The class of an export prefix's name ("PdfArray"); throws for an
    // unknown one.
    const PdfClass& Named(const std::string& name) const;

    const PdfClass item;
    const PdfClass array;
    const PdfClass dictionary;
    const PdfClass object;
    const PdfClass reference;
    const PdfClass null;
    const PdfClass number;
    const PdfClass boolean;
    const PdfClass name;
    const PdfClass string;
    const PdfClass streamObject;
    const PdfClass rectangle;
    const PdfClass pages;
    const PdfClass kids;
    const PdfClass font;
    // Actions and annotations.
    const PdfClass action;
    const PdfClass goTo;
    const PdfClass uriDictionary;
    const PdfClass annot;
    const PdfClass link;
    const PdfClass popupAnnot;
    const PdfClass markupAnnot;
    const PdfClass textAnnot;
    const PdfClass freeTextAnnot;
    const PdfClass lineAnnot;
    const PdfClass squareAnnot;
    const PdfClass circleAnnot;
    const PdfClass polygonAnnot;
    const PdfClass polyLineAnnot;
    const PdfClass highlightAnnot;
    const PdfClass underlineAnnot;
    const PdfClass squigglyAnnot;
    const PdfClass strikeOutAnnot;
    const PdfClass stampAnnot;
    const PdfClass caretAnnot;
    const PdfClass inkAnnot;
    const PdfClass fileAttachmentAnnot;
    const PdfClass soundAnnot;
    const PdfClass outlineItem;
    const PdfClass outlines;
    const PdfClass page;
};

// The classes of the library, made once per library (from any thread).
const PdfClasses& Classes(const Library& lib);

// A box of a PdfItem (or of another wrapper class), released with that
// class's delete_.
class Item {
public:
    Item() = default;
    Item(const Library& lib, void* box) : Item(lib, box, Classes(lib).item) {}
    Item(const Library& lib, void* box, const PdfClass& cls) : m_lib(&lib), m_box(box), m_cls(&cls) {}
    // The class by its name, looked up in the typed table.
    Item(const Library& lib, void* box, const std::string& cls) : Item(lib, box, Classes(lib).Named(cls)) {}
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
            m_cls->del(m_box);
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

    // As a box of the class (its DynamicCast), and back to a PdfItem box
    // through the upcast of each class on the way, as the front end's
    // constructors go.
    Item Up() const
    {
        if (m_cls->base == nullptr) {
            throw std::logic_error("a PdfItem box has no upcast");
        }
        Item up(*m_lib, m_cls->upcast(m_box), *m_cls->base);
        return up.m_cls->base == nullptr || !up ? std::move(up) : up.Up();
    }
    Item As(const PdfClass& cls) const
    {
        if (m_box == nullptr) {
            return Item();
        }
        return Item(*m_lib, cls.cast(m_box), cls);
    }
    // The class by its name, looked up in the typed table.
    Item As(const std::string& cls) const { return As(Classes(*m_lib).Named(cls)); }

    uint32_t Kind() const { return Call(NF_FN(*m_lib, NorvaFramework_Pdf_Plumbing_PdfItem_GetObjectType)); }
    uint32_t EngineType() const { return Call(NF_FN(*m_lib, NorvaFramework_Pdf_Plumbing_PdfItem_PdfObjectType_get)); }
    std::string ToString() const { return Text(NF_FN(*m_lib, NorvaFramework_Pdf_Plumbing_PdfItem_ToString)); }

private:
    const Library* m_lib = nullptr;
    void* m_box = nullptr;
    const PdfClass* m_cls = nullptr;
};

// new_ of a wrapper class in the document box (a Plumbing::Document).
inline Item NewItem(const Library& lib, const PdfClass& cls, void* document)
{
    if (cls.make == nullptr) {
        throw std::logic_error(std::string(cls.name) + " has no new_ in a document box");
    }
    void* box = cls.make(document);
    if (box == nullptr) {
        return Item();
    }
    return Item(lib, box, cls).Up();
}
// The class by its name, looked up in the typed table.
inline Item NewItem(const Library& lib, const std::string& cls, void* document)
{
    return NewItem(lib, Classes(lib).Named(cls), document);
}

// "left top right bottom" of a PdfRectangle box, which it releases; "none"
// for null.
inline std::string RectangleEdges(const Library& lib, void* rectangle)
{
    Item box(lib, rectangle, "PdfRectangle");
    if (!box) {
        return "none";
    }
    std::ostringstream text;
    text << box.Call(NF_FN(lib, NorvaFramework_Pdf_Plumbing_PdfRectangle_Left_get)) << " "
         << box.Call(NF_FN(lib, NorvaFramework_Pdf_Plumbing_PdfRectangle_Top_get)) << " "
         << box.Call(NF_FN(lib, NorvaFramework_Pdf_Plumbing_PdfRectangle_Right_get)) << " "
         << box.Call(NF_FN(lib, NorvaFramework_Pdf_Plumbing_PdfRectangle_Bottom_get));
    return text.str();
}

// The indirect object of a number, fetched through a new reference.
inline Item ObjectByNumber(const Library& lib, void* document, int32_t number, int32_t generation = 0)
{
    const PdfClasses& classes = Classes(lib);
    Item reference(lib, classes.reference.make(document), classes.reference);
    reference.Call(NF_FN(lib, NorvaFramework_Pdf_Plumbing_PdfReference_ObjectId_set), number);
    reference.Call(NF_FN(lib, NorvaFramework_Pdf_Plumbing_PdfReference_GenerationId_set), generation);
    Item object(lib, reference.Call(NF_FN(lib, NorvaFramework_Pdf_Plumbing_PdfReference_GetObject)), classes.object);
    if (!object) {
        return Item();
    }
    return Item(lib, object.Call(classes.object.upcast));
}

} // namespace fe
