// The kinds of paragraphs, runs, styles, style templates, fonts, lists,
// hyperlinks, bookmarks and the TOC: their type codes, members and records.
//
// Paragraphs, style templates and list levels share the style members
// (character and paragraph formatting) under the same names; each kind
// says where a read at a member index finds its formatting: a paragraph's
// run (or, at the paragraph-level index, its first run), a style of the
// style sheet, a list level.
#include "engines/norvacore/norvacore_text.h"

#include "engines/norvacore/norvacore_store.h"
#include "engines/npal/npal_privates.h"

#include <cmath>
#include <functional>
#include <optional>

namespace norvacore {

namespace {

using reflowcore::Document;

// This value is also a legal uint32_t index, so code that treats it as a whole-paragraph read
// tests for it before looking up a run. At would simply find no run at 4294967295.
constexpr uint32_t kParagraphLevel = 0xFFFFFFFFu;
// Levels run from 0 to 8. GenerateLevelText clamps with a literal 8, so a change here must be made
// there too.
constexpr uint32_t kListLevelCount = 9;

// These codes are the keys under which the registry keeps each kind's traits. Two kinds with the
// same code would share one TypeTraits and overwrite each other's members and record maker.
constexpr uint32_t kTextStyleTemplate = 3;
constexpr uint32_t kParagraphStyleTemplate = 4;
constexpr uint32_t kFont = 7;
constexpr uint32_t kParagraph = 8;
constexpr uint32_t kBookmark = 36;
constexpr uint32_t kListLevels = 38;
constexpr uint32_t kList = 40;
constexpr uint32_t kInternalHyperlink = 41;
constexpr uint32_t kExternalHyperlink = 42;
constexpr uint32_t kToc = 43;

template <class T>
const T* At(const std::vector<T>& items, int64_t index)
{
    // The 64-bit index takes both the signed indices of the model, where -1 stands for none, and
    // the unsigned member index of a call without wrapping. The sign is tested before the cast,
    // because a negative value would turn into a huge unsigned one.
    return index >= 0 && static_cast<uint64_t>(index) < items.size() ? &items[static_cast<size_t>(index)] : nullptr;
}

// A member of an item of one of the document's arrays (the entry's index
// into it), read from the call and the item: BadData for an index the
// array does not hold.
template <class Value, class Item, class Read>
std::function<EngineStatus(const MemberCall&, Value&)> ItemMember(const std::vector<Item> Document::*items, Read read)
{
    // Both captures are copies, since the returned function stays in the registry long after
    // registration ends. When the item is missing, value is left untouched.
    return [items, read](const MemberCall& call, Value& value) {
        const Item* item = At(call.store.Document().*items, call.entry.index);
        if (item == nullptr) {
            return EngineStatusCode::BadData;
        }
        value = read(call, *item);
        return EngineStatusCode::Success;
    };
}

// The formatting a style member reads, as one kind finds it at one index.
struct StyleView {
    // The view holds copies, not pointers, because a list level may be built by LevelOf for this
    // one read and then has no lasting object to point to.
    reflowcore::TextStyle text;
    reflowcore::ParagraphFormat format;
    int32_t basedOn = -1; // the style sheet's style, -1 for none
};
using ViewOf = std::optional<StyleView> (*)(const MemberCall&);

const reflowcore::Paragraph* ParagraphOf(const MemberCall& call)
{
    return At(call.store.Document().paragraphs, call.entry.index);
}

// Null means either a paragraph-level call or a run index past the end. A caller that must tell
// the two apart checks call.index itself, as AddRunReference does.
const reflowcore::Run* RunOf(const MemberCall& call)
{
    const reflowcore::Paragraph* paragraph = ParagraphOf(call);
    return paragraph != nullptr && call.index != kParagraphLevel ? At(paragraph->runs, call.index) : nullptr;
}

// The paragraph format comes from the paragraph at every index; only the text style and possibly
// basedOn depend on the run. An empty result becomes BadData in the member readers.
std::optional<StyleView> ParagraphView(const MemberCall& call)
{
    const reflowcore::Paragraph* paragraph = ParagraphOf(call);
    if (paragraph == nullptr) {
        return std::nullopt;
    }
    const Document& document = call.store.Document();
    StyleView view;
    view.format = paragraph->format;
    view.basedOn = paragraph->style;
    if (call.index == kParagraphLevel) {
        // What the paragraph's text looks like: its first run, else its style.
        if (!paragraph->runs.empty()) {
            view.text = paragraph->runs.front().style;
        } else if (const reflowcore::Style* style = At(document.styles, paragraph->style)) {
            // With no runs and no valid style, view.text keeps its defaults and the read still
            // succeeds.
            view.text = style->text;
        }
        return view;
    }
    // In a paragraph of three runs, indices 0 to 2 give a view and 3 gives none.
    const reflowcore::Run* run = At(paragraph->runs, call.index);
    if (run == nullptr) {
        return std::nullopt;
    }
    view.text = run->style;
    // A run's character style takes the place of the paragraph style as what the run is based on.
    // A negative value means the run has none, and the paragraph's style stays.
    if (run->characterStyle >= 0) {
        view.basedOn = run->characterStyle;
    }
    return view;
}

// The member index is not looked at, so a style gives the same values whatever index the caller
// passes.
std::optional<StyleView> StyleTemplateView(const MemberCall& call)
{
    const reflowcore::Style* style = At(call.store.Document().styles, call.entry.index);
    if (style == nullptr) {
        return std::nullopt;
    }
    // The values are matched to StyleView's fields by position, so a change in the order of those
    // fields must be repeated here.
    return StyleView{style->text, style->paragraph, style->basedOn};
}

// A level the list does not define continues the indentation of the
// levels above it, numbered as decimals.
reflowcore::ListLevel LevelOf(const reflowcore::List& list, uint32_t level)
{
    // A defined level is returned as it stands; nothing in it is filled in from its neighbours.
    if (level < list.levels.size()) {
        return list.levels[level];
    }
    reflowcore::ListLevel made;
    made.format = reflowcore::ListFormat::Decimal;
    // The indent follows from the level number alone: level 2 gets 36 * 3 = 108, whatever indent
    // the last defined level has.
    made.indent = 36.0 * (level + 1);
    // Label style and hanging are taken over from the last defined level. A list that defines no
    // levels keeps the defaults of ListLevel for both.
    if (!list.levels.empty()) {
        made.labelStyle = list.levels.back().labelStyle;
        made.hanging = list.levels.back().hanging;
    }
    return made;
}

// Here the member index is the list level. Values from 9 up give no view, and that includes the
// paragraph-level index. Apart from the two indents, the format keeps its defaults, and basedOn
// stays -1.
std::optional<StyleView> ListLevelView(const MemberCall& call)
{
    const reflowcore::List* list = At(call.store.Document().lists, call.entry.index);
    if (list == nullptr || call.index >= kListLevelCount) {
        return std::nullopt;
    }
    const reflowcore::ListLevel level = LevelOf(*list, call.index);
    StyleView view;
    view.text = level.labelStyle;
    view.format.leftIndent = level.indent;
    // A hanging distance is the same thing as a negative first-line indent: hanging 18 reads as
    // FirstLineIndent -18.
    view.format.firstLineIndent = -level.hanging;
    return view;
}

// The test for kNoColour comes before the mask, which would otherwise turn that marker into an
// ordinary colour. Masking off the top byte keeps real colours between 0 and 0xFFFFFF, so none of
// them can be mistaken for -1.
int32_t ColourValue(uint32_t colour)
{
    return colour == reflowcore::kNoColour ? -1 : static_cast<int32_t>(colour & 0x00FFFFFFu);
}

// The codes are spelled out, not cast from the enum, so the order of the enumerators does not
// matter. Single is 0, which is why no underline has to be -1; the value 1 is not produced.
int32_t UnderlineCode(reflowcore::Underline underline)
{
    switch (underline) {
    case reflowcore::Underline::Single:
        return 0;
    case reflowcore::Underline::Double:
        return 2;
    case reflowcore::Underline::Dotted:
        return 3;
    case reflowcore::Underline::Dashed:
        return 4;
    case reflowcore::Underline::Wave:
        return 5;
    case reflowcore::Underline::None:
        break;
    }
    return -1;
}

// A reader is a plain function pointer, so the lambdas passed for it can capture nothing; whatever
// they need must be in the StyleView.
template <class Value>
using ViewReader = Value (*)(const StyleView&);

// A member read from the formatting a kind finds for the call.
template <class Table, class Value>
void AddViewMember(Table& table, const wchar_t* name, ViewOf viewOf, ViewReader<Value> read)
{
    // The view is worked out anew on each read, and nothing is kept between reads. Registering the
    // same name again in the same table replaces the earlier reader.
    table[name] = [viewOf, read](const MemberCall& call, Value& value) {
        const std::optional<StyleView> view = viewOf(call);
        if (!view) {
            return EngineStatusCode::BadData;
        }
        value = read(*view);
        return EngineStatusCode::Success;
    };
}

// The style members of one kind.
void AddStyleMembers(TypeTraits& traits, ViewOf viewOf)
{
    // These helpers fix Value by their parameter type. AddViewMember could not deduce it from a
    // lambda, because deduction does not look through the conversion to a function pointer.
    const auto integral = [&](const wchar_t* name, ViewReader<int32_t> read) {
        AddViewMember(traits.integral, name, viewOf, read);
    };
    const auto real = [&](const wchar_t* name, ViewReader<double> read) {
        AddViewMember(traits.doubles, name, viewOf, read);
    };
    // The lambda's return type must be exactly int32_t to convert to ViewReader<int32_t>, hence
    // the explicit int32_t here and in the flags below.
    integral(L"Italic", [](const StyleView& v) { return int32_t{v.text.italic}; });
    integral(L"SmallCaps", [](const StyleView& v) { return int32_t{v.text.smallCaps}; });
    // Either source is enough: a left-to-right run in a right-to-left paragraph still reads 1.
    integral(L"RightToLeft", [](const StyleView& v) { return int32_t{v.text.rightToLeft || v.format.rightToLeft}; });
    integral(L"FontWeight", [](const StyleView& v) { return v.text.weight; });
    // This is just the sign of the text rise: 3.0 reads 1, -2.0 reads -1 and 0 reads 0. The amount
    // itself is the TextRise member.
    integral(L"CharacterPosition", [](const StyleView& v) {
        return v.text.textRise > 0 ? int32_t{1} : v.text.textRise < 0 ? int32_t{-1} : int32_t{0};
    });
    integral(L"UnderlinedEffect", [](const StyleView& v) { return UnderlineCode(v.text.underline); });
    integral(L"TextColor", [](const StyleView& v) { return ColourValue(v.text.colour); });
    integral(L"HighlightColor", [](const StyleView& v) { return ColourValue(v.text.highlight); });
    integral(L"UnderlineColor", [](const StyleView& v) { return ColourValue(v.text.underlineColour); });
    integral(L"StrikeThrough", [](const StyleView& v) { return int32_t{v.text.strikeThrough}; });
    // The enum's own number is handed out, as for LineSpacingType below, so renumbering the
    // enumerators in the model would change what callers read.
    integral(L"Alignment", [](const StyleView& v) { return static_cast<int32_t>(v.format.alignment); });
    integral(L"LineSpacingType", [](const StyleView& v) { return static_cast<int32_t>(v.format.lineSpacingType); });
    integral(L"OutlineLevel", [](const StyleView& v) { return v.format.outlineLevel; });
    real(L"FontSize", [](const StyleView& v) { return v.text.size; });
    // The cast makes the return type double, which the conversion to ViewReader<double> requires.
    real(L"TextScale", [](const StyleView& v) { return static_cast<double>(v.text.textScale); });
    real(L"CharSpacing", [](const StyleView& v) { return v.text.charSpacing; });
    real(L"WordSpacing", [](const StyleView& v) { return v.text.wordSpacing; });
    real(L"TextRise", [](const StyleView& v) { return v.text.textRise; });
    real(L"LeftIndent", [](const StyleView& v) { return v.format.leftIndent; });
    real(L"RightIndent", [](const StyleView& v) { return v.format.rightIndent; });
    real(L"FirstLineIndent", [](const StyleView& v) { return v.format.firstLineIndent; });
    real(L"BeforeSpacing", [](const StyleView& v) { return v.format.spaceBefore; });
    real(L"AfterSpacing", [](const StyleView& v) { return v.format.spaceAfter; });
    real(L"LineSpacing", [](const StyleView& v) { return v.format.lineSpacing; });
    // The references are written out instead of going through AddViewMember, because they need the
    // store to turn a name or index into an object ID, and a view reader sees only the view.
    traits.references[L"Font"] = [viewOf](const MemberCall& call, uint64_t& target) {
        const std::optional<StyleView> view = viewOf(call);
        if (!view) {
            return EngineStatusCode::BadData;
        }
        const int32_t font = call.store.FontIndex(view->text.font);
        // A font name that is not in the store's table gives target 0 with Success; BadData is
        // kept for a call that finds no formatting at all.
        target = font >= 0 ? call.store.IdOf(Element::Font, font) : 0;
        return EngineStatusCode::Success;
    };
    traits.references[L"BasedOn"] = [viewOf](const MemberCall& call, uint64_t& target) {
        const std::optional<StyleView> view = viewOf(call);
        if (!view) {
            return EngineStatusCode::BadData;
        }
        // The index is checked before IdOf, so an index of -1 or one past the style sheet reads as
        // 0 and no entry is made for a style that does not exist.
        target = At(call.store.Document().styles, view->basedOn) != nullptr
                     ? call.store.IdOf(Element::Style, view->basedOn)
                     : 0;
        return EngineStatusCode::Success;
    };
}

// A reference of a run to an object of the document's arrays, 0 for none;
// at the paragraph-level index a paragraph refers to nothing.
template <class Item>
void AddRunReference(TypeTraits& traits, const wchar_t* name, Element element, const std::vector<Item> Document::*items,
                     int32_t (*indexOf)(const reflowcore::Run&))
{
    traits.references[name] = [element, items, indexOf](const MemberCall& call, uint64_t& target) {
        // RunOf returns null for the paragraph level too, so the index is compared first. Only a
        // run index that the paragraph does not hold is an error; the paragraph-level read goes on
        // and yields 0.
        if (ParagraphOf(call) == nullptr || (call.index != kParagraphLevel && RunOf(call) == nullptr)) {
            return EngineStatusCode::BadData;
        }
        const reflowcore::Run* run = RunOf(call);
        const int32_t index = run != nullptr ? indexOf(*run) : -1;
        // The paragraph is offered as the parent, but IdOf keeps the parent of the first request.
        // If one hyperlink spans runs of two paragraphs, its parent is the paragraph it was first
        // read through, unless something else asked for it earlier.
        target =
            At(call.store.Document().*items, index) != nullptr ? call.store.IdOf(element, index, 0, call.entry.id) : 0;
        return EngineStatusCode::Success;
    };
}

// A member index selects a run for the members registered here. Most also accept the
// paragraph-level index, each with its own meaning for it: the first run's style, the whole text,
// or no reference.
void RegisterParagraphs(TypeRegistry& types)
{
    TypeTraits& traits = types.Type(kParagraph);
    AddStyleMembers(traits, &ParagraphView);
    traits.strings[L"Text"] = [](const MemberCall& call, std::wstring& value) {
        const reflowcore::Paragraph* paragraph = ParagraphOf(call);
        if (paragraph == nullptr) {
            return EngineStatusCode::BadData;
        }
        if (call.index == kParagraphLevel) {
            value = paragraph->Text();
            return EngineStatusCode::Success;
        }
        const reflowcore::Run* run = At(paragraph->runs, call.index);
        if (run == nullptr) {
            return EngineStatusCode::BadData;
        }
        value = run->text;
        return EngineStatusCode::Success;
    };
    // There is no paragraph-level answer here: RunOf is null for that index, so the read returns
    // BadData, whereas the reference members return 0.
    traits.integral[L"IsPageNumberField"] = [](const MemberCall& call, int32_t& value) {
        const reflowcore::Run* run = RunOf(call);
        if (run == nullptr) {
            return EngineStatusCode::BadData;
        }
        value = run->field == reflowcore::FieldKind::PageNumber ? 1 : 0;
        return EngineStatusCode::Success;
    };
    AddRunReference(traits, L"HyperLink", Element::Hyperlink, &Document::hyperlinks,
                    [](const reflowcore::Run& run) { return run.hyperlink; });
    // A run may carry several bookmark starts; this member gives the first in the run's list, or
    // none when the list is empty. BookmarkEnd works the same way.
    AddRunReference(traits, L"BookmarkStart", Element::Bookmark, &Document::bookmarks, [](const reflowcore::Run& run) {
        return run.bookmarkStarts.empty() ? -1 : run.bookmarkStarts.front();
    });
    AddRunReference(traits, L"BookmarkEnd", Element::Bookmark, &Document::bookmarks, [](const reflowcore::Run& run) {
        return run.bookmarkEnds.empty() ? -1 : run.bookmarkEnds.front();
    });
    AddRunReference(traits, L"InlineShape", Element::Image, &Document::images,
                    [](const reflowcore::Run& run) { return run.inlineImage; });
    traits.record = [](ModelStore& store, const Entry& entry, bool) -> CNDBObject* {
        const Document& document = store.Document();
        const reflowcore::Paragraph* paragraph = At(document.paragraphs, entry.index);
        if (paragraph == nullptr) {
            return nullptr;
        }
        CNorvaParagraph::Tabulators tabs;
        for (const reflowcore::TabStop& tab : paragraph->format.tabs) {
            // Left is 0, so it needs no assignment in the switch.
            int32_t kind = 0;
            switch (tab.alignment) {
            case reflowcore::TabAlignment::Right:
                kind = 1;
                break;
            case reflowcore::TabAlignment::Center:
                kind = 2;
                break;
            case reflowcore::TabAlignment::Decimal:
                kind = 3;
                break;
            case reflowcore::TabAlignment::Left:
                break;
            }
            // Tab stops are keyed by position in twentieths of the model's unit, rounded to the
            // nearest: 36.0 becomes 720 and 72.53 becomes 1451. If two stops round to the same
            // key, the later one replaces the earlier.
            tabs[static_cast<int32_t>(std::lround(tab.position * 20.0))] = {kind, static_cast<int32_t>(tab.leader)};
        }
        const uint64_t list =
            At(document.lists, paragraph->list) != nullptr ? store.IdOf(Element::List, paragraph->list) : 0;
        // A negative list level is raised to 0 before the cast; -1 would otherwise become
        // 4294967295.
        auto* record = new CNorvaParagraph(entry.type, entry.id, entry.parent, std::move(tabs), list,
                                           static_cast<uint32_t>(std::max(paragraph->listLevel, 0)));
        // The layout is filled in after construction because FillParagraphLayout works on the
        // finished record, found by the paragraph's index.
        FillParagraphLayout(store, entry.index, *record);
        return record;
    };
    // The type does not depend on the index, which is not checked here; a bad index shows up later
    // as BadData or a null record.
    types.SetTypeOf(Element::Paragraph, [](const Document&, int32_t, int32_t) { return kParagraph; });
}

void RegisterStyles(TypeRegistry& types)
{
    // Both codes get identical members and the same record maker, and both index Document::styles.
    // They differ only in the type code that SetTypeOf picks below.
    for (const uint32_t code : {kTextStyleTemplate, kParagraphStyleTemplate}) {
        TypeTraits& traits = types.Type(code);
        AddStyleMembers(traits, &StyleTemplateView);
        traits.strings[L"Name"] = ItemMember<std::wstring>(
            &Document::styles, [](const MemberCall&, const reflowcore::Style& style) { return style.name; });
        traits.record = [](ModelStore& store, const Entry& entry, bool) -> CNDBObject* {
            const Document& document = store.Document();
            const reflowcore::Style* style = At(document.styles, entry.index);
            if (style == nullptr) {
                return nullptr;
            }
            // Asking for the ID makes an entry for the base style but does not open its record, so
            // a long chain of styles is not loaded along with this one.
            const uint64_t basedOn =
                At(document.styles, style->basedOn) != nullptr ? store.IdOf(Element::Style, style->basedOn) : 0;
            return new CNorvaDocStyle(entry.type, entry.id, entry.parent, style->name, basedOn);
        };
    }
    // Character styles carry character formatting alone; every other kind
    // of the style sheet formats paragraphs.
    types.SetTypeOf(Element::Style, [](const Document& document, int32_t index, int32_t) {
        // An index outside the style sheet gives 0, the same answer the registry gives for an
        // element no kind registered.
        const reflowcore::Style* style = At(document.styles, index);
        if (style == nullptr) {
            return uint32_t{0};
        }
        return style->kind == reflowcore::StyleKind::Character ? kTextStyleTemplate : kParagraphStyleTemplate;
    });
}

// Weight and slant as a font's name tells them ("Arial-BoldItalicMT").
int32_t WeightOfName(const std::wstring& name)
{
    // The search is case-sensitive and matches anywhere in the name, so a font named "arial-bold"
    // gets the default 400.
    const auto has = [&](const wchar_t* part) { return name.find(part) != std::wstring::npos; };
    if (has(L"Black") || has(L"Heavy")) {
        return 900;
    }
    // This test must come before the one for "Bold": "SemiBold" and "DemiBold" contain that word
    // too and would otherwise be given 700 instead of 600.
    if (has(L"Semibold") || has(L"SemiBold") || has(L"Demi")) {
        return 600;
    }
    if (has(L"Bold")) {
        return 700;
    }
    if (has(L"Light")) {
        return 300;
    }
    return 400;
}

void RegisterFonts(TypeRegistry& types)
{
    // Fonts are indexed in the store's own table and not in an array of the document, so
    // ItemMember cannot serve here.
    TypeTraits& traits = types.Type(kFont);
    traits.strings[L"Name"] = [](const MemberCall& call, std::wstring& value) {
        const std::wstring* name = At(call.store.Fonts(), call.entry.index);
        if (name == nullptr) {
            return EngineStatusCode::BadData;
        }
        value = *name;
        return EngineStatusCode::Success;
    };
    traits.record = [](ModelStore& store, const Entry& entry, bool) -> CNDBObject* {
        const std::wstring* name = At(store.Fonts(), entry.index);
        if (name == nullptr) {
            return nullptr;
        }
        // The slant is taken from the name alone, so a font whose name contains neither word
        // counts as upright.
        const bool italic = name->find(L"Italic") != std::wstring::npos || name->find(L"Oblique") != std::wstring::npos;
        return new CNorvaFont(entry.type, entry.id, entry.parent, *name, WeightOfName(*name), italic);
    };
    types.SetTypeOf(Element::Font, [](const Document&, int32_t, int32_t) { return kFont; });
}

// A numbered level yields a pattern with a placeholder counted from 1: level index 1 with prefix
// "(" and suffix ")" gives "(%2)". A bullet level yields the bullet text without a placeholder.
std::wstring LevelTemplate(const reflowcore::ListLevel& level, uint32_t levelIndex)
{
    if (level.format == reflowcore::ListFormat::Bullet) {
        return level.bullet;
    }
    return level.prefix + L"%" + std::to_wstring(levelIndex + 1) + level.suffix;
}

void RegisterLists(TypeRegistry& types)
{
    types.Type(kList).record = [](ModelStore& store, const Entry& entry, bool) -> CNDBObject* {
        if (At(store.Document().lists, entry.index) == nullptr) {
            return nullptr;
        }
        // The ListLevels object shares the list's index and has the list as its parent. The record
        // keeps IDs, so opening a list does not open its levels.
        return new CNorvaList(entry.type, entry.id, entry.parent, store.IdOf(Element::Topic),
                              store.IdOf(Element::ListLevels, entry.index, 0, entry.id));
    };
    TypeTraits& levels = types.Type(kListLevels);
    AddStyleMembers(levels, &ListLevelView);
    levels.record = [](ModelStore& store, const Entry& entry, bool) -> CNDBObject* {
        const reflowcore::List* list = At(store.Document().lists, entry.index);
        if (list == nullptr) {
            return nullptr;
        }
        std::vector<CNorvaListStyleSet> sets;
        // Nine sets are made however many levels the list defines; LevelOf supplies the rest.
        // CNorvaListStyle can therefore answer for each level from 0 to 8.
        for (uint32_t i = 0; i < kListLevelCount; ++i) {
            const reflowcore::ListLevel level = LevelOf(*list, i);
            sets.push_back({static_cast<int32_t>(level.format), level.start, LevelTemplate(level, i)});
        }
        return new CNorvaListStyle(entry.type, entry.id, entry.parent, std::move(sets));
    };
    types.SetTypeOf(Element::List, [](const Document&, int32_t, int32_t) { return kList; });
    types.SetTypeOf(Element::ListLevels, [](const Document&, int32_t, int32_t) { return kListLevels; });
}

// The level of a bookmark in the tree of headings: its paragraph's heading
// level, 0 for a bookmark outside the headings.
int32_t HeadingLevelOf(const Document& document, const reflowcore::Bookmark& bookmark)
{
    // A bookmark whose paragraph index is out of range counts as outside the headings.
    const reflowcore::Paragraph* paragraph = At(document.paragraphs, bookmark.paragraph);
    return paragraph != nullptr ? paragraph->format.outlineLevel : 0;
}

// The bookmarks of the headings directly below a heading's bookmark: those
// that follow it, up to the next heading of its level or above, with no
// heading of a level above theirs in between.
std::vector<int32_t> ChildBookmarks(const Document& document, int32_t index)
{
    std::vector<int32_t> children;
    const reflowcore::Bookmark* parent = At(document.bookmarks, index);
    const int32_t level = parent != nullptr ? HeadingLevelOf(document, *parent) : 0;
    // A bookmark that is not on a heading has no children, and neither has an index outside the
    // array. Past this point index is known to be valid, so the cast below cannot wrap.
    if (level <= 0) {
        return children;
    }
    // Starting at the largest value lets the first deeper heading in, whatever its level.
    int32_t shallowest = INT32_MAX;
    // The walk takes the array order as the order of the headings. Below a level 1 heading,
    // bookmarks of levels 3, 2, 3, 2, 1 give the first 3 and both 2s: the second 3 belongs to the
    // 2 before it, and the final 1 ends the walk.
    for (size_t i = static_cast<size_t>(index) + 1; i < document.bookmarks.size(); ++i) {
        const int32_t childLevel = HeadingLevelOf(document, document.bookmarks[i]);
        if (childLevel <= 0) {
            // A bookmark in ordinary text neither becomes a child nor ends the parent's range.
            continue;
        }
        if (childLevel <= level) {
            break;
        }
        // Equality is allowed so that siblings are kept. A deeper heading after a shallower one is
        // left out here and turns up as that heading's own child.
        if (childLevel <= shallowest) {
            children.push_back(static_cast<int32_t>(i));
            shallowest = childLevel;
        }
    }
    return children;
}

CNorvaBookmark::BookmarkType TypeOfBookmark(const Document& document, const reflowcore::Bookmark& bookmark)
{
    // The longer prefix must be tested first, because "_Toc1" also begins with "_" and would be
    // typed Hidden. Both prefixes win over the heading test, so a "_" name on a heading is not
    // typed Heading.
    if (bookmark.name.starts_with(L"_Toc")) {
        return CNorvaBookmark::Toc;
    }
    if (bookmark.name.starts_with(L"_")) {
        return CNorvaBookmark::Hidden;
    }
    return HeadingLevelOf(document, bookmark) > 0 ? CNorvaBookmark::Heading : CNorvaBookmark::Normal;
}

void RegisterBookmarks(TypeRegistry& types)
{
    TypeTraits& traits = types.Type(kBookmark);
    traits.strings[L"Name"] = ItemMember<std::wstring>(
        &Document::bookmarks, [](const MemberCall&, const reflowcore::Bookmark& bookmark) { return bookmark.name; });
    // The page (from 1) of the paragraph it starts at, 0 when it has none.
    traits.integral[L"PageNumber"] =
        ItemMember<int32_t>(&Document::bookmarks, [](const MemberCall& call, const reflowcore::Bookmark& bookmark) {
            const reflowcore::Paragraph* paragraph = At(call.store.Document().paragraphs, bookmark.paragraph);
            return paragraph != nullptr ? paragraph->page + 1 : 0;
        });
    // Names that begin with "_" are the writing program's own.
    traits.integral[L"IsHidden"] =
        ItemMember<int32_t>(&Document::bookmarks, [](const MemberCall&, const reflowcore::Bookmark& bookmark) {
            // Names that begin with "_Toc" read 1 here as well, although TypeOfBookmark gives them
            // the type Toc and not Hidden.
            return bookmark.name.starts_with(L"_") ? 1 : 0;
        });
    traits.record = [](ModelStore& store, const Entry& entry, bool) -> CNDBObject* {
        const reflowcore::Bookmark* bookmark = At(store.Document().bookmarks, entry.index);
        if (bookmark == nullptr) {
            return nullptr;
        }
        return new CNorvaBookmark(entry.type, entry.id, entry.parent, bookmark->name,
                                  TypeOfBookmark(store.Document(), *bookmark));
    };
    types.SetTypeOf(Element::Bookmark, [](const Document&, int32_t, int32_t) { return kBookmark; });

    // The table of contents lists the bookmarks its entries lead to.
    types.Type(kToc).children = [](ModelStore& store, const Entry&) {
        std::vector<uint64_t> children;
        for (const reflowcore::TocEntry& item : store.Document().toc) {
            // Entries without a valid bookmark are skipped, so the list can be shorter than the
            // table, and positions in the two need not match. Two entries that lead to the same
            // bookmark put the same ID in the list twice.
            if (At(store.Document().bookmarks, item.bookmark) != nullptr) {
                children.push_back(store.IdOf(Element::Bookmark, item.bookmark));
            }
        }
        return children;
    };
    types.SetTypeOf(Element::Toc, [](const Document&, int32_t, int32_t) { return kToc; });
}

// The bookmark an internal link leads to, 0 for none.
uint64_t TargetOf(ModelStore& store, const reflowcore::Hyperlink& link)
{
    return At(store.Document().bookmarks, link.bookmark) != nullptr ? store.IdOf(Element::Bookmark, link.bookmark) : 0;
}

// The annotation of a hyperlink is its place among the document's links, from 1.
void RegisterHyperlinks(TypeRegistry& types)
{
    // The Bookmark member exists for internal links alone; external links do not register it.
    types.Type(kInternalHyperlink).references[L"Bookmark"] =
        ItemMember<uint64_t>(&Document::hyperlinks, [](const MemberCall& call, const reflowcore::Hyperlink& link) {
            return TargetOf(call.store, link);
        });
    types.Type(kInternalHyperlink).record = [](ModelStore& store, const Entry& entry, bool) -> CNDBObject* {
        const reflowcore::Hyperlink* link = At(store.Document().hyperlinks, entry.index);
        if (link == nullptr) {
            return nullptr;
        }
        return new CNorvaInternalHyperlink(entry.type, entry.id, entry.parent, TargetOf(store, *link), entry.index + 1);
    };
    // Both kinds answer to Url. An internal link is one whose URL is empty, so there the read
    // succeeds with an empty string.
    for (const uint32_t code : {kInternalHyperlink, kExternalHyperlink}) {
        types.Type(code).strings[L"Url"] = ItemMember<std::wstring>(
            &Document::hyperlinks, [](const MemberCall&, const reflowcore::Hyperlink& link) { return link.url; });
    }
    types.Type(kExternalHyperlink).record = [](ModelStore& store, const Entry& entry, bool) -> CNDBObject* {
        const reflowcore::Hyperlink* link = At(store.Document().hyperlinks, entry.index);
        if (link == nullptr) {
            return nullptr;
        }
        return new CNorvaExternalHyperlink(entry.type, entry.id, entry.parent, link->url, entry.index + 1);
    };
    types.SetTypeOf(Element::Hyperlink, [](const Document& document, int32_t index, int32_t) {
        const reflowcore::Hyperlink* link = At(document.hyperlinks, index);
        if (link == nullptr) {
            return uint32_t{0};
        }
        // The URL decides: a link with both a URL and a bookmark is external, while one with
        // neither is internal with target 0.
        return link->url.empty() ? kInternalHyperlink : kExternalHyperlink;
    });
}

// The store and entry of an object of one element, null otherwise.
ModelStore* StoreOfElement(uint64_t id, Element element, const Entry** entry)
{
    // The entry pointer is already filled in when the element turns out to be the wrong one, so
    // callers must go by the returned store and not by entry.
    ModelStore* store = id != 0 ? StoreOfObject(id, entry) : nullptr;
    return store != nullptr && (*entry)->element == element ? store : nullptr;
}

// The numbers of a list's items: each level counts from its start value,
// and starts again after an item of a level above it.
uint32_t NumberOf(const Document& document, int32_t list, int32_t paragraph)
{
    // The list index is used unchecked; callers pass the one held in the list's entry, after
    // finding that the paragraph belongs to that list.
    const reflowcore::List& definition = document.lists[static_cast<size_t>(list)];
    std::vector<int32_t> counters(kListLevelCount, 0);
    int32_t last = 0;
    // The count runs from the start of the document up to and including the paragraph, on each
    // call, as no numbers are stored.
    for (int32_t i = 0; i <= paragraph && static_cast<size_t>(i) < document.paragraphs.size(); ++i) {
        const reflowcore::Paragraph& item = document.paragraphs[static_cast<size_t>(i)];
        // Paragraphs outside the list change no counter, so numbering carries on after text that
        // interrupts the list.
        if (item.list != list) {
            continue;
        }
        const auto level = static_cast<uint32_t>(std::clamp(item.listLevel, 0, int32_t{kListLevelCount} - 1));
        ++counters[level];
        // Only the deeper levels are reset. With each level starting at 1, items at levels 0, 0,
        // 1, 1, 0, 1 are numbered 1, 2, 1, 2, 3, 1.
        std::fill(counters.begin() + level + 1, counters.end(), 0);
        // The counter is already 1 for the first item, hence the -1: with a start of 5, the third
        // item gets 5 + 3 - 1 = 7.
        last = LevelOf(definition, level).start + counters[level] - 1;
    }
    // A negative start can make the number negative; it is raised to 0 so that the unsigned result
    // does not wrap.
    return static_cast<uint32_t>(std::max(last, 0));
}

std::wstring FormatNumber(uint32_t number, reflowcore::ListFormat format)
{
    using reflowcore::ListFormat;
    if (format == ListFormat::LowerLetter || format == ListFormat::UpperLetter) {
        std::wstring letters;
        // There is no letter for zero, so 1 is subtracted before each division. 26 gives "z", 27
        // gives "aa", and 28 gives "b" and then "a" in front of it, so "ab". The number 0 gives an
        // empty string.
        for (uint32_t n = number; n > 0; n = (n - 1) / 26) {
            letters.insert(letters.begin(), static_cast<wchar_t>(L'a' + (n - 1) % 26));
        }
        if (format == ListFormat::UpperLetter) {
            for (wchar_t& c : letters) {
                c = static_cast<wchar_t>(c - L'a' + L'A');
            }
        }
        return letters;
    }
    if (format == ListFormat::LowerRoman || format == ListFormat::UpperRoman) {
        // The values must stay in descending order with the subtractive pairs among them, because
        // each is taken as often as it fits: 1994 becomes "m", "cm", "xc", "iv". Zero gives an
        // empty string, and 4000 gives "mmmm".
        static constexpr std::pair<uint32_t, const wchar_t*> kNumerals[] = {
            {1000, L"m"}, {900, L"cm"}, {500, L"d"}, {400, L"cd"}, {100, L"c"}, {90, L"xc"}, {50, L"l"},
            {40, L"xl"},  {10, L"x"},   {9, L"ix"},  {5, L"v"},    {4, L"iv"},  {1, L"i"}};
        std::wstring roman;
        uint32_t n = number;
        for (const auto& [value, text] : kNumerals) {
            for (; n >= value; n -= value) {
                roman += text;
            }
        }
        if (format == ListFormat::UpperRoman) {
            for (wchar_t& c : roman) {
                c = static_cast<wchar_t>(c - L'a' + L'A');
            }
        }
        return roman;
    }
    // Formats without a branch above are written as decimal digits. GenerateLevelText handles
    // bullets before it gets here.
    return std::to_wstring(number);
}

} // namespace

// The calls can come in any order: each fills its own type codes and elements, and the functions
// it stores run only when an object is read.
void RegisterTextTypes(TypeRegistry& types)
{
    RegisterParagraphs(types);
    RegisterStyles(types);
    RegisterFonts(types);
    RegisterLists(types);
    RegisterBookmarks(types);
    RegisterHyperlinks(types);
}

} // namespace norvacore

