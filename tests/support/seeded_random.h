// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "player/shuffle_order.h"

#include <QRandomGenerator>
#include <memory>

namespace vantaloop::testing {

// Random numbers from a seed, so that a failing case comes back the same.
inline ShuffleOrder::RandomSource seededRandom(quint32 seed)
{
    auto generator = std::make_shared<QRandomGenerator>(seed);
    return [generator](int bound) {
        return int(generator->bounded(quint32(bound)));
    };
}

} // namespace vantaloop::testing
