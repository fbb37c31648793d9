// XMP read with the engine's XML parser: prefixes resolved to namespaces,
// the top-level properties of each rdf:Description under rdf:RDF listed,
// and the properties that pdfaExtension schemas describe collected.
#include "engines/archivon/archivon_xmp.h"

#include "engines/archivon/archivon_text.h"
#include "engines/xmlparser/xml_parser.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>

namespace archivon {

namespace {

constexpr const char* kRdf = "http://www.w3.org/1999/02/22-rdf-syntax-ns#";
constexpr const char* kExtension = "http://www.aiim.org/pdfa/ns/extension/";
constexpr const char* kSchema = "http://www.aiim.org/pdfa/ns/schema#";
constexpr const char* kProperty = "http://www.aiim.org/pdfa/ns/property#";
constexpr const char* kXml = "http://www.w3.org/XML/1998/namespace";

class XmpHandler final : public nf::xmlparser::Handler {
public:
    explicit XmpHandler(XmpFacts& facts) : m_facts(facts) {}

    bool StartElement(const char* name, const char** attributes, unsigned long) override
    {
        Scope scope;
        for (const char** a = attributes; a[0] != nullptr; a += 2) {
            if (std::strcmp(a[0], "xmlns") == 0) {
                scope.bindings.emplace_back(std::string(), a[1]);
            } else if (std::strncmp(a[0], "xmlns:", 6) == 0) {
                scope.bindings.emplace_back(a[0] + 6, a[1]);
            }
        }
        m_scopes.push_back(std::move(scope));
        Element element;
        element.name = Resolve(name, true);
        const std::size_t depth = m_elements.size();
        const Element* parent = depth > 0 ? &m_elements.back() : nullptr;
        if (parent != nullptr && Is(element.name, kRdf, "Description") && Is(parent->name, kRdf, "RDF")) {
            m_description = depth;
            for (const char** a = attributes; a[0] != nullptr; a += 2) {
                const XmpName property = Resolve(a[0], false);
                if (!IsMarkup(a[0], property)) {
                    Property(property, a[1]);
                }
            }
        } else if (m_description && depth == *m_description + 1) {
            m_property = element.name;
            Property(element.name, std::string());
        }
        if (depth >= 2 && Is(parent->name, kRdf, "Bag") && Is(m_elements[depth - 2].name, kExtension, "schemas")) {
            m_schema = depth;
            m_schemaUri.clear();
            m_schemaNames.clear();
        }
        if (m_schema) {
            for (const char** a = attributes; a[0] != nullptr; a += 2) {
                SchemaField(Resolve(a[0], false), a[1]);
            }
        }
        m_elements.push_back(std::move(element));
        return true;
    }

    void EndElement() override
    {
        const std::size_t depth = m_elements.size() - 1;
        const Element& element = m_elements.back();
        const std::string text = Trim(element.text);
        if (m_schema) {
            SchemaField(element.name, text);
        }
        if (m_description && m_property && !text.empty()) {
            const bool value = depth == *m_description + 1;
            const bool item = depth == *m_description + 3 && Is(element.name, kRdf, "li");
            if ((value || item) && m_facts.values[*m_property].empty()) {
                m_facts.values[*m_property] = text;
            }
        }
        if (m_schema && depth == *m_schema) {
            for (const std::string& property : m_schemaNames) {
                m_facts.described.emplace(m_schemaUri, property);
            }
            m_schema.reset();
        }
        if (m_description && depth == *m_description + 1) {
            m_property.reset();
        }
        if (m_description && depth == *m_description) {
            m_description.reset();
        }
        m_elements.pop_back();
        m_scopes.pop_back();
    }