using namespace norvacore;

CNorvaParagraph::CNorvaParagraph(uint32_t typeCode, uint64_t id, uint64_t parent, Tabulators tabs,
                                 uint64_t attachedList, uint32_t attachedListLevel)
    : CNDBObject(typeCode, id, parent), m_tabs(std::move(tabs)), m_attachedList(attachedList),
      m_attachedListLevel(attachedListLevel)
{
}

CNorvaDocStyle::CNorvaDocStyle(uint32_t typeCode, uint64_t id, uint64_t parent, std::wstring name, uint64_t basedOn)
    : CNDBObject(typeCode, id, parent), m_name(std::move(name)), m_basedOn(basedOn)
{
}

// The record holds IDs and no pointer to the store; its methods look the store up again by m_id,
// so they can tell when the model has gone.
CNorvaList::CNorvaList(uint32_t typeCode, uint64_t id, uint64_t parent, uint64_t topic, uint64_t listLevels)
    : CNDBObject(typeCode, id, parent), m_topic(topic), m_listLevels(listLevels)
{
}

std::vector<uint64_t> CNorvaList::GetAttachedParagraphs() const
{
    // The scope is opened before the store is looked up, so a model deleted on another thread
    // cannot take the store away before the method returns.
    StoreReadScope reading;
    std::vector<uint64_t> paragraphs;
    const Entry* entry = nullptr;
    ModelStore* store = StoreOfElement(m_id, Element::List, &entry);
    if (store == nullptr) {
        return paragraphs;
    }
    const Document& document = store->Document();
    for (size_t i = 0; i < document.paragraphs.size(); ++i) {
        if (document.paragraphs[i].list == entry->index) {
            // The IDs come out in document order. A paragraph nobody has asked for yet gets its
            // entry here, without a parent.
            paragraphs.push_back(store->IdOf(Element::Paragraph, static_cast<int32_t>(i)));
        }
    }
    return paragraphs;
}

