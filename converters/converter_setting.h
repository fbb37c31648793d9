// The stored settings of the converter classes, of the layout settings
// several converters share and of the document model's PDF options.
#pragma once

// Get##Name and Set##Name (which stores without a check) of the field
// m_##Name, declared apart.
#define NF_SETTING_ACCESSORS(Type, Name)                                                                               \
    Type Get##Name() const                                                                                             \
    {                                                                                                                  \
        return m_##Name;                                                                                               \
    }                                                                                                                  \
    void Set##Name(Type value)                                                                                         \
    {                                                                                                                  \
        m_##Name = value;                                                                                              \
    }

// A stored setting: its accessors and the field m_##Name. The class
// continues in its private section after it.
#define NF_CONVERTER_SETTING(Type, Name, Default)                                                                      \
public:                                                                                                                \
    NF_SETTING_ACCESSORS(Type, Name)                                                                                   \
                                                                                                                       \
private:                                                                                                               \
    Type m_##Name = Default;
