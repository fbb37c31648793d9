// What a text recognition of a document counts, as PdfDocumentRecognize
// fills it through its context: the document's totals, then one record per
// page recognised. The totals and every page record share one 48-byte
// layout; the bytes between the counters are the engine's own.
#pragma once

#include <cstdint>
#include <vector>

struct OCRPageDetails {
    uint32_t imageCount = 0; // offset 0
    uint32_t reserved0 = 0;
    uint32_t graphicCount = 0; // offset 8
    uint32_t reserved1[3] = {};
    uint32_t wordCount = 0; // offset 24
    uint32_t reserved2 = 0;
    uint32_t confidentWordCount = 0; // offset 32
    uint32_t reserved3[3] = {};
};
static_assert(sizeof(OCRPageDetails) == 48);

struct OCRDocumentDetails {
    OCRPageDetails totals;
    std::vector<OCRPageDetails> pages;
};

// Which recognition engine later recognitions use (0 the default); this
// engine has one, whatever is chosen.
int32_t SetupOCREngine(uint32_t engine);