uint32_t CNorvaList::CalculateNumericValue(uint64_t paragraph) const
{
    StoreReadScope reading;
    const Entry* list = nullptr;
    const Entry* item = nullptr;
    ModelStore* store = StoreOfElement(m_id, Element::List, &list);
    // The checks rely on their order: list and item are read only once both lookups have
    // succeeded. Comparing the stores rejects a paragraph of another model, whose index might
    // happen to fit a paragraph here. All of these cases return 0.
    if (store == nullptr || StoreOfElement(paragraph, Element::Paragraph, &item) != store ||
        store->Document().paragraphs[static_cast<size_t>(item->index)].list != list->index) {
        return 0;
    }
    return NumberOf(store->Document(), list->index, item->index);
}

std::wstring CNorvaList::GenerateLevelText(uint64_t paragraph, bool transformPrivateUnicode) const
{
    StoreReadScope reading;
    const Entry* list = nullptr;
    const Entry* item = nullptr;
    ModelStore* store = StoreOfElement(m_id, Element::List, &list);
    if (store == nullptr || StoreOfElement(paragraph, Element::Paragraph, &item) != store) {
        return std::wstring();
    }
    const Document& document = store->Document();
    const reflowcore::Paragraph& source = document.paragraphs[static_cast<size_t>(item->index)];
    if (source.list != list->index) {
        return std::wstring();
    }
    // The level is clamped as in NumberOf, so that the format and the number belong to the same
    // level.
    const reflowcore::ListLevel level = LevelOf(document.lists[static_cast<size_t>(list->index)],
                                                static_cast<uint32_t>(std::clamp(source.listLevel, 0, 8)));
    // A label the model already holds for the paragraph is used as it is; one is built only when
    // that label is empty.
    std::wstring text = source.listLabel;
    if (text.empty()) {
        // For a lower-letter level with prefix "(", suffix ")" and start 1, the third item becomes
        // "(c)". The number is not worked out for bullets.
        text = level.format == reflowcore::ListFormat::Bullet
                   ? level.bullet
                   : level.prefix + FormatNumber(NumberOf(document, list->index, item->index), level.format) +
                         level.suffix;
    }
    if (!transformPrivateUnicode) {
        return text;
    }
    // The text is passed on behind a tag that names the label's font. Without the transformation
    // the caller gets the bare label and no tag.
    return norva::pal::ToNoPrivates(L"<\x203D" + level.labelStyle.font + L">" + text);
}

