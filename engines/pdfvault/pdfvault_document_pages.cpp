// The page list of a whole document: its count, and the appending of
// another document's pages with what refers to them. The page tree is read
// through the flat functions (pdfvault_page_tree.h); qpdf does the copying
// between the two documents, on new objects only, except the two links into
// the target's existing objects (its Kids and its outline and destination
// roots). The last step of an append is a flat edit of the root's Count,
// which drops every cached item view made before the copy.
#include "engines/pdfvault/pdfvault.h"
#include "engines/pdfvault/pdfvault_page_tree.h"
#include "engines/pdfvault/pdfvault_pages.h"

#include <qpdf/QPDFNameTreeObjectHelper.hh>

#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace {

constexpr int32_t kNumber = 7;
// Deeper structures than this are no annotation a writer makes.
constexpr int kMaxDepth = 64;
// The entries a page inherits from the nodes above it.
constexpr const char* kInherited[] = {"/MediaBox", "/CropBox", "/Rotate", "/Resources"};

// The page-tree root of a loaded document, as an item.
PdfItemHandle RootNode(PdfDocumentHandle document, const PdfObjectTable& table)
{
    PdfItemHandle catalog = nullptr;
    if (PdfDocumentGetRoot(document, &catalog) != EngineStatusCode::Success) {
        return nullptr;
    }
    return table.Lookup(table.Resolve(catalog), "Pages");
}

// Copies a value of the source into the target: indirect objects through
// qpdf's foreign copy (which keeps one copy per source object), direct
// containers element by element, scalars as they are.
QPDFObjectHandle CopyForeign(QPDF& target, QPDFObjectHandle value, int depth = 0)
{
    if (value.isIndirect()) {
        return target.copyForeignObject(value);
    }
    if (depth > kMaxDepth) {
        return QPDFObjectHandle::newNull();
    }
    if (value.isDictionary() && !value.isStream()) {
        QPDFObjectHandle copy = QPDFObjectHandle::newDictionary();
        for (const std::string& key : value.getKeys()) {
            copy.replaceKey(key, CopyForeign(target, value.getKey(key), depth + 1));
        }
        return copy;
    }
    if (value.isArray()) {
        QPDFObjectHandle copy = QPDFObjectHandle::newArray();
        for (int i = 0; i < value.getArrayNItems(); ++i) {
            copy.appendItem(CopyForeign(target, value.getArrayItem(i), depth + 1));
        }
        return copy;
    }
    return value.isStream() ? QPDFObjectHandle::newNull() : value.shallowCopy();
}

using PageMap = std::map<QPDFObjGen, QPDFObjectHandle>;

// qpdf copies a page's annotations with the page, and a reference in them
// to a page not copied yet comes out null: walking the source and the copy
// side by side puts the copied page there.
class PageLinkMender {
public:
    explicit PageLinkMender(const PageMap& pages) : m_pages(pages) {}

    void Mend(QPDFObjectHandle source, QPDFObjectHandle copy, int depth = 0)
    {
        if (depth > kMaxDepth || (source.isIndirect() && !m_visited.insert(source.getObjGen()).second)) {
            return;
        }
        if (source.isDictionary() && copy.isDictionary()) {
            for (const std::string& key : source.getKeys()) {
                if (key != "/Parent") {
                    Slot(source.getKey(key), copy.getKey(key), depth,
                         [&](QPDFObjectHandle page) { copy.replaceKey(key, page); });
                }
            }
        } else if (source.isArray() && copy.isArray() && source.getArrayNItems() == copy.getArrayNItems()) {
            for (int i = 0; i < source.getArrayNItems(); ++i) {
                Slot(source.getArrayItem(i), copy.getArrayItem(i), depth,
                     [&](QPDFObjectHandle page) { copy.setArrayItem(i, page); });
            }
        }
    }

private:
    template <class Put>
    void Slot(QPDFObjectHandle source, QPDFObjectHandle copy, int depth, Put&& put)
    {
        if (source.isIndirect()) {
            const auto page = m_pages.find(source.getObjGen());
            if (page != m_pages.end()) {
                if (!(copy.isIndirect() && copy.getObjGen() == page->second.getObjGen())) {
                    put(page->second);
                }
                return;
            }
        }
        if (source.isDictionary() || source.isArray()) {
            Mend(source, copy, depth + 1);
        }
    }

    const PageMap& m_pages;
    std::set<QPDFObjGen> m_visited;
};

