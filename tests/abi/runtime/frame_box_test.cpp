// Handles that are not what an export expects: a box of another class, a
// deleted box and a null box, in each place a box is read (the object, a
// boxed argument, a collection element, delete_, the casts, the identity).
// Each is reported once through the argument callbacks; nothing runs and
// nothing is freed. A box that cannot be made is reported once as well.
#include "tests/abi/abi_support.h"
#include "tests/abi/bad_handles.h"
#include "tests/abi/document_api.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace fe;

namespace {

// Prepares a widget box, a base class box of the same widget and one deleted box of each of the
// two classes, then feeds them to exports that need something else. A bad call should leave a
// single record, which ExpectReport compares and clears so that the next call starts from nothing.
// TearDown deletes the two live boxes and then requires an empty record, so a report that a test
// forgets to take fails it. The thread tests watch counters instead, and the last test turns to a
// document under its own fixture.
class Boxes : public ::testing::Test {
protected:
    static Library& Lib() { return ProbeLibrary(); }

    void SetUp() override
    {
        Lib().RegisterAll();
        widget = NewWidget();
        // A second box on the widget's own object, so a value set through widget can be read
        // through base.
        base = NF_FN(Lib(), Probe_Widget_Self)(widget);
        // The pointer stays in the field after the delete; the tests pass this stale value on and
        // expect it to be recognised as deleted.
        deadWidget = NewWidget();
        NF_FN(Lib(), delete_Probe_Widget)(deadWidget);
        // Self makes a new box on each call, so deleting this one leaves base usable.
        deadBase = NF_FN(Lib(), Probe_Widget_Self)(widget);
        NF_FN(Lib(), delete_Probe_Base)(deadBase);
        ASSERT_NE(base, nullptr);
        ClearReports();
    }

    void TearDown() override
    {
        // One delete for each live box. The dead ones were freed in SetUp and must not be deleted
        // here, as that would add a report.
        NF_FN(Lib(), delete_Probe_Base)(base);
        NF_FN(Lib(), delete_Probe_Widget)(widget);
        // Checked after the deletes, so a complaint about either live box fails the test as well.
        EXPECT_TRUE(Reports().empty());
    }

    static void* NewWidget() { return NF_FN(Lib(), Probe_new_Widget)(u"boxed"); }
    static int Runs() { return NF_FN(Lib(), Probe_MemberRuns)(); }

    // One report, in the slot and with the message given, taken.
    static void ExpectReport(const char* slot, const std::string& message)
    {
        const Report r = Single();
        EXPECT_EQ(r.slot, slot);
        EXPECT_EQ(r.message, message);
        // Clearing here lets a test make several bad calls in a row and satisfies the empty check
        // in TearDown.
        ClearReports();
    }

