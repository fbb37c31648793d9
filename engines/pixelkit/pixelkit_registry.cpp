// The images handed out by address. An address is only compared here, never
// read: an image that is not listed, or has died since, is not found, even
// when another image now lives at its address unlisted.
#include "engines/pixelkit/pixelkit.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>

namespace pixelkit {

namespace {

class PublishedImages {
public:
    void* Publish(const std::shared_ptr<CxImage>& image)
    {
        if (!image) {
            return nullptr;
        }
        std::lock_guard<std::mutex> lock(m_lock);
        // Dead entries go when the table has doubled since the last sweep,
        // so it stays in proportion to the images alive.
        if (m_images.size() >= m_sweepAt) {
            std::erase_if(m_images, [](const auto& entry) { return entry.second.expired(); });
            m_sweepAt = std::max<std::size_t>(kFirstSweep, 2 * m_images.size());
        }
        m_images[image.get()] = image;
        return image.get();
    }

    void Withdraw(const void* handle)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_images.erase(handle);
    }

    std::shared_ptr<CxImage> Find(const void* handle)
    {
        if (handle == nullptr) {
            return nullptr;
        }
        std::lock_guard<std::mutex> lock(m_lock);
        const auto found = m_images.find(handle);
        if (found == m_images.end()) {
            return nullptr;
        }
        std::shared_ptr<CxImage> image = found->second.lock();
        if (!image) {
            m_images.erase(found);
        }
        return image;
    }

private:
    static constexpr std::size_t kFirstSweep = 64;
    std::mutex m_lock;
    std::unordered_map<const void*, std::weak_ptr<CxImage>> m_images;
    std::size_t m_sweepAt = kFirstSweep;
};

PublishedImages& Published()
{
    static PublishedImages images;
    return images;
}

} // namespace

void* PublishImage(const std::shared_ptr<CxImage>& image)
{
    return Published().Publish(image);
}

void WithdrawImage(const void* handle)
{
    Published().Withdraw(handle);
}

std::shared_ptr<CxImage> FindPublishedImage(const void* handle)
{
    return Published().Find(handle);
}

} // namespace pixelkit
