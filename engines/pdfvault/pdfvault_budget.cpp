// The content budget of a page, counted by reading each content stream once:
// the cost of a form is remembered by its object and added at every draw,
// so a file of forms that draw each other many times over is told in the
// time it takes to read the forms themselves.
#include "engines/pdfvault/pdfvault_budget.h"

#include <qpdf/BufferInputSource.hh>
#include <qpdf/QPDFTokenizer.hh>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <string>

namespace pdfvault {

namespace {

ContentBudget BudgetOfEnvironment()
{
    ContentBudget budget;
    budget.operators = kDefaultMaxPageOperators;
    budget.formDraws = kMaxPageFormDraws;
    budget.formDepth = kMaxPageFormDepth;
    // Only the operator bound can be set from outside, and only by text that is a positive number
    // to its last character: "0", "-5" and "200k" all leave the default.
    if (const char* text = std::getenv("NORVA_PDF_MAX_PAGE_OPERATORS")) {
        char* end = nullptr;
        const long long value = std::strtoll(text, &end, 10);
        if (end != text && *end == '\0' && value > 0) {
            // Held well below the type's end: counts add to it.
            budget.operators = std::min<long long>(value, INT64_MAX / 4);
        }
    }
    return budget;
}

// What decides whether an image's declared samples can be read.
struct ImageFacts {
    double width = 0;
    double height = 0;
    double bits = 0; // 1 for a mask
    bool filtered = false;
    bool jpx = false;      // JPEG 2000 data carries its own sample size
    double dataBytes = -1; // the data's length, -1 when not told
};

// Tests run from the cheapest claim to the data itself. Unfiltered data must fill its rows,
// rounded up to whole bytes: 10 pixels of 1 bit take 2 bytes a row, so 5 rows need at least 10
// bytes.
bool Unsound(const ImageFacts& facts)
{
    // Written as a negated comparison so that a product that is not a number is refused as well.
    if (!(facts.width * facts.height <= static_cast<double>(kMaxImagePixels))) {
        return true;
    }
    if (facts.jpx) {
        return false;
    }
    // A sample size that was never given is still 0 and is refused here; JPEG 2000 images have
    // already returned.
    if (facts.bits != 1 && facts.bits != 2 && facts.bits != 4 && facts.bits != 8 && facts.bits != 16) {
        return true;
    }
    // Without a filter the data is the samples: at least a row of one
    // component per line of the image, whatever its colour space.
    return !facts.filtered && facts.dataBytes >= 0 &&
           facts.dataBytes < std::ceil(facts.width * facts.bits / 8) * facts.height;
}

// An inline image's entries as they come between BI and ID: the numbers
// after their keys, and whether any filter is named.
class InlineEntries {
public:
    // Keys and name values arrive alike, so the previous name is looked at first and then this one
    // becomes the key. A value such as the colour space name is harmless as a key, because the
    // next real key replaces it.
    void Name(const std::string& name)
    {
        if (m_key == "/F" || m_key == "/Filter") {
            m_facts.jpx = m_facts.jpx || name == "/JPXDecode";
        }
        if (name == "/F" || name == "/Filter") {
            m_facts.filtered = true;
        }
        m_key = name;
    }
    void Value(const QPDFTokenizer::Token& token)
    {
        const std::string& value = token.getValue();
        const double number = token.getType() == QPDFTokenizer::tt_bool ? 0 : std::strtod(value.c_str(), nullptr);
        if (m_key == "/W" || m_key == "/Width") {
            m_facts.width = number;
        } else if (m_key == "/H" || m_key == "/Height") {
            m_facts.height = number;
        } else if (m_key == "/BPC" || m_key == "/BitsPerComponent") {
            m_bits = number;
        } else if ((m_key == "/IM" || m_key == "/ImageMask") && value == "true") {
            m_mask = true;
        }
        // One value uses up the key, so in an array such as "/D [1 0]" the second number is not
        // taken for an entry.
        m_key.clear();
    }
    bool Unsound(std::size_t dataBytes)
    {
        // Settled only when the data is reached, because the mask flag and the sample size may
        // come in either order; the mask wins.
        m_facts.bits = m_mask ? 1 : m_bits;
        m_facts.dataBytes = static_cast<double>(dataBytes);
        return pdfvault::Unsound(m_facts);
    }

private:
    ImageFacts m_facts;
    std::string m_key;
    double m_bits = 0;
    bool m_mask = false;
};

// Walks one page and the forms it draws. Read counts the operators of a stream and calls Draw for
// what it paints; Draw calls Read for a form not yet known and adds the result to its caller's
// count. The budget is held by reference and must outlive the object.
class Measure {
public:
    explicit Measure(const ContentBudget& budget) : m_budget(budget) {}

