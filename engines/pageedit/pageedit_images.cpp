// Image files as JPEG page files, over leptonica.
#include "engines/pageedit/pageedit.h"

#include "engines/npal/npal.h"

#include <leptonica/allheaders.h>

#include <cstdio>
#include <fstream>

namespace pageedit {
namespace {

// An empty path counts as a failed conversion, so callers need only test the result before they
// use out.
bool Utf8(const std::wstring& path, std::string& out)
{
    return !path.empty() && norva::pal::ToUTF8Exact(path, out);
}

// Destroys its PIX on every way out of a scope; a null one is left alone. It must not be copied,
// as both copies would destroy the same PIX.
struct PixOwner {
    PIX* pix = nullptr;
    ~PixOwner() { pixDestroy(&pix); }
};

// A JPEG holds 8-bit grey or 24-bit colour: other depths and palettes are
// converted first.
bool WriteJpeg(PIX* pix, const std::string& path)
{
    PixOwner plain;
    // Without a palette this gives a second reference to the same PIX, with one a new PIX; plain
    // releases either, and the caller's own reference stays valid.
    plain.pix = pixRemoveColormap(pix, REMOVE_CMAP_BASED_ON_SRC);
    if (plain.pix == nullptr) {
        return false;
    }
    PIX* writable = plain.pix;
    PixOwner converted;
    const l_int32 depth = pixGetDepth(writable);
    // A 1-bit fax page, for example, becomes 32-bit here, while an 8-bit grey page keeps its
    // single channel.
    if (depth != 8 && depth != 32) {
        converted.pix = pixConvertTo32(writable);
        if (converted.pix == nullptr) {
            return false;
        }
        writable = converted.pix;
    }
    return pixWriteJpeg(path.c_str(), writable, 100, 0) == 0;
}

bool CopyBytes(const std::string& from, const std::string& to)
{
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    // An empty source inserts nothing, which sets the failure bit of out, so the copy is reported
    // as failed; so is a source that did not open.
    out << in.rdbuf();
    return in.good() || in.eof() ? static_cast<bool>(out) : false;
}

} // namespace

EngineStatus SplitImageToJpegs(const std::wstring& path, bool tiff, const std::function<std::wstring()>& makeName,
                               std::vector<std::wstring>& files)
{
    std::string source;
    if (!Utf8(path, source) || !makeName) {
        return EngineStatusCode::Fail;
    }
    l_int32 format = IFF_UNKNOWN;
    if (findFileFormat(source.c_str(), &format) != 0) {
        return EngineStatusCode::BadData;
    }
    // The caller's list may already hold names, so success is judged by growth: 3 names before and
    // 5 after is Success, 3 and 3 is BadData.
    const std::size_t first = files.size();
    // A null pix means the source is already a JPEG and is copied byte for byte, which avoids the
    // loss of a second compression. A name is listed only once its file is written; a partial file
    // is removed.
    auto emit = [&](PIX* pix) {
        const std::wstring name = makeName();
        std::string target;
        if (!Utf8(name, target)) {
            return;
        }
        if (pix == nullptr ? CopyBytes(source, target) : WriteJpeg(pix, target)) {
            files.push_back(name);
        } else {
            std::remove(target.c_str());
        }
    };
    if (tiff) {
        FILE* file = std::fopen(source.c_str(), "rb");
        l_int32 frames = 0;
        if (file == nullptr || tiffGetCount(file, &frames) != 0) {
            frames = 0;
        }
        if (file != nullptr) {
            std::fclose(file);
        }
        // A frame that cannot be read or written is passed over: if the second of three fails, the
        // other two are listed in order and the call succeeds.
        for (l_int32 frame = 0; frame < frames; ++frame) {
            PixOwner pix;
            pix.pix = pixReadTiff(source.c_str(), frame);
            if (pix.pix != nullptr) {
                emit(pix.pix);
            }
        }
    } else if (format == IFF_JFIF_JPEG) {
        emit(nullptr);
    } else {
        PixOwner pix;
        pix.pix = pixRead(source.c_str());
        if (pix.pix == nullptr) {
            return EngineStatusCode::BadData;
        }
        emit(pix.pix);
    }
    return files.size() > first ? EngineStatusCode::Success : EngineStatusCode::BadData;
}

} // namespace pageedit
