// An object's Emit through its export, as one line of the writer events:
// "start:Info value:Author=... end:".
#pragma once

#include "tests/abi/abi_support.h"

#include <gtest/gtest.h>

#include <string>

namespace fe {

inline std::string EmittedText(void (*emit)(void*, void*), void* object)
{
    XmlEvents().clear();
    int writer = 0;
    emit(object, &writer);
    std::string events;
    for (const XmlEvent& e : XmlEvents()) {
        EXPECT_EQ(e.writer, &writer);
        events += (events.empty() ? "" : " ") + e.kind + ":" + Utf8(e.name);
        if (e.kind == "value") {
            events += "=" + Utf8(e.value);
        }
    }
    return events;
}

} // namespace fe