    // Joins the content parts before reading them, as an operator's operands may stand in one part
    // and the operator in the next. Annotation appearances are added after the content, and where
    // an appearance has several states all of them are counted, not just the one shown.
    ContentWork Page(QPDFObjectHandle page)
    {
        ContentWork work;
        std::string data;
        QPDFObjectHandle contents = page.getKey("/Contents");
        if (contents.isArray()) {
            const int n = contents.getArrayNItems();
            for (int i = 0; i < n && data.size() < kMaxGathered; ++i) {
                Append(contents.getArrayItem(i), data);
            }
        } else {
            Append(contents, data);
        }
        Read(data, InheritedResources(page), work);
        QPDFObjectHandle annotations = page.getKey("/Annots");
        const int count = annotations.isArray() ? annotations.getArrayNItems() : 0;
        for (int i = 0; i < count && !Over(work); ++i) {
            QPDFObjectHandle annotation = annotations.getArrayItem(i);
            if (!annotation.isDictionary()) {
                continue;
            }
            QPDFObjectHandle normal = annotation.getKey("/AP");
            normal = normal.isDictionary() ? normal.getKey("/N") : QPDFObjectHandle::newNull();
            if (normal.isStream()) {
                Draw(normal, QPDFObjectHandle::newNull(), work);
            } else if (normal.isDictionary()) {
                for (const std::string& state : normal.getKeys()) {
                    Draw(normal.getKey(state), QPDFObjectHandle::newNull(), work);
                }
            }
        }
        return work;
    }

private:
    // Content arrays of more parts than this are taken as hostile anyway.
    static constexpr std::size_t kMaxGathered = std::size_t{1} << 30;

    static QPDFObjectHandle InheritedResources(QPDFObjectHandle node)
    {
        // The climb is bounded so that a /Parent chain that loops back on itself still ends.
        for (int depth = 0; depth < kMaxPageFormDepth && node.isDictionary(); ++depth) {
            QPDFObjectHandle resources = node.getKey("/Resources");
            if (resources.isDictionary()) {
                return resources;
            }
            node = node.getKey("/Parent");
        }
        return QPDFObjectHandle::newNull();
    }

    // A stream qpdf cannot decode adds nothing: the walks skip it too.
    static void Append(QPDFObjectHandle stream, std::string& data)
    {
        if (!stream.isStream()) {
            return;
        }
        try {
            std::shared_ptr<Buffer> bytes = stream.getStreamData(qpdf_dl_generalized);
            data.append(reinterpret_cast<const char*>(bytes->getBuffer()), bytes->getSize());
            // Keeps the last token of one part from running into the first token of the next.
            data.push_back('\n');
        } catch (const std::bad_alloc&) {
            // Running out of memory must not pass for an undecodable stream; CheckPageContent
            // turns it into a status of its own.
            throw;
        } catch (...) {
        }
    }

    // Counts past the budget are held just past it, so sums never overflow.
    int64_t Capped(int64_t value, int64_t bound) const { return std::min(value, bound + 1); }

