// The box pool's failure hook, for the tests of what a failed box
// allocation reports.
#include "tests/probe/probe_exports.h"

#include "runtime/boundary.h"
#include "runtime/box.h"

NF_EXPORT void Probe_FailNextBoxes(int count)
{
    nf::box_pool::FailNextTakesForTesting(count);
}
