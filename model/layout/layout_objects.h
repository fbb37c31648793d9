// The layout tree of a document model: pages, the pictures, graphics,
// tables, groups and text boxes on them, paragraphs with their lines, words
// and list labels. A read-only view of the engine's page layout, built once
// per core model.
//
// The objects read the engine's layout objects in place; those belong to
// the engine model, so every object that reads one first checks that the
// model is still open ("DontUseCoreModelAfterClose" after Close). Parent
// links are weak: while the model is open its core model keeps the whole
// tree, and an object whose ancestors are gone answers as one without them.
#pragma once

#include "engines/norvacore/norvacore_layout.h"
#include "foundation/memory_size.h"
#include "interop/geometry.h"
#include "interop/matrix.h"
#include "model/native_model.h"
#include "runtime/crossing.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace NorvaFramework::Model::Plumbing {
class NorvaObject;
}

namespace NorvaFramework::Model::Layout {

enum class LayoutObjectType : int32_t {
    Page = 0,
    Image = 1,
    Table = 2,
    Group = 3,
    Graphic = 4,
    TextBox = 5,
    Paragraph = 6,
    Line = 7,
    Word = 8,
    ListItem = 9,
    Object = 100,
};

class LayoutObject;
using LayoutObjectSmartPtr = std::shared_ptr<LayoutObject>;
using LayoutObjectsCollection = std::vector<LayoutObjectSmartPtr>;

class LayoutObject : public MemorySized, public std::enable_shared_from_this<LayoutObject> {
public:
    explicit LayoutObject(LayoutObject* parent);
    ~LayoutObject() override;

    virtual Interop::Matrix GetTransform();
    virtual Interop::SizeF GetSize();
    virtual int32_t GetID();
    virtual uint64_t GetRef();
    virtual Interop::RectangleF GetBounds();
    virtual int32_t GetPageNumber();
    uint32_t CalcMemorySize() override;

    int32_t GetObjectType() const { return static_cast<int32_t>(m_kind); }
    LayoutObjectSmartPtr Parent() const { return m_parent.lock(); }

    // Set once by the builder.
    void SetKind(LayoutObjectType kind) { m_kind = kind; }
    void SetModel(NativeModelPtr model) { m_model = std::move(model); }

protected:
    // Raises "DontUseCoreModelAfterClose" once the model that owns the
    // engine objects is closed; objects without a model read no engine.
    void CheckOpen() const;
    // The object's transform concatenated with its ancestors', starting at
    // `from` (the object's parent or higher), mapped over its own size.
    Interop::RectangleF BoundsThrough(LayoutObjectSmartPtr from);
    const NativeModelPtr& Model() const { return m_model; }

private:
    std::weak_ptr<LayoutObject> m_parent;
    LayoutObjectType m_kind = LayoutObjectType::Object;
    NativeModelPtr m_model;
};

// The objects that hold others: pages, tables, groups, text boxes,
// paragraphs and lines.
class LayoutContainer {
public:
    LayoutObjectsCollection& GetLayoutObjects() { return m_children; }
    int32_t Count() const { return static_cast<int32_t>(m_children.size()); }
    void SetChildren(LayoutObjectsCollection children) { m_children = std::move(children); }

protected:
    uint32_t ChildrenMemorySize();

    LayoutObjectsCollection m_children;
};

// The model ID of an engine reference, asked of the engine on each call.
int32_t ModelObjectID(uint64_t ref);

// An object over an engine layout object with its model reference.
template <class Engine>
class EngineLayoutObject : public LayoutObject {
public:
    EngineLayoutObject(LayoutObject* parent, const Engine* engine) : LayoutObject(parent), m_engine(engine) {}