    // The one added to the draws and to the depth is the draw itself. If B draws the plain form A
    // twice, B has 2 draws and depth 1; a page drawing B once gets 3 draws and depth 2. Unsound
    // images are a set, so an image met through several forms is held once.
    void Add(ContentWork& into, const ContentWork& drawn) const
    {
        into.operators = Capped(into.operators + drawn.operators, m_budget.operators);
        into.formDraws = Capped(into.formDraws + drawn.formDraws + 1, m_budget.formDraws);
        into.formDepth = std::max(into.formDepth, std::min(drawn.formDepth + 1, m_budget.formDepth + 1));
        into.unsoundImages.insert(drawn.unsoundImages.begin(), drawn.unsoundImages.end());
        into.unsoundInlineImage = into.unsoundInlineImage || drawn.unsoundInlineImage;
    }

    bool Over(const ContentWork& work) const { return !work.Within(m_budget); }

    // A form (or tiling pattern, or appearance) drawn once more into `into`.
    void Draw(QPDFObjectHandle stream, QPDFObjectHandle outerResources, ContentWork& into)
    {
        if (!stream.isStream()) {
            return;
        }
        const QPDFObjGen id = stream.getObjGen();
        const bool indirect = stream.isIndirect();
        if (indirect) {
            if (auto known = m_known.find(id); known != m_known.end()) {
                Add(into, known->second);
                return;
            }
            // A form that is still being read is drawing itself, directly or through others. That
            // draw adds nothing, which ends the recursion.
            if (!m_open.insert(id).second) {
                return;
            }
        }
        ContentWork work;
        QPDFObjectHandle resources = stream.getDict().getKey("/Resources");
        std::string data;
        Append(stream, data);
        // A form without resources of its own looks names up in those of the content that draws
        // it; appearances are passed null and then find nothing.
        Read(data, resources.isDictionary() ? resources : outerResources, work);
        if (indirect) {
            // The form leaves the open set before its cost is remembered, so later draws take the
            // known path. If Read stopped early at the budget, the stored counts are already past
            // it and Add carries them on.
            m_open.erase(id);
            m_known.emplace(id, work);
        }
        Add(into, work);
    }

    static QPDFObjectHandle Resource(QPDFObjectHandle resources, const char* category, const std::string& name)
    {
        if (!resources.isDictionary()) {
            return QPDFObjectHandle::newNull();
        }
        QPDFObjectHandle named = resources.getKey(category);
        return named.isDictionary() ? named.getKey(name) : QPDFObjectHandle::newNull();
    }

    // Tokens are read until the end of the data or until the work passes the budget. Names and
    // numbers are only noted; a word token counts as one operator and acts on the last name seen
    // before it.
    void Read(const std::string& data, QPDFObjectHandle resources, ContentWork& work)
    {
        if (data.empty()) {
            return;
        }
        auto input = std::make_shared<BufferInputSource>("page content", data);
        QPDFTokenizer tokenizer;
        // With this the end of the data comes back as a token that ends the loop, and the last
        // argument of readToken likewise lets malformed tokens come back instead of raising an
        // error.
        tokenizer.allowEOF();
        std::string lastName;
        InlineEntries entries;
        while (!Over(work)) {
            const QPDFTokenizer::Token token = tokenizer.readToken(input, "page content", true);
            const QPDFTokenizer::token_type_e type = token.getType();
            if (type == QPDFTokenizer::tt_eof) {
                return;
            }
            if (type == QPDFTokenizer::tt_name) {
                lastName = token.getValue();
                entries.Name(lastName);
                continue;
            }
            // Numbers are handed over wherever they stand, not just inside an inline image; what
            // was gathered outside is thrown away at BI.
            if (type == QPDFTokenizer::tt_integer || type == QPDFTokenizer::tt_real || type == QPDFTokenizer::tt_bool) {
                entries.Value(token);
            }
            if (type != QPDFTokenizer::tt_word) {
                continue;
            }
            work.operators = Capped(work.operators + 1, m_budget.operators);
            const std::string& op = token.getValue();
            if (op == "Do" && !lastName.empty()) {
                QPDFObjectHandle xobject = Resource(resources, "/XObject", lastName);
                QPDFObjectHandle subtype =
                    xobject.isStream() ? xobject.getDict().getKey("/Subtype") : QPDFObjectHandle::newNull();
                if (subtype.isNameAndEquals("/Form")) {
                    Draw(xobject, resources, work);
                } else if (subtype.isNameAndEquals("/Image") && IsUnsoundImage(xobject)) {
                    work.unsoundImages.insert(xobject.getObjGen());
                }
            } else if ((op == "scn" || op == "SCN") && !lastName.empty()) {
                QPDFObjectHandle pattern = Resource(resources, "/Pattern", lastName);
                if (pattern.isStream()) {
                    Draw(pattern, resources, work);
                }
            } else if (op == "BI") {
                entries = InlineEntries();
            } else if (op == "ID") {
                // The single byte after ID separates it from the data and is not part of the
                // image. The data must then be read as one token, or its bytes would be counted as
                // operators.
                char separator = 0;
                input->read(&separator, 1);
                tokenizer.expectInlineImage(input);
                const QPDFTokenizer::Token image = tokenizer.readToken(input, "page content", true);
                work.unsoundInlineImage = work.unsoundInlineImage || entries.Unsound(image.getValue().size());
            }
            // A name serves only the operator that follows it, so after "/CS0 cs" a later "scn"
            // does not take CS0 for a pattern.
            lastName.clear();
        }
    }

