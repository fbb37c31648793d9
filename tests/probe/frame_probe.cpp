// A tiny class family exported through the call frame, so that the ABI tests
// can prove each rule of the frame on a library loaded with dlopen, the way
// the front end loads the real one.
#include "tests/probe/probe_exports.h"

#include "foundation/engine_failure.h"
#include "foundation/exceptions.h"
#include "foundation/memory_size.h"
#include "runtime/frame.h"

#include <atomic>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace Probe {

// An aggregate, so the order of the fields matters: Area{1, 2, 3, 4} has left 1 and right 3, and
// Width gives 2 for it.
struct Area {
    double left = 0, top = 0, right = 0, bottom = 0;
};

struct Stamp {
    int seconds = 0;
};

// Atomic: the box tests call members from several threads at once.
std::atomic<int> g_memberRuns{0};
// Goes up before CalcMemorySize can throw, so a failed calculation is counted too.
std::atomic<int> g_calcRuns{0};

// The class whose memory size the tests steer: extra raises the result and failCalc makes the
// calculation throw. It can be copied, which Snapshot and ExtraOf rely on.
class Base : public NorvaFramework::MemorySized {
public:
    uint32_t CalcMemorySize() override
    {
        ++g_calcRuns;
        if (failCalc) {
            throw std::runtime_error("calc failed");
        }
        // The sizeof is that of Base even when the object is a Widget, which does not override
        // this method, so the name does not count.
        return static_cast<uint32_t>(sizeof(*this)) + extra;
    }
    bool failCalc = false;
    uint32_t extra = 0;
};

// Its methods each raise g_memberRuns before anything else, so a test can tell whether a call
// reached the member, even one that then throws. Together they cover arguments and results by
// value, by reference and by shared pointer.
class Widget : public Base {
public:
    std::wstring GetName()
    {
        ++g_memberRuns;
        return name;
    }
    // Gives the member itself, not a copy, so a later SetName changes what the reference shows.
    const std::wstring& GetNameRef()
    {
        ++g_memberRuns;
        return name;
    }
    void SetName(const std::wstring& value)
    {
        ++g_memberRuns;
        name = value;
    }
    bool Toggle(bool value)
    {
        ++g_memberRuns;
        return !value;
    }
    double Width(const Area& area)
    {
        ++g_memberRuns;
        return area.right - area.left;
    }
    int Seconds(Stamp stamp)
    {
        ++g_memberRuns;
        return stamp.seconds;
    }
    // Changes the caller's vector as well as returning a result: {1, 2, 3} gives 6 and becomes {1,
    // 2, 3, 6}, so a second call gives 12. The push comes after the loop because growing the
    // vector inside it would invalidate the iterators.
    int Sum(std::vector<int>& values)
    {
        ++g_memberRuns;
        int s = 0;
        for (int v : values)
            s += v;
        values.push_back(s);
        return s;
    }
    // Shares ownership with the pointers that already hold the widget. Empty for a widget not made
    // by MakeWidget, as only that sets self.
    std::shared_ptr<Base> Self()
    {
        ++g_memberRuns;
        return self.lock();
    }
    std::shared_ptr<Base> Nothing()
    {
        ++g_memberRuns;
        return {};
    }
    // Compares addresses as Base pointers, since the argument arrives as one. An empty pointer
    // gives false.
    bool Same(std::shared_ptr<Base> other)
    {
        ++g_memberRuns;
        return other.get() == static_cast<Base*>(this);
    }
    Area Bounds()
    {
        ++g_memberRuns;
        return Area{1, 2, 3, 4};
    }
    // Returns a new Base, not a slice of this widget: with extra at 4 the copy has 5, which tells
    // it from the original, and its failCalc is false.
    Base Snapshot()
    {
        ++g_memberRuns;
        Base b;
        b.extra = extra + 1;
        return b;
    }
    // Takes its argument by value, so a Widget given here would be cut down to its Base part;
    // extra survives that.
    uint32_t ExtraOf(Base other)
    {
        ++g_memberRuns;
        return other.extra;
    }
    void Emit(NorvaFramework::Interop::IXmlWriter& writer)
    {
        ++g_memberRuns;
        writer.WriteStartElement(L"Widget");
        writer.WriteNamedValue(L"Name", name.c_str());
        writer.WriteEndElement();
    }

