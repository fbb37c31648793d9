// The model-level collections: typed views of the engine's collections of
// one kind, told apart by their class and their type code.
#pragma once

#include "model/norva_object.h"

#include <memory>

namespace NorvaFramework::Model {

// One class per collection kind; Kind is the engine's collection kind
// (NorvaModelGetCollection), TypeCode the class's object type code.
template <int32_t Kind, uint32_t TypeCode>
class ModelCollection : public Plumbing::NorvaCollection {
public:
    static constexpr int32_t kKind = Kind;
    static constexpr uint32_t kTypeCode = TypeCode;

    // The model's collection of the kind, asked from the engine.
    explicit ModelCollection(NativeModelPtr model) : NorvaCollection(std::move(model), Kind) { m_typeCode = TypeCode; }
    // Around an engine collection handle already held.
    ModelCollection(NativeModelPtr model, uint64_t handle) : NorvaCollection(std::move(model), handle)
    {
        m_typeCode = TypeCode;
    }

    static std::shared_ptr<ModelCollection> DynamicCast(Plumbing::NorvaObjectSmartPtr object)
    {
        return std::dynamic_pointer_cast<ModelCollection>(std::move(object));
    }
};

using StyleTemplatesCollection = ModelCollection<11, 44>;
using FontsCollection = ModelCollection<1, 45>;
using BookmarksCollection = ModelCollection<8, 46>;
using HyperlinksCollection = ModelCollection<9, 47>;
using ListsCollection = ModelCollection<6, 48>;

using StyleTemplatesCollectionSmartPtr = std::shared_ptr<StyleTemplatesCollection>;
using FontsCollectionSmartPtr = std::shared_ptr<FontsCollection>;
using BookmarksCollectionSmartPtr = std::shared_ptr<BookmarksCollection>;
using HyperlinksCollectionSmartPtr = std::shared_ptr<HyperlinksCollection>;
using ListsCollectionSmartPtr = std::shared_ptr<ListsCollection>;

} // namespace NorvaFramework::Model
