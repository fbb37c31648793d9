// The core's kinds: the type code of each element where the model's own
// shape decides it (the other kinds may refine them), the topic, and the
// model-level collections with their children.
#include "engines/norvacore/norvacore_store.h"

namespace norvacore {
namespace {

TypeOfElement Fixed(uint32_t code)
{
    return [code](const reflowcore::Document&, int32_t, int32_t) { return code; };
}

// The IDs of elements 0 to count-1 of one kind, children of `entry`.
std::vector<uint64_t> Each(ModelStore& store, const Entry& entry, Element element, size_t count)
{
    std::vector<uint64_t> ids;
    ids.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        ids.push_back(store.IdOf(element, static_cast<int32_t>(i), 0, entry.id));
    }
    return ids;
}

void RegisterTypeCodes(TypeRegistry& types)
{
    types.SetTypeOf(Element::Topic, Fixed(kTopicType));
    types.SetTypeOf(Element::Section, Fixed(9));
    types.SetTypeOf(Element::Paragraph, Fixed(8));
    types.SetTypeOf(Element::Table, Fixed(17));
    types.SetTypeOf(Element::Cell, Fixed(18));
    types.SetTypeOf(Element::Image, Fixed(14));
    types.SetTypeOf(Element::TextBox, Fixed(16));
    types.SetTypeOf(Element::HeaderFooterBlocks, Fixed(21));
    types.SetTypeOf(Element::Font, Fixed(7));
    types.SetTypeOf(Element::List, Fixed(40));
    types.SetTypeOf(Element::ListLevels, Fixed(38));
    types.SetTypeOf(Element::Bookmark, Fixed(36));
    types.SetTypeOf(Element::Toc, Fixed(43));
    types.SetTypeOf(Element::Collection,
                    [](const reflowcore::Document&, int32_t index, int32_t) { return static_cast<uint32_t>(index); });
    // A character style is a text style template, any other a paragraph one.
    types.SetTypeOf(Element::Style, [](const reflowcore::Document& document, int32_t index, int32_t) -> uint32_t {
        if (index < 0 || static_cast<size_t>(index) >= document.styles.size()) {
            return 0;
        }
        return document.styles[static_cast<size_t>(index)].kind == reflowcore::StyleKind::Character ? 3u : 4u;
    });
    // A link with a URL leaves the document; one without points at a bookmark.
    types.SetTypeOf(Element::Hyperlink, [](const reflowcore::Document& document, int32_t index, int32_t) -> uint32_t {
        if (index < 0 || static_cast<size_t>(index) >= document.hyperlinks.size()) {
            return 0;
        }
        return document.hyperlinks[static_cast<size_t>(index)].url.empty() ? 41u : 42u;
    });
}

void RegisterCollections(TypeRegistry& types)
{
    types.Type(kTopicType).children = [](ModelStore& store, const Entry& entry) {
        return Each(store, entry, Element::Section, store.Document().sections.size());
    };
    types.Type(kStyleTemplatesType).children = [](ModelStore& store, const Entry& entry) {
        // The paragraph styles of the style sheet, in its order.
        std::vector<uint64_t> ids;
        const auto& styles = store.Document().styles;
        for (size_t i = 0; i < styles.size(); ++i) {
            if (styles[i].kind == reflowcore::StyleKind::Paragraph) {
                ids.push_back(store.IdOf(Element::Style, static_cast<int32_t>(i), 0, entry.id));
            }
        }
        return ids;
    };
    types.Type(kFontsType).children = [](ModelStore& store, const Entry& entry) {
        return Each(store, entry, Element::Font, store.Fonts().size());
    };
    types.Type(kBookmarksType).children = [](ModelStore& store, const Entry& entry) {
        return Each(store, entry, Element::Bookmark, store.Document().bookmarks.size());
    };
    types.Type(kHyperlinksType).children = [](ModelStore& store, const Entry& entry) {
        return Each(store, entry, Element::Hyperlink, store.Document().hyperlinks.size());
    };
    types.Type(kListsType).children = [](ModelStore& store, const Entry& entry) {
        return Each(store, entry, Element::List, store.Document().lists.size());
    };
}

} // namespace

void RegisterCoreTypes(TypeRegistry& types)
{
    RegisterTypeCodes(types);
    RegisterCollections(types);
}

} // namespace norvacore
