// Transformers: one kind of change applied to a batch of PDF documents
// (recognition, a text watermark, password protection), with one result per
// document and, when an output folder is set, each transformed document
// saved into it under its own name.
#pragma once

#include "converters/results/watermarks.h"
#include "foundation/memory_size.h"
#include "imaging/transformers/transformation_result.h"
#include "pdf/document/pdf_document.h"
#include "pdf/document/pdf_security_handler.h"
#include "runtime/crossing.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace NorvaFramework::Pdf::Transformers {

class PdfTransformer : public MemorySized {
public:
    PdfTransformer();
    ~PdfTransformer() override;
    PdfTransformer(const PdfTransformer&) = delete;
    PdfTransformer& operator=(const PdfTransformer&) = delete;

    virtual void AddDocument(PdfDocumentSmartPtr document);
    virtual void Transform();
    // The base does nothing: status 3.
    virtual ITransformationResultSmartPtr TransformDocument(PdfDocumentSmartPtr document);
    uint32_t CalcMemorySize() override;

    const std::wstring& GetOutputFolder() const { return m_outputFolder; }
    void SetOutputFolder(const std::wstring& folder);
    uint32_t GetOverwriteMode() const { return m_overwriteMode; }
    void SetOverwriteMode(uint32_t mode) { m_overwriteMode = mode; }
    uint32_t GetObjectType() const { return m_objectType; }

    void ImportFromFile(const std::wstring& path);
    // Every file of the folder and its subfolders whose name ends in ".pdf",
    // in any case.
    void ImportFromFolder(const std::wstring& folder);
    void Clear();
    ITransformationResultsCollection& GetResults() { return m_results; }

protected:
    // Writes a transformed document into the output folder.
    virtual void SaveInto(PdfDocument& document, const std::wstring& target);

    uint32_t m_objectType = 0;

private:
    std::wstring m_outputFolder;
    uint32_t m_overwriteMode = 0;
    std::vector<PdfDocumentSmartPtr> m_documents;
    ITransformationResultsCollection m_results;
};

using PdfTransformerSmartPtr = std::shared_ptr<PdfTransformer>;

#define NF_TRANSFORMER_DYNAMIC_CAST(Class)                                                                             \
    static std::shared_ptr<Class> DynamicCast(PdfTransformerSmartPtr transformer)                                      \
    {                                                                                                                  \
        return std::dynamic_pointer_cast<Class>(std::move(transformer));                                               \
    }

class IRecognize : public PdfTransformer {
public:
    IRecognize();

    // The base recognises nothing: 3.
    virtual int32_t Recognize();
    uint32_t CalcMemorySize() override { return PdfTransformer::CalcMemorySize() + 56; }

    bool GetOcrAlways() const { return m_ocrAlways; }
    void SetOcrAlways(bool value) { m_ocrAlways = value; }
    bool GetOcrAutoRotate() const { return m_ocrAutoRotate; }
    void SetOcrAutoRotate(bool value) { m_ocrAutoRotate = value; }
    const std::wstring& GetOcrLanguage() const { return m_ocrLanguage; }
    void SetOcrLanguage(const std::wstring& language) { m_ocrLanguage = language; }
    uint32_t GetOcrType() const { return m_ocrType; }
    void SetOcrType(uint32_t value) { m_ocrType = value; }
    uint32_t GetOcrImageCompression() const { return m_ocrImageCompression; }
    void SetOcrImageCompression(uint32_t value) { m_ocrImageCompression = value; }
    uint32_t GetOcrEngine() const { return m_ocrEngine; }
    void SetOcrEngine(uint32_t value) { m_ocrEngine = value; }
    NF_TRANSFORMER_DYNAMIC_CAST(IRecognize)

protected:
    bool m_ocrAlways = false;
    bool m_ocrAutoRotate = true;
    std::wstring m_ocrLanguage = L"au";
    uint32_t m_ocrType = 0;
    uint32_t m_ocrImageCompression = 1;
    uint32_t m_ocrEngine = 0;
};

class OcrTransformer : public IRecognize {
public:
    OcrTransformer();

    ITransformationResultSmartPtr TransformDocument(PdfDocumentSmartPtr document) override;
    // The batch run: the first non-zero status in document order, 0 when
    // all succeeded, 3 without documents.
    int32_t Recognize() override;
    NF_TRANSFORMER_DYNAMIC_CAST(OcrTransformer)

private:
    // The language the engine is given, normalised and checked where the
    // engine choice asks for it.
    std::wstring RecognitionLanguage();
};

// What the two watermark transformers share: the watermark they stamp.
template <class Watermark>
class WatermarkTransformer : public PdfTransformer {
public:
    uint32_t CalcMemorySize() override
    {
        return PdfTransformer::CalcMemorySize() + 16 + (m_watermark ? m_watermark->GetMemorySize() : 0);
    }

protected:
    WatermarkTransformer(std::shared_ptr<Watermark> watermark, uint32_t objectType) : m_watermark(std::move(watermark))
    {
        m_objectType = objectType;
    }

    void StoreWatermark(std::shared_ptr<Watermark> watermark)
    {
        if (watermark != m_watermark) {
            m_watermark = std::move(watermark);
            RefreshMemorySize();
        }
    }

    std::shared_ptr<Watermark> m_watermark;
};

class TextWatermarkTransformer : public WatermarkTransformer<Converters::Plumbing::TextWatermark> {
public:
    explicit TextWatermarkTransformer(std::shared_ptr<Converters::Plumbing::TextWatermark> watermark = nullptr)
        : WatermarkTransformer(std::move(watermark), 3)
    {
    }

