// The number separators the table converters give the engine, from their
// settings' codes: decimal 0 ".", 1 ","; thousands 0 ",", 1 ".", 2 " ";
// any other code takes the first.
#pragma once

#include <cstdint>

namespace NorvaFramework::Converters {

inline const wchar_t* DecimalSeparatorText(int32_t choice)
{
    return choice == 1 ? L"," : L".";
}

inline const wchar_t* ThousandsSeparatorText(int32_t choice)
{
    switch (choice) {
    case 1:
        return L".";
    case 2:
        return L" ";
    default:
        return L",";
    }
}

} // namespace NorvaFramework::Converters
