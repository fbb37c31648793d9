// The value collections of colours and points. They come into the library
// together with their element classes: until both headers exist this file
// compiles to nothing.
#if __has_include("interop/color.h") && __has_include("interop/geometry.h")

#include "interop/color.h"
#include "interop/geometry.h"
#include "runtime/collections.h"

#include <vector>

namespace NorvaFramework::Interop {
using ColorsCollection = std::vector<Color>;
using PointFsCollection = std::vector<PointF>;
} // namespace NorvaFramework::Interop

// Colours are equal when red, green and blue are; alpha is not compared,
// as in the colour's own comparison. Points compare each coordinate by IEEE
// equality. The copies keep this independent of whether the element
// classes declare their getters const.
template <>
struct nf::ListEquality<NorvaFramework::Interop::Color> {
    static bool Equal(NorvaFramework::Interop::Color a, NorvaFramework::Interop::Color b)
    {
        return a.getRed() == b.getRed() && a.getGreen() == b.getGreen() && a.getBlue() == b.getBlue();
    }
};
template <>
struct nf::ListEquality<NorvaFramework::Interop::PointF> {
    static bool Equal(NorvaFramework::Interop::PointF a, NorvaFramework::Interop::PointF b)
    {
        return a.getX() == b.getX() && a.getY() == b.getY();
    }
};

NF_EXPORT_LIST(NorvaFramework_Interop_ColorsCollection, NorvaFramework::Interop::ColorsCollection,
               "std::vector< NorvaFramework::Interop::Color >")
NF_EXPORT_LIST(NorvaFramework_Interop_PointFsCollection, NorvaFramework::Interop::PointFsCollection,
               "std::vector< NorvaFramework::Interop::PointF >")

#endif
