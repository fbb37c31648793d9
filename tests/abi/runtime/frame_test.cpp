// The rules of the call frame, proven on the probe library loaded with
// dlopen: each failure reaches exactly one callback and the export returns
// the zero value of its result.
#include "tests/abi/abi_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace fe;

namespace {

// Calls probe exports on one widget box and checks after a call both what it returned and which
// callback was reached. SetUp registers the handlers, empties the records of reports and XML
// events, and makes the widget. TearDown deletes the widget but does not look at leftover reports,
// so a test that expects silence says so itself, and one that provokes several failures clears the
// record between them. Tests that push handlers also pop them, since TearDown does not restore the
// stacks.
class Frame : public ::testing::Test {
protected:
    static Library& Lib() { return ProbeLibrary(); }

    void SetUp() override
    {
        Lib().RegisterAll();
        ClearReports();
        XmlEvents().clear();
        // U+1F600 takes two UTF-16 units, so this name has two characters but three units. Later
        // tests compare it to catch a lost surrogate.
        widget = NF_FN(Lib(), Probe_new_Widget)(u"w\U0001F600");
        ASSERT_NE(widget, nullptr);
    }

    // Deletes whatever box the field holds by then. A test that deletes the widget itself must put
    // another live box, or null, in its place.
    void TearDown() override { NF_FN(Lib(), delete_Probe_Widget)(widget); }

    // Read before and after a refused call; equal numbers mean that the member was not entered.
    int Runs() const { return NF_FN(Lib(), Probe_MemberRuns)(); }

