/*
 * Drives a page model through the library's flat exports and turns the events it raises into data
 * a test can inspect. Constructing an Organiser creates the model and connects the callbacks,
 * which write to the recorder that g_events points at. The methods pass calls on with the model
 * handle, and those that need library objects as arguments create and delete them within the call.
 * The recorder pointer is shared and restored like a stack, so models alive together must be
 * destroyed in reverse order of creation.
 */
#include "tests/abi/pages/organiser_front_end.h"

namespace fe {

namespace {

// The callbacks are plain functions: they reach the recorder of the model
// being called through this pointer (the newest model's: a test with two
// models at a time watches the events of the newer one).
OrganiserEvents* g_events = nullptr;

Library& L()
{
    return RealLibrary();
}

// The args box belongs to the callback: like the other callbacks here, it reads what it needs
// first and then deletes the box with the export for that type.
void OnModelChanged(void* args)
{
    g_events->modelChanged.push_back(NF_FN(L(), NorvaFramework_Model_Pdf_Pages_ModelChangedEventArgs_Event_get)(args));
    NF_FN(L(), delete_NorvaFramework_Model_Pdf_Pages_ModelChangedEventArgs)(args);
}

void OnPagesChanged(void* args)
{
    ++g_events->pagesChanged;
    NF_FN(L(), delete_NorvaFramework_Model_Pdf_Pages_PagesChangedEventArgs)(args);
}

void OnSaveProgress(void* args)
{
    g_events->saveProgress.push_back(
        {NF_FN(L(), NorvaFramework_Model_Pdf_Pages_SaveProgressEventArgs_Phase_get)(args),
         NF_FN(L(), NorvaFramework_Model_Pdf_Pages_SaveProgressEventArgs_Tick_get)(args),
         NF_FN(L(), NorvaFramework_Model_Pdf_Pages_SaveProgressEventArgs_Maximum_get)(args)});
    NF_FN(L(), delete_NorvaFramework_Model_Pdf_Pages_SaveProgressEventArgs)(args);
}

void OnThumbnailChanged(void* args)
{
    ++g_events->thumbnailsChanged;
    NF_FN(L(), delete_NorvaFramework_Model_Pdf_Pages_ThumbnailChangedEventArgs)(args);
}

void OnPasswordEntered(void* args)
{
    g_events->passwordsEntered.push_back(
        Utf8(U16(NF_FN(L(), NorvaFramework_Model_Pdf_Pages_PasswordEnteredEventArgs_GetPassword)(args))));
    NF_FN(L(), delete_NorvaFramework_Model_Pdf_Pages_PasswordEnteredEventArgs)(args);
}

void OnOfferPasswordPrompt(void* args)
{
    g_events->prompts.push_back(
        Utf8(U16(NF_FN(L(), NorvaFramework_Model_Pdf_Pages_OfferPasswordEventArgs_GetPrompt)(args))));
    // With the queue empty neither setter runs, which declines the prompt. With two answers
    // queued, the first two prompts take one each and a third is declined.
    if (!g_events->answers.empty()) {
        NF_FN(L(), NorvaFramework_Model_Pdf_Pages_OfferPasswordEventArgs_SetPassword)
        (args, g_events->answers.front().c_str());
        NF_FN(L(), NorvaFramework_Model_Pdf_Pages_OfferPasswordEventArgs_SetPasswordWasEntered)(args, 1);
        // Popped only after both setters, because the pointer handed over above points into this
        // string.
        g_events->answers.pop_front();
    }
    NF_FN(L(), delete_NorvaFramework_Model_Pdf_Pages_OfferPasswordEventArgs)(args);
}

void OnRepairFailed(void* args)
{
    g_events->repairsFailed.push_back(
        Utf8(U16(NF_FN(L(), NorvaFramework_Model_Pdf_Pages_RepairFailedEventArgs_GetReason)(args))));
    NF_FN(L(), delete_NorvaFramework_Model_Pdf_Pages_RepairFailedEventArgs)(args);
}

} // namespace

// m_previousEvents reads g_events in the initialiser list, before the body redirects it. Read any
// later, it would hold this model's own recorder and the destructor could not give the events
// back.
Organiser::Organiser()
    : m_model(NF_FN(L(), new_NorvaFramework_Model_Pdf_Pages_PagesModelBase)()), m_previousEvents(g_events)
{
    // Set before the connect so that the first callback already finds this recorder. The callbacks
    // share one signature, so the compiler would not notice two of them swapped in the list below.
    g_events = &m_events;
    // The events the tests watch; the other slots keep the model's own.
    NF_FN(L(), NorvaFramework_Model_Pdf_Pages_PagesModelBase_director_connect)
    (m_model, OnModelChanged, OnPagesChanged, OnSaveProgress, OnPasswordEntered, OnOfferPasswordPrompt,
     OnThumbnailChanged, OnRepairFailed, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
     nullptr, nullptr, nullptr, nullptr, nullptr);
}

Organiser::~Organiser()
{
    // The model goes while g_events still points at m_events, so an event raised during the
    // deletion lands in a live recorder. Only then does the older one take over.
    NF_FN(L(), delete_NorvaFramework_Model_Pdf_Pages_PagesModelBase)(m_model);
    g_events = m_previousEvents;
}

void Organiser::Open(const std::string& path, const std::u16string& password)
{
    NF_FN(L(), NorvaFramework_Model_Pdf_Pages_PagesModelBase_OpenPDF__SWIG_1)
    (m_model, U16(path).c_str(), password.c_str());
}

int32_t Organiser::PageCount() const
{
    return NF_FN(L(), NorvaFramework_Model_Pdf_Pages_PagesModelBase_PageCount_get)(m_model);
}

// Indices count from zero and are handed on as given, with duplicates and indices past the last
// page left for the model to deal with.
void Organiser::Select(const std::vector<int32_t>& indices)
{
    void* selection = NF_FN(L(), new_NorvaFramework_PagesArray__SWIG_0)();
    for (int32_t index : indices) {
        NF_FN(L(), NorvaFramework_PagesArray_Add)(selection, index);
    }
    NF_FN(L(), NorvaFramework_Model_Pdf_Pages_PagesModelBase_SetSelection)(m_model, selection);
    NF_FN(L(), delete_NorvaFramework_PagesArray)(selection);
}

bool Organiser::Execute(int32_t code, int32_t value, bool withValue)
{
    void* operation = NF_FN(L(), NorvaFramework_Model_Pdf_Pages_PagesModelBase_GetOperation)(m_model, code);
    void* parameter = nullptr;
    void* base = nullptr;
    if (withValue) {
        parameter = NF_FN(L(), new_NorvaFramework_Model_Pdf_Pages_IntParameter)(value);
        // SWIG's upcast makes a second smart pointer to the same parameter, typed as the base that
        // Execute takes. Each is a handle of its own, hence the two deletes below.
        base = NF_FN(L(), NorvaFramework_Model_Pdf_Pages_IntParameter_SWIGSmartPtrUpcast)(parameter);
    }
    const uint32_t done = withValue
                              ? NF_FN(L(), NorvaFramework_Model_Pdf_Pages_Operation_Execute__SWIG_1)(operation, base)
                              : NF_FN(L(), NorvaFramework_Model_Pdf_Pages_Operation_Execute__SWIG_0)(operation);
    if (withValue) {
        NF_FN(L(), delete_NorvaFramework_Model_Pdf_Pages_Parameter)(base);
        NF_FN(L(), delete_NorvaFramework_Model_Pdf_Pages_IntParameter)(parameter);
    }
    NF_FN(L(), delete_NorvaFramework_Model_Pdf_Pages_Operation)(operation);
    return done != 0;
}

void Organiser::Undo()
{
    NF_FN(L(), NorvaFramework_Model_Pdf_Pages_PagesModelBase_Undo)(m_model);
}

void Organiser::Redo()
{
    NF_FN(L(), NorvaFramework_Model_Pdf_Pages_PagesModelBase_Redo)(m_model);
}

bool Organiser::Save(const std::string& path)
{
    return NF_FN(L(), NorvaFramework_Model_Pdf_Pages_PagesModelBase_Save__SWIG_1)(m_model, U16(path).c_str(), 0) != 0;
}

bool Organiser::SaveCopy(const std::string& path)
{
    return NF_FN(L(), NorvaFramework_Model_Pdf_Pages_PagesModelBase_Save__SWIG_2)(m_model, U16(path).c_str(), 0, 1) !=
           0;
}

// Each holder lives only for one call of the reader, so the reader must not keep the pointer. With
// no pages the result is empty.
std::vector<int32_t> Organiser::EachPage(int32_t (*read)(void*)) const
{
    std::vector<int32_t> values;
    for (int32_t i = 0; i < PageCount(); ++i) {
        void* holder = NF_FN(L(), NorvaFramework_Model_Pdf_Pages_PagesModelBase_GetPageHolder)(m_model, i);
        values.push_back(read(holder));
        NF_FN(L(), delete_NorvaFramework_Model_Pdf_Pages_IPageHolder)(holder);
    }
    return values;
}

std::vector<int32_t> Organiser::TargetIds() const
{
    return EachPage(NF_FN(L(), NorvaFramework_Model_Pdf_Pages_IPageHolder_TargetID_get));
}

std::vector<int32_t> Organiser::Rotations() const
{
    return EachPage(NF_FN(L(), NorvaFramework_Model_Pdf_Pages_IPageHolder_GetRotation));
}

} // namespace fe