CNorvaListStyle::CNorvaListStyle(uint32_t typeCode, uint64_t id, uint64_t parent,
                                 std::vector<CNorvaListStyleSet> levels)
    : CNDBObject(typeCode, id, parent), m_levels(std::move(levels))
{
}

// A level past the end gives null. The pointer leads into this record's own vector, so it must not
// be used after the record is destroyed.
const CNorvaListStyleSet* CNorvaListStyle::GetListStyleProperty(uint32_t level) const
{
    return level < m_levels.size() ? &m_levels[level] : nullptr;
}

CNorvaBookmark::CNorvaBookmark(uint32_t typeCode, uint64_t id, uint64_t parent, std::wstring name, BookmarkType type)
    : CNDBObject(typeCode, id, parent), m_name(std::move(name)), m_type(type)
{
}

// The target is the ID of a bookmark, or 0 when the link leads to none; the external counterpart
// below holds the URL text instead.
CNorvaInternalHyperlink::CNorvaInternalHyperlink(uint32_t typeCode, uint64_t id, uint64_t parent, uint64_t target,
                                                 int32_t annotId)
    : CNDBObject(typeCode, id, parent), m_target(target), m_annotId(annotId)
{
}

CNorvaExternalHyperlink::CNorvaExternalHyperlink(uint32_t typeCode, uint64_t id, uint64_t parent, std::wstring target,
                                                 int32_t annotId)
    : CNDBObject(typeCode, id, parent), m_target(std::move(target)), m_annotId(annotId)
{
}

