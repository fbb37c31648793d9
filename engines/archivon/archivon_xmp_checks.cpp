// The metadata property checks and their own table of clauses, kept apart
// from the engine's other rules: each finding names its clause at part 1
// and at parts 2 and 3, as the other rules do.
#include "engines/archivon/archivon_xmp_checks.h"

#include "engines/archivon/archivon_text.h"
#include "engines/archivon/archivon_xmp_schemas.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <set>

namespace archivon {

namespace {

enum class XmpRule {
    UnknownProperty,
    ValueType,
    MetadataType,
    Encoding,
    Serialization,
    PdfaIdPrefix,
    PdfaIdProperty,
    PdfaIdValueType,
    ExtensionPrefix,
    ExtensionStructure,
    ExtensionUndefinedField,
    ExtensionValueType,
    ExtensionCategory,
    Unchecked,
    Count,
};

struct XmpRuleText {
    XmpRule rule;
    const char* section;
    const char* clause1;
    int test1;
    const char* clause23;
    int test23;
    bool warning;
    const char* message;
};

// In the order of XmpRule; test numbers follow those of the same clauses
// among the engine's other rules.
constexpr XmpRuleText kXmpRules[] = {
    {XmpRule::UnknownProperty, "Properties", "6.7.2", 4, "6.6.2.3.1", 2, false,
     "A property of a predefined schema is not one the schema defines at this level"},
    {XmpRule::ValueType, "Properties", "6.7.2", 5, "6.6.2.3.1", 3, false,
     "A property's value is not of the value type its schema defines"},
    {XmpRule::MetadataType, "Metadata", "6.7.2", 6, "6.6.2.1", 5, false,
     "The metadata stream dictionary lacks Type /Metadata or Subtype /XML"},
    {XmpRule::Encoding, "Metadata", nullptr, 0, "6.6.2.1", 6, false, "The XMP packet is not encoded in UTF-8"},
    {XmpRule::Serialization, "Metadata", "6.7.9", 1, "6.6.2.1", 7, false,
     "The packet's RDF is no serialization of XMP values"},
    {XmpRule::PdfaIdPrefix, "Version identification", "6.7.11", 4, "6.6.4", 4, false,
     "A PDF/A identification property is written with a prefix other than pdfaid"},
    {XmpRule::PdfaIdProperty, "Version identification", "6.7.11", 5, "6.6.4", 5, false,
     "The PDF/A identification schema defines no such property at this level"},
    {XmpRule::PdfaIdValueType, "Version identification", "6.7.11", 6, "6.6.4", 6, false,
     "A PDF/A identification property's value is not of its value type"},
    {XmpRule::ExtensionPrefix, "Extension schemas", "6.7.8", 2, "6.6.2.3.3", 1, false,
     "An extension schema description is written with a prefix other than pdfaExtension, pdfaSchema, "
     "pdfaProperty, pdfaType or pdfaField"},
    {XmpRule::ExtensionStructure, "Extension schemas", "6.7.8", 3, "6.6.2.3.3", 2, false,
     "An extension schema description lacks a required field or gives a field a value of the wrong type"},
    {XmpRule::ExtensionUndefinedField, "Extension schemas", "6.7.8", 4, "6.6.2.3.2", 1, false,
     "An extension schema description holds a field the extension schema container schema does not define"},
    {XmpRule::ExtensionValueType, "Extension schemas", "6.7.8", 5, "6.6.2.3.3", 3, false,
     "An extension schema gives a property or field a value type that is neither predefined nor described"},
    {XmpRule::ExtensionCategory, "Extension schemas", "6.7.8", 6, "6.6.2.3.3", 4, false,
     "An extension schema property's category is neither internal nor external"},
    {XmpRule::Unchecked, "Properties", "6.7.2", 7, "6.6.2.3.1", 4, true,
     "A property's value type could not be checked"},
};
static_assert(sizeof(kXmpRules) / sizeof(kXmpRules[0]) == static_cast<std::size_t>(XmpRule::Count), "one row per rule");

constexpr std::size_t kMaxFindingsPerRule = 50;

// The fields each structure of the extension schema container holds, with
// the prefix they must be written with and whether they must be present.
struct ContainerField {
    const char* name;
    bool required;
};

struct ContainerType {
    const char* uri;
    const char* prefix;
    std::array<ContainerField, 5> fields;
};

constexpr ContainerType kSchemaType = {
    ns::kPdfaSchema,
    "pdfaSchema",
    {{{"schema", true}, {"namespaceURI", true}, {"prefix", true}, {"property", false}, {"valueType", false}}}};
constexpr ContainerType kPropertyType = {
    ns::kPdfaProperty,
    "pdfaProperty",
    {{{"name", true}, {"valueType", true}, {"category", true}, {"description", true}, {nullptr, false}}}};
constexpr ContainerType kValueTypeType = {
    ns::kPdfaType,
    "pdfaType",
    {{{"type", true}, {"namespaceURI", true}, {"prefix", true}, {"description", true}, {"field", false}}}};
constexpr ContainerType kFieldType = {
    ns::kPdfaField,
    "pdfaField",
    {{{"name", true}, {"valueType", true}, {"description", true}, {nullptr, false}, {nullptr, false}}}};

const XmpNode* FieldOf(const XmpNode& node, const char* uri, const char* name)
{
    for (const XmpNode& field : node.children) {
        if (field.name.first == uri && field.name.second == name) {
            return &field;
        }
    }
    return nullptr;
}

std::string TextField(const XmpNode& node, const char* uri, const char* name)
{
    const XmpNode* field = FieldOf(node, uri, name);
    return field != nullptr && field->kind == XmpNode::Kind::Simple ? Trim(field->value) : std::string();
}

std::string Qualified(const XmpNode& node)
{
    return (node.prefix.empty() ? node.name.first : node.prefix + ":") + node.name.second;
}

class XmpChecker {
public:
    XmpChecker(const XmpFacts& facts, Findings& findings)
        : m_facts(facts), m_findings(findings), m_part(findings.GetLevel().part)
    {
    }

