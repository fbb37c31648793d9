// The registry with every kind registered, and the stores typed by it. It
// sits above both the store and the kinds: the store types its entries
// through the registry it is given, and the kinds read the store.
#include "engines/norvacore/norvacore_store.h"

namespace norvacore {

TypeRegistry& TypesForTesting()
{
    static TypeRegistry types = [] {
        TypeRegistry registry;
        // The core's defaults come first; each kind may override them.
        RegisterCoreTypes(registry);
        RegisterTextTypes(registry);
        RegisterFrameTypes(registry);
        // The layout has no objects of its own in the store: its part of a
        // paragraph's record is filled by the paragraph's kind
        // (FillParagraphLayout).
        return registry;
    }();
    return types;
}

const TypeRegistry& Types()
{
    return TypesForTesting();
}

ModelStore* StoreOf(NORVAMODELHANDLE model)
{
    return StoreOf(model, Types());
}

} // namespace norvacore