// The size is the number of runs, so member indices 0 to size - 1 are valid for run reads. An
// empty paragraph succeeds with 0, while a handle that is no paragraph fails with the output
// already set to 0.
EngineStatus NorvaParagraphSize(NORVAOBJECTHANDLE paragraph, int32_t* size)
{
    if (size == nullptr) {
        return EngineStatusCode::BadData;
    }
    *size = 0;
    StoreReadScope reading;
    const Entry* entry = nullptr;
    ModelStore* store = StoreOfElement(paragraph, Element::Paragraph, &entry);
    const reflowcore::Paragraph* source = store != nullptr ? At(store->Document().paragraphs, entry->index) : nullptr;
    if (source == nullptr) {
        return EngineStatusCode::BadData;
    }
    *size = static_cast<int32_t>(source->runs.size());
    return EngineStatusCode::Success;
}

namespace {

// The children of a document object, false for an object that has none to list.
// The caller reads inside a StoreReadScope.
bool DocObjectChildren(NORVAOBJECTHANDLE object, ModelStore*& store, std::vector<int32_t>& children)
{
    // Bookmarks are the one element accepted here. A bookmark with nothing below it returns true
    // and an empty list, which callers can tell from the false of a wrong handle.
    const Entry* entry = nullptr;
    store = StoreOfElement(object, Element::Bookmark, &entry);
    if (store == nullptr) {
        return false;
    }
    // Growing the list may throw when memory runs out; that is turned into false here, which the
    // callers report as BadData.
    try {
        children = ChildBookmarks(store->Document(), entry->index);
    } catch (...) {
        return false;
    }
    return true;
}

} // namespace

