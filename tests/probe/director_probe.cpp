// A small virtual class and its director, so that the ABI tests can prove
// the director convention of runtime/director.h over dlopen: each kind of
// argument and result, the system's own calls through the virtuals, the
// run-time cast of the protected operations and the SwigExplicit twins.
#include "tests/probe/probe_exports.h"

#include "foundation/memory_size.h"
#include "runtime/director.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Probe {

// A value class the director copies out to its callback.
struct Span {
    int32_t length = 0;
};

// A shared object the director boxes for its callback, as an event is.
class Signal {
public:
    std::wstring name;
};

static std::shared_ptr<Signal> MakeSignal(const std::wstring& name)
{
    auto signal = std::make_shared<Signal>();
    signal->name = name;
    return signal;
}

class Gadget : public NorvaFramework::MemorySized {
public:
    virtual void Run() { log += L"Run;"; }
    virtual void Open(const std::wstring& path) { log += L"Open " + path + L";"; }
    virtual int32_t Save(const std::wstring& path, bool overwrite)
    {
        log += L"Save " + path + (overwrite ? L" 1;" : L" 0;");
        return overwrite ? 1 : 0;
    }
    virtual void Notify(std::shared_ptr<Signal> event)
    {
        log += L"Notify;";
        if (event) {
            event->name += L"!";
        }
    }
    virtual std::shared_ptr<Signal> Make(Span span)
    {
        log += L"Make;";
        return MakeSignal(std::to_wstring(span.length));
    }
    virtual void Insert(int32_t index, std::vector<int>& values, bool flag)
    {
        values.insert(values.begin() + index, flag ? 1 : 0);
    }

    // The class calling its own virtuals, as a run does.
    std::wstring Describe()
    {
        Run();
        return L"gadget." + Extension();
    }
    // Keeps what Make gave, an empty pointer too, as a run keeps its results.
    uint32_t Produce(int32_t length)
    {
        made.push_back(Make(Span{length}));
        return made.back() ? 1u : 0u;
    }
    std::wstring Fire(const std::wstring& name)
    {
        const std::shared_ptr<Signal> event = MakeSignal(name);
        Notify(event);
        return event->name;
    }

    std::wstring log;
    std::vector<std::shared_ptr<Signal>> made;

protected:
    virtual std::wstring Extension() { return L"gdg"; }
    uint32_t CalcMemorySize() override { return 100; }
};

class GadgetDirector : public Gadget, public Swig::Director {
public:
    nf::DirectorSlots<void (*)(), void (*)(const char16_t*), int32_t (*)(const char16_t*, uint32_t), void (*)(void*),
                      void* (*)(void*), void (*)(int32_t, void*, uint8_t), char16_t* (*)(), uint32_t (*)()>
        slots;

    void Run() override { slots.Dispatch<0>(NF_OWN(Gadget::Run)); }
    void Open(const std::wstring& path) override { slots.Dispatch<1>(NF_OWN(Gadget::Open), path); }
    int32_t Save(const std::wstring& path, bool overwrite) override
    {
        return slots.Dispatch<2>(NF_OWN(Gadget::Save), path, overwrite);
    }
    void Notify(std::shared_ptr<Signal> event) override { slots.Dispatch<3>(NF_OWN(Gadget::Notify), event); }
    std::shared_ptr<Signal> Make(Span span) override { return slots.Dispatch<4>(NF_OWN(Gadget::Make), span); }
    void Insert(int32_t index, std::vector<int>& values, bool flag) override
    {
        slots.Dispatch<5>(NF_OWN(Gadget::Insert), index, values, flag);
    }
    std::wstring Extension() override { return slots.Dispatch<6>(NF_OWN(Gadget::Extension)); }
    uint32_t CalcMemorySize() override { return slots.Dispatch<7>(NF_OWN(Gadget::CalcMemorySize)); }

    std::wstring ExtensionExplicit() { return Gadget::Extension(); }
    uint32_t CalcMemorySizeExplicit() { return Gadget::CalcMemorySize(); }
};

} // namespace Probe

NF_PLAIN_CLASS(Probe::Span);
NF_TYPE_NAME(Probe::Gadget);
NF_TYPE_NAME(Probe::Signal);

using Probe::Gadget;
using Probe::GadgetDirector;

NF_EXPORT_DIRECTOR_NEW(Probe_Gadget, Gadget, GadgetDirector)
NF_EXPORT_DIRECTOR_CONNECT(Probe_Gadget, Gadget, GadgetDirector, 8)

NF_EXPORT void* Probe_new_PlainGadget()
{
    return nf::create<Gadget>();
}

