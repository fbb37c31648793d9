// The stored settings of the converter classes and of the layout settings
// several converters share.
#pragma once

// A stored setting: Get##Name, Set##Name (which stores without a check)
// and the field m_##Name. The class continues in its private section
// after it.
#define NF_CONVERTER_SETTING(Type, Name, Default)                                                                      \
public:                                                                                                                \
    Type Get##Name() const                                                                                             \
    {                                                                                                                  \
        return m_##Name;                                                                                               \
    }                                                                                                                  \
    void Set##Name(Type value)                                                                                         \
    {                                                                                                                  \
        m_##Name = value;                                                                                              \
    }                                                                                                                  \
                                                                                                                       \
private:                                                                                                               \
    Type m_##Name = Default;
