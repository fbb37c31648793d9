/*
 * Builds a tree of layout objects over the engine's paginated pages and answers questions about
 * geometry, ids and memory size. BuildLayoutPages runs a Builder that walks the engine's
 * collections, wraps the kinds it knows and hands each wrapper the native model. The wrappers read
 * transforms and sizes from the engine's structures when asked, which is why public reads first
 * check that the model is still open. Bounds come from joining an object's transform with those of
 * its ancestors. LayoutDocument fills its id index at the first search.
 */
#include "model/layout/layout_objects.h"

#include "foundation/engine_failure.h"
#include "foundation/exceptions.h"
#include "interop/affine_transform.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace NorvaFramework::Model::Layout {

using Interop::Matrix;
using Interop::NarrowToSingle;
using Interop::RectangleF;
using Interop::SizeF;

namespace {

// Each coefficient is narrowed before any matrices are joined, so later products start from
// single-precision values.
Matrix NarrowedMatrix(const CNorvaTransform& t)
{
    return Matrix(NarrowToSingle(t.a), NarrowToSingle(t.b), NarrowToSingle(t.c), NarrowToSingle(t.d),
                  NarrowToSingle(t.tx), NarrowToSingle(t.ty));
}

// The model a public read on this thread checked already: the reads it
// makes of the object's ancestors (a word's bounds walk its line, its
// paragraph and its page) need not ask the registry again.
thread_local const NativeModel* t_checkedModel = nullptr;

// Marks a model as checked for the length of one read and restores the earlier mark at the end,
// also when the read throws. Scopes can therefore nest, even across different models.
class CheckedScope {
public:
    // The old mark is saved in the initializer, before the body overwrites it.
    explicit CheckedScope(const NativeModel* model) : m_previous(t_checkedModel) { t_checkedModel = model; }
    ~CheckedScope() { t_checkedModel = m_previous; }
    // A copy would restore the mark a second time, possibly after another scope had set its own.
    CheckedScope(const CheckedScope&) = delete;
    CheckedScope& operator=(const CheckedScope&) = delete;

private:
    const NativeModel* m_previous;
};

// A child's cached size, computed and kept where it is still 0.
template <class Object>
uint32_t CachedSize(Object& object)
{
    return object.GetMemorySize();
}

} // namespace

// ---------------------------------------------------------------------------
// LayoutObject

LayoutObject::LayoutObject(LayoutObject* parent)
{
    // The parent must already be owned by a shared_ptr, otherwise weak_from_this gives an empty
    // pointer and the child has no parent. The link is weak because containers own their children;
    // a strong one would form a cycle that is never freed.
    if (parent != nullptr)
        m_parent = parent->weak_from_this();
}

LayoutObject::~LayoutObject() = default;

void LayoutObject::CheckOpen() const
{
    // The cheap tests come first: an object without a model passes, then one whose model this
    // thread has marked, and only then is NativeModel::IsValid asked.
    if (m_model && t_checkedModel != m_model.get() && !NativeModel::IsValid(m_model))
        throw invalid_operation("DontUseCoreModelAfterClose");
}

Matrix LayoutObject::GetTransform()
{
    return Matrix();
}

SizeF LayoutObject::GetSize()
{
    return SizeF(0, 0);
}

int32_t LayoutObject::GetID()
{
    return 0;
}

uint64_t LayoutObject::GetRef()
{
    return 0;
}

RectangleF LayoutObject::BoundsThrough(LayoutObjectSmartPtr from)
{
    CheckOpen();
    // Must follow CheckOpen, since it vouches for the model during the ancestor reads below.
    const CheckedScope checked(m_model.get());
    Matrix m = GetTransform();
    // Starts with the object's own transform and works outward. Matrix products depend on their
    // order, so joining the ancestors the other way round would give a different place.
    for (LayoutObjectSmartPtr ancestor = std::move(from); ancestor; ancestor = ancestor->Parent())
        m.Concat(ancestor->GetTransform());
    const SizeF size = GetSize();
    const RectangleF box = m.Transform(RectangleF(0, 0, size.getX(), size.getY()));
    // A transform that flips an axis swaps the edges, so they are sorted again. With height 20, a
    // vertical scale of -1 and an offset of 100, top becomes 100 and bottom 80; the result has top
    // 80 and bottom 100.
    return RectangleF(std::min(box.getLeft(), box.getRight()), std::min(box.getTop(), box.getBottom()),
                      std::max(box.getLeft(), box.getRight()), std::max(box.getTop(), box.getBottom()));
}

RectangleF LayoutObject::GetBounds()
{
    return BoundsThrough(Parent());
}

int32_t LayoutObject::GetPageNumber()
{
    LayoutObjectSmartPtr parent = Parent();
    // The question climbs from parent to parent; an object without a parent answers -1, meaning no
    // page.
    return parent ? parent->GetPageNumber() : -1;
}

uint32_t LayoutObject::CalcMemorySize()
{
    return sizeof(LayoutObject);
}

uint32_t LayoutContainer::ChildrenMemorySize()
{
    uint32_t total = 0;
    for (const LayoutObjectSmartPtr& child : m_children)
        if (child)
            total += CachedSize(*child);
    return total;
}

