// The engine reads the text wrappers share: the reference members that
// become wrappers, and the store records read in one scope.
#pragma once

#include "foundation/exceptions.h"
#include "model/norva_object.h"

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

namespace NorvaFramework::Model::Plumbing {

// The model's engine handle as the engine's calls take it; 0 without a model.
uint64_t ModelHandleOf(const NativeModelPtr& model);

// The wrapper of the object a reference member of `handle` at `index`
// refers to, empty when it refers to nothing. A 0 handle raises
// invalid_operation "UnknownFrameworkError"; a failed call, framework_error
// with the call written out.
NorvaObjectSmartPtr ReadReferencedObject(const NativeModelPtr& model, uint64_t handle, const std::wstring& name,
                                         uint32_t index);

// Reads the store record of `id` as the engine class Record and closes it
// on every path; empty when the record cannot be opened or is of another class.
template <class Record, class Read>
auto ReadRecordIfOpen(uint64_t id, Read&& read) -> std::optional<std::decay_t<decltype(read(std::declval<Record&>()))>>
{
    StoreObjectReader reader(id);
    Record* record = reader.as<Record>();
    if (record == nullptr) {
        return std::nullopt;
    }
    return read(*record);
}

// As ReadRecordIfOpen, a record that cannot be read raising framework_error
// "UnknownFrameworkError".
template <class Record, class Read>
auto ReadRecord(uint64_t id, Read&& read)
{
    auto value = ReadRecordIfOpen<Record>(id, std::forward<Read>(read));
    if (!value) {
        throw framework_error();
    }
    return std::move(*value);
}

} // namespace NorvaFramework::Model::Plumbing
