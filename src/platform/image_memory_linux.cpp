// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/image_memory.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <sys/mman.h>
#include <vector>

namespace vantaloop::platform {

namespace {

constexpr size_t hugePage = size_t(2) << 20;

// The memory of large pictures that have gone (evicted from the cache, stopped
// decodes) is kept for the next picture of about its size: writing memory the process
// has not touched before costs a page fault and the kernel's clearing of every page,
// as much as a fifth of a JPEG decode on a virtual machine. Two blocks at most, which
// the kernel may still take back when it runs short (MADV_FREE).
constexpr size_t KeptBlocks = 2;
constexpr size_t KeptBytesLimit = size_t(512) << 20;

struct Block {
    void *memory = nullptr;
    size_t bytes = 0;
};

class Recycler {
public:
    Recycler() = default;
    Recycler(const Recycler &) = delete;
    Recycler &operator=(const Recycler &) = delete;
    ~Recycler()
    {
        for (const Block &block : m_kept)
            std::free(block.memory);
    }

    // A kept block of at least bytes and at most a quarter more; none otherwise.
    Block take(size_t bytes)
    {
        const std::lock_guard lock(m_mutex);
        const auto fits = std::find_if(m_kept.begin(), m_kept.end(), [bytes](const Block &block) {
            return block.bytes >= bytes && block.bytes - bytes <= bytes / 4;
        });
        if (fits == m_kept.end())
            return {};
        const Block block = *fits;
        m_kept.erase(fits);
        return block;
    }

    // Keeps block for a later picture, the oldest kept going when there are too many.
    void give(Block block)
    {
        if (block.bytes > KeptBytesLimit) {
            std::free(block.memory);
            return;
        }
        ::madvise(block.memory, block.bytes, MADV_FREE);
        std::vector<Block> gone;
        {
            const std::lock_guard lock(m_mutex);
            m_kept.push_back(block);
            size_t total = 0;
            for (const Block &kept : m_kept)
                total += kept.bytes;
            while (m_kept.size() > KeptBlocks || total > KeptBytesLimit) {
                total -= m_kept.front().bytes;
                gone.push_back(m_kept.front());
                m_kept.erase(m_kept.begin());
            }
        }
        for (const Block &old : gone)
            std::free(old.memory);
    }

private:
    std::mutex m_mutex;
    std::vector<Block> m_kept; // oldest first
};

Recycler &recycler()
{
    static Recycler instance;
    return instance;
}

void release(void *info)
{
    auto *block = static_cast<Block *>(info);
    recycler().give(*block);
    delete block;
}

} // namespace

QImage allocateImage(QSize size, QImage::Format format)
{
    const int depth = QImage(1, 1, format).depth();
    const qsizetype bytesPerLine = ((qsizetype(size.width()) * depth + 31) / 32) * 4;
    const size_t bytes = size_t(bytesPerLine) * size_t(size.height());
    if (bytes < 2 * hugePage)
        return QImage(size, format);
    const size_t rounded = (bytes + hugePage - 1) / hugePage * hugePage;
    Block block = recycler().take(rounded);
    if (!block.memory) {
        if (posix_memalign(&block.memory, hugePage, rounded) != 0)
            return {};
        block.bytes = rounded;
        ::madvise(block.memory, rounded, MADV_HUGEPAGE); // a hint; without it pages stay small
    }
    return QImage(static_cast<uchar *>(block.memory), size.width(), size.height(), bytesPerLine,
                  format, release, new Block(block));
}

} // namespace vantaloop::platform
