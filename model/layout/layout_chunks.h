// The chunk view of a model paragraph: its text as the engine cut it into
// lines and chunks, with their rectangles, its page and its rotation. Made
// on request and self-contained: it keeps copies, no engine pointers, and
// stays usable after the core model is closed.
#pragma once

#include "foundation/memory_size.h"
#include "interop/geometry.h"
#include "model/layout/layout_objects.h"
#include "runtime/crossing.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace NorvaFramework::Model::Plumbing {
class Paragraph;
}

namespace NorvaFramework::Model::Layout {

class LayoutChunk : public MemorySized {
public:
    LayoutChunk(std::wstring text, const Interop::RectangleF& bounds) : m_text(std::move(text)), m_bounds(bounds) {}

    std::wstring GetText() const { return m_text; }
    Interop::RectangleF GetBounds() const { return m_bounds; }
    uint32_t CalcMemorySize() override { return sizeof(LayoutChunk); }

private:
    std::wstring m_text;
    Interop::RectangleF m_bounds;
};

using LayoutChunkSmartPtr = std::shared_ptr<LayoutChunk>;
using LayoutChunksCollection = std::vector<LayoutChunkSmartPtr>;

class LayoutChunkLine : public MemorySized {
public:
    explicit LayoutChunkLine(const Interop::RectangleF& bounds) : m_bounds(bounds) {}

    LayoutChunksCollection& GetChunks() { return m_chunks; }
    int32_t Count() const { return static_cast<int32_t>(m_chunks.size()); }
    Interop::RectangleF GetBounds() const { return m_bounds; }
    uint32_t CalcMemorySize() override;

private:
    LayoutChunksCollection m_chunks;
    Interop::RectangleF m_bounds;
};

class LayoutChunkParagraph;
using LayoutChunkParagraphSmartPtr = std::shared_ptr<LayoutChunkParagraph>;

class LayoutChunkParagraph : public MemorySized {
public:
    LayoutChunkParagraph(int32_t pageNumber, double rotation, const Interop::RectangleF& bounds)
        : m_pageNumber(pageNumber), m_rotation(rotation), m_bounds(bounds)
    {
    }

    // The chunk view of a model paragraph; empty for none, for a paragraph
    // without engine handle and for one the engine has no chunks of.
    static LayoutChunkParagraphSmartPtr GetChunkParagraph(const std::shared_ptr<Plumbing::Paragraph>& paragraph);
    // The same from the model paragraph's engine handle.
    static LayoutChunkParagraphSmartPtr BuildChunkParagraph(uint64_t ref);

    LayoutChunkLinesCollection& GetLines() { return m_lines; }
    int32_t Count() const { return static_cast<int32_t>(m_lines.size()); }
    int32_t GetPageNumber() const { return m_pageNumber; }
    double GetRotation() const { return m_rotation; }
    Interop::RectangleF GetBounds() const { return m_bounds; }
    uint32_t CalcMemorySize() override;

private:
    LayoutChunkLinesCollection m_lines;
    int32_t m_pageNumber;
    double m_rotation;
    Interop::RectangleF m_bounds;
};

// Radians to degrees as the engine's rotations are read: over pi in single
// precision.
double EngineDegrees(double radians);

} // namespace NorvaFramework::Model::Layout

NF_TYPE_NAME(NorvaFramework::Model::Layout::LayoutChunk);
NF_TYPE_NAME(NorvaFramework::Model::Layout::LayoutChunkLine);
NF_TYPE_NAME(NorvaFramework::Model::Layout::LayoutChunkParagraph);
