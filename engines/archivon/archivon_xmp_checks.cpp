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

// The fields each structure of the extension schema container holds, with
// the prefix they must be written with and whether they must be present.
struct ContainerField {
    // Null marks an unused slot at the end of a shorter list, so each loop over the fields has to
    // test for it before using the name.
    const char* name;
    bool required;
};

struct ContainerType {
    const char* uri;
    const char* prefix;
    std::array<ContainerField, 5> fields;
};

// CheckItems and CheckStructure recognise these four tables by address, so pass them by reference;
// a copy would compare unequal and its special cases would be skipped. "property" and "valueType"
// hold lists here, which CheckItems walks after CheckStructure has looked at the other fields.
constexpr ContainerType kSchemaType = {
    ns::kPdfaSchema,
    "pdfaSchema",
    {{{"schema", true}, {"namespaceURI", true}, {"prefix", true}, {"property", false}, {"valueType", false}}}};
// Unlike the field of the same name in kSchemaType, "valueType" is a plain text here, naming the
// type of the described property.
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

// Matches on namespace and local name, leaving the prefix to the caller. If a field occurs twice
// the first one is returned; the pointer refers into the node's own children, and null means
// absent.
const XmpNode* FieldOf(const XmpNode& node, const char* uri, const char* name)
{
    for (const XmpNode& field : node.children) {
        if (field.name.first == uri && field.name.second == name) {
            return &field;
        }
    }
    return nullptr;
}

// An absent field, a structured or array field and a blank text all come back as "", so callers
// treat empty as "nothing to check" and cannot tell the three apart.
std::string TextField(const XmpNode& node, const char* uri, const char* name)
{
    const XmpNode* field = FieldOf(node, uri, name);
    return field != nullptr && field->kind == XmpNode::Kind::Simple ? Trim(field->value) : std::string();
}

// The name as shown in findings: prefix "pdf" with local name "Producer" gives "pdf:Producer".
// Without a prefix the namespace itself goes directly before the local name.
std::string Qualified(const XmpNode& node)
{
    return (node.prefix.empty() ? node.name.first : node.prefix + ":") + node.name.second;
}

// Checks one packet in two passes: first the extension schemas fill m_types and m_described, then
// each top-level property is judged against them. It keeps references to the facts and the
// findings, so both must outlive it.
class XmpChecker {
public:
    XmpChecker(const XmpFacts& facts, Findings& findings)
        : m_facts(facts), m_findings(findings), m_part(findings.GetLevel().part)
    {
    }

    // The packet-wide findings are independent of each other and none of them stops the property
    // checks, which work on whatever the tree holds. A null main means that no other packet lends
    // its descriptions.
    void Run(bool typed, const XmpFacts* main)
    {
        if (!typed) {
            Report(Rule::XmpMetadataType);
        }
        if (facts().encoding != "UTF-8") {
            Report(Rule::XmpEncoding, facts().encoding);
        }
        if (!facts().rdfFault.empty()) {
            Report(Rule::XmpSerialization, facts().rdfFault);
        }
        if (facts().tooDeep) {
            Report(Rule::XmpUnchecked, "elements nested too deep to be read");
        }
        // The main packet goes first, so that where both packets describe the same property, the
        // later write from this packet's own description wins.
        for (const XmpFacts* packet : {main, &facts()}) {
            for (std::size_t i = 0; packet != nullptr && i < packet->tree.size(); ++i) {
                if (packet->tree[i].name.first == ns::kPdfaExtension) {
                    CollectTypes(packet->tree[i]);
                }
            }
        }
        // Only this packet's tree is judged; main has lent its definitions and gets no findings
        // here.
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

    void Report(Rule rule, const std::string& detail = std::string()) { m_findings.Add(rule, detail); }

    // The value types and the described properties of every extension
    // schema, gathered first so that a description may use a type
    // described after it.
    void CollectTypes(const XmpNode& container)
    {
        // Reads leniently and reports nothing: a malformed schema yields empty texts or null
        // fields and is passed over, and its faults are left to CheckContainer.
        for (const XmpNode& schema : container.children) {
            const std::string uri = TextField(schema, ns::kPdfaSchema, "namespaceURI");
            if (const XmpNode* types = FieldOf(schema, ns::kPdfaSchema, "valueType")) {
                for (const XmpNode& type : types->children) {
                    const std::string name = TextField(type, ns::kPdfaType, "type");
                    // Types are looked up by name, so one without a name could not be referred to.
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
                        // The type name is stored unverified, because the types it may refer to
                        // can still be to come; CheckProperty tests it once everything has been
                        // gathered.
                        m_described[{uri, name}] = TextField(property, ns::kPdfaProperty, "valueType");
                    }
                }
            }
        }
    }

