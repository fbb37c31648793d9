// The page list and page copies shared by the editing and composing calls.
#include "engines/pageedit/pageedit_pages.h"

#include "engines/npal/npal.h"
#include "engines/pdfvault/pdfvault_page_tree.h"
#include "engines/pdfvault/pdfvault_pages.h"

#include <qpdf/QUtil.hh>

#include <map>

namespace pageedit {
namespace {

// CopyPage writes these onto the copy itself, because without /Parent the copy has no nodes to
// inherit them from.
constexpr const char* kInherited[] = {"/MediaBox", "/CropBox", "/Rotate", "/Resources"};
// Deeper structures than this are no page a writer makes.
constexpr int kMaxDepth = 64;

// A value of the page for the target document: itself (direct containers
// copied) in its own document; in another, qpdf's foreign copy of what is
// indirect (one per source object) inside copies of the direct containers.
QPDFObjectHandle ForTarget(QPDF& target, QPDFObjectHandle value, bool foreign, int depth = 0)
{
    // This test comes first because copyForeignObject accepts only indirect objects. Within one
    // document the returned handle is the original object, so a change made through the copy also
    // shows on the source page.
    if (value.isIndirect()) {
        return foreign ? target.copyForeignObject(value) : value;
    }
    // Only nesting of direct containers counts, from 0 at the page's entry: level 64 is still
    // copied, level 65 becomes null.
    if (depth > kMaxDepth) {
        return QPDFObjectHandle::newNull();
    }
    if (value.isArray()) {
        QPDFObjectHandle copy = QPDFObjectHandle::newArray();
        for (QPDFObjectHandle item : value.getArrayAsVector()) {
            copy.appendItem(ForTarget(target, item, foreign, depth + 1));
        }
        return copy;
    }
    if (value.isDictionary() && !value.isStream()) {
        QPDFObjectHandle copy = QPDFObjectHandle::newDictionary();
        for (const std::string& key : value.getKeys()) {
            copy.replaceKey(key, ForTarget(target, value.getKey(key), foreign, depth + 1));
        }
        return copy;
    }
    // Handles share the object they name, so even a plain number or name gets a fresh object that
    // can be edited without changing the source.
    return value.shallowCopy();
}

} // namespace

// Walks the tree by engine item handles and turns each into its qpdf object with ItemObject. A
// failure midway leaves the pages gathered so far in out, so out may be used only after Success.
EngineStatus ReadDocumentPages(PdfDocumentHandle document, DocumentPages& out)
{
    pdfvault::DocumentView view;
    EngineStatus status = pdfvault::ViewDocument(document, view);
    if (status != EngineStatusCode::Success) {
        return status;
    }
    const PdfObjectTable table(document);
    PdfItemHandle catalog = nullptr;
    status = PdfDocumentGetRoot(document, &catalog);
    if (status != EngineStatusCode::Success) {
        return status;
    }
    PdfItemHandle rootItem = table.Lookup(table.Resolve(catalog), "Pages");
    if (rootItem == nullptr || pdfvault::ItemObject(document, rootItem, out.root) != EngineStatusCode::Success ||
        !out.root.isDictionary()) {
        return EngineStatusCode::BadData;
    }
    out.pdf = view.pdf;
    out.pages.clear();
    // Pages share their ancestors, so each node is converted once: 100 pages under the root and
    // one node need 2 node conversions instead of 200.
    std::map<PdfItemHandle, QPDFObjectHandle> nodes;
    for (const PageTreeLeaf& leaf : WalkPageTree(table, rootItem)) {
        PageEntry entry;
        if (pdfvault::ItemObject(document, leaf.page, entry.page) != EngineStatusCode::Success) {
            return EngineStatusCode::Fail;
        }
        for (PdfItemHandle node : leaf.nodes) {
            auto found = nodes.find(node);
            if (found == nodes.end()) {
                QPDFObjectHandle object;
                if (pdfvault::ItemObject(document, node, object) != EngineStatusCode::Success) {
                    return EngineStatusCode::Fail;
                }
                found = nodes.emplace(node, object).first;
            }
            // Keeps the order from the root down, which InheritedValue relies on when it searches
            // from the back.
            entry.nodes.push_back(found->second);
        }
        out.pages.push_back(std::move(entry));
    }
    return EngineStatusCode::Success;
}

QPDFObjectHandle TextString(const std::wstring& text)
{
    std::string bytes = "\xFE\xFF";
    // The high byte goes first: "A" (U+0041) adds 00 41, giving FE FF 00 41 with the mark.
    for (char16_t unit : norva::pal::ToUTF16(text)) {
        bytes += static_cast<char>(unit >> 8);
        bytes += static_cast<char>(unit & 0xFF);
    }
    return QPDFObjectHandle::newString(bytes);
}

// Anything that is not a string, null included, gives empty text, so callers can pass an entry
// without checking it.
std::wstring DecodeTextString(QPDFObjectHandle string)
{
    if (!string.isString()) {
        return std::wstring();
    }
    // qpdf reads both encodings of a text string; its UTF-16BE form has the
    // byte-order mark first.
    const std::string bytes = QUtil::utf8_to_utf16(string.getUTF8Value());
    std::u16string units;
    // Starts past the two-byte mark: FE FF 00 41 gives the one unit 0x0041. The casts to unsigned
    // char keep a byte such as 0xE9 from being sign-extended over the high byte.
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
        units += static_cast<char16_t>((static_cast<unsigned char>(bytes[i]) << 8) |
                                       static_cast<unsigned char>(bytes[i + 1]));
    }
    return norva::pal::FromUTF16(units.c_str());
}