    Interop::Matrix GetTransform() override;
    Interop::SizeF GetSize() override;
    int32_t GetID() override { return ModelObjectID(GetRef()); }
    uint64_t GetRef() override;

protected:
    const Engine* EngineObject() const
    {
        CheckOpen();
        return m_engine;
    }

private:
    const Engine* m_engine;
};

#define NF_LAYOUT_DYNAMIC_CAST(Class)                                                                                  \
    static std::shared_ptr<Class> DynamicCast(LayoutObjectSmartPtr object)                                             \
    {                                                                                                                  \
        return std::dynamic_pointer_cast<Class>(std::move(object));                                                    \
    }

class LayoutPage : public LayoutObject, public LayoutContainer {
public:
    // `page` may be a placeholder the object keeps alive itself.
    LayoutPage(const CPageLayoutObj* page, std::shared_ptr<const CPageLayoutObj> placeholder = nullptr);

    Interop::Matrix GetTransform() override;
    Interop::SizeF GetSize() override;
    int32_t GetID() override { return 0; }
    uint64_t GetRef() override { return 0; }
    int32_t GetPageNumber() override { return static_cast<int32_t>(m_index + 1); }
    uint32_t CalcMemorySize() override;

    void SetIndex(uint64_t index) { m_index = index; }
    NF_LAYOUT_DYNAMIC_CAST(LayoutPage)

private:
    const CPageLayoutObj* m_page;
    std::shared_ptr<const CPageLayoutObj> m_placeholder;
    uint64_t m_index = 0;
};

class LayoutImage : public EngineLayoutObject<CNorvaImageLayoutObj> {
public:
    using EngineLayoutObject::EngineLayoutObject;
    NF_LAYOUT_DYNAMIC_CAST(LayoutImage)
};

class LayoutGraphic : public EngineLayoutObject<CNorvaGraphicLayoutObj> {
public:
    using EngineLayoutObject::EngineLayoutObject;
    NF_LAYOUT_DYNAMIC_CAST(LayoutGraphic)
};

template <class Engine>
class EngineLayoutContainer : public EngineLayoutObject<Engine>, public LayoutContainer {
public:
    using EngineLayoutObject<Engine>::EngineLayoutObject;
    uint32_t CalcMemorySize() override { return LayoutObject::CalcMemorySize() + ChildrenMemorySize(); }
};

class LayoutGroup : public EngineLayoutContainer<CNorvaGroupLayoutObj> {
public:
    using EngineLayoutContainer::EngineLayoutContainer;
    NF_LAYOUT_DYNAMIC_CAST(LayoutGroup)
};

class LayoutTable : public EngineLayoutContainer<CNorvaTableLayoutObj> {
public:
    using EngineLayoutContainer::EngineLayoutContainer;
    NF_LAYOUT_DYNAMIC_CAST(LayoutTable)
};

class LayoutTextBox : public EngineLayoutContainer<CNorvaTextBoxLayoutObj> {
public:
    using EngineLayoutContainer::EngineLayoutContainer;
    NF_LAYOUT_DYNAMIC_CAST(LayoutTextBox)
};

class LayoutChunkLine;
using LayoutChunkLineSmartPtr = std::shared_ptr<LayoutChunkLine>;
using LayoutChunkLinesCollection = std::vector<LayoutChunkLineSmartPtr>;

class LayoutParagraph : public EngineLayoutContainer<CNorvaParagraphLayoutObj> {
public:
    using EngineLayoutContainer::EngineLayoutContainer;

    std::wstring GetAllText();
    LayoutChunkLinesCollection& GetChunkLines();
    double GetRotation();
    NF_LAYOUT_DYNAMIC_CAST(LayoutParagraph)

private:
    LayoutChunkLinesCollection m_chunkLines;
};

// The run-index properties of lines and words.
struct RunPositions {
    const TParPosition* first = nullptr;
    const TParPosition* last = nullptr;
};

class LayoutParagraphLine : public LayoutObject, public LayoutContainer {
public:
    LayoutParagraphLine(LayoutObject* parent, const CNorvaTextLineLayoutObj* line);

    Interop::Matrix GetTransform() override;
    Interop::SizeF GetSize() override;
    int32_t GetID() override { return 0; }
    uint64_t GetRef() override { return 0; }
    uint32_t CalcMemorySize() override;