    void Run(bool typed, const XmpFacts* main)
    {
        if (!typed) {
            Report(XmpRule::MetadataType);
        }
        if (facts().encoding != "UTF-8") {
            Report(XmpRule::Encoding, facts().encoding);
        }
        if (!facts().rdfFault.empty()) {
            Report(XmpRule::Serialization, facts().rdfFault);
        }
        for (const XmpFacts* packet : {main, &facts()}) {
            for (std::size_t i = 0; packet != nullptr && i < packet->tree.size(); ++i) {
                if (packet->tree[i].name.first == ns::kPdfaExtension) {
                    CollectTypes(packet->tree[i]);
                }
            }
        }
        for (const XmpNode& property : facts().tree) {
            if (property.name.first == ns::kPdfaExtension) {
                CheckContainer(property);
            } else if (property.name.first == ns::kPdfaId) {
                CheckIdentification(property);
            } else {
                CheckProperty(property);
            }
        }
    }

private:
    const XmpFacts& facts() const { return m_facts; }

    void Report(XmpRule rule, const std::string& detail = std::string())
    {
        const XmpRuleText& text = kXmpRules[static_cast<std::size_t>(rule)];
        const char* clause = m_part == 1 ? text.clause1 : text.clause23;
        if (clause == nullptr || m_counts[static_cast<std::size_t>(rule)]++ >= kMaxFindingsPerRule) {
            return;
        }
        Finding finding;
        finding.category = "Metadata";
        finding.section = text.section;
        finding.clause = clause;
        finding.test = m_part == 1 ? text.test1 : text.test23;
        finding.severity = text.warning ? Severity::Warning : Severity::Error;
        finding.message = detail.empty() ? std::string(text.message) : std::string(text.message) + ": " + detail;
        m_findings.Append(finding);
    }