    const ContentBudget& m_budget;
    std::map<QPDFObjGen, ContentWork> m_known;
    std::set<QPDFObjGen> m_open;
};

// A missing or non-numeric entry reads as 0, which as a sample size makes Unsound refuse the
// image.
double NumberIn(QPDFObjectHandle value)
{
    return value.isNumber() ? value.getNumericValue() : 0;
}

} // namespace

bool IsUnsoundImage(QPDFObjectHandle image)
{
    if (!image.isStream()) {
        return false;
    }
    QPDFObjectHandle length = image.getDict().getKey("/Length");
    // Without an integer /Length the size is passed as -1, and Unsound leaves out the comparison
    // with the data.
    return IsUnsoundImage(image.getDict(), length.isInteger() ? static_cast<double>(length.getIntValue()) : -1);
}

bool IsUnsoundImage(QPDFObjectHandle dict, double dataBytes)
{
    ImageFacts facts;
    facts.width = NumberIn(dict.getKey("/Width"));
    facts.height = NumberIn(dict.getKey("/Height"));
    QPDFObjectHandle filter = dict.getKey("/Filter");
    facts.filtered = !filter.isNull();
    // A filter array of one entry means the same as the bare name, so [/JPXDecode] is recognised
    // too. Whether there is a filter was settled before the unwrapping.
    if (filter.isArray() && filter.getArrayNItems() == 1) {
        filter = filter.getArrayItem(0);
    }
    facts.jpx = filter.isNameAndEquals("/JPXDecode");
    QPDFObjectHandle mask = dict.getKey("/ImageMask");
    facts.bits = mask.isBool() && mask.getBoolValue() ? 1 : NumberIn(dict.getKey("/BitsPerComponent"));
    facts.dataBytes = dataBytes;
    return Unsound(facts);
}

const ContentBudget& PageContentBudget()
{
    // The environment is read on the first call only; changing the variable later has no effect in
    // this process.
    static const ContentBudget budget = BudgetOfEnvironment();
    return budget;
}

ContentWork MeasurePageContent(QPDFObjectHandle page, const ContentBudget& budget)
{
    // The remembered forms last for this one call, so an edit made between two calls is seen by
    // the next.
    return Measure(budget).Page(page);
}

EngineStatus CheckPageContent(QPDFObjectHandle page)
{
    try {
        const ContentWork work = MeasurePageContent(page);
        return work.Within(PageContentBudget()) && !work.unsoundInlineImage ? EngineStatusCode::Success
                                                                            : kContentBudgetStatus;
    } catch (const std::bad_alloc&) {
        return EngineStatusCode::NotEnoughMemory;
    } catch (...) {
        // A page whose structure cannot be read is not refused on account of its budget; only a
        // finished count or a lack of memory gives another status.
        return EngineStatusCode::Success;
    }
}

} // namespace pdfvault
