// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "picture/decoded_picture.h"

#include <QMutex>
#include <QString>
#include <memory>
#include <optional>
#include <stop_token>
#include <utility>
#include <vector>

namespace vantaloop::sandbox {

// The helpers waiting for a picture, shared by the decoding threads. Helper is a
// platform's record of one helper process; Platform gives start(program), which
// starts one (null when it cannot), and end(helper), which ends it by its own process
// id, waits for it and says how it ended.
template <typename Helper, typename Program, typename Platform> class IdleHelpers {
public:
    explicit IdleHelpers(Program program)
        : m_program(std::move(program))
    {
    }
    IdleHelpers(const IdleHelpers &) = delete;
    IdleHelpers &operator=(const IdleHelpers &) = delete;
    // No helper outlives the pool.
    ~IdleHelpers()
    {
        for (const std::unique_ptr<Helper> &helper : m_idle)
            Platform::end(*helper);
    }

    // A waiting helper, or a new one; none when none can be started.
    std::unique_ptr<Helper> take()
    {
        {
            const QMutexLocker lock(&m_mutex);
            if (!m_idle.empty()) {
                std::unique_ptr<Helper> helper = std::move(m_idle.back());
                m_idle.pop_back();
                return helper;
            }
        }
        return start();
    }
    std::unique_ptr<Helper> start() const { return Platform::start(m_program); }
    void give(std::unique_ptr<Helper> helper)
    {
        const QMutexLocker lock(&m_mutex);
        m_idle.push_back(std::move(helper));
    }
    // Ends a helper that failed (logged with path, when one is given) and starts its
    // successor at once, so it is ready by the next picture.
    void replace(std::unique_ptr<Helper> helper, const QString &path)
    {
        const QString ending = Platform::end(*helper);
        if (!ending.isEmpty() && !path.isEmpty())
            qCWarning(lcDecoding).noquote()
                << "The decoding helper for" << path << "ended with" << ending;
        helper.reset();
        if (std::unique_ptr<Helper> successor = start())
            give(std::move(successor));
    }

    // What a decode comes to once its helper has answered (picture), ended without an
    // answer or let the time go by (timedOut): a helper that answered goes back to wait
    // for the next picture; any other, and one whose work was stopped, is replaced.
    DecodedPicture settle(std::unique_ptr<Helper> helper, std::optional<DecodedPicture> picture,
                          bool timedOut, const std::stop_token &stop, const QString &path)
    {
        if (stop.stop_requested()) {
            // Stopped, even if the answer came just before.
            replace(std::move(helper), {});
            return picture ? *std::move(picture) : decodeFailed(DecodeFailure::Stopped);
        }
        if (!picture) {
            replace(std::move(helper), path);
            return decodeFailed(timedOut ? DecodeFailure::DecoderTimedOut
                                         : DecodeFailure::DecoderStopped);
        }
        give(std::move(helper));
        return *std::move(picture);
    }

private:
    Program m_program;
    QMutex m_mutex;
    std::vector<std::unique_ptr<Helper>> m_idle;
};

} // namespace vantaloop::sandbox