    // The value types and the described properties of every extension
    // schema, gathered first so that a description may use a type
    // described after it.
    void CollectTypes(const XmpNode& container)
    {
        for (const XmpNode& schema : container.children) {
            const std::string uri = TextField(schema, ns::kPdfaSchema, "namespaceURI");
            if (const XmpNode* types = FieldOf(schema, ns::kPdfaSchema, "valueType")) {
                for (const XmpNode& type : types->children) {
                    const std::string name = TextField(type, ns::kPdfaType, "type");
                    if (name.empty()) {
                        continue;
                    }
                    CustomType& custom = m_types[name];
                    custom.uri = TextField(type, ns::kPdfaType, "namespaceURI");
                    if (const XmpNode* fields = FieldOf(type, ns::kPdfaType, "field")) {
                        for (const XmpNode& field : fields->children) {
                            custom.fields[TextField(field, ns::kPdfaField, "name")] =
                                TextField(field, ns::kPdfaField, "valueType");
                        }
                    }
                }
            }
            if (const XmpNode* properties = FieldOf(schema, ns::kPdfaSchema, "property")) {
                for (const XmpNode& property : properties->children) {
                    const std::string name = TextField(property, ns::kPdfaProperty, "name");
                    if (!uri.empty() && !name.empty()) {
                        m_described[{uri, name}] = TextField(property, ns::kPdfaProperty, "valueType");
                    }
                }
            }
        }
    }

    void CheckContainer(const XmpNode& container)
    {
        if (container.name.second != "schemas") {
            Report(XmpRule::ExtensionUndefinedField, Qualified(container));
            return;
        }
        if (container.prefix != "pdfaExtension") {
            Report(XmpRule::ExtensionPrefix, Qualified(container));
        }
        if (container.kind != XmpNode::Kind::Bag) {
            Report(XmpRule::ExtensionStructure, "pdfaExtension:schemas is not a Bag");
            return;
        }
        for (const XmpNode& schema : container.children) {
            if (!CheckStructure(schema, kSchemaType)) {
                continue;
            }
            CheckItems(schema, kSchemaType.uri, "property", kPropertyType);
            CheckItems(schema, kSchemaType.uri, "valueType", kValueTypeType);
        }
    }

    // Each item of the Seq field of a schema or value type description.
    void CheckItems(const XmpNode& owner, const char* ownerUri, const char* fieldName, const ContainerType& type)
    {
        const XmpNode* field = FieldOf(owner, ownerUri, fieldName);
        if (field == nullptr) {
            return;
        }
        if (field->kind != XmpNode::Kind::Seq) {
            Report(XmpRule::ExtensionStructure, Qualified(*field) + " is not a Seq");
            return;
        }
        for (const XmpNode& item : field->children) {
            if (!CheckStructure(item, type)) {
                continue;
            }
            if (&type == &kPropertyType || &type == &kFieldType) {
                const char* uri = type.uri;
                const std::string valueType = TextField(item, uri, "valueType");
                if (!valueType.empty() && !IsKnownValueType(valueType, m_part, m_types)) {
                    Report(XmpRule::ExtensionValueType, TextField(item, uri, "name") + " of type " + valueType);
                }
            }
            if (&type == &kPropertyType) {
                const std::string category = TextField(item, ns::kPdfaProperty, "category");
                if (!category.empty() && category != "internal" && category != "external") {
                    Report(XmpRule::ExtensionCategory, category);
                }
            }
            if (&type == &kValueTypeType) {
                CheckItems(item, kValueTypeType.uri, "field", kFieldType);
            }
        }
    }

