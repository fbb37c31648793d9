// The director convention, proven on the probe library's gadget: the test
// acts as a front end that derives from the class, connects its callbacks
// and sees what crosses, who owns it, and when the class's own
// implementation runs instead.
#include "tests/abi/abi_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace fe;

namespace {

Library& Lib()
{
    return ProbeLibrary();
}

// What the front end's callbacks saw, and what they answer. Plain function
// pointers cross, so the state is the test program's own.
struct Front {
    std::vector<std::string> calls;
    std::u16string path;
    uint32_t overwrite = 7;
    int32_t status = 0;
    // Make: the length of the span received, the box answered.
    int32_t spanLength = -1;
    void* answer = nullptr;
    // Notify: the signal's owners while the callback runs, and whether it
    // keeps the box (else it deletes it, as a front end's wrapper does).
    int32_t ownersInside = 0;
    bool keepBox = false;
    void* keptBox = nullptr;
    std::u16string rename;
    // Insert.
    int32_t index = -1;
    void* values = nullptr;
    uint8_t flag = 7;
    // Extension: null, or a text the callback returns in a new buffer.
    const char16_t* extension = nullptr;
    uint32_t size = 0;
};

Front& F()
{
    static Front front;
    return front;
}

void OnRun()
{
    F().calls.push_back("Run");
}
void OnOpen(const char16_t* path)
{
    F().calls.push_back("Open");
    F().path = U16(path);
}
int32_t OnSave(const char16_t* path, uint32_t overwrite)
{
    F().calls.push_back("Save");
    F().path = U16(path);
    F().overwrite = overwrite;
    return F().status;
}
void OnNotify(void* event)
{
    F().calls.push_back("Notify");
    if (event == nullptr) {
        return;
    }
    F().ownersInside = NF_FN(Lib(), Probe_Signal_Owners)(event);
    if (!F().rename.empty()) {
        NF_FN(Lib(), Probe_Signal_Name_set)(event, F().rename.c_str());
    }
    if (F().keepBox) {
        F().keptBox = event;
    } else {
        NF_FN(Lib(), delete_Probe_Signal)(event);
    }
}
void* OnMake(void* span)
{
    F().calls.push_back("Make");
    F().spanLength = NF_FN(Lib(), Probe_Span_Length)(span);
    NF_FN(Lib(), delete_Probe_Span)(span);
    return F().answer;
}
void OnInsert(int32_t index, void* values, uint8_t flag)
{
    F().calls.push_back("Insert");
    F().index = index;
    F().values = values;
    F().flag = flag;
}
char16_t* OnExtension()
{
    F().calls.push_back("Extension");
    return F().extension == nullptr ? nullptr : NF_FN(Lib(), SWIG_CreateWBuffer)(F().extension);
}
uint32_t OnCalcMemorySize()
{
    F().calls.push_back("CalcMemorySize");
    return F().size;
}

class Director : public ::testing::Test {
protected:
    void SetUp() override
    {
        Lib().RegisterAll();
        ClearReports();
        F() = Front{};
        gadget = NF_FN(Lib(), new_Probe_Gadget)();
        ASSERT_NE(gadget, nullptr);
    }

    void TearDown() override
    {
        NF_FN(Lib(), delete_Probe_Gadget)(gadget);
        EXPECT_TRUE(Reports().empty()) << Reports().front().message;
    }

    void ConnectAll(void* handle)
    {
        NF_FN(Lib(), Probe_Gadget_director_connect)
        (handle, OnRun, OnOpen, OnSave, OnNotify, OnMake, OnInsert, OnExtension, OnCalcMemorySize);
    }

    std::u16string Text(char16_t* buffer) { return Lib().TakeString(buffer); }
    std::u16string Log() { return Text(NF_FN(Lib(), Probe_Gadget_Log)(gadget)); }
    std::u16string Made(void* signal) { return Text(NF_FN(Lib(), Probe_Signal_Name_get)(signal)); }
    // The name of what `make` (a Make export) gives for a span of `length`,
    // "null" for nothing; the span and the result released.
    std::u16string MakeThrough(void* (*make)(void*, void*), int32_t length)
    {
        void* span = NF_FN(Lib(), Probe_new_Span)(length);
        void* made = make(gadget, span);
        NF_FN(Lib(), delete_Probe_Span)(span);
        if (made == nullptr) {
            return u"null";
        }
        const std::u16string name = Made(made);
        NF_FN(Lib(), delete_Probe_Signal)(made);
        return name;
    }

