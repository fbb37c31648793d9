/*
 * Wraps an array that lives in the engine: count and elements are fetched through its handle at
 * each call, and no copy is kept here. The items collection and the text form are built by
 * counting first and then fetching the elements in turn. Writing goes through the indexed Add,
 * which the appending form calls with the current count.
 */
#include "pdf/objects/pdf_array.h"

#include "engines/pdfvault/pdfvault.h"
#include "foundation/exceptions.h"

#include <stdexcept>

namespace NorvaFramework::Pdf::Plumbing {

NF_PDF_DEFINE_CONSTRUCTORS(PdfArray, PdfItem, Array)
NF_PDF_DEFINE_OPTIONAL_CONSTRUCTOR(PdfArray, PdfItem, Array)
NF_PDF_DEFINE_CONTAINER_CONSTRUCTORS(PdfArray, Array)

int32_t PdfArray::GetCount() const
{
    RequireHandle();
    int32_t count = 0;
    CheckedCall([&] { return PdfArrayGetCount(m_handle, &count); }, "PdfArrayGetCount(%1%, %2%) == %3%", m_handle,
                &count);
    return count;
}

PdfItemSmartPtr PdfArray::Get(int32_t index) const
{
    RequireHandle();
    void* value = nullptr;
    CheckedCall([&] { return PdfArrayGetValue(m_handle, index, &value); }, "PdfArrayGetValue(%1%, %2%, %3%) == %4%",
                m_handle, index, &value);
    return WrapEngineItem(value, GetNativeDocument(), std::wstring());
}

int32_t PdfArray::Add(PdfItemSmartPtr item)
{
    const int32_t index = GetCount();
    Add(std::move(item), index);
    return index;
}

void PdfArray::Add(PdfItemSmartPtr item, int32_t index)
{
    // With three elements, 0 to 2 replace, 3 appends, and -1 or 4 raise. The index is judged
    // before the open check and the null check.
    if (index < 0) {
        throw std::out_of_range("InvalidParameter");
    }
    const int32_t count = GetCount();
    if (index > count) {
        throw std::out_of_range("InvalidParameter");
    }
    RequireOpen();
    if (!item) {
        throw std::invalid_argument("ArgumentNull");
    }
    void* value = item->GetHandle();
    if (index == count) {
        void* entry = nullptr;
        CheckedCall([&] { return PdfArrayCreateEntry(m_handle, 11, count, &entry); },
                    "PdfArrayCreateEntry(%1%, %2%, %3%, %4%) == %5%", m_handle, 11, count, &entry);
        // The status is kept rather than checked at once, because the removal below has to run
        // before an error leaves the method.
        const EngineStatus status = PdfArraySetValue(m_handle, index, value);
        if (status != EngineStatusCode::Success) {
            // The element made for the item goes again, so that a failed
            // append leaves the array as it was.
            PdfArrayRemoveValue(m_handle, index);
        }
        CheckEngineStatus(status, "PdfArraySetValue(%1%, %2%, %3%) == %4%", m_handle, index, value);
    } else {
        CheckedCall([&] { return PdfArraySetValue(m_handle, index, value); }, "PdfArraySetValue(%1%, %2%, %3%) == %4%",
                    m_handle, index, value);
    }
    RefreshSize();
}

PdfArrayItemsCollection PdfArray::GetPdfArrayItemsCollection() const
{
    PdfArrayItemsCollection items;
    const int32_t count = GetCount();
    for (int32_t i = 0; i < count; ++i) {
        items.push_back(Get(i));
    }
    return items;
}

void PdfArray::Clear()
{
    throw invalid_operation("ReadonlyObject");
}

std::wstring PdfArray::ToString()
{
    // Held while the elements write themselves, since an element can be an array that enters this
    // method again.
    NestingGuard nesting;
    const PdfArrayItemsCollection items = GetPdfArrayItemsCollection();
    if (items.empty()) {
        return L"[]";
    }
    std::wstring text = L"[";
    for (const auto& item : items) {
        text += item->ToString();
        text += L' ';
    }
    // The blank after the last element becomes the bracket: "[1 2 " turns into "[1 2]". With no
    // elements this would overwrite the opening bracket, hence the early return.
    text.back() = L']';
    return text;
}

} // namespace NorvaFramework::Pdf::Plumbing