    void* widget = nullptr;
};

TEST_F(Frame, NullRequiredArgumentIsReportedWithItsDeclaredTypeAndTheMemberDoesNotRun)
{
    // Each probe export returns a number; read it as the zero of its type.
    struct Case {
        const char* exportName;
        const char* message;
        // A row sets either width or count. Two fields are needed because the return type is part
        // of a function's type, and calling an int32_t export through a pointer that returns
        // double is undefined.
        double (*width)(void*, void*) = nullptr;
        int32_t (*count)(void*, void*) = nullptr;
    };
    // A null reference reads "type is null" and a null value argument reads "Attempt to
    // dereference null"; both go to argnull. The type is spelled as declared: Seconds names
    // TimeSpan, though another test passes it an object from Probe_new_Stamp.
    const Case cases[] = {
        {"Probe_Widget_Width", "Probe::Area const & type is null", NF_FN(Lib(), Probe_Widget_Width)},
        {"Probe_Widget_WidthNamed", "NorvaFramework::Interop::RectangleF const & type is null",
         NF_FN(Lib(), Probe_Widget_WidthNamed)},
        {"Probe_Widget_Seconds", "Attempt to dereference null NorvaFramework::Interop::TimeSpan const", nullptr,
         NF_FN(Lib(), Probe_Widget_Seconds)},
        {"Probe_Widget_Sum", "std::vector< int > & type is null", nullptr, NF_FN(Lib(), Probe_Widget_Sum)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exportName);
        // Single looks for one report, so the one from the previous row has to go first.
        ClearReports();
        const int before = Runs();
        if (c.width != nullptr) {
            EXPECT_EQ(c.width(widget, nullptr), 0.0);
        } else {
            EXPECT_EQ(c.count(widget, nullptr), 0);
        }
        const Report r = Single();
        EXPECT_EQ(r.slot, "argnull");
        EXPECT_EQ(r.message, c.message);
        // No parameter name is delivered, so the type in the message is the only hint at which
        // argument was null.
        EXPECT_TRUE(r.parameterNameWasNull);
        // A zero result proves little, since Sum also gives 0 for an empty collection. The
        // unchanged count shows that the call was stopped.
        EXPECT_EQ(Runs(), before);
    }
}

TEST_F(Frame, RequiredArgumentsAreTestedBeforeTheObjectItself)
{
    EXPECT_EQ(NF_FN(Lib(), Probe_Widget_Width)(nullptr, nullptr), 0.0);
    // Both handles were null, yet there is one report and it names the argument. A complaint about
    // the object therefore means that the required arguments had passed.
    EXPECT_EQ(Single().message, "Probe::Area const & type is null");
}

TEST_F(Frame, NullObjectHandleIsReportedAndTheMemberDoesNotRun)
{
    const int before = Runs();
    // Kind 99 throws nothing and gives 42 on a live widget, so the 0 here comes from the null
    // handle.
    EXPECT_EQ(NF_FN(Lib(), Probe_Widget_Throw)(nullptr, 99), 0);
    const Report r = Single();
    EXPECT_EQ(r.slot, "argnull");
    EXPECT_EQ(r.message, "Probe::Widget self handle is null");
    EXPECT_EQ(Runs(), before);
}

TEST_F(Frame, EachErrorKindReachesExactlyItsCallback)
{
    struct Case {
        int kind;
        const char* slot;
        const char* message;
    };
    // Several kinds share a slot: 0, 5 and 6 end in general, 2 and 7 in framework. Kind 6 is a
    // null argument error raised inside the member, and it does not go to argnull, where the
    // frame's own null checks arrive. Kind 3 is left to the next test because it delivers a path
    // and no message.
    const Case cases[] = {
        {0, "general", "plain norva"},
        {1, "invalid", "DocumentMustBeOpen"},
        {2, "framework", "PdfDocumentSetDirty(12345, 1) == IOError"},
        {7, "framework", "UnknownFrameworkError"},
        {4, "notimpl", "NotImplemented"},
        {5, "general", "index"},
        {6, "general", "ArgumentNull"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        ClearReports();
        EXPECT_EQ(NF_FN(Lib(), Probe_Widget_Throw)(widget, c.kind), 0);
        const Report r = Single();
        EXPECT_EQ(r.slot, c.slot);
        EXPECT_EQ(r.message, c.message);
    }
    ClearReports();
    // After seven failures the same widget still answers normally.
    EXPECT_EQ(NF_FN(Lib(), Probe_Widget_Throw)(widget, 99), 42);
    EXPECT_TRUE(Reports().empty());
}

TEST_F(Frame, FileNotFoundDeliversTheWidePathAloneWithSurrogatePairs)
{
    EXPECT_EQ(NF_FN(Lib(), Probe_Widget_Throw)(widget, 3), 0);
    const Report r = Single();
    EXPECT_EQ(r.slot, "notfound");
    // U+1D11E needs a surrogate pair, while the accented letter is a single unit outside ASCII. A
    // cut pair and a byte by byte copy would both show.
    EXPECT_EQ(r.path, u"/tmp/\U0001D11E caf\u00e9.pdf");
}

TEST_F(Frame, LambdaMembersGoThroughTheSameFrame)
{
    // 43 where Throw gives 42, so the two exports cannot be mistaken for each other.
    EXPECT_EQ(NF_FN(Lib(), Probe_Widget_ThrowFromLambda)(widget, 99), 43);
    EXPECT_EQ(NF_FN(Lib(), Probe_Widget_ThrowFromLambda)(widget, 1), 0);
    EXPECT_EQ(Single().slot, "invalid");
}

TEST_F(Frame, StringsCrossAsUtf16BothWays)
{
    EXPECT_EQ(Lib().TakeString(NF_FN(Lib(), Probe_Widget_Name_get)(widget)), u"w\U0001F600");

    NF_FN(Lib(), Probe_Widget_Name_set)(widget, u"\U00010348 x \u00e9");
    EXPECT_EQ(Lib().TakeString(NF_FN(Lib(), Probe_Widget_Name_get)(widget)), u"\U00010348 x \u00e9");
    // This result is just read, whereas each result of Name_get in this test is handed to
    // TakeString.
    EXPECT_EQ(U16(NF_FN(Lib(), Probe_Widget_NameRef)(widget)), u"\U00010348 x \u00e9");

    // Null reads as the empty string; an empty result is a buffer holding only the terminator.
    NF_FN(Lib(), Probe_Widget_Name_set)(widget, nullptr);
    // Kept as a raw pointer so that the terminator can be looked at before TakeString has the
    // buffer; it must not be read after that.
    char16_t* empty = NF_FN(Lib(), Probe_Widget_Name_get)(widget);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty[0], 0);
    Lib().TakeString(empty);
    EXPECT_TRUE(Reports().empty());
}

TEST_F(Frame, BooleansCrossAsZeroOrOne)
{
    EXPECT_EQ(NF_FN(Lib(), Probe_Widget_Toggle)(widget, 0), 1u);
    // 7 is read as true and its opposite is exactly 0, so a caller need not pass 1 for true.
    EXPECT_EQ(NF_FN(Lib(), Probe_Widget_Toggle)(widget, 7), 0u);
}

TEST_F(Frame, ValueArgumentsAndResultsCrossAsPlainPointers)
{
    void* area = NF_FN(Lib(), Probe_new_Area)(1, 2, 11, 4);
    // The width is the third number less the first, 11 - 1 = 10.
    EXPECT_EQ(NF_FN(Lib(), Probe_Widget_Width)(widget, area), 10.0);
    NF_FN(Lib(), delete_Probe_Area)(area);

    // A value result is an object of its own that the caller has to delete.
    void* bounds = NF_FN(Lib(), Probe_Widget_Bounds)(widget);
    ASSERT_NE(bounds, nullptr);
    EXPECT_EQ(NF_FN(Lib(), Probe_Area_Left_get)(bounds), 1.0);
    NF_FN(Lib(), delete_Probe_Area)(bounds);

    void* stamp = NF_FN(Lib(), Probe_new_Stamp)(90);
    EXPECT_EQ(NF_FN(Lib(), Probe_Widget_Seconds)(widget, stamp), 90);
    NF_FN(Lib(), delete_Probe_Stamp)(stamp);

    void* values = NF_FN(Lib(), Probe_new_IntVector)();
    EXPECT_EQ(NF_FN(Lib(), Probe_Widget_Sum)(widget, values), 0);
    EXPECT_EQ(NF_FN(Lib(), Probe_IntVector_size)(values), 1); // the member changed the caller's collection
    NF_FN(Lib(), delete_Probe_IntVector)(values);
    EXPECT_TRUE(Reports().empty());
}

TEST_F(Frame, SharedPointersCrossAsBoxes)
{
    void* base = NF_FN(Lib(), Probe_Widget_Self)(widget);
    ASSERT_NE(base, nullptr);
    EXPECT_NE(base, widget); // every result is a new box
    // The comparison follows the object and not the box, so it is 1 although the two addresses
    // differ.
    EXPECT_EQ(NF_FN(Lib(), Probe_Widget_Same)(widget, base), 1u);
    EXPECT_EQ(NF_FN(Lib(), Probe_Widget_Same)(widget, nullptr), 0u); // null box: empty pointer
    NF_FN(Lib(), delete_Probe_Base)(base);

    // An empty shared pointer comes back as a null handle and not as a box around nothing, so
    // there is nothing to delete.
    EXPECT_EQ(NF_FN(Lib(), Probe_Widget_Nothing)(widget), nullptr);
    EXPECT_TRUE(Reports().empty());
}

TEST_F(Frame, BoxedClassReturnedByValueComesInANewOwningBox)
{
    // Snapshot carries the extra value plus one. 41 becomes 42, a number the widget itself does
    // not hold.
    NF_FN(Lib(), Probe_Widget_SetExtra)(widget, 41);
    void* first = NF_FN(Lib(), Probe_Widget_Snapshot)(widget);
    void* second = NF_FN(Lib(), Probe_Widget_Snapshot)(widget);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, second);
    NF_FN(Lib(), delete_Probe_Widget)(widget); // the results do not live in the widget
    // Gives TearDown a live box again after the delete above.
    widget = NF_FN(Lib(), Probe_new_Widget)(u"next");
    EXPECT_EQ(NF_FN(Lib(), Probe_Base_Extra)(first), 42u);
    NF_FN(Lib(), delete_Probe_Base)(first);
    EXPECT_EQ(NF_FN(Lib(), Probe_Base_Extra)(second), 42u);
    NF_FN(Lib(), delete_Probe_Base)(second);
    EXPECT_TRUE(Reports().empty());
}

