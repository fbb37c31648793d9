// The margins of a section's pages (or of its page border), or of a text
// box: read from the engine on every access.
#pragma once

#include "model/native_model.h"
#include "runtime/crossing.h"

#include <cstdint>
#include <memory>
#include <string>

namespace NorvaFramework::Model::Plumbing {

class Margins : public MemorySized {
public:
    // pageBorder: the margins of the page border rather than of the page.
    Margins(NativeModelPtr model, uint64_t handle, bool pageBorder)
        : m_handle(handle), m_model(std::move(model)), m_pageBorder(pageBorder)
    {
    }
    virtual std::wstring ToString();
    uint32_t CalcMemorySize() override { return sizeof(*this); }

    double GetLeft() { return Read(L"LeftMargin", L"LeftBorderMargin"); }
    double GetRight() { return Read(L"RightMargin", L"RightBorderMargin"); }
    double GetTop() { return Read(L"TopMargin", L"TopBorderMargin"); }
    double GetBottom() { return Read(L"BottomMargin", L"BottomBorderMargin"); }

private:
    double Read(const wchar_t* pageMember, const wchar_t* borderMember);

    uint64_t m_handle;
    NativeModelPtr m_model;
    bool m_pageBorder;
};

using MarginsSmartPtr = std::shared_ptr<Margins>;

// A double as the default stream notation writes it (six significant
// digits, no trailing zeros): 72 is "72", 56.7 is "56.7".
std::wstring ShortNumber(double value);

} // namespace NorvaFramework::Model::Plumbing

NF_TYPE_NAME(NorvaFramework::Model::Plumbing::Margins);