// The source's outline items follow the target's own.
void AppendOutlines(QPDF& target, QPDFObjectHandle targetCatalog, QPDFObjectHandle sourceCatalog)
{
    QPDFObjectHandle theirs = sourceCatalog.getKey("/Outlines");
    if (!theirs.isDictionary() || !theirs.getKey("/First").isDictionary()) {
        return;
    }
    QPDFObjectHandle copied = CopyForeign(target, theirs);
    if (!copied.isIndirect()) {
        copied = target.makeIndirectObject(copied);
    }
    QPDFObjectHandle ours = targetCatalog.getKey("/Outlines");
    if (!ours.isDictionary()) {
        targetCatalog.replaceKey("/Outlines", copied);
        return;
    }
    QPDFObjectHandle first = copied.getKey("/First");
    std::set<QPDFObjGen> seen;
    for (QPDFObjectHandle item = first; item.isDictionary(); item = item.getKey("/Next")) {
        if (item.isIndirect() && !seen.insert(item.getObjGen()).second) {
            break;
        }
        item.replaceKey("/Parent", ours);
    }
    QPDFObjectHandle last = ours.getKey("/Last");
    if (ours.getKey("/First").isDictionary() && last.isDictionary()) {
        last.replaceKey("/Next", first);
        first.replaceKey("/Prev", last);
    } else {
        ours.replaceKey("/First", first);
    }
    ours.replaceKey("/Last", copied.getKey("/Last"));
    QPDFObjectHandle theirCount = copied.getKey("/Count");
    QPDFObjectHandle ourCount = ours.getKey("/Count");
    const long long added = theirCount.isInteger() ? std::llabs(theirCount.getIntValue()) : 0;
    const long long had = ourCount.isInteger() ? std::llabs(ourCount.getIntValue()) : 0;
    ours.replaceKey("/Count", QPDFObjectHandle::newInteger(had + added));
}

// The source's named destinations join the target's; a name the target
// already has keeps the target's destination.
void AppendDestinations(QPDF& target, QPDFObjectHandle targetCatalog, QPDFObjectHandle sourceCatalog)
{
    QPDFObjectHandle theirDests = sourceCatalog.getKey("/Dests");
    if (theirDests.isDictionary()) {
        QPDFObjectHandle ours = targetCatalog.getKey("/Dests");
        if (!ours.isDictionary()) {
            ours = target.makeIndirectObject(QPDFObjectHandle::newDictionary());
            targetCatalog.replaceKey("/Dests", ours);
        }
        for (const std::string& key : theirDests.getKeys()) {
            if (!ours.hasKey(key)) {
                ours.replaceKey(key, CopyForeign(target, theirDests.getKey(key)));
            }
        }
    }
    QPDFObjectHandle theirNames = sourceCatalog.getKey("/Names");
    QPDFObjectHandle theirTree = theirNames.isDictionary() ? theirNames.getKey("/Dests") : QPDFObjectHandle();
    if (!theirTree.isDictionary()) {
        return;
    }
    QPDFObjectHandle names = targetCatalog.getKey("/Names");
    if (!names.isDictionary()) {
        names = target.makeIndirectObject(QPDFObjectHandle::newDictionary());
        targetCatalog.replaceKey("/Names", names);
    }
    if (!names.getKey("/Dests").isDictionary()) {
        names.replaceKey("/Dests", QPDFNameTreeObjectHelper::newEmpty(target).getObjectHandle());
    }
    QPDFNameTreeObjectHelper ours(names.getKey("/Dests"), target);
    QPDFNameTreeObjectHelper theirs(theirTree, *theirTree.getOwningQPDF());
    for (const auto& [name, destination] : theirs) {
        if (!ours.hasName(name)) {
            ours.insert(name, CopyForeign(target, destination));
        }
    }
}

