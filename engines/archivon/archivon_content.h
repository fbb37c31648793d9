// The checks of what a file's content paints: each page's content stream,
// the forms, patterns, images, shadings and Type 3 glyphs it draws and its
// annotations' appearances, each read with the resources in scope where it
// is drawn. What the content does not draw (a named resource no operator
// uses) is not painted, so the rules of painting do not apply to it.
#pragma once

#include "engines/archivon/archivon_icc.h"
#include "engines/archivon/archivon_rules.h"
#include "engines/archivon/archivon_structure.h"

#include <cstdint>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjGen.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace archivon {

// A font the content selects with Tf, with what its text shows.
struct FontUse {
    QPDFObjectHandle font;
    // The codes of the strings shown, in any rendering mode (simple fonts:
    // one byte a code; composite fonts: two bytes a code).
    std::set<unsigned> codes;
    // Those of them shown outside any marked content that gives ActualText.
    std::set<unsigned> codesWithoutActualText;
    // A composite font's strings as shown (a bounded number), which only
    // its CMap splits into codes.
    std::set<std::string> strings;
    // Text was shown in a mode other than 3 (neither filled nor stroked).
    bool visible = false;
    int page = -1;
};

// The implementation limit of real numbers at the level, wherever they stand.
void CheckRealLimit(Findings& findings, QPDFObjectHandle real, int page);

class ContentChecks {
public:
    // `structureActualText`: marked content that the structure gives an
    // ActualText, as content of its own ActualText would.
    ContentChecks(Findings& findings, ProfileSpace intent, const MarkedContentSet& structureActualText);
    ~ContentChecks();
    ContentChecks(const ContentChecks&) = delete;
    ContentChecks& operator=(const ContentChecks&) = delete;

    // The page's boundaries, its content, and its annotations' normal appearances.
    void CheckPage(QPDFObjectHandle page, int number);
    // Reports the device colours painted without an output intent or a
    // default colour space that covers them.
    void Finish();
    // The fonts the content selected, in the order first met.
    const std::vector<FontUse>& Fonts() const { return m_fonts; }
    // Whether the JPEG2000 data of the image (or soft mask) was read as painted.
    bool JpxRead(QPDFObjGen image) const { return m_jpx.count(image) != 0; }

    // Used by the content reader.
    class Reader;

private:
    friend class Reader;
    // An ICCBased colour space's profile, each once.
    void CheckProfile(QPDFObjectHandle profile);

    Findings& m_findings;
    ProfileSpace m_intent;
    const MarkedContentSet& m_structureActualText;
    std::vector<FontUse> m_fonts;
    std::map<QPDFObjGen, std::size_t> m_fontIndex;
    // Device colour families painted where nothing covers them, with the first page.
    std::map<int, int> m_uncovered;
    // Streams already read with the same colour scope and inherited colours.
    std::set<std::pair<QPDFObjGen, int>> m_read;
    // The content operators the page being checked may still cost.
    int64_t m_operatorsLeft = 0;
    std::set<QPDFObjGen> m_profiles;
    std::set<QPDFObjGen> m_type3Read;
    std::set<QPDFObjGen> m_jpx;
    // What the page being read paints transparently.
    bool m_pageTransparent = false;
};

} // namespace archivon