    void* widget = nullptr;
    void* base = nullptr; // a Probe::Base box of the widget
    void* deadWidget = nullptr;
    void* deadBase = nullptr;
};

TEST_F(Boxes, BadHandlesOfTheObjectAndOfItsArgumentsAreReportedAndTheMemberDoesNotRun)
{
    auto toggle = NF_FN(Lib(), Probe_Widget_Toggle);
    auto same = NF_FN(Lib(), Probe_Widget_Same);
    auto extraOf = NF_FN(Lib(), Probe_Widget_ExtraOf);
    // A row holds a label, the call, the slot and the message. The wording tells which check
    // fired: the object is called a "self handle", an argument just a "handle". A null value
    // argument is a failure because there is nothing to copy from; a null shared argument is
    // missing from the table because it is valid, as shown below it.
    ExpectEach(
        {
            {"self of another class", [&] { return toggle(base, 0); }, "arg",
             "Probe::Widget self handle is of another class"},
            {"self deleted", [&] { return toggle(deadWidget, 0); }, "arg",
             "Probe::Widget self handle has been deleted"},
            {"self null", [&] { return toggle(nullptr, 0); }, "argnull", "Probe::Widget self handle is null"},
            {"shared argument of another class", [&] { return same(widget, widget); }, "arg",
             "Probe::Base handle is of another class"},
            {"shared argument deleted", [&] { return same(widget, deadBase); }, "arg",
             "Probe::Base handle has been deleted"},
            {"value argument of another class", [&] { return extraOf(widget, widget); }, "arg",
             "Probe::Base handle is of another class"},
            {"value argument deleted", [&] { return extraOf(widget, deadBase); }, "arg",
             "Probe::Base handle has been deleted"},
            {"value argument null", [&] { return extraOf(widget, nullptr); }, "argnull",
             "Attempt to dereference null Probe::Base const"},
        },
        Runs);

    // The arguments are tested before the object: one report for both.
    EXPECT_EQ(same(deadWidget, widget), 0u);
    // Both handles were bad, a deleted self and a Widget box where a Base box is needed. The text
    // names Probe::Base, so the argument's failure won.
    ExpectReport("arg", "Probe::Base handle is of another class");
    // A null shared pointer argument is an empty pointer, not a failure.
    EXPECT_EQ(same(widget, nullptr), 0u);
    // base came from this widget's Self, so both lead to one object and the answer is 1.
    EXPECT_EQ(same(widget, base), 1u);
}

TEST_F(Boxes, DeleteOfABadHandleFreesNothing)
{
    auto deleteWidget = NF_FN(Lib(), delete_Probe_Widget);
    // base is alive but of the wrong class. The class has to be checked before anything is freed,
    // or the reads at the end of this test and the delete in TearDown would use a dead box.
    deleteWidget(base);
    ExpectReport("arg", "Probe::Widget handle is of another class");
    // The second delete of the same handle: it ends in a report and not in a double free.
    deleteWidget(deadWidget);
    ExpectReport("arg", "Probe::Widget handle has been deleted");
    deleteWidget(nullptr);
    EXPECT_TRUE(Reports().empty());
    // The box of another class still holds its object.
    NF_FN(Lib(), Probe_Widget_SetExtra)(widget, 5);
    // Reading back through base the 5 written through widget shows that the refused delete left
    // the box and its object whole.
    EXPECT_EQ(NF_FN(Lib(), Probe_Base_Extra)(base), 5u);
}

TEST_F(Boxes, CastsAndIdentityOfBadHandlesAreReported)
{
    auto upcast = NF_FN(Lib(), Probe_Widget_SWIGSmartPtrUpcast);
    // Takes a Base box and gives a Widget box, the reverse of upcast. A Widget box is therefore
    // the wrong class here, although a widget is also a base.
    auto dynamicCast = NF_FN(Lib(), Probe_Widget_DynamicCast);
    auto hash = NF_FN(Lib(), Probe_Widget_GetNativeHashCode);
    auto equal = NF_FN(Lib(), Probe_Widget_IsEqual);
    // Turns a returned box into a number, so null reads as 0 and calls that return boxes fit in
    // one table with calls that return numbers.
    const auto widened = [](void* box) { return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(box)); };
    // Stands where the first test passes Runs. A constant cannot change, so the table asks nothing
    // of the member count.
    const auto none = [] { return 0; };
    ExpectEach(
        {
            {"upcast of another class", [&] { return widened(upcast(base)); }, "arg",
             "Probe::Widget handle is of another class"},
            {"upcast of a deleted box", [&] { return widened(upcast(deadWidget)); }, "arg",
             "Probe::Widget handle has been deleted"},
            {"cast of a derived box", [&] { return widened(dynamicCast(widget)); }, "arg",
             "Probe::Base handle is of another class"},
            {"cast of a deleted box", [&] { return widened(dynamicCast(deadBase)); }, "arg",
             "Probe::Base handle has been deleted"},
            {"hash of another class", [&] { return static_cast<uint64_t>(hash(base)); }, "arg",
             "Probe::Widget self handle is of another class"},
            {"hash of a deleted box", [&] { return static_cast<uint64_t>(hash(deadWidget)); }, "arg",
             "Probe::Widget self handle has been deleted"},
            {"equality with another class", [&] { return equal(widget, base); }, "arg",
             "Probe::Widget handle is of another class"},
            {"equality of a deleted box", [&] { return equal(deadWidget, widget); }, "arg",
             "Probe::Widget self handle has been deleted"},
        },
        none);

    // Null in, null out; a base that is not a widget casts to null silently.
    EXPECT_EQ(upcast(nullptr), nullptr);
    EXPECT_EQ(dynamicCast(nullptr), nullptr);
    // The handle is valid but its object is a plain base, so the cast finds no match; that is an
    // answer, not a failure.
    void* snapshot = NF_FN(Lib(), Probe_Widget_Snapshot)(widget);
    ASSERT_NE(snapshot, nullptr);
    EXPECT_EQ(dynamicCast(snapshot), nullptr);
    NF_FN(Lib(), delete_Probe_Base)(snapshot);
}