// The source's form fields join the target's form; a target without one
// takes the source's defaults (resources, appearance, alignment) with it.
// Widgets are annotations of the copied pages, so the fields' copies are
// the same objects as the widgets' where a field is its own widget.
void AppendFormFields(QPDF& target, QPDFObjectHandle targetCatalog, QPDFObjectHandle sourceCatalog)
{
    QPDFObjectHandle theirForm = sourceCatalog.getKey("/AcroForm");
    QPDFObjectHandle theirFields = theirForm.isDictionary() ? theirForm.getKey("/Fields") : QPDFObjectHandle();
    if (!theirFields.isArray() || theirFields.getArrayNItems() == 0) {
        return;
    }
    QPDFObjectHandle ourForm = targetCatalog.getKey("/AcroForm");
    if (!ourForm.isDictionary()) {
        ourForm = target.makeIndirectObject(QPDFObjectHandle::newDictionary());
        for (const char* key : {"/DR", "/DA", "/Q", "/NeedAppearances"}) {
            if (theirForm.hasKey(key)) {
                ourForm.replaceKey(key, CopyForeign(target, theirForm.getKey(key)));
            }
        }
        targetCatalog.replaceKey("/AcroForm", ourForm);
    }
    QPDFObjectHandle fields = ourForm.getKey("/Fields");
    if (!fields.isArray()) {
        fields = QPDFObjectHandle::newArray();
        ourForm.replaceKey("/Fields", fields);
    }
    for (int i = 0; i < theirFields.getArrayNItems(); ++i) {
        fields.appendItem(CopyForeign(target, theirFields.getArrayItem(i)));
    }
}

// The root's Count raised by the pages added, through the flat functions.
EngineStatus RaiseCount(const PdfObjectTable& table, PdfItemHandle root, std::size_t added)
{
    PdfItemHandle count = table.Lookup(root, "Count");
    double value = 0;
    if (PdfObjectTable::TypeOf(count) != kNumber || PdfNumberGetValue(count, &value) != EngineStatusCode::Success ||
        !std::isfinite(value)) {
        count = nullptr;
        value = 0;
        const EngineStatus made = PdfDictionaryCreateEntry(root, kNumber, "Count", &count);
        if (made != EngineStatusCode::Success) {
            return made;
        }
    }
    return PdfNumberSetValue(count, std::trunc(value) + static_cast<double>(added));
}

// Fail without a place for the result; else what the document's view
// gives (Fail for no live document, UnavailableAction for one not loaded).
EngineStatus ViewLoaded(PdfDocumentHandle document, const void* out, pdfvault::DocumentView& view)
{
    return out == nullptr ? EngineStatusCode::Fail : pdfvault::ViewDocument(document, view);
}

} // namespace

struct PdfPageTreeCopy {
    PdfDocumentHandle document = nullptr;
    // The Kids arrays of the nodes above pages, with their elements.
    std::vector<std::pair<QPDFObjectHandle, std::vector<QPDFObjectHandle>>> kids;
    // The Count items of those nodes, with their values.
    std::vector<std::pair<PdfItemHandle, double>> counts;
};

EngineStatus PdfDocumentPageCount(PdfDocumentHandle document, uint32_t* count)
{
    pdfvault::DocumentView view;
    const EngineStatus status = ViewLoaded(document, count, view);
    if (status != EngineStatusCode::Success) {
        return status;
    }
    const PdfObjectTable table(document);
    *count = static_cast<uint32_t>(WalkPageTree(table, RootNode(document, table)).size());
    return EngineStatusCode::Success;
}

