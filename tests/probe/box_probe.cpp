// The box pool's failure hook, for the tests of what a failed box
// allocation reports.
#include "runtime/boundary.h"
#include "runtime/box.h"

NF_EXPORT void Probe_FailNextBoxes(int count)
{
    nf::box_pool::FailNextTakesForTesting(count);
}