    void CheckContainer(const XmpNode& container)
    {
        // A wrong name or a wrong array kind ends the check, since the content could not be read
        // as a list of schemas. A wrong prefix is reported and the check goes on.
        if (container.name.second != "schemas") {
            Report(Rule::XmpExtensionUndefinedField, Qualified(container));
            return;
        }
        if (container.prefix != "pdfaExtension") {
            Report(Rule::XmpExtensionPrefix, Qualified(container));
        }
        if (container.kind != XmpNode::Kind::Bag) {
            Report(Rule::XmpExtensionStructure, "pdfaExtension:schemas is not a Bag");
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
        // No finding for an absent field: the lists looked up here are optional in their tables.
        if (field == nullptr) {
            return;
        }
        // In any other kind the children need not be list items, so going on would add misleading
        // findings.
        if (field->kind != XmpNode::Kind::Seq) {
            Report(Rule::XmpExtensionStructure, Qualified(*field) + " is not a Seq");
            return;
        }
        for (const XmpNode& item : field->children) {
            if (!CheckStructure(item, type)) {
                continue;
            }
            if (&type == &kPropertyType || &type == &kFieldType) {
                const char* uri = type.uri;
                const std::string valueType = TextField(item, uri, "valueType");
                // Needs m_types complete, which is why Run collects before it checks; otherwise a
                // type described further down would be taken for unknown. An empty text leaves
                // nothing to look up.
                if (!valueType.empty() && !IsKnownValueType(valueType, m_part, m_types)) {
                    Report(Rule::XmpExtensionValueType, TextField(item, uri, "name") + " of type " + valueType);
                }
            }
            if (&type == &kPropertyType) {
                const std::string category = TextField(item, ns::kPdfaProperty, "category");
                // The comparison is exact, so "Internal" with a capital is reported. An absent
                // category is left to CheckStructure, which reports it as missing.
                if (!category.empty() && category != "internal" && category != "external") {
                    Report(Rule::XmpExtensionCategory, category);
                }
            }
            if (&type == &kValueTypeType) {
                // The recursion ends after this one level, because items checked with kFieldType
                // do not reach this branch.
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
            Report(Rule::XmpExtensionStructure, std::string("an item that is no ") + type.prefix + " structure");
            return false;
        }
        for (const XmpNode& field : item.children) {
            // The namespace counts as well as the name: "prefix" in a foreign namespace is an
            // undefined field. The prefix is examined only for known fields, so a field gets at
            // most one finding in this loop.
            const bool known = field.name.first == type.uri &&
                               std::any_of(type.fields.begin(), type.fields.end(), [&](const ContainerField& f) {
                                   // The null test must come first, as comparing a std::string
                                   // with a null pointer is undefined.
                                   return f.name != nullptr && field.name.second == f.name;
                               });
            if (!known) {
                Report(Rule::XmpExtensionUndefinedField, Qualified(field));
            } else if (field.prefix != type.prefix) {
                Report(Rule::XmpExtensionPrefix, Qualified(field));
            }
        }
        // The second pass goes from the table to the item, since a missing field can't be noticed
        // while walking the fields that are present.
        for (const ContainerField& f : type.fields) {
            if (f.name == nullptr) {
                continue;
            }
            const XmpNode* field = FieldOf(item, type.uri, f.name);
            if (field == nullptr) {
                if (f.required) {
                    Report(Rule::XmpExtensionStructure, std::string(type.prefix) + ":" + f.name + " is missing");
                }
            } else if (std::strcmp(f.name, "property") != 0 && std::strcmp(f.name, "valueType") != 0 &&
                       std::strcmp(f.name, "field") != 0 && field->kind != XmpNode::Kind::Simple) {
                Report(Rule::XmpExtensionStructure, std::string(type.prefix) + ":" + f.name + " is not a Text");
            } else if (&type == &kPropertyType && std::strcmp(f.name, "valueType") == 0 &&
                       field->kind != XmpNode::Kind::Simple) {
                Report(Rule::XmpExtensionStructure, "pdfaProperty:valueType is not a Text");
            }
        }
        // True even after findings: the item is a structure, so the caller can still check what is
        // nested in it.
        return true;
    }

    // Identification properties have rules of their own in place of CheckProperty's. A wrong
    // prefix does not stop the check, so one property can yield both a prefix finding and a value
    // finding.
    void CheckIdentification(const XmpNode& property)
    {
        if (property.prefix != "pdfaid") {
            Report(Rule::XmpPdfaIdPrefix, Qualified(property));
        }
        const char* type = PredefinedPropertyType(property.name, m_part);
        if (type == nullptr) {
            if (m_described.count(property.name) == 0) {
                Report(Rule::XmpPdfaIdProperty, Qualified(property));
            }
            return;
        }
        if (MatchValueType(property, type, m_part, m_types) == TypeMatch::Differs) {
            Report(Rule::XmpPdfaIdValueType, Qualified(property) + " is no " + type);
        }
    }

    // Settles the type first, then matches the value. A predefined type takes precedence over a
    // description of the same property, and a description is consulted before the namespace is
    // judged, so a described property in a known schema is not reported as unknown.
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
            Report(Rule::XmpUnknownProperty, Qualified(property));
            return;
        } else {
            // insert().second is true only for the first occurrence, so a property repeated in the
            // packet gives one finding. The key leaves out the prefix, so the same name under two
            // prefixes still counts once.
            if (m_undescribed.insert(property.name).second) {
                m_findings.Add(Rule::ExtensionSchema, property.name.first + property.name.second);
            }
            return;
        }
        switch (MatchValueType(property, type, m_part, m_types)) {
        case TypeMatch::Matches:
            break;
        case TypeMatch::Differs:
            Report(Rule::XmpValueType, Qualified(property) + " is no " + type);
            break;
        // The value could be neither confirmed nor refuted, so it is reported as unchecked and not
        // as a type violation.
        case TypeMatch::Unknown:
            Report(Rule::XmpUnchecked, Qualified(property) + " of type " + type);
            break;
        }
    }

    const XmpFacts& m_facts;
    Findings& m_findings;
    int m_part;
    CustomTypes m_types;
    // The value type each described property was given, as written in its description; keyed by
    // namespace and local name.
    std::map<XmpName, std::string> m_described;
    std::set<XmpName> m_undescribed;
};

} // namespace

// At part 1 main is dropped, so the packet has to describe its extension properties itself; from
// part 2 on the descriptions in main count too.
void CheckXmpProperties(const XmpFacts& facts, bool typed, Findings& findings, const XmpFacts* main)
{
    XmpChecker(facts, findings).Run(typed, findings.GetLevel().part >= 2 ? main : nullptr);
}

} // namespace archivon