TEST_F(Boxes, ABoxThatCannotBeMadeIsReportedOnce)
{
    // Takes a count: after failNext(1) the next box fails and the one after it succeeds, which the
    // loop relies on.
    auto failNext = NF_FN(Lib(), Probe_FailNextBoxes);
    // Three routes to a new box. The dynamic cast yields a Widget box and the other two a Base
    // box, so the delete at the end of the loop must choose by label.
    const std::vector<std::pair<const char*, std::function<void*()>>> makers = {
        {"upcast", [&] { return NF_FN(Lib(), Probe_Widget_SWIGSmartPtrUpcast)(widget); }},
        {"dynamic cast", [&] { return NF_FN(Lib(), Probe_Widget_DynamicCast)(base); }},
        {"member result", [&] { return NF_FN(Lib(), Probe_Widget_Self)(widget); }},
    };
    for (const auto& [what, make] : makers) {
        SCOPED_TRACE(what);
        failNext(1);
        EXPECT_EQ(make(), nullptr);
        ExpectReport("general", "std::bad_alloc");
        // The same call again, with nothing repaired in between: the failure was spent and the
        // source box was not harmed by it.
        void* made = make();
        EXPECT_NE(made, nullptr);
        EXPECT_TRUE(Reports().empty());
        (std::string(what) == "dynamic cast" ? NF_FN(Lib(), delete_Probe_Widget)
                                             : NF_FN(Lib(), delete_Probe_Base))(made);
    }
}

TEST_F(Boxes, BadElementHandlesAreReportedAndNotStored)
{
    void* list = NF_FN(Lib(), new_Probe_TokensCollection__SWIG_0)();
    void* map = NF_FN(Lib(), new_Probe_TokensMap__SWIG_0)();
    // A deleted box of the right class, so that the deleted check is tried apart from the class
    // check.
    void* deadToken = NF_FN(Lib(), Probe_new_Token)(1);
    NF_FN(Lib(), delete_Probe_Token)(deadToken);
    auto add = NF_FN(Lib(), Probe_TokensCollection_Add);
    auto setItem = NF_FN(Lib(), Probe_TokensMap_setitem);

    // Null would be accepted as an empty element, so this refusal rests on the class of the box.
    add(list, widget);
    ExpectReport("arg", "Probe::Token handle is of another class");
    add(list, deadToken);
    ExpectReport("arg", "Probe::Token handle has been deleted");
    setItem(map, u"key", widget);
    ExpectReport("arg", "Probe::Token handle is of another class");
    EXPECT_EQ(NF_FN(Lib(), Probe_TokensCollection_size)(list), 0u);
    // The key was new, so a size of 0 shows that it was not inserted with an empty value before
    // the refusal.
    EXPECT_EQ(NF_FN(Lib(), Probe_TokensMap_size)(map), 0u);

    NF_FN(Lib(), delete_Probe_TokensMap)(map);
    NF_FN(Lib(), delete_Probe_TokensCollection)(list);
}

TEST_F(Boxes, ADeletedBoxStaysDeletedWhileOthersComeAndGo)
{
    // Storage freed with deadWidget could be handed to a later box, and the old handle would then
    // look alive again. 500 rounds of making and deleting give that a chance to happen.
    for (int i = 0; i < 500; ++i) {
        NF_FN(Lib(), delete_Probe_Widget)(NewWidget());
    }
    NF_FN(Lib(), Probe_Widget_Toggle)(deadWidget, 0);
    ExpectReport("arg", "Probe::Widget self handle has been deleted");
}