int32_t ModelObjectID(uint64_t ref)
{
    uint32_t id = 0;
    const EngineStatus status = NorvaObjectGetID(ref, &id);
    CheckEngineStatus(status, "NorvaObjectGetID(%1%, %2%) == %3%", ref, reinterpret_cast<uintptr_t>(&id));
    // The cast keeps the bits, so an id above 2147483647 comes out negative: 4294967295 becomes
    // -1.
    return static_cast<int32_t>(id);
}

template <class Engine>
Matrix EngineLayoutObject<Engine>::GetTransform()
{
    const Engine* engine = EngineObject();
    return engine != nullptr ? NarrowedMatrix(engine->transform) : Matrix();
}

template <class Engine>
SizeF EngineLayoutObject<Engine>::GetSize()
{
    const Engine* engine = EngineObject();
    return engine != nullptr ? SizeF(static_cast<float>(engine->width), static_cast<float>(engine->height))
                             : SizeF(0, 0);
}

template <class Engine>
uint64_t EngineLayoutObject<Engine>::GetRef()
{
    const Engine* engine = EngineObject();
    return engine != nullptr ? engine->ref : 0;
}

// The template bodies live in this file, so each engine type needs an instantiation here; leaving
// one out shows up as a link error.
template class EngineLayoutObject<CNorvaImageLayoutObj>;
template class EngineLayoutObject<CNorvaGraphicLayoutObj>;
template class EngineLayoutObject<CNorvaGroupLayoutObj>;
template class EngineLayoutObject<CNorvaTableLayoutObj>;
template class EngineLayoutObject<CNorvaTextBoxLayoutObj>;
template class EngineLayoutObject<CNorvaParagraphLayoutObj>;

// ---------------------------------------------------------------------------
// LayoutPage

LayoutPage::LayoutPage(const CPageLayoutObj* page, std::shared_ptr<const CPageLayoutObj> placeholder)
    : LayoutObject(nullptr), m_page(page), m_placeholder(std::move(placeholder))
{
    SetKind(LayoutObjectType::Page);
}

Matrix LayoutPage::GetTransform()
{
    CheckOpen();
    return m_page != nullptr ? NarrowedMatrix(m_page->transform) : Matrix();
}

SizeF LayoutPage::GetSize()
{
    CheckOpen();
    return m_page != nullptr ? SizeF(static_cast<float>(m_page->width), static_cast<float>(m_page->height))
                             : SizeF(0, 0);
}

uint32_t LayoutPage::CalcMemorySize()
{
    return sizeof(LayoutPage) + ChildrenMemorySize();
}

// ---------------------------------------------------------------------------
// LayoutDocument

void LayoutDocument::Index(const LayoutObjectSmartPtr& object)
{
    if (!object)
        return;
    // emplace keeps the first entry for an id. Parents are entered before their children, so on a
    // duplicate the object met first in the walk wins; objects that keep the base GetID all share
    // the key 0.
    m_index.emplace(object->GetID(), object);
    LayoutContainer* container = nullptr;
    // Only the kinds listed are searched for children. A new container kind must be added here, or
    // its descendants cannot be found by id.
    switch (static_cast<LayoutObjectType>(object->GetObjectType())) {
    case LayoutObjectType::Page:
    case LayoutObjectType::Table:
    case LayoutObjectType::Group:
    case LayoutObjectType::TextBox:
    case LayoutObjectType::Paragraph:
    case LayoutObjectType::Line:
        container = dynamic_cast<LayoutContainer*>(object.get());
        break;
    default:
        break;
    }
    if (container != nullptr)
        for (const LayoutObjectSmartPtr& child : container->GetLayoutObjects())
            Index(child);
}

LayoutObjectSmartPtr LayoutDocument::FindLayoutObject(int32_t id)
{
    // The walk runs only while the index is empty; later searches use the filled index as it
    // stands.
    if (!m_pages.empty() && m_index.empty())
        for (const LayoutObjectSmartPtr& page : m_pages)
            Index(page);
    auto found = m_index.find(id);
    return found != m_index.end() ? found->second : nullptr;
}

uint32_t LayoutDocument::CalcMemorySize()
{
    uint32_t total = sizeof(LayoutDocument);
    for (const LayoutObjectSmartPtr& page : m_pages)
        if (page)
            total += CachedSize(*page);
    return total;
}

// ---------------------------------------------------------------------------
// The builder

namespace {

class Builder {
public:
    explicit Builder(NativeModelPtr model) : m_model(std::move(model)) {}