// qpdf's hasKey is false for a null value, so an entry set to null falls through to the nodes.
// With /Rotate 90 on the root and 0 on the parent, the page gets 0. The value still belongs to the
// source document, so CopyPage passes it through ForTarget.
QPDFObjectHandle InheritedValue(PageEntry entry, const char* key)
{
    if (entry.page.hasKey(key)) {
        return entry.page.getKey(key);
    }
    for (auto node = entry.nodes.rbegin(); node != entry.nodes.rend(); ++node) {
        if (node->hasKey(key)) {
            return node->getKey(key);
        }
    }
    return QPDFObjectHandle::newNull();
}

QPDFObjectHandle CopyPage(QPDF& target, PageEntry entry)
{
    const bool foreign = entry.page.getOwningQPDF() != &target;
    QPDFObjectHandle copy = QPDFObjectHandle::newDictionary();
    for (const std::string& key : entry.page.getKeys()) {
        // /Parent would tie the copy to the source's page tree, and would pull that tree across
        // when the target is another document. /Annots waits until the copy is an indirect object.
        if (key != "/Parent" && key != "/Annots") {
            copy.replaceKey(key, ForTarget(target, entry.page.getKey(key), foreign));
        }
    }
    for (const char* key : kInherited) {
        // The page's own value, already copied above, wins; an entry found nowhere stays absent.
        if (!copy.hasKey(key)) {
            QPDFObjectHandle value = InheritedValue(entry, key);
            if (!value.isNull()) {
                copy.replaceKey(key, ForTarget(target, value, foreign));
            }
        }
    }
    // Must come before the annotations, since each one's /P has to refer to this indirect object.
    copy = target.makeIndirectObject(copy);
    QPDFObjectHandle annots = entry.page.getKey("/Annots");
    if (annots.isArray()) {
        // Each annotation gets a copy of its own; links among the page's
        // annotations (a popup and its parent) point at the copies.
        std::map<QPDFObjGen, QPDFObjectHandle> copies;
        QPDFObjectHandle list = QPDFObjectHandle::newArray();
        for (QPDFObjectHandle annot : annots.getArrayAsVector()) {
            if (!annot.isDictionary()) {
                continue;
            }
            QPDFObjectHandle made = QPDFObjectHandle::newDictionary();
            for (const std::string& key : annot.getKeys()) {
                // Copied as they stand, these links would lead back to the source page and its
                // annotations, or bring those into the target. /P is set just below, the other
                // three in the second pass.
                if (key != "/P" && key != "/Popup" && key != "/Parent" && key != "/IRT") {
                    made.replaceKey(key, ForTarget(target, annot.getKey(key), foreign));
                }
            }
            made.replaceKey("/P", copy);
            made = target.makeIndirectObject(made);
            if (annot.isIndirect()) {
                // Only an indirect annotation can be the target of a link. If one is listed twice,
                // emplace keeps the first copy as the target, though both copies are in the list.
                copies.emplace(annot.getObjGen(), made);
            }
            list.appendItem(made);
        }
        std::size_t position = 0;
        // A second pass is needed because a link may point at an annotation later in the array. It
        // skips the same entries as the first, so position stays in step with list: in [A, null,
        // B], B is item 1.
        for (QPDFObjectHandle annot : annots.getArrayAsVector()) {
            if (!annot.isDictionary()) {
                continue;
            }
            QPDFObjectHandle made = list.getArrayItem(static_cast<int>(position++));
            for (const char* link : {"/Popup", "/Parent", "/IRT"}) {
                QPDFObjectHandle other = annot.getKey(link);
                if (other.isIndirect()) {
                    auto found = copies.find(other.getObjGen());
                    // A link to something outside this page's array, such as a form field above a
                    // widget, is left off the copy.
                    if (found != copies.end()) {
                        made.replaceKey(link, found->second);
                    }
                }
            }
        }
        copy.replaceKey("/Annots", list);
    }
    return copy;
}

} // namespace pageedit
