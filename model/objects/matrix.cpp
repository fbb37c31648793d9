#include "model/objects/matrix.h"

#include "model/norva_object.h"

namespace NorvaFramework::Model::Plumbing {

namespace {
// The placement members are read at index 1.
constexpr uint32_t kPlacementIndex = 1;
} // namespace

double MatrixSO::Read(const wchar_t* member)
{
    if (m_handle != 0) {
        CheckModelOpen(m_model);
    }
    return ReadDoubleMember(m_handle, member, kPlacementIndex);
}

} // namespace NorvaFramework::Model::Plumbing