    void CharacterData(const char* text, int length) override
    {
        if (!m_elements.empty()) {
            m_elements.back().text.append(text, static_cast<std::size_t>(length));
        }
    }
    void StartCdata() override {}
    void EndCdata() override {}
    void Comment(const char*) override {}
    void ProcessingInstruction(const char* target, const char* data) override
    {
        if (std::strcmp(target, "xpacket") == 0 &&
            (std::strstr(data, "bytes=") != nullptr || std::strstr(data, "encoding=") != nullptr)) {
            m_facts.packetHeaderAttributes = true;
        }
    }
    void Declaration(const char*, const char*) override {}
    bool DescribeEncoding(const char*, int (&)[256]) override { return false; }

private:
    struct Scope {
        std::vector<std::pair<std::string, std::string>> bindings;
    };
    struct Element {
        XmpName name;
        std::string text;
    };

    static bool Is(const XmpName& name, const char* uri, const char* local)
    {
        return name.first == uri && name.second == local;
    }

    // Namespace declarations, rdf: and xml: attributes are markup, not properties.
    static bool IsMarkup(const char* raw, const XmpName& name)
    {
        return std::strncmp(raw, "xmlns", 5) == 0 || name.first == kRdf || name.first == kXml;
    }

    XmpName Resolve(const char* qualified, bool element) const
    {
        const char* colon = std::strchr(qualified, ':');
        const std::string prefix = colon != nullptr ? std::string(qualified, colon) : std::string();
        const std::string local = colon != nullptr ? std::string(colon + 1) : std::string(qualified);
        if (prefix == "xml") {
            return {kXml, local};
        }
        if (prefix.empty() && !element) {
            return {std::string(), local};
        }
        for (auto scope = m_scopes.rbegin(); scope != m_scopes.rend(); ++scope) {
            for (const auto& [bound, uri] : scope->bindings) {
                if (bound == prefix) {
                    return {uri, local};
                }
            }
        }
        return {std::string(), local};
    }

    void Property(const XmpName& property, const std::string& value)
    {
        m_facts.properties.push_back(property);
        if (!value.empty()) {
            m_facts.values[property] = Trim(value);
        }
    }

    void SchemaField(const XmpName& name, const std::string& value)
    {
        if (value.empty()) {
            return;
        }
        if (Is(name, kSchema, "namespaceURI")) {
            m_schemaUri = value;
        } else if (Is(name, kProperty, "name")) {
            m_schemaNames.push_back(value);
        }
    }