    // Picks one exception type per kind, from the framework's own to the standard library's. A
    // kind not listed throws nothing and gives 42.
    int Throw(int kind)
    {
        ++g_memberRuns;
        using namespace NorvaFramework;
        switch (kind) {
        case 0:
            throw norva_exception("plain norva");
        case 1:
            throw invalid_operation("DocumentMustBeOpen");
        case 2:
            CheckEngineStatus(6, "PdfDocumentSetDirty(%1%, %2%) == %3%", reinterpret_cast<void*>(12345), true);
            // Reached only if the status check returns, in which case the result is 42 as well.
            break;
        case 3:
            // The path goes beyond ASCII on purpose of the test data: U+1D11E takes two units in
            // UTF-16, and the accented letter takes one.
            throw file_not_found("SourceFileNotFound", L"/tmp/\U0001D11E caf\u00e9.pdf");
        case 4:
            throw not_implemented();
        case 5:
            throw std::out_of_range("index");
        case 6:
            throw std::invalid_argument("ArgumentNull");
        case 7:
            throw framework_error();
        default:
            break;
        }
        return 42;
    }

    std::wstring name;
    // Weak, because a shared pointer here would make the widget own itself and never be destroyed.
    std::weak_ptr<Widget> self;
};

// The way to get a widget whose Self works: the weak pointer can be set only once a shared pointer
// owns the object.
static std::shared_ptr<Widget> MakeWidget(const std::wstring& name)
{
    auto w = std::make_shared<Widget>();
    w->name = name;
    w->self = w;
    return w;
}

} // namespace Probe

NF_PLAIN_CLASS(Probe::Area);
NF_PLAIN_CLASS(Probe::Stamp);
NF_TYPE_NAME(Probe::Widget);
NF_TYPE_NAME(Probe::Base);

using Probe::Widget;