EngineStatus NorvaDocObjectCollectionGetSize(NORVAOBJECTHANDLE object, uint32_t* size)
{
    if (size == nullptr) {
        return EngineStatusCode::BadData;
    }
    *size = 0;
    StoreReadScope reading;
    ModelStore* store = nullptr;
    std::vector<int32_t> children;
    if (!DocObjectChildren(object, store, children)) {
        return EngineStatusCode::BadData;
    }
    *size = static_cast<uint32_t>(children.size());
    return EngineStatusCode::Success;
}

// The children are worked out afresh on each call by the same walk as in
// NorvaDocObjectCollectionGetSize, so the indices agree with the size it reports.
EngineStatus NorvaDocObjectCollectionGetItem(NORVAOBJECTHANDLE object, uint32_t index, NORVAOBJECTHANDLE* item)
{
    if (item == nullptr) {
        return EngineStatusCode::BadData;
    }
    *item = 0;
    StoreReadScope reading;
    ModelStore* store = nullptr;
    std::vector<int32_t> children;
    // The children are filled in only when the first test succeeds, so the index must be compared
    // second. For a bookmark without children each index is BadData, 0 included.
    if (!DocObjectChildren(object, store, children) || index >= children.size()) {
        return EngineStatusCode::BadData;
    }
    *item = store->IdOf(Element::Bookmark, children[index], 0, object);
    return EngineStatusCode::Success;
}