    void* gadget = nullptr;
};

TEST_F(Director, WithoutCallbacksTheDirectorIsTheClass)
{
    NF_FN(Lib(), Probe_Gadget_Run)(gadget);
    EXPECT_EQ(NF_FN(Lib(), Probe_Gadget_Save)(gadget, u"a", 1), 1);
    EXPECT_EQ(Text(NF_FN(Lib(), Probe_Gadget_Extension)(gadget)), u"gdg");
    EXPECT_EQ(Text(NF_FN(Lib(), Probe_Gadget_Describe)(gadget)), u"gadget.gdg");
    EXPECT_EQ(NF_FN(Lib(), Probe_Gadget_CalcMemorySize)(gadget), 100u);
    EXPECT_EQ(MakeThrough(NF_FN(Lib(), Probe_Gadget_Make), 5), u"5");
    EXPECT_EQ(Log(), u"Run;Save a 1;Run;Make;");
}

TEST_F(Director, ConnectedCallbacksAnswerTheExportsAndTheClassesOwnCalls)
{
    F().extension = u"xyz";
    F().size = 4321;
    ConnectAll(gadget);

    NF_FN(Lib(), Probe_Gadget_Run)(gadget);
    // Describe runs Run and the protected Extension itself, and the memory
    // size cache asks CalcMemorySize itself: the callbacks answer those too.
    EXPECT_EQ(Text(NF_FN(Lib(), Probe_Gadget_Describe)(gadget)), u"gadget.xyz");
    EXPECT_EQ(NF_FN(Lib(), Probe_Gadget_GetMemorySize)(gadget), 4321u);
    EXPECT_EQ(F().calls, (std::vector<std::string>{"Run", "Run", "Extension", "CalcMemorySize"}));
    EXPECT_EQ(Log(), u"");
}

TEST_F(Director, ArgumentsCrossAsTheirKindsSay)
{
    ConnectAll(gadget);
    const std::u16string path = u"/tmp/caf\u00e9 \U0001D11E.pdf";
    NF_FN(Lib(), Probe_Gadget_Open)(gadget, path.c_str());
    EXPECT_EQ(F().path, path);

    // A bool is 0 or 1 in the callback's integer; the status is the result.
    F().status = -3;
    EXPECT_EQ(NF_FN(Lib(), Probe_Gadget_Save)(gadget, u"out", 1), -3);
    EXPECT_EQ(F().overwrite, 1u);
    EXPECT_EQ(NF_FN(Lib(), Probe_Gadget_Save)(gadget, u"out", 0), -3);
    EXPECT_EQ(F().overwrite, 0u);

    // A collection is the caller's own, neither copied nor boxed.
    void* values = NF_FN(Lib(), Probe_new_IntVector)();
    NF_FN(Lib(), Probe_Gadget_Insert)(gadget, 0, values, 1);
    EXPECT_EQ(F().index, 0);
    EXPECT_EQ(F().values, values);
    EXPECT_EQ(F().flag, 1);
    EXPECT_EQ(NF_FN(Lib(), Probe_IntVector_size)(values), 0);
    NF_FN(Lib(), delete_Probe_IntVector)(values);

    // A value class is a new copy the callback owns (and deletes).
    EXPECT_EQ(MakeThrough(NF_FN(Lib(), Probe_Gadget_Make), 9), u"null");
    EXPECT_EQ(F().spanLength, 9);
}

TEST_F(Director, SwigExplicitTwinsRunTheClassesOwnImplementation)
{
    F().extension = u"xyz";
    F().size = 4321;
    ConnectAll(gadget);

    NF_FN(Lib(), Probe_Gadget_RunSwigExplicitGadget)(gadget);
    EXPECT_EQ(NF_FN(Lib(), Probe_Gadget_SaveSwigExplicitGadget)(gadget, u"b", 0), 0);
    EXPECT_EQ(Text(NF_FN(Lib(), Probe_Gadget_ExtensionSwigExplicitGadget)(gadget)), u"gdg");
    EXPECT_EQ(NF_FN(Lib(), Probe_Gadget_CalcMemorySizeSwigExplicitGadget)(gadget), 100u);
    EXPECT_EQ(MakeThrough(NF_FN(Lib(), Probe_Gadget_MakeSwigExplicitGadget), 12), u"12");

    EXPECT_TRUE(F().calls.empty());
    EXPECT_EQ(Log(), u"Run;Save b 0;Make;");
    // The plain exports of the protected operations still reach the callbacks.
    EXPECT_EQ(Text(NF_FN(Lib(), Probe_Gadget_Extension)(gadget)), u"xyz");
    EXPECT_EQ(NF_FN(Lib(), Probe_Gadget_CalcMemorySize)(gadget), 4321u);
}

TEST_F(Director, NullResultsOfCallbacksAreEmptyResultsNotErrors)
{
    ConnectAll(gadget);
    // An extension callback answering null: the empty text.
    EXPECT_EQ(Text(NF_FN(Lib(), Probe_Gadget_Extension)(gadget)), u"");
    EXPECT_EQ(Text(NF_FN(Lib(), Probe_Gadget_Describe)(gadget)), u"gadget.");
    EXPECT_EQ(Text(NF_FN(Lib(), Probe_Gadget_ExtensionSwigExplicitGadget)(gadget)), u"gdg");
    // A Make callback answering null: an empty pointer, which the class
    // keeps as it keeps any result.
    EXPECT_EQ(NF_FN(Lib(), Probe_Gadget_Produce)(gadget, 3), 0u);
    EXPECT_EQ(F().spanLength, 3);
    EXPECT_EQ(Text(NF_FN(Lib(), Probe_Gadget_LastMade)(gadget)), u"");
}

TEST_F(Director, ABoxAnsweredByACallbackStaysTheFrontEndsAndItsObjectIsShared)
{
    ConnectAll(gadget);
    F().answer = NF_FN(Lib(), Probe_new_Signal)(u"mine");
    EXPECT_EQ(NF_FN(Lib(), Probe_Gadget_Produce)(gadget, 1), 1u);
    // The answer's box and the gadget's copy of its pointer.
    EXPECT_EQ(NF_FN(Lib(), Probe_Signal_Owners)(F().answer), 2);
    NF_FN(Lib(), delete_Probe_Signal)(F().answer);
    EXPECT_EQ(Text(NF_FN(Lib(), Probe_Gadget_LastMade)(gadget)), u"mine");
}

TEST_F(Director, ABoxHandedToACallbackSharesTheObjectAndBelongsToTheFrontEnd)
{
    ConnectAll(gadget);
    // The callback renames the event through its box: the class reads the
    // new name back, the event was shared, not copied.
    F().rename = u"canceled";
    EXPECT_EQ(Text(NF_FN(Lib(), Probe_Gadget_Fire)(gadget, u"ev")), u"canceled");
    // The class's pointer, the operation's by-value argument and the box.
    EXPECT_EQ(F().ownersInside, 3);

    // A box the callback keeps outlives the class's pointer: it was the
    // front end's from the start, and its delete_ releases the last owner.
    F().keepBox = true;
    F().rename.clear();
    EXPECT_EQ(Text(NF_FN(Lib(), Probe_Gadget_Fire)(gadget, u"kept")), u"kept");
    ASSERT_NE(F().keptBox, nullptr);
    EXPECT_EQ(NF_FN(Lib(), Probe_Signal_Owners)(F().keptBox), 1);
    EXPECT_EQ(Made(F().keptBox), u"kept");
    NF_FN(Lib(), delete_Probe_Signal)(F().keptBox);
}

TEST_F(Director, ABoxThatCannotBeMadeIsReportedOnceAndNothingIsCalled)
{
    // new_: no director, the failure through the dispatch.
    NF_FN(Lib(), Probe_FailNextBoxes)(1);
    EXPECT_EQ(NF_FN(Lib(), new_Probe_Gadget)(), nullptr);
    Report r = Single();
    EXPECT_EQ(r.slot, "general");
    EXPECT_EQ(r.message, "std::bad_alloc");

    // The box of a callback's argument: the callback does not run, and the
    // operation's caller gets the failure.
    ClearReports();
    ConnectAll(gadget);
    NF_FN(Lib(), Probe_FailNextBoxes)(1);
    EXPECT_EQ(NF_FN(Lib(), Probe_Gadget_Fire)(gadget, u"ev"), nullptr);
    r = Single();
    EXPECT_EQ(r.slot, "general");
    EXPECT_EQ(r.message, "std::bad_alloc");
    EXPECT_TRUE(F().calls.empty());
    ClearReports();
}

TEST_F(Director, EveryConnectReplacesEverySlot)
{
    F().extension = u"one";
    ConnectAll(gadget);
    EXPECT_EQ(Text(NF_FN(Lib(), Probe_Gadget_Extension)(gadget)), u"one");
    NF_FN(Lib(), Probe_Gadget_director_connect)
    (gadget, nullptr, OnOpen, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    NF_FN(Lib(), Probe_Gadget_Run)(gadget);
    NF_FN(Lib(), Probe_Gadget_Open)(gadget, u"p");
    EXPECT_EQ(Text(NF_FN(Lib(), Probe_Gadget_Extension)(gadget)), u"gdg");
    EXPECT_EQ(F().calls, (std::vector<std::string>{"Extension", "Open"}));
    EXPECT_EQ(Log(), u"Run;");
}

TEST_F(Director, BadHandlesAreReportedAndNothingRuns)
{
    struct Case {
        const char* what;
        void* handle;
        const char* slot;
        const char* message;
    };
    void* plain = NF_FN(Lib(), Probe_new_PlainGadget)();
    void* deleted = NF_FN(Lib(), new_Probe_Gadget)();
    NF_FN(Lib(), delete_Probe_Gadget)(deleted);
    void* other = NF_FN(Lib(), Probe_new_Signal)(u"s");
    const Case cases[] = {
        {"null", nullptr, "argnull", "Probe::Gadget self handle is null"},
        {"not a director", plain, "general", "Probe::Gadget handle is not a director"},
        {"deleted", deleted, "arg", "Probe::Gadget self handle has been deleted"},
        {"other class", other, "arg", "Probe::Gadget self handle is of another class"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearReports();
        ConnectAll(c.handle);
        Report r = Single();
        EXPECT_EQ(r.slot, c.slot);
        EXPECT_EQ(r.message, c.message);
        // The protected operations reach the director through the same cast.
        EXPECT_EQ(NF_FN(Lib(), Probe_Gadget_Extension)(c.handle), nullptr);
        EXPECT_EQ(NF_FN(Lib(), Probe_Gadget_CalcMemorySizeSwigExplicitGadget)(c.handle), 0u);
        ASSERT_EQ(Reports().size(), 3u);
        EXPECT_EQ(Reports()[1].message, c.message);
        EXPECT_EQ(Reports()[2].message, c.message);
    }
    ClearReports();
    // The plain gadget stayed the class: nothing was connected to it.
    NF_FN(Lib(), Probe_Gadget_Run)(plain);
    EXPECT_EQ(Text(NF_FN(Lib(), Probe_Gadget_Log)(plain)), u"Run;");
    EXPECT_TRUE(F().calls.empty());
    NF_FN(Lib(), delete_Probe_Gadget)(plain);
    NF_FN(Lib(), delete_Probe_Signal)(other);
}

TEST_F(Director, AnAnsweredBoxOfAnotherClassIsReportedAndGivesAnEmptyPointer)
{
    ConnectAll(gadget);
    void* deleted = NF_FN(Lib(), Probe_new_Signal)(u"gone");
    NF_FN(Lib(), delete_Probe_Signal)(deleted);
    struct Case {
        void* answer;
        const char* message;
    };
    const Case cases[] = {
        {gadget, "Probe::Signal handle is of another class"},
        {deleted, "Probe::Signal handle has been deleted"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        ClearReports();
        F().answer = c.answer;
        EXPECT_EQ(MakeThrough(NF_FN(Lib(), Probe_Gadget_Make), 1), u"null");
        const Report r = Single();
        EXPECT_EQ(r.slot, "arg");
        EXPECT_EQ(r.message, c.message);
    }
    ClearReports();
}

} // namespace
