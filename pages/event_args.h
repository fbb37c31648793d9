// The arguments of the organiser model's events: plain carriers of the
// model's CustomData and what happened; OfferPasswordEventArgs also brings
// the front end's answer back.
#pragma once

#include "foundation/memory_size.h"
#include "runtime/crossing.h"

#include <cstdint>
#include <memory>
#include <string>

namespace NorvaFramework::Model::Pdf::Pages {

// Forward declarations are enough here, because a shared_ptr member can be held, copied and
// destroyed while its pointee type is still incomplete.
class IPageHolder;
class Operation;

// '/' becomes '\' while platform-independent paths are on: the front end
// shows paths in its own form.
std::wstring PathForFrontEnd(const std::wstring& path);

// Every event class reports the same fixed size.
class OrganiserEventArgs : public MemorySized {
public:
    // Strings and shared pointers held by a derived class do not count: arguments with a long path
    // report 8, just like empty ones.
    uint32_t CalcMemorySize() override { return 8; }
    uint64_t GetCustomData() const { return m_customData; }

protected:
    // Protected, so the base is built only as part of a derived event class. The zero default
    // serves the derived constructors that take no custom data.
    explicit OrganiserEventArgs(uint64_t customData = 0) : m_customData(customData) {}

private:
    // Fixed at construction: there is no setter, so a receiver reads the value that the arguments
    // were built with.
    uint64_t m_customData;
};

// The event code can be given only at construction. GetClear and GetRotation answer false whatever
// the code is.
class ModelChangedEventArgs : public OrganiserEventArgs {
public:
    ModelChangedEventArgs() = default;
    // A single argument means the event code here, while in the classes below that take one number
    // it is the custom data. ModelChangedEventArgs(5) has event 5 and custom data 0;
    // SaveProgressEventArgs(5) has custom data 5 and tick 0.
    explicit ModelChangedEventArgs(uint32_t event) : m_event(event) {}
    ModelChangedEventArgs(uint32_t event, uint64_t customData) : OrganiserEventArgs(customData), m_event(event) {}
    bool GetClear() const { return false; }
    bool GetRotation() const { return false; }
    uint32_t GetEvent() const { return m_event; }

private:
    uint32_t m_event = 0;
};

// Shares ownership of the operation, so the operation stays alive at least as long as these
// arguments hold it. The pointer is null after default construction.
class PagesChangedEventArgs : public OrganiserEventArgs {
public:
    PagesChangedEventArgs() = default;
    PagesChangedEventArgs(std::shared_ptr<Operation> operation, uint64_t customData)
        : OrganiserEventArgs(customData), m_operation(std::move(operation))
    {
    }
    std::shared_ptr<Operation> GetOperation() const { return m_operation; }
    void SetOperation(std::shared_ptr<Operation> operation) { m_operation = std::move(operation); }

private:
    std::shared_ptr<Operation> m_operation;
};

class OfferPasswordEventArgs : public OrganiserEventArgs {
public:
    OfferPasswordEventArgs() = default;
    explicit OfferPasswordEventArgs(uint64_t customData) : OrganiserEventArgs(customData) {}
    ~OfferPasswordEventArgs() override;
    const std::wstring& GetPath() const { return m_path; }
    // The converted text is what gets stored, so GetPath can differ from what was set: with
    // platform-independent paths on, "a/b.pdf" reads back as "a\b.pdf".
    void SetPath(const std::wstring& path) { m_path = PathForFrontEnd(path); }
    const std::wstring& GetPrompt() const { return m_prompt; }
    void SetPrompt(const std::wstring& prompt) { m_prompt = prompt; }
    // The reference points into this object: its text changes with the next SetPassword, and it
    // dangles once the arguments are destroyed.
    const std::wstring& GetPassword() const { return m_password; }
    void SetPassword(const std::wstring& password);
    bool GetPasswordWasEntered() const { return m_passwordWasEntered; }
    // Independent of the password text: SetPassword does not raise this flag, so whoever answers
    // sets both. That also lets an empty password count as entered.
    void SetPasswordWasEntered(bool entered) { m_passwordWasEntered = entered; }

private:
    std::wstring m_path;
    std::wstring m_prompt;
    std::wstring m_password;
    bool m_passwordWasEntered = false;
};

// Holds its own copy of the password. The destructor wipes that copy and leaves the string passed
// by the caller untouched.
class PasswordEnteredEventArgs : public OrganiserEventArgs {
public:
    PasswordEnteredEventArgs() = default;
    PasswordEnteredEventArgs(const std::wstring& password, uint64_t customData)
        : OrganiserEventArgs(customData), m_password(password)
    {
    }
    ~PasswordEnteredEventArgs() override;
    const std::wstring& GetPassword() const { return m_password; }
    void SetPassword(const std::wstring& password);

private:
    std::wstring m_password;
};

// The reason is kept exactly as given, while the path goes through PathForFrontEnd.
class RepairFailedEventArgs : public OrganiserEventArgs {
public:
    RepairFailedEventArgs() = default;
    explicit RepairFailedEventArgs(uint64_t customData) : OrganiserEventArgs(customData) {}
    const std::wstring& GetReason() const { return m_reason; }
    void SetReason(const std::wstring& reason) { m_reason = reason; }
    const std::wstring& GetPath() const { return m_path; }
    void SetPath(const std::wstring& path) { m_path = PathForFrontEnd(path); }

private:
    std::wstring m_reason;
    std::wstring m_path;
};

// Three independent numbers, stored without checks: nothing keeps the tick within the maximum. The
// maximum is 0 until it is set, so a reader that computes a fraction has to handle zero first.
class SaveProgressEventArgs : public OrganiserEventArgs {
public:
    SaveProgressEventArgs() = default;
    explicit SaveProgressEventArgs(uint64_t customData) : OrganiserEventArgs(customData) {}
    uint32_t GetTick() const { return m_tick; }
    void SetTick(uint32_t tick) { m_tick = tick; }
    uint32_t GetMaximum() const { return m_maximum; }
    void SetMaximum(uint32_t maximum) { m_maximum = maximum; }
    uint32_t GetPhase() const { return m_phase; }
    void SetPhase(uint32_t phase) { m_phase = phase; }

private:
    uint32_t m_tick = 0;
    uint32_t m_maximum = 0;
    uint32_t m_phase = 0;
};

// Neither constructor takes the page holder or the flag, so the holder is null and the flag false
// until the setters run.
class ThumbnailChangedEventArgs : public OrganiserEventArgs {
public:
    ThumbnailChangedEventArgs() = default;
    explicit ThumbnailChangedEventArgs(uint64_t customData) : OrganiserEventArgs(customData) {}
    bool GetInvokeRequired() const { return m_invokeRequired; }
    void SetInvokeRequired(bool value) { m_invokeRequired = value; }
    std::shared_ptr<IPageHolder> GetPageHolder() const { return m_pageHolder; }
    void SetPageHolder(std::shared_ptr<IPageHolder> holder) { m_pageHolder = std::move(holder); }

private:
    bool m_invokeRequired = false;
    std::shared_ptr<IPageHolder> m_pageHolder;
};

} // namespace NorvaFramework::Model::Pdf::Pages

// The entries stand outside the namespace and use fully qualified names. The shared base, which
// cannot be built on its own, has none.
NF_TYPE_NAME(NorvaFramework::Model::Pdf::Pages::ModelChangedEventArgs);
NF_TYPE_NAME(NorvaFramework::Model::Pdf::Pages::PagesChangedEventArgs);
NF_TYPE_NAME(NorvaFramework::Model::Pdf::Pages::OfferPasswordEventArgs);
NF_TYPE_NAME(NorvaFramework::Model::Pdf::Pages::PasswordEnteredEventArgs);
NF_TYPE_NAME(NorvaFramework::Model::Pdf::Pages::RepairFailedEventArgs);
NF_TYPE_NAME(NorvaFramework::Model::Pdf::Pages::SaveProgressEventArgs);
NF_TYPE_NAME(NorvaFramework::Model::Pdf::Pages::ThumbnailChangedEventArgs);
