// The engine's page layout of a model: the paginator with its pages, the
// containers and pictures placed on them, paragraphs broken into lines and
// words, and the chunk view of each paragraph. The framework reads these
// objects in place and tells their classes apart by run-time type checks;
// they belong to the model and go with it.
//
// Geometry: points, in the space of the page the conversion engine found
// (origin at the top left, y down). Each object's transform maps it into
// its container's space; a paragraph's lines, words and labels have their
// rectangles in the paragraph's space.
#pragma once

#include "engines/norva_rect.h"
#include "engines/norvacore/norvacore.h"
#include "engines/storecore/storecore.h"

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Six numbers a, b, c, d, tx, ty in PDF matrix order: a point (x, y) maps
// to (a·x + c·y + tx, b·x + d·y + ty).
struct CNorvaTransform {
    double a = 1;
    double b = 0;
    double c = 0;
    double d = 1;
    double tx = 0;
    double ty = 0;
};

class CLayoutObj {
public:
    virtual ~CLayoutObj();
    virtual bool CalcBounds();

    CNorvaTransform transform;
    double width = 0;
    double height = 0;
};

// Owns its children.
class CLayoutCollection : public CLayoutObj, public std::vector<CLayoutObj*> {
public:
    CLayoutCollection() = default;
    CLayoutCollection(const CLayoutCollection&) = delete;
    CLayoutCollection& operator=(const CLayoutCollection&) = delete;
    ~CLayoutCollection() override;

    // The union of the children's boxes as width and height; false (and no
    // change) when there is no child or a child cannot say its bounds.
    bool CalcBounds() override;
    virtual bool Add(CLayoutObj* child);
};

class CPageLayoutObj {
public:
    explicit CPageLayoutObj(std::pair<double, double> size);
    virtual ~CPageLayoutObj();

    double width = 0;
    double height = 0;
    uint64_t reserved[4] = {};
    CNorvaTransform transform;
    // The first holds the page's content; the others are kept empty.
    CLayoutCollection collections[4];
};

class CNorvaImageLayoutObj : public CLayoutObj {
public:
    uint64_t ref = 0;
};

class CNorvaGraphicLayoutObj : public CLayoutObj {
public:
    uint64_t ref = 0;
};

class CNorvaTableLayoutObj : public CLayoutCollection {
public:
    uint64_t ref = 0;
};

class CNorvaGroupLayoutObj : public CLayoutCollection {
public:
    uint64_t ref = 0;
};

class CNorvaTextBoxLayoutObj : public CLayoutCollection {
public:
    uint64_t ref = 0;
};

// The items of a model paragraph, one per run, kept for the model's life so
// that positions into them stay valid.
struct CNorvaParItem {
    int32_t run = 0;
};
using CNorvaParItems = std::list<CNorvaParItem>;

// A character of a paragraph: its item and the index within the item.
struct TParPosition {
    const CNorvaParItems* paragraph = nullptr;
    CNorvaParItems::const_iterator item;
    int32_t charIndex = 0;
};

class TWordLayoutObj {
public:
    virtual ~TWordLayoutObj();
    virtual std::wstring GetText() const = 0;
};

class CNorvaParWordLayoutObj : public TWordLayoutObj {
public:
    std::wstring GetText() const override { return text; }

    CNorvaRect rect;
    TParPosition first;
    TParPosition last;
    std::wstring text;
};

class CNorvaParListItemLayoutObj : public TWordLayoutObj {
public:
    std::wstring GetText() const override { return label; }

    CNorvaRect rect;
    std::wstring label;
};

// Sequences of 16-byte entries whose first member is the object.
struct CNorvaWordEntry {
    TWordLayoutObj* word = nullptr;
    uint64_t reserved = 0;
};
static_assert(sizeof(CNorvaWordEntry) == 16);

class TTextLineLayoutObj {
public:
    virtual ~TTextLineLayoutObj();
};

class CNorvaTextLineLayoutObj : public TTextLineLayoutObj {
public:
    CNorvaTextLineLayoutObj() = default;
    CNorvaTextLineLayoutObj(const CNorvaTextLineLayoutObj&) = delete;
    CNorvaTextLineLayoutObj& operator=(const CNorvaTextLineLayoutObj&) = delete;
    ~CNorvaTextLineLayoutObj() override;

    CNorvaRect rect;
    std::vector<CNorvaWordEntry> words;  // owned
    const TParPosition* first = nullptr; // the first word's first character, null when none
    const TParPosition* last = nullptr;  // the last word's last character
};

struct CNorvaLineEntry {
    TTextLineLayoutObj* line = nullptr;
    uint64_t reserved = 0;
};
static_assert(sizeof(CNorvaLineEntry) == 16);

class CNorvaParagraphLayoutObj : public CLayoutObj {
public:
    CNorvaParagraphLayoutObj() = default;
    CNorvaParagraphLayoutObj(const CNorvaParagraphLayoutObj&) = delete;
    CNorvaParagraphLayoutObj& operator=(const CNorvaParagraphLayoutObj&) = delete;
    ~CNorvaParagraphLayoutObj() override;

    uint64_t ref = 0;
    std::vector<CNorvaLineEntry> lines; // owned
};

// The chunk view of a paragraph: its text cut into lines and chunks.
struct CNorvaChunk {
    CNorvaRect rect;
    std::wstring text;
};

class CNorvaParagraphChunkLine : public std::vector<CNorvaChunk> {
public:
    CNorvaRect GetBounds() const;
};

class CNorvaParagraphChunkLines : public std::vector<CNorvaParagraphChunkLine> {
public:
    CNorvaRect GetBounds() const;

    int32_t pageNumber = 0; // from 1
    double rotation = 0;    // radians
};

// What a paragraph's store record holds of the layout: its items and its
// chunk lines, both kept by the model's layout.
class CNorvaParagraphLayoutPart {
public:
    // The first and the last item; both the end of an empty list.
    CNorvaParItems::const_iterator GetFirstItem() const;
    CNorvaParItems::const_iterator GetLastItem() const;
    // Null when the paragraph has none.
    const CNorvaParagraphChunkLines* GetChunkLines() const { return m_chunkLines; }

    void SetLayout(const CNorvaParItems* items, const CNorvaParagraphChunkLines* chunkLines);

private:
    const CNorvaParItems* m_items = nullptr;
    const CNorvaParagraphChunkLines* m_chunkLines = nullptr;
};

class CNorvaPaginator {
public:
    CNorvaPaginator() = default;
    CNorvaPaginator(const CNorvaPaginator&) = delete;
    CNorvaPaginator& operator=(const CNorvaPaginator&) = delete;
    ~CNorvaPaginator();

    // The pages in order; owned by the paginator.
    const std::vector<CPageLayoutObj*>& GetPages() const { return m_pages; }
    std::vector<CPageLayoutObj*>& Pages() { return m_pages; }

private:
    std::vector<CPageLayoutObj*> m_pages;
};

// Readies a model made by the conversion engine for reading: its object
// store and its page layout, whose paginator the model record then points
// to. Idempotent; BadData for a handle that is not a live model.
EngineStatus NorvaModelAttach(NORVAMODELHANDLE model);

namespace norvacore {

class ModelStore;

// The layout of a model, made on first request and kept with its store.
CNorvaPaginator& PaginatorOf(ModelStore& store);
// Gives a paragraph's store record its items and chunk lines.
void FillParagraphLayout(ModelStore& store, int32_t paragraph, CNorvaParagraphLayoutPart& part);

} // namespace norvacore
