/*
 * Wraps links to bookmarks and links to outside targets, and puts links in order. Both kinds send
 * Compare to CompareTargets, which first settles empty links and differing kinds, then compares
 * the text each side returns from CompareKey. For an internal link the key is its bookmark's name,
 * for an external one the stored reference. An unreadable record gives no key rather than an
 * exception, so sorting can go on; GetAnnotID and GetBookmark read the link directly.
 */
#include "model/objects/hyperlink.h"

#include "engines/norvacore/norvacore_text.h"
#include "engines/npal/npal.h"
#include "model/model_object_makers.h"
#include "model/objects/bookmark.h"
#include "model/objects/style_reads.h"

namespace NorvaFramework::Model::Plumbing {

namespace {

constexpr uint32_t kInternal = 41;
constexpr uint32_t kExternal = 42;

// The code 101 that the base constructor sets is neither, so a plain Hyperlink is not compared by
// target.
bool IsLinkKind(uint32_t type)
{
    return type == kInternal || type == kExternal;
}

// A string comparison promises only a sign, not a size, so the result is brought to -1, 0 or 1.
int32_t Sign(int value)
{
    return value < 0 ? -1 : value > 0 ? 1 : 0;
}

} // namespace

Hyperlink::Hyperlink(NativeModelPtr model) : NorvaObject(std::move(model))
{
    m_typeCode = 101;
}

Hyperlink::Hyperlink(NativeModelPtr model, uint64_t handle) : NorvaObject(std::move(model), handle)
{
    m_typeCode = 101;
}

// The base class has no target to compare and reports itself as greater, whatever it is given.
int32_t Hyperlink::Compare(std::shared_ptr<Hyperlink>)
{
    return 1;
}

int32_t Hyperlink::Compare(std::shared_ptr<Hyperlink> first, std::shared_ptr<Hyperlink> second)
{
    // An empty link sorts before any other, and two empty links are equal. The first must be
    // tested here because the call below goes through it.
    if (!first) {
        return second ? -1 : 0;
    }
    return first->Compare(std::move(second));
}

// Links of two kinds order by kind, so that a.Compare(b) is always
// -b.Compare(a); a link whose record cannot be read sorts before one that
// can, as an empty link does.
int32_t Hyperlink::CompareTargets(const std::shared_ptr<Hyperlink>& other)
{
    if (!other) {
        return 1;
    }
    CheckModelOpen(m_model);
    if (!IsLinkKind(other->GetObjectType())) {
        return 1;
    }
    if (other->GetObjectType() != GetObjectType()) {
        // Internal links (41) come before external ones (42), whatever their targets.
        return GetObjectType() < other->GetObjectType() ? -1 : 1;
    }
    // The keys are compared in UTF-16, which can differ from code point order: U+1F600 begins with
    // the unit D83D and so sorts before U+FF5E.
    const std::optional<std::wstring> mine = CompareKey();
    const std::optional<std::wstring> theirs = other->CompareKey();
    if (!mine || !theirs) {
        // Reached when at least one key is absent: 1 if only this link has one, -1 if only the
        // other has, 0 if neither.
        return mine ? 1 : theirs ? -1 : 0;
    }
    // Code units of UTF-16, as the front end's strings order.
    return Sign(norva::pal::ToUTF16(*mine).compare(norva::pal::ToUTF16(*theirs)));
}

std::shared_ptr<Hyperlink> Hyperlink::DynamicCast(NorvaObjectSmartPtr object)
{
    return std::dynamic_pointer_cast<Hyperlink>(std::move(object));
}

InternalHyperlink::InternalHyperlink(NativeModelPtr model, uint64_t handle) : Hyperlink(std::move(model), handle)
{
    // Replaces the base's 101; CompareTargets relies on this code to recognise the kind.
    m_typeCode = kInternal;
}

int32_t InternalHyperlink::Compare(std::shared_ptr<Hyperlink> other)
{
    return CompareTargets(other);
}

std::optional<std::wstring> InternalHyperlink::CompareKey()
{
    const std::optional<uint64_t> target = ReadRecordIfOpen<CNorvaInternalHyperlink>(
        m_handle, [](const CNorvaInternalHyperlink& record) { return record.getInternalRef(); });
    // Only an unreadable link record gives no key. A link without a bookmark, or with one that
    // cannot be read, gives an empty key, so it sorts after unreadable links and before named
    // ones.
    if (!target) {
        return std::nullopt;
    }
    if (*target == 0) {
        return std::wstring();
    }
    return ReadRecordIfOpen<CNorvaBookmark>(*target,
                                            [](const CNorvaBookmark& bookmark) { return bookmark.getBookmarkName(); })
        .value_or(std::wstring());
}

std::shared_ptr<Bookmark> InternalHyperlink::GetBookmark()
{
    CheckModelOpen(m_model);
    const uint64_t target = GetReferenceMember(L"Bookmark");
    // Empty when there is no target, and also when the object made for it is not a Bookmark.
    return target != 0 ? std::dynamic_pointer_cast<Bookmark>(MakeModelObject(m_model, target, 0)) : nullptr;
}

int32_t InternalHyperlink::GetAnnotID()
{
    CheckModelOpen(m_model);
    // Uses ReadRecord, not the variant with an optional result that CompareKey uses, so there is
    // no empty answer for the caller to test.
    return ReadRecord<CNorvaInternalHyperlink>(
        m_handle, [](const CNorvaInternalHyperlink& record) { return record.GetAnnotID(); });
}

std::shared_ptr<InternalHyperlink> InternalHyperlink::DynamicCast(NorvaObjectSmartPtr object)
{
    return std::dynamic_pointer_cast<InternalHyperlink>(std::move(object));
}

ExternalHyperlink::ExternalHyperlink(NativeModelPtr model, uint64_t handle) : Hyperlink(std::move(model), handle)
{
    m_typeCode = kExternal;
}

int32_t ExternalHyperlink::Compare(std::shared_ptr<Hyperlink> other)
{
    return CompareTargets(other);
}

std::optional<std::wstring> ExternalHyperlink::CompareKey()
{
    // The reference is the key as it stands; no second record has to be opened.
    return ReadRecordIfOpen<CNorvaExternalHyperlink>(
        m_handle, [](const CNorvaExternalHyperlink& record) { return record.getExternalRef(); });
}

int32_t ExternalHyperlink::GetAnnotID()
{
    CheckModelOpen(m_model);
    return ReadRecord<CNorvaExternalHyperlink>(
        m_handle, [](const CNorvaExternalHyperlink& record) { return record.GetAnnotID(); });
}

std::shared_ptr<ExternalHyperlink> ExternalHyperlink::DynamicCast(NorvaObjectSmartPtr object)
{
    return std::dynamic_pointer_cast<ExternalHyperlink>(std::move(object));
}

NorvaObjectSmartPtr MakeInternalHyperlink(const NativeModelPtr& model, uint64_t handle, uint32_t, uint64_t)
{
    return std::make_shared<InternalHyperlink>(model, handle);
}

// The handle alone is used: the class fixes the type code, so the last two arguments are ignored.
NorvaObjectSmartPtr MakeExternalHyperlink(const NativeModelPtr& model, uint64_t handle, uint32_t, uint64_t)
{
    return std::make_shared<ExternalHyperlink>(model, handle);
}

} // namespace NorvaFramework::Model::Plumbing