    std::wstring GetAllText();
    uint64_t GetParagraphRef();
    int32_t GetFirstRunIndex();
    int32_t GetLastRunIndex();
    int32_t GetFirstRunCharIndex();
    int32_t GetLastRunCharIndex();
    NF_LAYOUT_DYNAMIC_CAST(LayoutParagraphLine)

private:
    const CNorvaTextLineLayoutObj* Line() const;

    const CNorvaTextLineLayoutObj* m_line;
};

class LayoutParagraphWord : public LayoutObject {
public:
    LayoutParagraphWord(LayoutObject* parent, const CNorvaParWordLayoutObj* word);

    Interop::Matrix GetTransform() override;
    Interop::SizeF GetSize() override;
    int32_t GetID() override { return 0; }
    uint64_t GetRef() override { return 0; }
    virtual std::wstring GetText();

    uint64_t GetParagraphRef();
    int32_t GetFirstRunIndex();
    int32_t GetLastRunIndex();
    int32_t GetFirstRunCharIndex();
    int32_t GetLastRunCharIndex();
    NF_LAYOUT_DYNAMIC_CAST(LayoutParagraphWord)

protected:
    const CNorvaParWordLayoutObj* Word() const;

private:
    const CNorvaParWordLayoutObj* m_word;
};

class LayoutParagraphListItem : public LayoutParagraphWord {
public:
    LayoutParagraphListItem(LayoutObject* parent, const CNorvaParListItemLayoutObj* item);

    Interop::Matrix GetTransform() override;
    Interop::SizeF GetSize() override;
    Interop::RectangleF GetBounds() override;
    std::wstring GetText() override;
    NF_LAYOUT_DYNAMIC_CAST(LayoutParagraphListItem)

private:
    const CNorvaParListItemLayoutObj* Item() const;

    const CNorvaParListItemLayoutObj* m_item;
};

#undef NF_LAYOUT_DYNAMIC_CAST

// The pages of a model's layout, with an index of its objects by model ID.
class LayoutDocument : public MemorySized {
public:
    LayoutDocument() = default;

    LayoutObjectsCollection& GetLayoutObjects() { return m_pages; }
    int32_t Count() const { return static_cast<int32_t>(m_pages.size()); }
    LayoutObjectSmartPtr FindLayoutObject(int32_t id);
    uint32_t CalcMemorySize() override;

    void SetPages(LayoutObjectsCollection pages) { m_pages = std::move(pages); }

private:
    void Index(const LayoutObjectSmartPtr& object);

    LayoutObjectsCollection m_pages;
    std::map<int32_t, LayoutObjectSmartPtr> m_index;
};

using LayoutDocumentSmartPtr = std::shared_ptr<LayoutDocument>;

// The layout tree of a model's paginator; `model` is what its objects check.
LayoutObjectsCollection BuildLayoutPages(const CNorvaPaginator& paginator, const NativeModelPtr& model);

} // namespace NorvaFramework::Model::Layout

NF_TYPE_NAME(NorvaFramework::Model::Layout::LayoutObject);
NF_TYPE_NAME(NorvaFramework::Model::Layout::LayoutPage);
NF_TYPE_NAME(NorvaFramework::Model::Layout::LayoutImage);
NF_TYPE_NAME(NorvaFramework::Model::Layout::LayoutGraphic);
NF_TYPE_NAME(NorvaFramework::Model::Layout::LayoutGroup);
NF_TYPE_NAME(NorvaFramework::Model::Layout::LayoutTable);
NF_TYPE_NAME(NorvaFramework::Model::Layout::LayoutTextBox);
NF_TYPE_NAME(NorvaFramework::Model::Layout::LayoutParagraph);
NF_TYPE_NAME(NorvaFramework::Model::Layout::LayoutParagraphLine);
NF_TYPE_NAME(NorvaFramework::Model::Layout::LayoutParagraphWord);
NF_TYPE_NAME(NorvaFramework::Model::Layout::LayoutParagraphListItem);
NF_TYPE_NAME(NorvaFramework::Model::Layout::LayoutDocument);