    // The fields of one structure of the container: known, written with the
    // required prefix, the required ones present, each of its type. False
    // when the item is no structure.
    bool CheckStructure(const XmpNode& item, const ContainerType& type)
    {
        if (item.kind != XmpNode::Kind::Struct) {
            Report(XmpRule::ExtensionStructure, std::string("an item that is no ") + type.prefix + " structure");
            return false;
        }
        for (const XmpNode& field : item.children) {
            const bool known = field.name.first == type.uri &&
                               std::any_of(type.fields.begin(), type.fields.end(), [&](const ContainerField& f) {
                                   return f.name != nullptr && field.name.second == f.name;
                               });
            if (!known) {
                Report(XmpRule::ExtensionUndefinedField, Qualified(field));
            } else if (field.prefix != type.prefix) {
                Report(XmpRule::ExtensionPrefix, Qualified(field));
            }
        }
        for (const ContainerField& f : type.fields) {
            if (f.name == nullptr) {
                continue;
            }
            const XmpNode* field = FieldOf(item, type.uri, f.name);
            if (field == nullptr) {
                if (f.required) {
                    Report(XmpRule::ExtensionStructure, std::string(type.prefix) + ":" + f.name + " is missing");
                }
            } else if (std::strcmp(f.name, "property") != 0 && std::strcmp(f.name, "valueType") != 0 &&
                       std::strcmp(f.name, "field") != 0 && field->kind != XmpNode::Kind::Simple) {
                Report(XmpRule::ExtensionStructure, std::string(type.prefix) + ":" + f.name + " is not a Text");
            } else if (&type == &kPropertyType && std::strcmp(f.name, "valueType") == 0 &&
                       field->kind != XmpNode::Kind::Simple) {
                Report(XmpRule::ExtensionStructure, "pdfaProperty:valueType is not a Text");
            }
        }
        return true;
    }

    void CheckIdentification(const XmpNode& property)
    {
        if (property.prefix != "pdfaid") {
            Report(XmpRule::PdfaIdPrefix, Qualified(property));
        }
        const char* type = PredefinedPropertyType(property.name, m_part);
        if (type == nullptr) {
            if (m_described.count(property.name) == 0) {
                Report(XmpRule::PdfaIdProperty, Qualified(property));
            }
            return;
        }
        if (MatchValueType(property, type, m_part, m_types) == TypeMatch::Differs) {
            Report(XmpRule::PdfaIdValueType, Qualified(property) + " is no " + type);
        }
    }

    void CheckProperty(const XmpNode& property)
    {
        const auto described = m_described.find(property.name);
        const char* predefined = PredefinedPropertyType(property.name, m_part);
        std::string type;
        if (predefined != nullptr) {
            type = predefined;
        } else if (described != m_described.end()) {
            type = described->second;
            if (!IsKnownValueType(type, m_part, m_types)) {
                return; // the description's own fault, reported with its extension schema
            }
        } else if (IsKnownSchema(property.name.first)) {
            Report(XmpRule::UnknownProperty, Qualified(property));
            return;
        } else {
            if (m_undescribed.insert(property.name).second) {
                m_findings.Add(Rule::ExtensionSchema, property.name.first + property.name.second);
            }
            return;
        }
        switch (MatchValueType(property, type, m_part, m_types)) {
        case TypeMatch::Matches:
            break;
        case TypeMatch::Differs:
            Report(XmpRule::ValueType, Qualified(property) + " is no " + type);
            break;
        case TypeMatch::Unknown:
            Report(XmpRule::Unchecked, Qualified(property) + " of type " + type);
            break;
        }
    }

    const XmpFacts& m_facts;
    Findings& m_findings;
    int m_part;
    std::array<std::size_t, static_cast<std::size_t>(XmpRule::Count)> m_counts{};
    CustomTypes m_types;
    std::map<XmpName, std::string> m_described;
    std::set<XmpName> m_undescribed;
};

} // namespace

void CheckXmpProperties(const XmpFacts& facts, bool typed, Findings& findings, const XmpFacts* main)
{
    XmpChecker(facts, findings).Run(typed, findings.GetLevel().part >= 2 ? main : nullptr);
}

} // namespace archivon
