// The data of the framework's progress and warning events. Converters and
// the document model's options build them from the engine's callbacks and
// hand them to their virtual OnProgress/OnWarning, which the front end may
// override; the same objects can be made by the front end itself.
#pragma once

#include "foundation/memory_size.h"

#include <cstdint>
#include <memory>
#include <string>

namespace NorvaFramework {

class ProgressEventArgs : public MemorySized {
public:
    ProgressEventArgs() = default;
    ProgressEventArgs(int progress, int maxProgress, int statusCode, std::wstring statusDescription,
                      uint64_t customData);

    // Cancelling is final: the handler's answer must survive whatever it
    // sets afterwards, since the engine is told to stop from this flag.
    void Cancel() { m_canceled = true; }
    bool IsCanceled() const { return m_canceled; }

    int GetProgress() const { return m_progress; }
    void SetProgress(int value) { m_progress = value; }
    int GetMaxProgress() const { return m_maxProgress; }
    void SetMaxProgress(int value) { m_maxProgress = value; }
    int GetStatusCode() const { return m_statusCode; }
    void SetStatusCode(int value) { m_statusCode = value; }
    const std::wstring& GetStatusDescription() const { return m_statusDescription; }
    void SetStatusDescription(const std::wstring& value) { m_statusDescription = value; }
    uint64_t GetCustomData() const { return m_customData; }

    uint32_t CalcMemorySize() override { return 8; }

private:
    int m_progress = 0;
    int m_maxProgress = 0;
    bool m_canceled = false;
    uint64_t m_customData = 0;
    std::wstring m_statusDescription;
    int m_statusCode = 0;
};

class WarningEventArgs : public MemorySized {
public:
    WarningEventArgs(std::wstring description, uint64_t customData);

    const std::wstring& GetDescription() const { return m_description; }
    // The warning kind stays what the constructor derived from the key.
    void SetDescription(const std::wstring& value) { m_description = value; }
    uint64_t GetCustomData() const { return m_customData; }
    // 0 for this class, 1 for PdfAWarningEventArgs.
    uint32_t GetObjectType() const { return m_objectType; }
    // 0 for the symbolic-font keys, 1 for every other warning.
    uint32_t GetWarning() const { return m_warning; }

    uint32_t CalcMemorySize() override { return 8; }

protected:
    void SetObjectType(uint32_t value) { m_objectType = value; }

private:
    std::wstring m_description;
    uint64_t m_customData = 0;
    uint32_t m_warning = 1;
    uint32_t m_objectType = 0;
};

class PdfAWarningEventArgs : public WarningEventArgs {
public:
    PdfAWarningEventArgs(std::wstring description, uint64_t customData);

    static std::shared_ptr<PdfAWarningEventArgs> DynamicCast(const std::shared_ptr<WarningEventArgs>& args)
    {
        return std::dynamic_pointer_cast<PdfAWarningEventArgs>(args);
    }
};

using ProgressEventArgsSmartPtr = std::shared_ptr<ProgressEventArgs>;
using WarningEventArgsSmartPtr = std::shared_ptr<WarningEventArgs>;
using PdfAWarningEventArgsSmartPtr = std::shared_ptr<PdfAWarningEventArgs>;

// The event of an engine's progress call: a null text is the empty one, and
// the event starts cancelled when its receiver has already cancelled.
ProgressEventArgsSmartPtr EngineProgressEvent(uint32_t progress, uint32_t maximum, uint32_t statusCode,
                                              const wchar_t* statusText, uint64_t customData, bool canceled);

} // namespace NorvaFramework
