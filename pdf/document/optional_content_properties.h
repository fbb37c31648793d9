// The optional content properties of a document (the catalog's
// OCProperties): its groups, its default configuration and the alternate
// ones, handed out as object wrappers without interpreting them.
#pragma once

#include "foundation/memory_size.h"
#include "foundation/native_document.h"
#include "interop/xml_writer.h"
#include "runtime/crossing.h"

#include <memory>

namespace NorvaFramework::Pdf::Plumbing {
class PdfArray;
class PdfDictionary;
} // namespace NorvaFramework::Pdf::Plumbing

namespace NorvaFramework::Pdf {

class Catalog;

class OptionalContentProperties : public MemorySized {
public:
    // Reads OCProperties once; a value that is no dictionary leaves every
    // getter empty.
    explicit OptionalContentProperties(std::shared_ptr<NorvaFramework::Plumbing::NativeDocument> nativeDocument);
    OptionalContentProperties(const OptionalContentProperties&) = delete;
    OptionalContentProperties& operator=(const OptionalContentProperties&) = delete;

    // The catalog's own object (no second one is made); empty when the
    // catalog has no OCProperties.
    static std::shared_ptr<OptionalContentProperties> Create(std::shared_ptr<Catalog> catalog);

    std::shared_ptr<Plumbing::PdfArray> GetOptionalContentGroups() const;
    std::shared_ptr<Plumbing::PdfDictionary> GetDefault() const;
    std::shared_ptr<Plumbing::PdfArray> GetAlternateConfigurations() const;

    virtual void Emit(Interop::IXmlWriter& writer);
    uint32_t CalcMemorySize() override;

private:
    template <class Wrapper>
    std::shared_ptr<Wrapper> Entry(const char* key) const;

    std::shared_ptr<NorvaFramework::Plumbing::NativeDocument> m_nativeDocument;
    std::shared_ptr<Plumbing::PdfDictionary> m_properties;
};

} // namespace NorvaFramework::Pdf

NF_TYPE_NAME(NorvaFramework::Pdf::OptionalContentProperties);