NF_EXPORT_DELETE(Probe_Gadget, Gadget)
NF_EXPORT_CALL(Probe_Gadget_Run, Gadget, Run)
NF_EXPORT_SETTER(Probe_Gadget_Open, Gadget, Open)
NF_EXPORT int32_t Probe_Gadget_Save(void* self, const char16_t* path, uint32_t overwrite)
{
    return nf::call<Gadget>(self, &Gadget::Save, path, overwrite);
}
NF_EXPORT void* Probe_Gadget_Make(void* self, void* span)
{
    return nf::call<Gadget>(self, &Gadget::Make, span);
}
NF_EXPORT void Probe_Gadget_Insert(void* self, int32_t index, void* values, uint32_t flag)
{
    nf::call<Gadget>(self, &Gadget::Insert, index, values, flag);
}
NF_EXPORT_DIRECTOR_CALL(Probe_Gadget_Extension, Gadget, GadgetDirector, Extension)
NF_EXPORT_DIRECTOR_CALL(Probe_Gadget_CalcMemorySize, Gadget, GadgetDirector, CalcMemorySize)
NF_EXPORT_GET_MEMORY_SIZE(Probe_Gadget, Gadget)

NF_EXPORT void Probe_Gadget_RunSwigExplicitGadget(void* self)
{
    nf::call<Gadget>(self, [](Gadget& g) { g.Gadget::Run(); });
}
NF_EXPORT int32_t Probe_Gadget_SaveSwigExplicitGadget(void* self, const char16_t* path, uint32_t overwrite)
{
    return nf::call<Gadget>(
        self, [](Gadget& g, const std::wstring& p, bool o) { return g.Gadget::Save(p, o); }, path, overwrite);
}
NF_EXPORT void* Probe_Gadget_MakeSwigExplicitGadget(void* self, void* span)
{
    return nf::call<Gadget>(
        self, [](Gadget& g, Probe::Span s) { return g.Gadget::Make(s); }, span);
}
NF_EXPORT_DIRECTOR_CALL(Probe_Gadget_ExtensionSwigExplicitGadget, Gadget, GadgetDirector, ExtensionExplicit)
NF_EXPORT_DIRECTOR_CALL(Probe_Gadget_CalcMemorySizeSwigExplicitGadget, Gadget, GadgetDirector, CalcMemorySizeExplicit)

NF_EXPORT_CALL(Probe_Gadget_Describe, Gadget, Describe)
NF_EXPORT uint32_t Probe_Gadget_Produce(void* self, int32_t length)
{
    return nf::call<Gadget>(self, &Gadget::Produce, length);
}
NF_EXPORT char16_t* Probe_Gadget_Fire(void* self, const char16_t* name)
{
    return nf::call<Gadget>(self, &Gadget::Fire, name);
}
NF_EXPORT char16_t* Probe_Gadget_Log(void* self)
{
    return nf::call<Gadget>(self, [](Gadget& g) { return g.log; });
}
// The name of the signal the gadget's last Produce kept; empty when it kept
// an empty pointer.
NF_EXPORT char16_t* Probe_Gadget_LastMade(void* self)
{
    return nf::call<Gadget>(
        self, [](Gadget& g) { return g.made.empty() || !g.made.back() ? std::wstring() : g.made.back()->name; });
}

NF_EXPORT void* Probe_new_Span(int32_t length)
{
    return nf::create<Probe::Span, int32_t>(length);
}
NF_EXPORT int32_t Probe_Span_Length(void* self)
{
    return nf::call<Probe::Span>(self, [](Probe::Span& s) { return s.length; });
}
NF_EXPORT_DELETE(Probe_Span, Probe::Span)

NF_EXPORT void* Probe_new_Signal(const char16_t* name)
{
    return nf::call_static(&Probe::MakeSignal, name);
}
NF_EXPORT char16_t* Probe_Signal_Name_get(void* self)
{
    return nf::call<Probe::Signal>(self, [](Probe::Signal& s) { return s.name; });
}
NF_EXPORT void Probe_Signal_Name_set(void* self, const char16_t* name)
{
    nf::call<Probe::Signal>(
        self, [](Probe::Signal& s, const std::wstring& n) { s.name = n; }, name);
}
// How many shared pointers own the signal: the boxes the front end holds and
// whatever the library kept.
NF_EXPORT int32_t Probe_Signal_Owners(void* self)
{
    // Less the frame's own copy of the pointer.
    return nf::call_static(
        [](const std::shared_ptr<Probe::Signal>& s) { return static_cast<int32_t>(s.use_count()) - 1; }, self);
}
NF_EXPORT_DELETE(Probe_Signal, Probe::Signal)
