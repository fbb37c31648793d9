// A test over one small fixture file (pdf_fixture.h) opened through the
// exports: its objects reached as a caller reaches them, from the catalog's
// /Fixtures array with indirection followed in a role (the type hint).
#pragma once

#include "tests/abi/abi_support.h"
#include "tests/abi/document_api.h"
#include "tests/abi/pdf_fixture.h"
#include "tests/abi/pdf_objects_api.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace fe {

class FixtureDocumentTest : public ExportTest {
protected:
    void Load(const std::vector<std::string>& objects)
    {
        m_path = m_scratch / "fixture.pdf";
        WriteFixture(m_path, objects);
        m_document = std::make_unique<FrontDocument>(Lib(), m_path.c_str());
        m_document->Open();
        ASSERT_TRUE(Reports().empty()) << Reports()[0].message;
    }
    void* Doc() const { return m_document->Base(); }
    FrontDocument& Document() const { return *m_document; }

    // The reference to the k-th fixture object in the catalog's /Fixtures.
    Item FixtureReference(int k) const { return FixtureReference(Doc(), k); }
    Item FixtureReference(void* document, int k) const
    {
        Item catalog = ObjectByNumber(Lib(), document, 1)
                           .As("PdfObject")
                           .Get(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfObject_GetItem));
        Item fixtures = catalog.As("PdfDictionary")
                            .Get(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfDictionary_GetDictionaryValue),
                                 U16("Fixtures").c_str());
        return fixtures.As("PdfArray").Get(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfArray_Get), k);
    }
    // Indirection followed with and without a hint.
    Item Resolve(const Item& item, const std::string& hint) const
    {
        return Item(Lib(), NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfItem_GetIndirectionItem__SWIG_1)(
                               item.Box(), U16(hint).c_str()));
    }
    Item Resolve(const Item& item) const
    {
        return Item(Lib(), NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfItem_GetIndirectionItem__SWIG_0)(item.Box()));
    }
    // The k-th fixture object's content, reached through its reference with
    // the hint, as the factory wraps it in that role.
    Item Fixture(int k, const std::string& hint = std::string()) const { return Resolve(FixtureReference(k), hint); }
    // The object number of a PdfObject box (as a PdfItem box), 0 for none.
    uint32_t ObjectNumber(void* pdfObjectBox) const
    {
        if (pdfObjectBox == nullptr) {
            return 0;
        }
        Item object(Lib(), pdfObjectBox, "PdfObject");
        return object.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfObject_ObjectId_get));
    }
    // The memory size of any wrapper, through its PdfItem upcast.
    uint32_t MemorySize(const Item& item) const
    {
        return item.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfItem_GetMemorySize));
    }

    ScratchFolder m_scratch;
    std::string m_path;
    std::unique_ptr<FrontDocument> m_document;
};

} // namespace fe