TEST_F(Frame, BoxedClassTakenByValueNeedsItsBox)
{
    NF_FN(Lib(), Probe_Widget_SetExtra)(widget, 6);
    void* snapshot = NF_FN(Lib(), Probe_Widget_Snapshot)(widget);
    auto extraOf = NF_FN(Lib(), Probe_Widget_ExtraOf);
    // The widget holds 6 and its snapshot 7, so 7 shows that the argument was read and not the
    // object.
    EXPECT_EQ(extraOf(widget, snapshot), 7u);
    NF_FN(Lib(), delete_Probe_Base)(snapshot);
    EXPECT_TRUE(Reports().empty());

    const int before = Runs();
    EXPECT_EQ(extraOf(nullptr, nullptr), 0u); // the argument is tested before the object
    const Report r = Single();
    EXPECT_EQ(r.slot, "argnull");
    EXPECT_EQ(r.message, "Attempt to dereference null Probe::Base const");
    EXPECT_EQ(Runs(), before);
}

TEST_F(Frame, EmitWritesThroughTheFrontEndsWriter)
{
    // Serves as an address only. The pointer is handed through to the callbacks and compared
    // there, so no real writer is needed.
    int writerObject = 0;
    NF_FN(Lib(), Probe_Widget_Emit)(widget, &writerObject);
    const std::vector<XmlEvent>& events = XmlEvents();
    // Fatal, because the lines below index three events.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].kind, "start");
    EXPECT_EQ(events[0].name, u"Widget");
    EXPECT_EQ(events[1].kind, "value");
    EXPECT_EQ(events[1].name, u"Name");
    EXPECT_EQ(events[1].value, u"w\U0001F600");
    EXPECT_EQ(events[2].kind, "end");
    for (const XmlEvent& e : events) {
        EXPECT_EQ(e.writer, &writerObject);
    }
}

