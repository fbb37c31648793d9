// The reader's object side: the PDF as qpdf holds it, for the document's
// facts and each page's paths, images, links and the origins of its text.
// No qpdf header here, so that the word side (poppler) and the tests stay
// free of it.
#pragma once

#include "engines/engine_status.h"
#include "engines/reflowcore/source/page_content.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QPDF;

namespace reflowcore::source {

// One text-showing operator as drawn: where its glyphs start and end on the
// baseline (page space), the fill colour and render mode it drew with.
struct TextShow {
    PointF start;
    PointF end;      // as far as its glyphs reach; a guess when `guessedWidths`
    double size = 0; // the font size as it shows
    uint32_t colour = 0;
    int32_t renderMode = 0;
    int32_t font = -1; // index into PageObjects::fonts
    // The glyphs are drawn slanted (the text's up direction leans): an
    // italic made from an upright face, as producers do for fonts without
    // an italic (most Chinese, Japanese and Korean ones).
    bool slanted = false;
    // The clipping path in force, as its bounding box in page space (empty
    // when it shows nothing); `clipped` false when none was set.
    Rect clip{};
    bool clipped = false;
    // The font gives no widths (one of the standard fonts, not embedded):
    // only the start of the show is known for sure.
    bool guessedWidths = false;
};

// What a font's dictionary says of its style, besides its name.
struct FontFacts {
    std::string name;   // the base font name
    int32_t weight = 0; // from the descriptor (weight, force-bold flag, stem width); 0 unknown
    bool italic = false;
    bool fixedPitch = false;
    bool serif = false; // the descriptor's serif flag
};

struct PageObjects {
    std::vector<TextShow> shows;
    std::vector<FontFacts> fonts; // the shows' fonts
    int32_t nestingCut = 0;       // Form XObjects left out past the nesting bound
    int32_t unsoundImages = 0;    // image XObjects left out (pdfvault::IsUnsoundImage)
    // The page ran into a bound on its work (forms drawing each other many
    // times over, an endless stream of operators); what was read stays.
    bool bounded = false;
};

class ObjectSide {
public:
    ObjectSide();
    ~ObjectSide();
    ObjectSide(const ObjectSide&) = delete;
    ObjectSide& operator=(const ObjectSide&) = delete;

    // WrongPassword, IOError or BadData as PdfSource::Open answers them.
    EngineStatus OpenFile(const std::string& pathUtf8, const std::string& password);
    // The same for a file already read into memory: `bytes` stay the
    // caller's and must outlive this side.
    EngineStatus OpenBytes(const std::string& pathUtf8, const std::string& bytes, const std::string& password);
    // The PDF engine's document of the object database, unencrypted, as
    // bytes for the word side; this side reads the same document in place.
    EngineStatus OpenDatabase(uint64_t database, std::string& bytes);
    // The document written unencrypted, for a word side that cannot read the
    // file itself (a damaged file this side repaired).
    bool WriteUnencrypted(std::string& bytes);
    // `file` (the bytes this side opened) with an update appended whose
    // catalog leaves out the output intents, for a word side that would
    // otherwise build colour transforms for the intent's profile on every
    // page it reads text from; words do not depend on colour. False, and
    // `bytes` left empty, for a file without intents, an encrypted one, or
    // one this side had to repair (its cross-reference is not sound to
    // append to).
    bool WithoutOutputIntents(const std::string& file, std::string& bytes);

    void ReadFacts(SourceFacts& facts);
    // The pages qpdf found (at most kMaxPages).
    int32_t PageCount() const;
    // Size and rotation of the page as it shows, then its paths, images
    // and links into `page`; the text origins into `objects`.
    EngineStatus ReadPage(int32_t index, bool wantImages, PageContent& page, PageObjects& objects);
    // The bytes of the images of the page read last, when it was read with
    // `wantImages`; may run beside other work that leaves page.images be.
    void EncodeImages(PageContent& page);

private:
    EngineStatus Open(const std::function<void(QPDF&)>& process);

    struct State;
    std::unique_ptr<State> m_state;
};

// UTF-32 of UTF-8 bytes; a malformed sequence becomes U+FFFD.
std::wstring WideFromUtf8(const std::string& text);

} // namespace reflowcore::source
