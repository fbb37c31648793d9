// The engine calls and store records of paragraphs, runs, styles, style
// templates, fonts, lists, hyperlinks, bookmarks and the TOC.
//
// Member units: the conversion engine's points, unchanged (sizes, indents,
// spacings); tab positions in twentieths of a point; colours as
// red | green << 8 | blue << 16, -1 for none. Records copy what they hand
// out when they are made, except the list operations that take another
// object's handle, which look it up at the call (null or 0 once the model
// is gone).
#pragma once

#include "engines/norvacore/norvacore.h"
#include "engines/norvacore/norvacore_layout.h"
#include "engines/storecore/storecore.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The number of runs of a paragraph.
EngineStatus NorvaParagraphSize(NORVAOBJECTHANDLE paragraph, int32_t* size);
// The children of a document object that has them (a bookmark: the
// bookmarks of the headings below its own).
EngineStatus NorvaDocObjectCollectionGetSize(NORVAOBJECTHANDLE object, uint32_t* size);
EngineStatus NorvaDocObjectCollectionGetItem(NORVAOBJECTHANDLE object, uint32_t index, NORVAOBJECTHANDLE* item);

// The layout part holds the paragraph's items and chunk lines, which the
// page layout keeps (norvacore_layout.h).
class CNorvaParagraph : public CNDBObject, public CNorvaParagraphLayoutPart {
public:
    struct SParagraphTabulator {
        int32_t kind = 0;   // 0 left, 1 right, 2 centre, 3 decimal
        int32_t leader = 0; // 0 none, 1 dots, 2 hyphens, 3 underline
    };
    using Tabulators = std::map<int32_t, SParagraphTabulator>; // by position, twentieths of a point

    CNorvaParagraph(uint32_t typeCode, uint64_t id, uint64_t parent, Tabulators tabs, uint64_t attachedList,
                    uint32_t attachedListLevel);

    // Null when the paragraph sets no tab stops.
    const Tabulators* GetParTabs() const { return m_tabs.empty() ? nullptr : &m_tabs; }
    uint64_t GetAttachedList() const { return m_attachedList; }
    uint32_t GetAttachedListLevel() const { return m_attachedListLevel; }

private:
    Tabulators m_tabs;
    uint64_t m_attachedList = 0; // the list object, 0 outside lists
    uint32_t m_attachedListLevel = 0;
};

class CNorvaDocStyle : public CNDBObject {
public:
    CNorvaDocStyle(uint32_t typeCode, uint64_t id, uint64_t parent, std::wstring name, uint64_t basedOn);

    const wchar_t* GetStyleName() const { return m_name.c_str(); }
    // The template this one is based on, 0 for none.
    uint64_t GetStyleBasedOn() const { return m_basedOn; }

private:
    std::wstring m_name;
    uint64_t m_basedOn = 0;
};

class CNorvaFont : public CNDBObject {
public:
    // What m_kind holds for a font of the document's text.
    static constexpr uint8_t kDocumentFont = 2;

    CNorvaFont(uint32_t typeCode, uint64_t id, uint64_t parent, std::wstring name, int32_t weight, bool italic);

    const wchar_t* GetFontName() const { return m_name.c_str(); }
    // Advance width of a character (a Unicode code point) in thousandths of
    // the em, from the metrics of the standard font the name resembles.
    double GetGlyphWidth(uint32_t glyph) const;
    int32_t GetFontWeight() const { return m_weight; }
    bool GetItalic() const { return m_italic; }
    bool IsEastAsiaFont() const;

    uint8_t m_kind = kDocumentFont;

private:
    std::wstring m_name;
    int32_t m_weight = 400;
    bool m_italic = false;
};

class CNorvaList : public CNDBObject {
public:
    CNorvaList(uint32_t typeCode, uint64_t id, uint64_t parent, uint64_t topic, uint64_t listLevels);

    // The list's paragraphs in document order.
    std::vector<uint64_t> GetAttachedParagraphs() const;
    // The number a paragraph of this list carries (0 for another object).
    uint32_t CalculateNumericValue(uint64_t paragraph) const;
    // The label of a paragraph of this list as printed; private-use
    // characters of symbol fonts become ordinary ones when asked.
    std::wstring GenerateLevelText(uint64_t paragraph, bool transformPrivateUnicode) const;

    uint64_t GetTopic() const { return m_topic; }
    uint64_t GetListLevels() const { return m_listLevels; }

private:
    uint64_t m_topic = 0;
    uint64_t m_listLevels = 0;
};

// The definition of one list level. numberFormat: 0 bullet, 1 decimal,
// 2 lower letter, 3 upper letter, 4 lower roman, 5 upper roman. The level
// template writes the number of level n as %n ("%1.", "(%2)"); a bullet
// level's template is its bullet.
struct CNorvaListStyleSet {
    int32_t numberFormat = 0;
    int32_t startValue = 1;
    std::wstring levelTemplate;
};

class CNorvaListStyle : public CNDBObject {
public:
    CNorvaListStyle(uint32_t typeCode, uint64_t id, uint64_t parent, std::vector<CNorvaListStyleSet> levels);

    // Null for a level the list does not define.
    const CNorvaListStyleSet* GetListStyleProperty(uint32_t level) const;

private:
    std::vector<CNorvaListStyleSet> m_levels;
};

class CNorvaBookmark : public CNDBObject {
public:
    enum BookmarkType : int32_t {
        Normal = 0,  // a name the author gave
        Heading = 1, // starts at a heading
        Toc = 2,     // a target of the table of contents
        Hidden = 3,  // another name the writing program made for itself
    };

    CNorvaBookmark(uint32_t typeCode, uint64_t id, uint64_t parent, std::wstring name, BookmarkType type);

    const std::wstring& getBookmarkName() const { return m_name; }
    BookmarkType getBookmarkType() const { return m_type; }

private:
    std::wstring m_name;
    BookmarkType m_type = Normal;
};

class CNorvaInternalHyperlink : public CNDBObject {
public:
    CNorvaInternalHyperlink(uint32_t typeCode, uint64_t id, uint64_t parent, uint64_t target, int32_t annotId);

    // The target bookmark, 0 for none.
    uint64_t getInternalRef() const { return m_target; }
    int32_t GetAnnotID() const { return m_annotId; }

private:
    uint64_t m_target = 0;
    int32_t m_annotId = 0;
};

class CNorvaExternalHyperlink : public CNDBObject {
public:
    CNorvaExternalHyperlink(uint32_t typeCode, uint64_t id, uint64_t parent, std::wstring target, int32_t annotId);

    const std::wstring& getExternalRef() const { return m_target; }
    int32_t GetAnnotID() const { return m_annotId; }

private:
    std::wstring m_target;
    int32_t m_annotId = 0;
};

// The model as a document whose objects can be opened by their 32-bit ID.
class CNorvaDocBase {
public:
    // Opens the object in the calling thread's active transaction (mode 1:
    // for reading); empty when the model holds no such object or the
    // thread has no transaction.
    static CNDBObjectPtr OpenObject(NORVAMODELHANDLE model, uint32_t id, int32_t mode);
};