TEST_F(Frame, UnregisteredSlotsAreNeverCalled)
{
    // A null handler is a valid entry that hides the one beneath it. Failures are then silent, but
    // the export still returns its zero.
    NF_FN(Lib(), PushNorvaExceptionHandlers)(nullptr, nullptr, nullptr, nullptr, nullptr);
    NF_FN(Lib(), PushArgumentExceptionHandlers)(nullptr, nullptr, nullptr);
    // Together these reach the five slots just emptied: 0 and 5 general, 1 invalid, 2 framework, 3
    // the path, 4 notimpl.
    for (int kind : {0, 1, 2, 3, 4, 5}) {
        EXPECT_EQ(NF_FN(Lib(), Probe_Widget_Throw)(widget, kind), 0);
    }
    // This call and the next fail in the frame's own checks, which use the argument slots; that is
    // why both families were pushed.
    EXPECT_EQ(NF_FN(Lib(), Probe_Widget_Width)(widget, nullptr), 0.0);
    EXPECT_EQ(NF_FN(Lib(), Probe_Widget_Throw)(nullptr, 0), 0);
    EXPECT_TRUE(Reports().empty());
    // Each family has its own pair of exports, so both pops are needed.
    NF_FN(Lib(), PopArgumentExceptionHandlers)();
    NF_FN(Lib(), PopNorvaExceptionHandlers)();
}

TEST_F(Frame, HandlerStacksRestoreInLastInFirstOutOrder)
{
    auto push = NF_FN(Lib(), PushNorvaExceptionHandlers);
    auto pop = NF_FN(Lib(), PopNorvaExceptionHandlers);
    // Provokes kind 1 and returns the slot it reached, which tells whose handler is on top. It
    // clears first so that it can be called repeatedly.
    auto invalid = [&] {
        ClearReports();
        NF_FN(Lib(), Probe_Widget_Throw)(widget, 1);
        return Single().slot;
    };

    pop(); // empty stack: nothing changes
    EXPECT_EQ(invalid(), "invalid");
    push(cb::AltGeneral, cb::AltInvalid, cb::AltFramework, cb::AltNotFound, cb::AltNotImpl);
    EXPECT_EQ(invalid(), "alt-invalid");
    // Now the ordinary handlers lie over the alternative ones, which lie over those registered in
    // SetUp. The two pops give alt-invalid and then invalid, and the third finds the stack empty
    // and changes nothing.
    push(cb::General, cb::Invalid, cb::Framework, cb::NotFound, cb::NotImpl);
    EXPECT_EQ(invalid(), "invalid");
    pop();
    EXPECT_EQ(invalid(), "alt-invalid");
    pop();
    EXPECT_EQ(invalid(), "invalid");
    pop();
    EXPECT_EQ(invalid(), "invalid");

    // Only the null slot is swapped here, so the handlers of one push are replaced one by one and
    // not as a fixed set.
    NF_FN(Lib(), PushArgumentExceptionHandlers)(cb::Arg, cb::AltArgNull, cb::ArgRange);
    ClearReports();
    NF_FN(Lib(), Probe_Widget_Width)(widget, nullptr);
    EXPECT_EQ(Single().slot, "alt-argnull");
    NF_FN(Lib(), PopArgumentExceptionHandlers)();
    ClearReports();
    NF_FN(Lib(), Probe_Widget_Width)(widget, nullptr);
    EXPECT_EQ(Single().slot, "argnull");
}

