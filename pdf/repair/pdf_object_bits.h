// One "N G obj" occurrence found in the bytes of a damaged file, with the
// extent of its body and stream data and, once parsed, its object tree.
#pragma once

#include "foundation/memory_size.h"
#include "pdf/repair/repair_object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace NorvaFramework::Pdf::Repair {

class RepairXRef;

class PdfObjectBits : public MemorySized {
public:
    explicit PdfObjectBits(RepairXRef* owner) : m_owner(owner) {}

    RepairXRef* GetOwner() const { return m_owner; }

    int32_t GetObjectNumber() const { return m_objectNumber; }
    void SetObjectNumber(int32_t value) { m_objectNumber = value; }
    int32_t GetGeneration() const { return m_generation; }
    void SetGeneration(int32_t value) { m_generation = value; }
    // Position of the first digit of the object number.
    int32_t GetObjectStart() const { return m_objectStart; }
    void SetObjectStart(int32_t value) { m_objectStart = value; }
    // Position of the first body byte (after "obj" and the white space after it).
    int32_t GetContentStart() const { return m_contentStart; }
    void SetContentStart(int32_t value) { m_contentStart = value; }
    int32_t GetBodyLength() const { return m_bodyLength; }
    void SetBodyLength(int32_t value) { m_bodyLength = value; }

    // Stream data, when the body holds "stream" ... "endstream". An empty
    // stream has a stream with length 0.
    bool HasStream() const { return m_hasStream; }
    int32_t GetStreamStart() const { return m_streamStart; }
    int32_t GetStreamLength() const { return m_streamLength; }
    void SetStreamLength(int32_t value) { m_streamLength = value; }
    // Where the body's "stream" keyword begins (the body text ends there).
    int32_t GetStreamKeyword() const { return m_streamKeyword; }
    // The body ends before its "stream" keyword and has no stream data: for
    // a body that swallowed a stream not its own.
    void DropStream();
    // Whether a declared length ends the data where the file says: right
    // before the "endstream", or before one EOL (CR, LF or CR LF) ahead of
    // it. The measured length drops a last data byte that is CR or LF.
    bool LengthFitsData(int64_t length) const;

    bool IsParsed() const { return m_parsed; }
    bool IsParsedOk() const { return m_parsedOk; }
    void ClearParsedOk() { m_parsedOk = false; }
    RepairObjectPtr GetRoot() const { return m_root; }
    const std::vector<RepairReferencePtr>& GetReferences() const { return m_references; }
    void AddReference(RepairReferencePtr reference) { m_references.push_back(std::move(reference)); }

    // The body's bytes as the scans see them (the file's printable copy).
    std::string GetRawText() const;

    // Parses one object from the content start, bounded by the body's end.
    // Raises RepairAbort for input the repair gives up on.
    void ParseBody();
    // Locates the stream data between the body's "stream" and the
    // "endstream" that ends the body.
    void FindStreamData();

    uint32_t CalcMemorySize() override;

private:
    RepairXRef* m_owner;
    int32_t m_objectNumber = 0;
    int32_t m_contentStart = 0;
    int32_t m_objectStart = 0;
    int32_t m_bodyLength = 0;
    int32_t m_generation = 0;
    int32_t m_streamStart = 0;
    int32_t m_streamLength = 0;
    int32_t m_streamKeyword = 0;
    int32_t m_streamEnd = 0;
    bool m_hasStream = false;
    bool m_parsed = false;
    bool m_parsedOk = false;
    RepairObjectPtr m_root;
    std::vector<RepairReferencePtr> m_references;
};

using PdfObjectBitsPtr = std::shared_ptr<PdfObjectBits>;

} // namespace NorvaFramework::Pdf::Repair
