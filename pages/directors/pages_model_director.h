// The director of the organiser model: every model the front end makes is
// one, and each of its twenty overridable operations answers through the
// front end's callback when one is connected, else as the model does.
#pragma once

#include "pages/pages_model.h"
#include "runtime/director.h"

namespace NorvaFramework::Model::Pdf::Pages {

// Each override hands its arguments to one numbered slot, along with a call to the base class's
// own version for when no callback is connected. That call must name PagesModelBase: an
// unqualified call would be virtual, come back to the override and never end.
class PagesModelBaseDirector : public PagesModelBase, public Swig::Director {
public:
    using EventCallback = void (*)(void*);
    // The position in this list is the number given to Dispatch, counted from 0, so the order must
    // match the overrides below: 0 to 6 are the events, 7 is Initialize and 19 is CalcMemorySize.
    // A type moved or inserted in the middle shifts all the slots after it.
    nf::DirectorSlots<EventCallback, EventCallback, EventCallback, EventCallback, EventCallback, EventCallback,
                      EventCallback, void (*)(void*), void (*)(int32_t, void*), void (*)(int32_t, void*),
                      void (*)(int32_t, void*, uint8_t), void (*)(const char16_t*),
                      void (*)(const char16_t*, const char16_t*),
                      void (*)(const char16_t*, int32_t, int32_t, const char16_t*), int32_t (*)(), void (*)(int32_t),
                      void* (*)(void*), void (*)(), char16_t* (*)(const char16_t*), uint32_t (*)()>
        slots;

    // The seven event slots share one callback type, so the compiler cannot notice two of them
    // being swapped; the number in Dispatch alone ties a method to its callback.
    void OnModelChanged(std::shared_ptr<ModelChangedEventArgs> args) override
    {
        slots.Dispatch<0>(NF_OWN(PagesModelBase::OnModelChanged), args);
    }
    void OnPagesChanged(std::shared_ptr<PagesChangedEventArgs> args) override
    {
        slots.Dispatch<1>(NF_OWN(PagesModelBase::OnPagesChanged), args);
    }
    void OnSaveProgress(std::shared_ptr<SaveProgressEventArgs> args) override
    {
        slots.Dispatch<2>(NF_OWN(PagesModelBase::OnSaveProgress), args);
    }
    void OnPasswordEntered(std::shared_ptr<PasswordEnteredEventArgs> args) override
    {
        slots.Dispatch<3>(NF_OWN(PagesModelBase::OnPasswordEntered), args);
    }
    void OnOfferPasswordPrompt(std::shared_ptr<OfferPasswordEventArgs> args) override
    {
        slots.Dispatch<4>(NF_OWN(PagesModelBase::OnOfferPasswordPrompt), args);
    }
    void OnThumbnailChanged(std::shared_ptr<ThumbnailChangedEventArgs> args) override
    {
        slots.Dispatch<5>(NF_OWN(PagesModelBase::OnThumbnailChanged), args);
    }
    void OnRepairFailed(std::shared_ptr<RepairFailedEventArgs> args) override
    {
        slots.Dispatch<6>(NF_OWN(PagesModelBase::OnRepairFailed), args);
    }
    void Initialize(std::shared_ptr<NorvaFramework::Plumbing::Document> document) override
    {
        slots.Dispatch<7>(NF_OWN(PagesModelBase::Initialize), document);
    }
    void InsertRange(int32_t index, const IPageSourcesCollection& sources) override
    {
        // InsertRange is overloaded, and the typed parameters of the lambda pick which base
        // version runs. Slots 8 and 9 have the same callback type although one takes sources and
        // the other holders, so exchanging their numbers would still compile and send one
        // collection to the other's callback.
        slots.Dispatch<8>([this](int32_t i, const IPageSourcesCollection& s) { PagesModelBase::InsertRange(i, s); },
                          index, sources);
    }
    void InsertRange(int32_t index, const IPageHoldersCollection& holders) override
    {
        slots.Dispatch<9>([this](int32_t i, const IPageHoldersCollection& h) { PagesModelBase::InsertRange(i, h); },
                          index, holders);
    }
    void InsertRange(int32_t index, const StringsArray& paths, bool flag) override
    {
        // The flag is a bool here but a uint8_t in the type of slot 10.
        slots.Dispatch<10>([this](int32_t i, const StringsArray& p, bool f) { PagesModelBase::InsertRange(i, p, f); },
                           index, paths, flag);
    }
    void OpenPDF(const std::wstring& path) override
    {
        // The three OpenPDF overloads use slots 11, 12 and 13, one for each parameter list. Paths
        // and passwords are wide strings on this side and const char16_t pointers in the callback
        // types.
        slots.Dispatch<11>([this](const std::wstring& p) { PagesModelBase::OpenPDF(p); }, path);
    }
    void OpenPDF(const std::wstring& path, const std::wstring& password) override
    {
        slots.Dispatch<12>([this](const std::wstring& p, const std::wstring& w) { PagesModelBase::OpenPDF(p, w); },
                           path, password);
    }
    void OpenPDF(const std::wstring& path, int32_t permissionsRequired, int32_t authenticationRequired,
                 const std::wstring& password) override
    {
        // The two int32_t arguments sit side by side and would convert silently if exchanged, so
        // their order has to stay the same in the method, the lambda and the callback.
        slots.Dispatch<13>([this](const std::wstring& p, int32_t r, int32_t a,
                                  const std::wstring& w) { PagesModelBase::OpenPDF(p, r, a, w); },
                           path, permissionsRequired, authenticationRequired, password);
    }
    int32_t GetThumbnailDpi() override { return slots.Dispatch<14>(NF_OWN(PagesModelBase::GetThumbnailDpi)); }
    void SetThumbnailDpi(int32_t dpi) override { slots.Dispatch<15>(NF_OWN(PagesModelBase::SetThumbnailDpi), dpi); }
    std::shared_ptr<NorvaFramework::Plumbing::Document>
    CreateImageDocument(const ImagePageHoldersCollection& holders) override
    {
        // The callback of slot 16 returns a bare pointer, while the method returns a shared
        // pointer to a document; the conversion takes place inside Dispatch.
        return slots.Dispatch<16>(NF_OWN(PagesModelBase::CreateImageDocument), holders);
    }
    void Close() override { slots.Dispatch<17>(NF_OWN(PagesModelBase::Close)); }
    std::wstring GetResourceString(const std::wstring& key) override
    {
        return slots.Dispatch<18>(NF_OWN(PagesModelBase::GetResourceString), key);
    }
    uint32_t CalcMemorySize() override { return slots.Dispatch<19>(NF_OWN(PagesModelBase::CalcMemorySize)); }
    // Goes straight to the base class and skips slot 19. Code running inside the callback needs
    // this way in, since CalcMemorySize would dispatch to the same callback again.
    uint32_t CallBaseCalcMemorySize() { return PagesModelBase::CalcMemorySize(); }
};

} // namespace NorvaFramework::Model::Pdf::Pages
