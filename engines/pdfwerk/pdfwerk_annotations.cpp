#include "engines/pdfwerk/pdfwerk_annotations.h"

#include <algorithm>
#include <array>

namespace {

constexpr int32_t kArrayType = 4;
constexpr int32_t kNumberType = 7;
constexpr int32_t kStringType = 8;
constexpr int32_t kNameType = 9;

// The item behind a stored value, with its type and bytes; false when it
// resolves to nothing or the engine refuses.
bool Resolve(PdfObjectDBHandle database, PdfItemHandle value, CPdfItem& item)
{
    PdfItemHandle resolved = nullptr;
    int32_t type = 0;
    if (PdfObjectDBResolveValue(database, value, &resolved) != EngineStatusCode::Success || resolved == nullptr ||
        PdfObjectGetType(resolved, &type) != EngineStatusCode::Success) {
        return false;
    }
    item = CPdfItem{database, resolved, type, std::string()};
    const char* bytes = nullptr;
    uint32_t length = 0;
    EngineStatus status = EngineStatusCode::Success;
    if (type == kNameType) {
        status = PdfNameGetValue(resolved, &bytes, &length);
    } else if (type == kStringType) {
        status = PdfStringGetValue(resolved, &length, &bytes);
    }
    if (status != EngineStatusCode::Success) {
        return false;
    }
    // Engine bytes last only until its next call that hands out bytes.
    if (bytes != nullptr) {
        item.bytes.assign(bytes, length);
    }
    return true;
}

} // namespace

namespace Pdfwerk_Annotations {

std::unique_ptr<CPdfAnnot> CPdfAnnot::CreateTypedAnnotation(PdfObjectDBHandle database, PdfItemHandle dictionary)
{
    if (database == nullptr || dictionary == nullptr) {
        return nullptr;
    }
    return std::unique_ptr<CPdfAnnot>(new CPdfAnnot(database, dictionary));
}

bool CPdfAnnot::GetEntry(const std::string& key, int32_t type, CPdfItem& entry) const
{
    PdfItemHandle value = nullptr;
    if (PdfDictionaryGetValueByKey(m_dictionary, key.c_str(), &value) != EngineStatusCode::Success ||
        value == nullptr) {
        return false;
    }
    CPdfItem found;
    if (!Resolve(m_database, value, found) || found.type != type) {
        return false;
    }
    entry = std::move(found);
    return true;
}

} // namespace Pdfwerk_Annotations

int32_t PdfItemToEdges(const CPdfItem& array, double& left, double& top, double& right, double& bottom)
{
    int32_t count = 0;
    if (array.type != kArrayType || PdfArrayGetCount(array.handle, &count) != EngineStatusCode::Success) {
        return EngineStatusCode::Fail;
    }
    if (count != 4) {
        return EngineStatusCode::BadData;
    }
    std::array<double, 4> numbers{};
    for (int32_t i = 0; i < count; ++i) {
        PdfItemHandle value = nullptr;
        CPdfItem element;
        if (PdfArrayGetValue(array.handle, i, &value) != EngineStatusCode::Success ||
            !Resolve(array.database, value, element) || element.type != kNumberType ||
            PdfNumberGetValue(element.handle, &numbers[static_cast<std::size_t>(i)]) != EngineStatusCode::Success) {
            return EngineStatusCode::BadData;
        }
    }
    left = std::min(numbers[0], numbers[2]);
    right = std::max(numbers[0], numbers[2]);
    bottom = std::min(numbers[1], numbers[3]);
    top = std::max(numbers[1], numbers[3]);
    return EngineStatusCode::Success;
}