    LayoutObjectsCollection Pages(const CNorvaPaginator& paginator)
    {
        LayoutObjectsCollection pages;
        const std::vector<CPageLayoutObj*>& source = paginator.GetPages();
        for (std::size_t i = 0; i < source.size(); ++i) {
            std::shared_ptr<LayoutPage> page;
            if (source[i] == nullptr) {
                // The wrapper gets the placeholder both as its raw page pointer and as an owner,
                // so the pointer stays valid for as long as the wrapper lives.
                auto placeholder = std::make_shared<const CPageLayoutObj>(std::make_pair(0.0, 0.0));
                page = Made<LayoutPage>(placeholder.get(), placeholder);
            } else {
                page = Made<LayoutPage>(source[i]);
                // Children are made after the page is held by a shared_ptr, because their
                // constructors take a weak pointer to it.
                page->SetChildren(Objects(source[i]->collections[0], page.get()));
            }
            // A null engine page keeps its slot: for pages A, null, C the result has three entries
            // with indexes 0, 1 and 2.
            page->SetIndex(i);
            pages.push_back(page);
        }
        return pages;
    }

private:
    template <class Class, class... Args>
    std::shared_ptr<Class> Made(Args&&... args)
    {
        auto made = std::make_shared<Class>(std::forward<Args>(args)...);
        // The model is set after construction, so a constructor cannot rely on it.
        made->SetModel(m_model);
        return made;
    }

    template <class Class, class Engine>
    LayoutObjectSmartPtr Leaf(LayoutObject* parent, const Engine* engine, LayoutObjectType kind)
    {
        auto made = Made<Class>(parent, engine);
        made->SetKind(kind);
        return made;
    }

    template <class Class, class Engine>
    LayoutObjectSmartPtr Container(LayoutObject* parent, const Engine* engine, LayoutObjectType kind)
    {
        auto made = Made<Class>(parent, engine);
        made->SetKind(kind);
        // Calls back into Objects, so groups, tables and text boxes are followed to whatever depth
        // the engine nests them.
        made->SetChildren(Objects(*engine, made.get()));
        return made;
    }

    LayoutObjectsCollection Objects(const CLayoutCollection& collection, LayoutObject* parent)
    {
        LayoutObjectsCollection objects;
        for (const CLayoutObj* child : collection) {
            if (child == nullptr)
                continue;
            // The first matching type wins, and an object of no listed type is left out together
            // with its contents.
            if (auto* image = dynamic_cast<const CNorvaImageLayoutObj*>(child)) {
                objects.push_back(Leaf<LayoutImage>(parent, image, LayoutObjectType::Image));
            } else if (auto* graphic = dynamic_cast<const CNorvaGraphicLayoutObj*>(child)) {
                objects.push_back(Leaf<LayoutGraphic>(parent, graphic, LayoutObjectType::Graphic));
            } else if (auto* paragraph = dynamic_cast<const CNorvaParagraphLayoutObj*>(child)) {
                auto made = Made<LayoutParagraph>(parent, paragraph);
                made->SetKind(LayoutObjectType::Paragraph);
                // A paragraph does not go through Container because its children come from its
                // list of line entries, not from a layout collection.
                made->SetChildren(Lines(*paragraph, made.get()));
                objects.push_back(made);
            } else if (auto* table = dynamic_cast<const CNorvaTableLayoutObj*>(child)) {
                objects.push_back(Container<LayoutTable>(parent, table, LayoutObjectType::Table));
            } else if (auto* group = dynamic_cast<const CNorvaGroupLayoutObj*>(child)) {
                objects.push_back(Container<LayoutGroup>(parent, group, LayoutObjectType::Group));
            } else if (auto* box = dynamic_cast<const CNorvaTextBoxLayoutObj*>(child)) {
                objects.push_back(Container<LayoutTextBox>(parent, box, LayoutObjectType::TextBox));
            }
        }
        return objects;
    }

    LayoutObjectsCollection Lines(const CNorvaParagraphLayoutObj& paragraph, LayoutObject* parent)
    {
        LayoutObjectsCollection lines;
        for (const CNorvaLineEntry& entry : paragraph.lines) {
            auto* source = dynamic_cast<const CNorvaTextLineLayoutObj*>(entry.line);
            // The cast also gives null for a null entry, so missing lines and other types are
            // skipped alike.
            if (source == nullptr)
                continue;
            auto line = Made<LayoutParagraphLine>(parent, source);
            line->SetChildren(Words(*source, line.get()));
            lines.push_back(line);
        }
        return lines;
    }

    LayoutObjectsCollection Words(const CNorvaTextLineLayoutObj& line, LayoutObject* parent)
    {
        LayoutObjectsCollection words;
        for (const CNorvaWordEntry& entry : line.words) {
            // Words and list labels share one list and keep the engine's order; other entries are
            // dropped.
            if (auto* word = dynamic_cast<const CNorvaParWordLayoutObj*>(entry.word))
                words.push_back(Made<LayoutParagraphWord>(parent, word));
            else if (auto* item = dynamic_cast<const CNorvaParListItemLayoutObj*>(entry.word))
                words.push_back(Made<LayoutParagraphListItem>(parent, item));
        }
        return words;
    }

    NativeModelPtr m_model;
};

} // namespace

// The Builder is temporary, but each object has received the model pointer through SetModel. Pages
// keep raw pointers to the engine's page structures, so those must outlive any read through them.
LayoutObjectsCollection BuildLayoutPages(const CNorvaPaginator& paginator, const NativeModelPtr& model)
{
    return Builder(model).Pages(paginator);
}

} // namespace NorvaFramework::Model::Layout
