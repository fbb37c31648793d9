// Image encoding shared by the image, HTML and JSON writers: an image of
// the model in the format a caller asks for, scaled down to a width limit.
#pragma once

#include "engines/engine_status.h"
#include "engines/reflowcore/model/reflow_model.h"

#include <cstdint>
#include <string>
#include <vector>

namespace reflowcore {

// Image types as the callers number them.
enum class ImageFileType : int32_t { Own = 0, Bmp = 1, Jpeg = 2, Png = 3, Tiff = 4, Gif = 5 };

struct EncodedImage {
    std::vector<uint8_t> bytes;
    std::string extension; // without the dot: "jpg", "png", ...
    std::string mimeType;
    int32_t pixelWidth = 0;
    int32_t pixelHeight = 0;
};

// The image's bytes in `type` (Own keeps its bytes as they are unless it
// must be scaled), no wider than `widthLimit` pixels when that is above 0.
// An image that cannot be decoded for a conversion keeps its own bytes, so
// nothing is lost; false only when the image holds no data at all.
bool EncodeImage(const Image& image, ImageFileType type, int32_t widthLimit, EncodedImage& out);

} // namespace reflowcore

namespace reflowcore {

// Where the HTML and JSON writers put the model's images: files in the
// page's companion folder "<name>_files/" (written once each, on first
// use), data: URIs inside the page, or nowhere.
enum class ImageExport : int32_t { Files = 0, None = 1, Embedded = 2 };

class CompanionImages {
public:
    CompanionImages(const Document& document, const std::wstring& pagePath, ImageExport mode, ImageFileType type,
                    int32_t widthLimit);

    // The reference of image `index` as a page-relative URL or a data:
    // URI; empty when the image is not exported or has no data. A file
    // that cannot be written sets the status.
    const std::string& Reference(int32_t index);
    EngineStatus Status() const { return m_status; }

private:
    const Document& m_document;
    std::wstring m_pagePath;
    ImageExport m_mode;
    ImageFileType m_type;
    int32_t m_widthLimit;
    bool m_folderMade = false;
    std::vector<std::string> m_references;
    std::vector<bool> m_done;
    EngineStatus m_status = 0;
};

// RFC 4648 base64.
std::string Base64(const std::vector<uint8_t>& bytes);

} // namespace reflowcore
