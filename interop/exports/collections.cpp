// The value collections of colours and points.
#include "interop/exports/interop_exports.h"

#include "interop/color.h"
#include "interop/geometry.h"
#include "runtime/collections.h"

#include <vector>

namespace NorvaFramework::Interop {
using PointFsCollection = std::vector<PointF>;
} // namespace NorvaFramework::Interop

// The searches use the element classes' own comparisons: colours are equal
// when red, green and blue are (alpha is not compared), points when each
// coordinate is by IEEE equality.
template <>
struct nf::ListEquality<NorvaFramework::Interop::Color> {
    static bool Equal(const NorvaFramework::Interop::Color& a, const NorvaFramework::Interop::Color& b)
    {
        return NorvaFramework::Interop::Color::Compare(&a, &b) == 0;
    }
};
template <>
struct nf::ListEquality<NorvaFramework::Interop::PointF> {
    static bool Equal(const NorvaFramework::Interop::PointF& a, const NorvaFramework::Interop::PointF& b)
    {
        return a.CompareTo(&b) == 0;
    }
};

NF_EXPORT_LIST(NorvaFramework_Interop_ColorsCollection, NorvaFramework::Interop::ColorsCollection,
               "std::vector< NorvaFramework::Interop::Color >")
NF_EXPORT_LIST(NorvaFramework_Interop_PointFsCollection, NorvaFramework::Interop::PointFsCollection,
               "std::vector< NorvaFramework::Interop::PointF >")