EngineStatus PdfDocumentAppend(PdfDocumentHandle document, PdfDocumentHandle other)
{
    if (document == other) {
        return EngineStatusCode::UnavailableAction;
    }
    pdfvault::DocumentView target;
    pdfvault::DocumentView source;
    EngineStatus status = pdfvault::ViewDocument(document, target);
    if (status == EngineStatusCode::Success) {
        status = pdfvault::ViewDocument(other, source);
    }
    if (status != EngineStatusCode::Success) {
        return status;
    }
    try {
        const PdfObjectTable ourTable(document);
        const PdfObjectTable theirTable(other);
        PdfItemHandle ourRoot = RootNode(document, ourTable);
        QPDFObjectHandle ourRootObject;
        if (ourRoot == nullptr || pdfvault::ItemObject(document, ourRoot, ourRootObject) != EngineStatusCode::Success ||
            !ourRootObject.isIndirect() || !ourRootObject.getKey("/Kids").isArray()) {
            return EngineStatusCode::BadData;
        }
        QPDF& pdf = *target.pdf;
        const std::vector<PageTreeLeaf> leaves = WalkPageTree(theirTable, RootNode(other, theirTable));
        std::vector<std::pair<QPDFObjectHandle, QPDFObjectHandle>> copies;
        PageMap pages;
        for (const PageTreeLeaf& leaf : leaves) {
            QPDFObjectHandle page;
            if (pdfvault::ItemObject(other, leaf.page, page) != EngineStatusCode::Success) {
                return EngineStatusCode::Fail;
            }
            QPDFObjectHandle copy = CopyForeign(pdf, page);
            if (!copy.isIndirect()) {
                copy = pdf.makeIndirectObject(copy);
            }
            // Above the page in its new tree sits our root, whose inherited
            // entries are not the ones the page had.
            for (const char* key : kInherited) {
                for (auto node = leaf.nodes.rbegin(); !page.hasKey(key) && node != leaf.nodes.rend(); ++node) {
                    QPDFObjectHandle nodeObject;
                    if (pdfvault::ItemObject(other, *node, nodeObject) == EngineStatusCode::Success &&
                        nodeObject.hasKey(key)) {
                        copy.replaceKey(key, CopyForeign(pdf, nodeObject.getKey(key)));
                        break;
                    }
                }
            }
            copy.replaceKey("/Parent", ourRootObject);
            if (page.isIndirect()) {
                pages.emplace(page.getObjGen(), copy);
            }
            copies.emplace_back(page, copy);
        }
        PageLinkMender mender(pages);
        for (auto& [page, copy] : copies) {
            mender.Mend(page.getKey("/Annots"), copy.getKey("/Annots"));
        }
        QPDFObjectHandle ourCatalog = pdf.getRoot();
        QPDFObjectHandle theirCatalog = source.pdf->getRoot();
        AppendOutlines(pdf, ourCatalog, theirCatalog);
        AppendDestinations(pdf, ourCatalog, theirCatalog);
        AppendFormFields(pdf, ourCatalog, theirCatalog);
        QPDFObjectHandle kids = ourRootObject.getKey("/Kids");
        for (const auto& copied : copies) {
            kids.appendItem(copied.second);
        }
        status = RaiseCount(ourTable, ourRoot, copies.size());
        if (status == EngineStatusCode::Success) {
            status = PdfDocumentSetDirty(document, 1);
        }
        return status;
    } catch (...) {
        return pdfvault::StatusOfPageException();
    }
}

EngineStatus PdfDocumentCopyPageTree(PdfDocumentHandle document, PdfPageTreeCopy** copy)
{
    pdfvault::DocumentView view;
    const EngineStatus status = ViewLoaded(document, copy, view);
    if (status != EngineStatusCode::Success) {
        return status;
    }
    try {
        auto made = std::make_unique<PdfPageTreeCopy>();
        made->document = document;
        const PdfObjectTable table(document);
        std::set<PdfItemHandle> nodes;
        for (const PageTreeLeaf& leaf : WalkPageTree(table, RootNode(document, table))) {
            for (PdfItemHandle node : leaf.nodes) {
                if (!nodes.insert(node).second) {
                    continue;
                }
                QPDFObjectHandle kids;
                if (pdfvault::ItemObject(document, table.Lookup(node, "Kids"), kids) == EngineStatusCode::Success &&
                    kids.isArray()) {
                    made->kids.emplace_back(kids, kids.getArrayAsVector());
                }
                PdfItemHandle count = table.Lookup(node, "Count");
                double value = 0;
                if (PdfObjectTable::TypeOf(count) == kNumber &&
                    PdfNumberGetValue(count, &value) == EngineStatusCode::Success) {
                    made->counts.emplace_back(count, value);
                }
            }
        }
        *copy = made.release();
        return EngineStatusCode::Success;
    } catch (...) {
        return pdfvault::StatusOfPageException();
    }
}

EngineStatus PdfDocumentRestorePageTree(PdfDocumentHandle document, const PdfPageTreeCopy* copy)
{
    pdfvault::DocumentView view;
    EngineStatus status = ViewLoaded(document, copy, view);
    if (status != EngineStatusCode::Success || copy->document != document) {
        return status != EngineStatusCode::Success ? status : EngineStatusCode::Fail;
    }
    try {
        for (const auto& [kids, elements] : copy->kids) {
            QPDFObjectHandle array = kids;
            array.setArrayFromVector(elements);
        }
        // The counts go back through the flat functions, which also drops
        // the item views read before the Kids arrays were put back.
        for (const auto& [count, value] : copy->counts) {
            const EngineStatus set = PdfNumberSetValue(count, value);
            status = status == EngineStatusCode::Success ? set : status;
        }
        return status;
    } catch (...) {
        return pdfvault::StatusOfPageException();
    }
}

EngineStatus PdfPageTreeCopyRelease(PdfPageTreeCopy* copy)
{
    delete copy;
    return EngineStatusCode::Success;
}