TEST_F(Boxes, BoxesAreMadeAndFreedOnManyThreadsAtOnce)
{
    // The exports are looked up before the threads start, so the workers share just these pointers
    // and the counter.
    auto toggle = NF_FN(Lib(), Probe_Widget_Toggle);
    auto upcast = NF_FN(Lib(), Probe_Widget_SWIGSmartPtrUpcast);
    auto deleteWidget = NF_FN(Lib(), delete_Probe_Widget);
    auto deleteBase = NF_FN(Lib(), delete_Probe_Base);
    auto newWidget = NF_FN(Lib(), Probe_new_Widget);
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    // 8 threads of 3000 rounds with two boxes each make 48000 boxes.
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            std::vector<void*> held;
            for (int i = 0; i < 3000; ++i) {
                void* w = newWidget(u"threaded");
                void* b = upcast(w);
                // Toggle answers 1 for 0, so another value means that a live handle was refused.
                // Workers only count; the assertion waits until they are joined.
                if (toggle(w, 0) != 1 || b == nullptr) {
                    ++wrong;
                }
                deleteWidget(w);
                // Some boxes live on for a while, so that frees and takes interleave.
                held.push_back(b);
                // The 51st box pushes out the oldest, so held falls back to 50 and that many are
                // left for the loop below.
                if (held.size() > 50) {
                    deleteBase(held.front());
                    held.erase(held.begin());
                }
            }
            for (void* b : held) {
                deleteBase(b);
            }
        });
    }
    // The workers use locals of this function by reference, so they must end before it returns.
    for (std::thread& t : threads) {
        t.join();
    }
    EXPECT_EQ(wrong.load(), 0);
}

// Global because the handler is a bare function pointer with no room for a captured counter.
std::atomic<int> g_argumentReports{0};
void CountArgument(const char*, const char*)
{
    ++g_argumentReports;
}

TEST_F(Boxes, AReportOnOneThreadRacingAPopOnAnotherCallsTheHandlerItReadOrNone)
{
    // One thread swaps the argument handler between a counter and none
    // while another reports a deleted box: each report reaches the handler
    // it read, or no handler; none calls the slot emptied after its check.
    constexpr int kReports = 20000;
    // The global outlives the test, so a repeated run must start from 0 again.
    g_argumentReports = 0;
    // Pushed before the swapper starts, so it lies beneath the swapper's empty handler and comes
    // back with each pop there.
    NF_FN(Lib(), PushArgumentExceptionHandlers)(CountArgument, cb::ArgNull, cb::ArgRange);
    std::atomic<bool> reporting{true};
    std::thread swapper([&] {
        while (reporting.load()) {
            // Push and pop are paired within a round, so the stack is level whenever the loop
            // notices the flag and ends.
            NF_FN(Lib(), PushArgumentExceptionHandlers)(nullptr, cb::ArgNull, cb::ArgRange);
            NF_FN(Lib(), PopArgumentExceptionHandlers)();
        }
    });
    auto toggle = NF_FN(Lib(), Probe_Widget_Toggle);
    for (int i = 0; i < kReports; ++i) {
        toggle(deadWidget, 0);
    }
    // The flag, the join and the last pop must keep this order; a swapper still running could mix
    // its own pushes and pops with that one.
    reporting = false;
    swapper.join();
    NF_FN(Lib(), PopArgumentExceptionHandlers)();
    // Reports that met the empty slot are not counted, so no exact number can be expected. More
    // than 20000 would mean that one was delivered twice.
    EXPECT_GT(g_argumentReports.load(), 0);
    EXPECT_LE(g_argumentReports.load(), kReports);
}

// Separate from Boxes, whose SetUp builds probe widgets that the document exports have no use for.
class LibraryBoxes : public ExportTest {};

TEST_F(LibraryBoxes, ADocumentBoxIsNoDictionaryAndADeletedDocumentIsNoDocument)
{
    FrontDocument doc(Lib());
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfDictionary_Count_get)(doc.Base()), 0);
    Report r = Single();
    EXPECT_EQ(r.slot, "arg");
    EXPECT_EQ(r.message, "self handle is of another class");
    ClearReports();

    // The upcast makes a further box on the document. Deleting that one leaves the boxes held by
    // doc usable, which the last lines check.
    void* stale = NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_SWIGSmartPtrUpcast)(doc.Pdf());
    NF_FN(Lib(), delete_NorvaFramework_Plumbing_Document)(stale);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Plumbing_Document_OverwriteMode_get)(stale), 0u);
    r = Single();
    EXPECT_EQ(r.slot, "arg");
    EXPECT_NE(r.message.find("self handle has been deleted"), std::string::npos) << r.message;
    ClearReports();
    // The document itself is untouched.
    doc.BaseSet(NF_FN(Lib(), NorvaFramework_Plumbing_Document_OverwriteMode_set), 2);
    // 2 and not 0, because 0 is also what a refused read returns, as the stale box showed.
    EXPECT_EQ(doc.BaseGet(NF_FN(Lib(), NorvaFramework_Plumbing_Document_OverwriteMode_get)), 2u);
    EXPECT_TRUE(Reports().empty());
}

} // namespace