TEST_F(Frame, IdentityAndCasts)
{
    auto hash = NF_FN(Lib(), Probe_Widget_GetNativeHashCode);
    auto equal = NF_FN(Lib(), Probe_Widget_IsEqual);
    auto upcast = NF_FN(Lib(), Probe_Widget_SWIGSmartPtrUpcast);
    auto dynamicCast = NF_FN(Lib(), Probe_Widget_DynamicCast);

    // Null is an ordinary input to these exports, unlike the null object of a member call: no
    // report is made, as the last line of the test confirms. Null is equal to nothing, not even to
    // null.
    EXPECT_EQ(hash(nullptr), 0);
    EXPECT_EQ(equal(widget, nullptr), 0u);
    EXPECT_EQ(equal(nullptr, nullptr), 0u);
    EXPECT_EQ(upcast(nullptr), nullptr);
    EXPECT_EQ(dynamicCast(nullptr), nullptr);

    void* base = upcast(widget);
    ASSERT_NE(base, nullptr);
    void* again = dynamicCast(base);
    ASSERT_NE(again, nullptr);
    // Two separate boxes give one hash, so it is drawn from the object and not from the box.
    EXPECT_EQ(hash(again), hash(widget));
    EXPECT_EQ(equal(widget, again), 1u);

    void* other = NF_FN(Lib(), Probe_new_Widget)(u"other");
    EXPECT_EQ(equal(widget, other), 0u);
    NF_FN(Lib(), delete_Probe_Widget)(other);

    // The upcast box keeps the object alive after the first box is gone.
    NF_FN(Lib(), delete_Probe_Widget)(widget);
    // again takes over as the fixture's widget, so TearDown deletes it in place of the box just
    // freed.
    widget = again;
    EXPECT_EQ(Lib().TakeString(NF_FN(Lib(), Probe_Widget_Name_get)(widget)), u"w\U0001F600");
    NF_FN(Lib(), delete_Probe_Base)(base);
    NF_FN(Lib(), delete_Probe_Widget)(nullptr); // null box: nothing
    EXPECT_TRUE(Reports().empty());
}

TEST_F(Frame, MemorySizeIsCachedUntilRefreshed)
{
    auto size = NF_FN(Lib(), Probe_Widget_GetMemorySize);
    auto changed = NF_FN(Lib(), Probe_Widget_OnMemorySizeChanged);
    auto calcRuns = NF_FN(Lib(), Probe_CalcRuns);
    auto setExtra = NF_FN(Lib(), Probe_Widget_SetExtra);
    auto setFail = NF_FN(Lib(), Probe_Widget_SetFailCalc);

    // The counter belongs to the library and may already have moved, so the difference is what
    // counts: two size calls, one computation.
    const int before = calcRuns();
    const uint32_t first = size(widget);
    EXPECT_GT(first, 0u);
    EXPECT_EQ(size(widget), first);
    EXPECT_EQ(calcRuns(), before + 1);

    setExtra(widget, 100);
    EXPECT_EQ(size(widget), first); // nothing refreshed it yet
    changed(widget);
    // The size takes in the extra value of 100, which is how a new figure is told from the cached
    // one.
    EXPECT_EQ(size(widget), first + 100);

    // A failing refresh is reported and leaves the cache as it was.
    setFail(widget, 1);
    changed(widget);
    EXPECT_EQ(Single().message, "calc failed");
    // The failure switch is still on, so this number can only come from the cache.
    EXPECT_EQ(size(widget), first + 100);

    // A failing first computation returns 0 and leaves the cache empty.
    void* fresh = NF_FN(Lib(), Probe_new_Widget)(nullptr);
    // A new widget is needed because the other one already has a size in its cache.
    setFail(fresh, 1);
    ClearReports();
    EXPECT_EQ(size(fresh), 0u);
    EXPECT_EQ(Single().slot, "general");
    setFail(fresh, 0);
    // The 0 was returned but not stored, so the next call computes again once the switch is off.
    EXPECT_GT(size(fresh), 0u);
    NF_FN(Lib(), delete_Probe_Widget)(fresh);
}

} // namespace