NF_EXPORT void* Probe_new_Widget(const char16_t* name)
{
    return nf::call_static(&Probe::MakeWidget, name);
}
NF_EXPORT char16_t* Probe_Widget_Name_get(void* self)
{
    return nf::call<Widget>(self, &Widget::GetName);
}
NF_EXPORT void Probe_Widget_Name_set(void* self, const char16_t* value)
{
    nf::call<Widget>(self, &Widget::SetName, value);
}
// Goes through GetNameRef, so the frame gets a const reference where Probe_Widget_Name_get gives
// it a string by value; the const in the result type marks the difference.
NF_EXPORT const char16_t* Probe_Widget_NameRef(void* self)
{
    return nf::call<Widget>(self, &Widget::GetNameRef);
}
NF_EXPORT uint32_t Probe_Widget_Toggle(void* self, uint32_t value)
{
    return nf::call<Widget>(self, &Widget::Toggle, value);
}
NF_EXPORT double Probe_Widget_Width(void* self, void* area)
{
    return nf::call<Widget>(self, &Widget::Width, area);
}
// Calls the same member as Probe_Widget_Width, but passes the argument with a type name of its own
// through nf::named.
NF_EXPORT double Probe_Widget_WidthNamed(void* self, void* area)
{
    return nf::call<Widget>(self, &Widget::Width, nf::named(area, "NorvaFramework::Interop::RectangleF"));
}
NF_EXPORT int Probe_Widget_Seconds(void* self, void* stamp)
{
    return nf::call<Widget>(self, &Widget::Seconds, nf::named(stamp, "NorvaFramework::Interop::TimeSpan"));
}
NF_EXPORT int Probe_Widget_Sum(void* self, void* values)
{
    return nf::call<Widget>(self, &Widget::Sum, values);
}
// The result is typed as a shared pointer to Base, though the object behind it is the Widget.
NF_EXPORT void* Probe_Widget_Self(void* self)
{
    return nf::call<Widget>(self, &Widget::Self);
}
NF_EXPORT void* Probe_Widget_Nothing(void* self)
{
    return nf::call<Widget>(self, &Widget::Nothing);
}
NF_EXPORT uint32_t Probe_Widget_Same(void* self, void* other)
{
    return nf::call<Widget>(self, &Widget::Same, other);
}
NF_EXPORT void* Probe_Widget_Bounds(void* self)
{
    return nf::call<Widget>(self, &Widget::Bounds);
}
NF_EXPORT void* Probe_Widget_Snapshot(void* self)
{
    return nf::call<Widget>(self, &Widget::Snapshot);
}
NF_EXPORT uint32_t Probe_Widget_ExtraOf(void* self, void* base)
{
    return nf::call<Widget>(self, &Widget::ExtraOf, base);
}
NF_EXPORT uint32_t Probe_Base_Extra(void* self)
{
    return nf::call<Probe::Base>(self, [](Probe::Base& b) { return b.extra; });
}
NF_EXPORT void Probe_Widget_Emit(void* self, void* writer)
{
    nf::call<Widget>(self, &Widget::Emit, writer);
}
NF_EXPORT int Probe_Widget_Throw(void* self, int kind)
{
    return nf::call<Widget>(self, &Widget::Throw, kind);
}
// Runs Throw inside a lambda instead of through a member pointer. A kind that throws nothing gives
// 43 here, not 42, so the two routes can be told apart.
NF_EXPORT int Probe_Widget_ThrowFromLambda(void* self, int kind)
{
    return nf::call<Widget>(
        self, [](Widget& w, int k) { return w.Throw(k) + 1; }, kind);
}
// Sets the field from a lambda, so g_memberRuns does not change; the next CalcMemorySize on this
// widget then throws.
NF_EXPORT void Probe_Widget_SetFailCalc(void* self, uint32_t fail)
{
    nf::call<Widget>(
        self, [](Widget& w, bool f) { w.failCalc = f; }, fail);
}
NF_EXPORT void Probe_Widget_SetExtra(void* self, uint32_t extra)
{
    nf::call<Widget>(
        self, [](Widget& w, uint32_t e) { w.extra = e; }, extra);
}
NF_EXPORT void* Probe_new_Area(double left, double top, double right, double bottom)
{
    return nf::call_static(
        [](double l, double t, double r, double b) {
            return Probe::Area{l, t, r, b};
        },
        left, top, right, bottom);
}
NF_EXPORT double Probe_Area_Left_get(void* self)
{
    return nf::call<Probe::Area>(self, [](Probe::Area& a) { return a.left; });
}
NF_EXPORT void* Probe_new_Stamp(int seconds)
{
    return nf::create<Probe::Stamp, int>(seconds);
}
NF_EXPORT void* Probe_new_IntVector()
{
    return nf::create<std::vector<int>>();
}
NF_EXPORT int Probe_IntVector_size(void* self)
{
    return nf::call<std::vector<int>>(self, [](std::vector<int>& v) { return static_cast<int>(v.size()); });
}
// Reads the counter directly, without the call frame. It is never set back to zero, so a test has
// to compare the values before and after a call.
NF_EXPORT int Probe_MemberRuns()
{
    return Probe::g_memberRuns;
}
NF_EXPORT int Probe_CalcRuns()
{
    return Probe::g_calcRuns;
}

// Deletes are exported per type, also for types that come only as results or arguments: Snapshot
// hands out a Base and Bounds an Area, each with its own delete.
NF_EXPORT_DELETE(Probe_Widget, Widget)
NF_EXPORT_DELETE(Probe_Base, Probe::Base)
NF_EXPORT_DELETE(Probe_Area, Probe::Area)
NF_EXPORT_DELETE(Probe_Stamp, Probe::Stamp)
NF_EXPORT_DELETE(Probe_IntVector, std::vector<int>)
NF_EXPORT_UPCAST(Probe_Widget, Widget, Probe::Base)
NF_EXPORT_DYNAMIC_CAST(Probe_Widget, Widget, Probe::Base)
NF_EXPORT_IDENTITY(Probe_Widget, Widget)
NF_EXPORT_MEMORY_SIZE(Probe_Widget, Widget)
