// The result of converting one source: its status, the outputs it produced
// and the temporary files and folders it owns, deleted when its last
// reference goes.
#pragma once

#include "foundation/memory_size.h"
#include "runtime/collection_types.h"
#include "runtime/crossing.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace NorvaFramework::Pdf::Transformers {
class OCRTransformationResult;
}

namespace NorvaFramework::Converters::Plumbing {

// Concrete on purpose: every operation has a harmless default, and the
// front end may create a plain one.
class IConversionResult : public MemorySized {
public:
    IConversionResult() = default;
    ~IConversionResult() override = default;
    IConversionResult(const IConversionResult&) = delete;
    IConversionResult& operator=(const IConversionResult&) = delete;

    virtual void AddTemporaryFolder(const std::wstring& path);
    virtual void AddTemporaryFile(const std::wstring& path);
    virtual bool RemoveTemporary(const std::wstring& path);
    virtual void AddResult(const std::wstring& path, bool temporary);
    virtual void AddResultFolder(const std::wstring& path, bool temporary);
    virtual const std::wstring& GetSource();
    virtual void SetSource(const std::wstring& source);
    virtual const StringsArray& GetPaths();
    virtual void SetPaths(const StringsArray& paths);
    virtual int32_t GetStatus();
    virtual void SetStatus(int32_t status);
    uint32_t CalcMemorySize() override;

    int32_t GetObjectType() const { return m_objectType; }

protected:
    void SetObjectType(int32_t type) { m_objectType = type; }

private:
    int32_t m_objectType = 0;
};

using IConversionResultSmartPtr = std::shared_ptr<IConversionResult>;
using IConversionResultsCollection = std::vector<IConversionResultSmartPtr>;

class ConversionResult : public IConversionResult {
public:
    using OcrStepResultsSmartPtr = std::shared_ptr<Pdf::Transformers::OCRTransformationResult>;

    ConversionResult(const std::wstring& source, int32_t status);
    // Deletes the temporary files, then the temporary folders; never raises.
    ~ConversionResult() override;

    void AddTemporaryFolder(const std::wstring& path) override;
    void AddTemporaryFile(const std::wstring& path) override;
    bool RemoveTemporary(const std::wstring& path) override;
    void AddResult(const std::wstring& path, bool temporary) override;
    void AddResultFolder(const std::wstring& path, bool temporary) override;
    const std::wstring& GetSource() override { return m_source; }
    // A result is complete when made: the three setters refuse
    // ("ReadonlyObject").
    void SetSource(const std::wstring& source) override;
    const StringsArray& GetPaths() override { return m_paths; }
    void SetPaths(const StringsArray& paths) override;
    int32_t GetStatus() override { return m_status; }
    void SetStatus(int32_t status) override;
    uint32_t CalcMemorySize() override;

    OcrStepResultsSmartPtr GetOcrStepResults() const { return m_ocrStepResults; }
    void SetOcrStepResults(OcrStepResultsSmartPtr results) { m_ocrStepResults = std::move(results); }

    static std::shared_ptr<ConversionResult> DynamicCast(const IConversionResultSmartPtr& result)
    {
        return std::dynamic_pointer_cast<ConversionResult>(result);
    }

    // The temporary lists, for the tests and the converters that hand an
    // output over.
    const std::vector<std::wstring>& TemporaryFiles() const { return m_temporaryFiles; }
    const std::vector<std::wstring>& TemporaryFolders() const { return m_temporaryFolders; }

private:
    std::wstring m_source;
    StringsArray m_paths;
    std::vector<std::wstring> m_temporaryFiles;
    std::vector<std::wstring> m_temporaryFolders;
    int32_t m_status;
    OcrStepResultsSmartPtr m_ocrStepResults;
};

// Names the folder among the result's paths. A temporary folder goes with
// what it holds: its files first, then the folders below it, deepest
// first, then the folder itself.
void AddResultFolderWithContents(IConversionResult& result, const std::wstring& folder, bool temporary);

// The PDF/A converter's result: the outcome and level of the file besides
// the status.
class PdfAConversionResult : public ConversionResult {
public:
    PdfAConversionResult(const std::wstring& source, int32_t status, int32_t pdfAStatus, int32_t pdfType);

    int32_t GetPdfAStatus() const { return m_pdfAStatus; }
    int32_t GetPdfType() const { return m_pdfType; }
    uint32_t CalcMemorySize() override;

    static std::shared_ptr<PdfAConversionResult> DynamicCast(const IConversionResultSmartPtr& result)
    {
        return std::dynamic_pointer_cast<PdfAConversionResult>(result);
    }

private:
    int32_t m_pdfAStatus;
    int32_t m_pdfType;
};

} // namespace NorvaFramework::Converters::Plumbing

NF_TYPE_NAME(NorvaFramework::Converters::Plumbing::IConversionResult);
NF_TYPE_NAME(NorvaFramework::Converters::Plumbing::ConversionResult);
NF_TYPE_NAME(NorvaFramework::Converters::Plumbing::PdfAConversionResult);
// The OCR step result is a transformer's result, named here where results hold it.
NF_TYPE_NAME(NorvaFramework::Pdf::Transformers::OCRTransformationResult);
