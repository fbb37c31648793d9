// The base of every converter: its sources (files or open documents), the
// source directory scanned for files of its source type, the output
// directory, the overwrite mode, the cancel flag, the results of the last
// run, the one-source ConvertTo, and the adapters through which the engines'
// progress and warning callbacks become OnProgress and OnWarning.
#pragma once

#include "converters/converter_setting.h"
#include "converters/results/conversion_result.h"
#include "foundation/event_args.h"
#include "foundation/memory_size.h"
#include "runtime/collection_types.h"
#include "runtime/crossing.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace NorvaFramework::Plumbing {
class Document;
}

namespace NorvaFramework::Converters {

// The object type codes GetObjectType reports.
namespace ConverterType {
inline constexpr uint32_t Converter = 0;
inline constexpr uint32_t PdfToPdf = 1;
inline constexpr uint32_t PdfToPdfA = 2;
inline constexpr uint32_t NorvaConverterPdf = 3;
inline constexpr uint32_t PdfToImage = 4;
inline constexpr uint32_t PdfToOfficeDocument = 5;
inline constexpr uint32_t PdfToWord = 6;
inline constexpr uint32_t PdfToExcel = 7;
inline constexpr uint32_t PdfToText = 8;
inline constexpr uint32_t PdfToData = 9;
inline constexpr uint32_t PdfToPowerPoint = 10;
inline constexpr uint32_t PdfToHtml = 11;
inline constexpr uint32_t PdfToJson = 12;
} // namespace ConverterType

class Converter : public MemorySized {
public:
    // One source of a run: a path, an open document, or both.
    class SourceFile : public MemorySized {
    public:
        SourceFile() = default;
        explicit SourceFile(const std::wstring& path);
        explicit SourceFile(std::shared_ptr<NorvaFramework::Plumbing::Document> document);
        SourceFile(const SourceFile&) = default;
        SourceFile& operator=(const SourceFile&) = default;
        ~SourceFile() override;

        const std::wstring& GetPath() const { return m_path; }
        std::shared_ptr<NorvaFramework::Plumbing::Document> GetDocument() const { return m_document; }
        // The PDF engine's object database of the open document, 0 for a
        // file source or a document of another kind.
        uint64_t GetDataBase() const;
        uint32_t CalcMemorySize() override;

    private:
        std::wstring m_path;
        std::shared_ptr<NorvaFramework::Plumbing::Document> m_document;
    };

    ~Converter() override;
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    virtual int32_t ConvertTo(const std::wstring& path, bool overwrite);
    virtual void Convert();
    virtual void AddSourceFile(std::shared_ptr<NorvaFramework::Plumbing::Document> document);
    virtual void AddSourceFile(const std::wstring& path);
    virtual void Close();
    virtual std::wstring GetSourceFileExtension();
    virtual std::wstring GetOutputFileExtension();
    virtual Plumbing::IConversionResultSmartPtr DoConversion(SourceFile source);
    virtual void OnProgress(ProgressEventArgsSmartPtr args);
    virtual void OnWarning(WarningEventArgsSmartPtr args);
    uint32_t CalcMemorySize() override;

    void Cancel() { m_canceled = true; }
    bool IsCanceled() const { return m_canceled; }
    void SetCustomData(uint64_t value) { m_customData = value; }
    uint64_t GetCustomData() const { return m_customData; }
    const std::wstring& GetSourceDirectory() const { return m_sourceDirectory; }
    void SetSourceDirectory(const std::wstring& path);
    const std::wstring& GetOutputDirectory() const { return m_outputDirectory; }
    void SetOutputDirectory(const std::wstring& path);
    uint32_t GetOverwriteMode() const { return m_overwriteMode; }
    void SetOverwriteMode(uint32_t mode) { m_overwriteMode = mode; }
    uint32_t GetObjectType() const { return m_objectType; }

    // Stops at the first path that fails; the paths before it stay added.
    void AddSourceFiles(const StringsArray& paths);
    void ClearSourceFiles() { m_sourceFiles.clear(); }
    Plumbing::IConversionResultsCollection& GetResults() { return m_results; }

    // The sources of a run: the files found in the source directory, then
    // the sources added, each resolved to a file that exists.
    std::vector<SourceFile> GetSourceFiles();
    // The path of the source at `index` (its document's path for a document
    // source), empty past the end.
    std::wstring GetSourceFilePath(std::size_t index) const;
    std::size_t GetSourceFileCount() const { return m_sourceFiles.size(); }

    // The engines' callbacks; `userData` is the converter.
    static int32_t OnEngineProgress(uint32_t progress, uint32_t maximum, uint32_t statusCode, const wchar_t* statusText,
                                    void* userData);
    static int32_t OnEngineWarning(const wchar_t* descriptionKey, void* userData);

protected:
    Converter();

    void SetObjectType(uint32_t type) { m_objectType = type; }
    // The full path `ConvertTo` writes for `path`: exactly one source must
    // be added ("SourceFilesNotDefined", "SourceFilesMustBeOne"); an empty
    // path names the output after the source, with the output extension.
    std::wstring ConvertToTarget(const std::wstring& path);
    void ClearCanceled() { m_canceled = false; }
    void ClearResults() { m_results.clear(); }
    void AppendResult(Plumbing::IConversionResultSmartPtr result) { m_results.push_back(std::move(result)); }
    // An exception an event handler raised inside an engine callback cannot
    // cross the engine: the adapters cancel the run and keep it, and the run
    // raises it once the engine returned.
    void RaiseHandlerFailure();

private:
    // The duplicate rule of every addition: no empty path, and no path that
    // a source of `list` already has.
    static void AppendPath(std::vector<SourceFile>& list, const std::wstring& path);
    static void AppendDocument(std::vector<SourceFile>& list,
                               const std::shared_ptr<NorvaFramework::Plumbing::Document>& document);
    static bool Listed(const std::vector<SourceFile>& list, const std::wstring& path);
    void ScanSourceDirectory(std::vector<SourceFile>& list);

    bool m_canceled = false;
    uint64_t m_customData = 0;
    std::wstring m_sourceDirectory;
    std::wstring m_outputDirectory;
    std::vector<SourceFile> m_sourceFiles;
    uint32_t m_objectType = ConverterType::Converter;
    uint32_t m_overwriteMode = 0;
    Plumbing::IConversionResultsCollection m_results;
    std::exception_ptr m_handlerFailure;
};

using ConverterSmartPtr = std::shared_ptr<Converter>;

} // namespace NorvaFramework::Converters

NF_PLAIN_CLASS(NorvaFramework::Converters::Converter::SourceFile);
NF_TYPE_NAME(NorvaFramework::Converters::Converter);
