// Where a shape sits: its placement, read from the engine on every access.
#pragma once

#include "model/native_model.h"
#include "runtime/crossing.h"

#include <cstdint>
#include <memory>

namespace NorvaFramework::Model::Plumbing {

// Each getter names one engine member and leaves the rest to Read, which checks that the model is
// open when the handle is not zero, then reads the member at the placement index, 1.
class MatrixSO : public MemorySized {
public:
    MatrixSO(NativeModelPtr model, uint64_t handle) : m_model(std::move(model)), m_handle(handle) {}
    // A fixed size, since no placement value is kept here and the shared model is not counted.
    uint32_t CalcMemorySize() override { return sizeof(*this); }

    double GetSkew() { return Read(L"Skew"); }
    double GetXScale() { return Read(L"XScale"); }
    double GetYScale() { return Read(L"YScale"); }
    double GetXOffset() { return Read(L"XOffset"); }
    double GetYOffset() { return Read(L"YOffset"); }
    double GetRotation() { return Read(L"Rotation"); }

private:
    double Read(const wchar_t* member);

    NativeModelPtr m_model;
    uint64_t m_handle;
};

using MatrixSOSmartPtr = std::shared_ptr<MatrixSO>;

} // namespace NorvaFramework::Model::Plumbing

NF_TYPE_NAME(NorvaFramework::Model::Plumbing::MatrixSO);
