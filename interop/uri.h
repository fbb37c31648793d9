// A link target. The text is kept as given: nothing parses or checks it.
#pragma once

#include "interop/value_size.h"
#include "runtime/crossing.h"

#include <string>
#include <utility>

namespace NorvaFramework::Interop {

class Uri : public CachedValueSize<48> {
public:
    Uri() = default;
    explicit Uri(std::wstring text) : m_text(std::move(text)) {}

    const std::wstring& getUri() const { return m_text; }
    void setUri(const std::wstring& text) { m_text = text; }

private:
    std::wstring m_text;
};

} // namespace NorvaFramework::Interop

NF_PLAIN_CLASS(NorvaFramework::Interop::Uri);
