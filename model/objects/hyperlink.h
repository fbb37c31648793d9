// The hyperlinks of a document model: to a bookmark inside the document
// (internal) or to an outside address (external).
#pragma once

#include "interop/uri.h"
#include "model/norva_object.h"
#include "runtime/crossing.h"

#include <memory>
#include <optional>
#include <string>

namespace NorvaFramework::Model::Plumbing {

class Bookmark;

class Hyperlink : public NorvaObject {
public:
    explicit Hyperlink(NativeModelPtr model);
    Hyperlink(NativeModelPtr model, uint64_t handle);

    // -1, 0 or 1 as this link's target sorts before, with or after the
    // other's; the kinds order their targets, a link of no kind sorts after.
    virtual int32_t Compare(std::shared_ptr<Hyperlink> other);
    // An empty link sorts before any other; two empty ones are equal.
    static int32_t Compare(std::shared_ptr<Hyperlink> first, std::shared_ptr<Hyperlink> second);

    static std::shared_ptr<Hyperlink> DynamicCast(NorvaObjectSmartPtr object);

protected:
    // The target as links of this kind compare it; empty when the link's
    // store record cannot be opened.
    virtual std::optional<std::wstring> CompareKey() { return std::nullopt; }
    // The order of two links of the kinds: by kind first (internal before
    // external), then by target; an empty other sorts first.
    int32_t CompareTargets(const std::shared_ptr<Hyperlink>& other);
};

class InternalHyperlink : public Hyperlink {
public:
    InternalHyperlink(NativeModelPtr model, uint64_t handle);

    int32_t Compare(std::shared_ptr<Hyperlink> other) override;
    std::shared_ptr<Bookmark> GetBookmark();
    int32_t GetAnnotID();

    static std::shared_ptr<InternalHyperlink> DynamicCast(NorvaObjectSmartPtr object);

protected:
    // The name of the target bookmark, empty for a link without one.
    std::optional<std::wstring> CompareKey() override;
};

class ExternalHyperlink : public Hyperlink {
public:
    ExternalHyperlink(NativeModelPtr model, uint64_t handle);

    int32_t Compare(std::shared_ptr<Hyperlink> other) override;
    Interop::Uri GetUrl() { return Interop::Uri(GetDestination()); }
    std::wstring GetDestination() { return GetStringMember(L"Url", 0); }
    int32_t GetAnnotID();

    static std::shared_ptr<ExternalHyperlink> DynamicCast(NorvaObjectSmartPtr object);

protected:
    std::optional<std::wstring> CompareKey() override;
};

using HyperlinkSmartPtr = std::shared_ptr<Hyperlink>;
using InternalHyperlinkSmartPtr = std::shared_ptr<InternalHyperlink>;
using ExternalHyperlinkSmartPtr = std::shared_ptr<ExternalHyperlink>;

} // namespace NorvaFramework::Model::Plumbing

NF_TYPE_NAME(NorvaFramework::Model::Plumbing::Hyperlink);
NF_TYPE_NAME(NorvaFramework::Model::Plumbing::InternalHyperlink);
NF_TYPE_NAME(NorvaFramework::Model::Plumbing::ExternalHyperlink);
