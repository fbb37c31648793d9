// The director of the creation options: the form the front end creates,
// through which it answers the memory size and receives the progress and
// warning events of a model's creation (runtime/director.h).
#pragma once

#include "model/pdf_options.h"
#include "runtime/director.h"

#include <cstdint>

namespace NorvaFramework::Model {

class SwigDirector_NorvaFramework_Model_PdfOptions : public PdfOptions, public Swig::Director {
public:
    // director_connect's order: CalcMemorySize, OnProgress (event box),
    // OnWarning (event box).
    nf::DirectorSlots<uint32_t (*)(), void (*)(void*), void (*)(void*)> slots;

    uint32_t CalcMemorySize() override { return slots.Dispatch<0>(NF_OWN(PdfOptions::CalcMemorySize)); }
    void OnProgress(ProgressEventArgsSmartPtr args) override
    {
        slots.Dispatch<1>(NF_OWN(PdfOptions::OnProgress), args);
    }
    void OnWarning(WarningEventArgsSmartPtr args) override { slots.Dispatch<2>(NF_OWN(PdfOptions::OnWarning), args); }

    uint32_t CalcMemorySizeExplicit() { return PdfOptions::CalcMemorySize(); }
};

} // namespace NorvaFramework::Model
