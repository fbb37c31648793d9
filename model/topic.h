// The topic: the model's sections, in order.
#pragma once

#include "model/model_collections.h"

namespace NorvaFramework::Model {

// A class of its own (not an alias of ModelCollection) so that the
// wrappers of lists and of the core model can name it ahead.
class Topic : public ModelCollection<10, 10> {
public:
    using ModelCollection::ModelCollection;

    static std::shared_ptr<Topic> DynamicCast(Plumbing::NorvaObjectSmartPtr object)
    {
        return std::dynamic_pointer_cast<Topic>(std::move(object));
    }
};

using TopicSmartPtr = std::shared_ptr<Topic>;

} // namespace NorvaFramework::Model