    XmpFacts& m_facts;
    std::vector<Scope> m_scopes;
    std::vector<Element> m_elements;
    std::optional<std::size_t> m_description;
    std::optional<XmpName> m_property;
    std::optional<std::size_t> m_schema;
    std::string m_schemaUri;
    std::vector<std::string> m_schemaNames;
};

// Date fields of a PDF or XMP date; an absent field reads as its least value.
struct DateParts {
    int year = 0, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    bool zoned = false;
    int offsetMinutes = 0;
};

bool Digits(const std::string& text, std::size_t at, std::size_t count, int& value)
{
    if (at + count > text.size()) {
        return false;
    }
    value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

// Reads "YYYY[sep]MM[sep]DD[T]HH[sep]mm[sep]SS" with the separators given
// (0 for none), then the zone; the position after the fields read.
std::optional<DateParts> ReadDate(const std::string& text, char dateSep, char timeSep, char dayTime)
{
    DateParts parts;
    std::size_t at = 0;
    if (!Digits(text, at, 4, parts.year)) {
        return std::nullopt;
    }
    at += 4;
    int* fields[] = {&parts.month, &parts.day, &parts.hour, &parts.minute, &parts.second};
    const char separators[] = {dateSep, dateSep, dayTime, timeSep, timeSep};
    for (int i = 0; i < 5; ++i) {
        std::size_t next = at;
        if (separators[i] != 0) {
            if (next >= text.size() || text[next] != separators[i]) {
                break;
            }
            ++next;
        }
        if (!Digits(text, next, 2, *fields[i])) {
            break;
        }
        at = next + 2;
    }
    if (at < text.size() && text[at] == '.') { // fractions of a second
        ++at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            ++at;
        }
    }
    if (at < text.size() && (text[at] == 'Z' || text[at] == 'z')) {
        parts.zoned = true;
    } else if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        int hours = 0;
        int minutes = 0;
        if (Digits(text, at + 1, 2, hours)) {
            std::size_t m = at + 3;
            if (m < text.size() && (text[m] == '\'' || text[m] == ':')) {
                ++m;
            }
            Digits(text, m, 2, minutes);
            parts.zoned = true;
            parts.offsetMinutes = (text[at] == '-' ? -1 : 1) * (hours * 60 + minutes);
        }
    }
    return parts;
}

std::string Format(const char* format, int a, int b = 0, int c = 0)
{
    char text[32];
    std::snprintf(text, sizeof text, format, a, b, c);
    return text;
}

std::string ZoneText(const DateParts& parts, bool pdf)
{
    if (!parts.zoned) {
        return std::string();
    }
    if (parts.offsetMinutes == 0) {
        return "Z";
    }
    const int magnitude = parts.offsetMinutes < 0 ? -parts.offsetMinutes : parts.offsetMinutes;
    const std::string sign = parts.offsetMinutes < 0 ? "-" : "+";
    return sign + Format(pdf ? "%02d'%02d'" : "%02d:%02d", magnitude / 60, magnitude % 60);
}

long long DaysFromCivil(int y, int m, int d)
{
    y -= m <= 2 ? 1 : 0;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

long long Seconds(const DateParts& parts, bool applyZone)
{
    const long long days = DaysFromCivil(parts.year, parts.month, parts.day);
    const long long local = ((days * 24 + parts.hour) * 60 + parts.minute) * 60 + parts.second;
    return applyZone ? local - parts.offsetMinutes * 60LL : local;
}

const char* const kPredefined[] = {
    "http://purl.org/dc/elements/1.1/",
    "http://ns.adobe.com/xap/1.0/",
    "http://ns.adobe.com/xap/1.0/rights/",
    "http://ns.adobe.com/xap/1.0/mm/",
    "http://ns.adobe.com/xap/1.0/bj/",
    "http://ns.adobe.com/xap/1.0/t/pg/",
    "http://ns.adobe.com/xmp/1.0/DynamicMedia/",
    "http://ns.adobe.com/pdf/1.3/",
    "http://ns.adobe.com/photoshop/1.0/",
    "http://ns.adobe.com/camera-raw-settings/1.0/",
    "http://ns.adobe.com/tiff/1.0/",
    "http://ns.adobe.com/exif/1.0/",
    "http://ns.adobe.com/exif/1.0/aux/",
    "http://ns.adobe.com/xmp/Identifier/qual/1.0/",
    "http://www.aiim.org/pdfa/ns/id/",
    "http://www.aiim.org/pdfa/ns/extension/",
    "http://www.aiim.org/pdfa/ns/schema#",
    "http://www.aiim.org/pdfa/ns/property#",
    "http://www.aiim.org/pdfa/ns/type#",
    "http://www.aiim.org/pdfa/ns/field#",
};

// Predefined from part 2 on.
const char* const kPredefinedLater[] = {
    "http://ns.adobe.com/xmp/note/",
};

} // namespace

XmpFacts ReadXmp(const std::string& packet)
{
    XmpFacts facts;
    XmpHandler handler(facts);
    nf::xmlparser::Parser parser(handler);
    facts.wellFormed = parser.Feed(packet.data(), static_cast<int>(packet.size()), true);
    facts.part = facts.values[{ns::kPdfaId, "part"}];
    facts.conformance = facts.values[{ns::kPdfaId, "conformance"}];
    return facts;
}

bool IsPredefinedNamespace(const std::string& uri, int part)
{
    for (const char* known : kPredefined) {
        if (uri == known) {
            return true;
        }
    }
    if (part >= 2) {
        for (const char* known : kPredefinedLater) {
            if (uri == known) {
                return true;
            }
        }
    }
    return false;
}

std::string PdfDateToXmp(const std::string& pdfDate)
{
    const std::string text = pdfDate.compare(0, 2, "D:") == 0 ? pdfDate.substr(2) : pdfDate;
    const std::optional<DateParts> parts = ReadDate(text, 0, 0, 0);
    if (!parts) {
        return std::string();
    }
    return Format("%04d-%02d-%02d", parts->year, parts->month, parts->day) +
           Format("T%02d:%02d:%02d", parts->hour, parts->minute, parts->second) + ZoneText(*parts, false);
}

std::string XmpDateToPdf(const std::string& xmpDate)
{
    const std::optional<DateParts> parts = ReadDate(xmpDate, '-', ':', 'T');
    if (!parts) {
        return std::string();
    }
    return "D:" + Format("%04d%02d%02d", parts->year, parts->month, parts->day) +
           Format("%02d%02d%02d", parts->hour, parts->minute, parts->second) + ZoneText(*parts, true);
}

bool SameXmpDate(const std::string& a, const std::string& b)
{
    const std::optional<DateParts> first = ReadDate(a, '-', ':', 'T');
    const std::optional<DateParts> second = ReadDate(b, '-', ':', 'T');
    if (!first || !second) {
        return false;
    }
    const bool zones = first->zoned && second->zoned;
    return Seconds(*first, zones) == Seconds(*second, zones);
}

std::string CurrentXmpDate()
{
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

std::string WriteXmp(int part, char conformance, const DocumentValues& values)
{
    const auto element = [](const char* name, const std::string& value) {
        return value.empty() ? std::string() : "   <" + std::string(name) + ">" + XmlEscape(value) + "</" + name + ">\n";
    };
    const auto container = [](const char* name, const char* kind, const std::string& value, bool language) {
        if (value.empty()) {
            return std::string();
        }
        return "   <" + std::string(name) + "><rdf:" + kind + "><rdf:li" + (language ? " xml:lang=\"x-default\"" : "") +
               ">" + XmlEscape(value) + "</rdf:li></rdf:" + kind + "></" + name + ">\n";
    };
    std::string out = "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n";
    out += "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n <rdf:RDF xmlns:rdf=\"" + std::string(kRdf) + "\">\n";
    out += "  <rdf:Description rdf:about=\"\" xmlns:pdfaid=\"" + std::string(ns::kPdfaId) + "\">\n";
    out += "   <pdfaid:part>" + std::to_string(part) + "</pdfaid:part>\n";
    out += "   <pdfaid:conformance>" + std::string(1, conformance) + "</pdfaid:conformance>\n";
    out += "  </rdf:Description>\n";
    out += "  <rdf:Description rdf:about=\"\" xmlns:dc=\"" + std::string(ns::kDc) + "\">\n";
    out += "   <dc:format>application/pdf</dc:format>\n";
    out += container("dc:title", "Alt", values.title, true);
    out += container("dc:creator", "Seq", values.author, false);
    out += container("dc:description", "Alt", values.subject, true);
    out += "  </rdf:Description>\n";
    out += "  <rdf:Description rdf:about=\"\" xmlns:xmp=\"" + std::string(ns::kXmp) + "\">\n";
    out += element("xmp:CreatorTool", values.creator);
    out += element("xmp:CreateDate", values.created);
    out += element("xmp:ModifyDate", values.modified);
    out += element("xmp:MetadataDate", values.modified);
    out += "  </rdf:Description>\n";
    out += "  <rdf:Description rdf:about=\"\" xmlns:pdf=\"" + std::string(ns::kPdf) + "\">\n";
    out += element("pdf:Producer", values.producer);
    out += element("pdf:Keywords", values.keywords);
    out += "  </rdf:Description>\n </rdf:RDF>\n</x:xmpmeta>\n";
    // Room for editors to change the packet in place.
    out += std::string(20, ' ') + "\n";
    out += "<?xpacket end=\"w\"?>";
    return out;
}

} // namespace archivon
