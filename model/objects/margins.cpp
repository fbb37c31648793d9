/*
 * Reads a margin side from the page's or the page border's members, and writes the four sides as
 * text in the order left, bottom, right, top.
 */
#include "model/objects/margins.h"

#include "model/norva_object.h"

#include <sstream>

namespace NorvaFramework::Model::Plumbing {

std::wstring ShortNumber(double value)
{
    std::wostringstream text;
    text << value;
    return text.str();
}

double Margins::Read(const wchar_t* pageMember, const wchar_t* borderMember)
{
    // No engine handle of a closed model reaches the engine.
    if (m_handle != 0) {
        CheckModelOpen(m_model);
    }
    if (m_pageBorder) {
        return ReadDoubleMember(m_handle, borderMember, 0);
    }
    // Page margins are stored as integers in twentieths: 1134 gives 56.7, where an integer divisor
    // would give 56. Border margins are not scaled.
    return ReadIntegralMember(m_handle, pageMember, 0) / 20.0;
}

std::wstring Margins::ToString()
{
    return L"[" + ShortNumber(GetLeft()) + L" " + ShortNumber(GetBottom()) + L" " + ShortNumber(GetRight()) + L" " +
           ShortNumber(GetTop()) + L"]";
}

} // namespace NorvaFramework::Model::Plumbing