    ITransformationResultSmartPtr TransformDocument(PdfDocumentSmartPtr document) override;

    std::shared_ptr<Converters::Plumbing::TextWatermark> GetTextWatermark() const { return m_watermark; }
    void SetTextWatermark(std::shared_ptr<Converters::Plumbing::TextWatermark> watermark)
    {
        StoreWatermark(std::move(watermark));
    }
    NF_TRANSFORMER_DYNAMIC_CAST(TextWatermarkTransformer)
};

class ImageWatermarkTransformer : public WatermarkTransformer<Converters::Plumbing::ImageWatermark> {
public:
    explicit ImageWatermarkTransformer(std::shared_ptr<Converters::Plumbing::ImageWatermark> watermark = nullptr)
        : WatermarkTransformer(std::move(watermark), 2)
    {
    }

    // not_implemented.
    ITransformationResultSmartPtr TransformDocument(PdfDocumentSmartPtr document) override;

    std::shared_ptr<Converters::Plumbing::ImageWatermark> GetImageWatermark() const { return m_watermark; }
    void SetImageWatermark(std::shared_ptr<Converters::Plumbing::ImageWatermark> watermark)
    {
        StoreWatermark(std::move(watermark));
    }
    NF_TRANSFORMER_DYNAMIC_CAST(ImageWatermarkTransformer)
};

// Protects documents with passwords. The protected copy is written where
// the batch saves (the output folder), never over the document's own file:
// without an output folder nothing is written.
class PasswordSecurityTransformer : public PdfTransformer {
public:
    PasswordSecurityTransformer();
    PasswordSecurityTransformer(const std::wstring& ownerPassword, uint32_t encryptionAlgorithm);
    PasswordSecurityTransformer(const std::wstring& ownerPassword, const std::wstring& userPassword,
                                uint32_t encryptionAlgorithm, uint32_t permission);
    ~PasswordSecurityTransformer() override;

    // "PasswordsAreEmpty" when neither password is set: such a file would
    // open for anyone, so it is refused rather than called protected.
    ITransformationResultSmartPtr TransformDocument(PdfDocumentSmartPtr document) override;
    uint32_t CalcMemorySize() override { return PdfTransformer::CalcMemorySize() + 72; }

    const std::wstring& GetOwnerPassword() const { return m_ownerPassword; }
    void SetOwnerPassword(const std::wstring& password);
    const std::wstring& GetUserPassword() const { return m_userPassword; }
    void SetUserPassword(const std::wstring& password);
    uint32_t GetEncryptionAlgorithm() const { return m_encryptionAlgorithm; }
    void SetEncryptionAlgorithm(uint32_t value) { m_encryptionAlgorithm = value; }
    uint32_t GetPermission() const { return m_permission; }
    void SetPermission(uint32_t value) { m_permission = value; }
    NF_TRANSFORMER_DYNAMIC_CAST(PasswordSecurityTransformer)

protected:
    void SaveInto(PdfDocument& document, const std::wstring& target) override;

private:
    std::shared_ptr<PdfPasswordSecurityHandler> Handler() const;

    std::wstring m_userPassword;
    std::wstring m_ownerPassword;
    uint32_t m_permission = 0;
    uint32_t m_encryptionAlgorithm = 0;
};

class CertificateSecurityTransformer : public PdfTransformer {
public:
    explicit CertificateSecurityTransformer(uint32_t encryptionAlgorithm = 0, uint32_t permission = 0);

    // not_implemented.
    ITransformationResultSmartPtr TransformDocument(PdfDocumentSmartPtr document) override;
    uint32_t CalcMemorySize() override { return PdfTransformer::CalcMemorySize() + 8; }

    uint32_t GetEncryptionAlgorithm() const { return m_encryptionAlgorithm; }
    void SetEncryptionAlgorithm(uint32_t value) { m_encryptionAlgorithm = value; }
    uint32_t GetPermission() const { return m_permission; }
    void SetPermission(uint32_t value) { m_permission = value; }
    NF_TRANSFORMER_DYNAMIC_CAST(CertificateSecurityTransformer)

private:
    uint32_t m_permission;
    uint32_t m_encryptionAlgorithm;
};

#undef NF_TRANSFORMER_DYNAMIC_CAST

class PdfTransformerExtensions : public MemorySized {
public:
    uint32_t CalcMemorySize() override { return 16; }

    // One document through one transformer, neither saved nor closed; empty
    // when either is missing.
    static ITransformationResultSmartPtr Transform(PdfDocumentSmartPtr document, PdfTransformerSmartPtr transformer);
};

} // namespace NorvaFramework::Pdf::Transformers

NF_TYPE_NAME(NorvaFramework::Pdf::Transformers::PdfTransformer);
NF_TYPE_NAME(NorvaFramework::Pdf::Transformers::IRecognize);
NF_TYPE_NAME(NorvaFramework::Pdf::Transformers::OcrTransformer);
NF_TYPE_NAME(NorvaFramework::Pdf::Transformers::TextWatermarkTransformer);
NF_TYPE_NAME(NorvaFramework::Pdf::Transformers::ImageWatermarkTransformer);
NF_TYPE_NAME(NorvaFramework::Pdf::Transformers::PasswordSecurityTransformer);
NF_TYPE_NAME(NorvaFramework::Pdf::Transformers::CertificateSecurityTransformer);
NF_TYPE_NAME(NorvaFramework::Pdf::Transformers::PdfTransformerExtensions);
