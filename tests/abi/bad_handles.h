// Tables of calls given a handle that is not what the export expects, each
// reported once through the argument callbacks with its zero result.
#pragma once

#include "tests/abi/abi_support.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace fe {

struct BadHandle {
    const char* what;
    std::function<uint64_t()> call; // the export's result, widened
    const char* slot;
    std::string message;
};

// Each call returns zero, makes exactly the one report given and leaves
// `runs` (the count of members run, when the test has one) as it was.
inline void ExpectEach(
    const std::vector<BadHandle>& cases, const std::function<int()>& runs = [] { return 0; })
{
    for (const BadHandle& c : cases) {
        SCOPED_TRACE(c.what);
        ClearReports();
        const int before = runs();
        EXPECT_EQ(c.call(), 0u);
        const Report r = Single();
        EXPECT_EQ(r.slot, c.slot);
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(runs(), before);
    }
    ClearReports();
}

} // namespace fe
