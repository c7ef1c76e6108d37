#pragma once

#include "data/models/feeditem.h"

#include <QList>
#include <QString>

#include <cstdint>

/// How the saved digest is ordered into a listening queue. Stored by name.
enum class QueueMixMode { Recommended, Random, AsAdded };

namespace QueueMixer {
/// A new list in the mode's order; the input is never changed. random gives the same order
/// for the same seed on every run and machine.
[[nodiscard]] QList<FeedItem> apply(const QList<FeedItem> &items, QueueMixMode mode, std::uint32_t seed);
/// "recommended", "random" or "asAdded"; anything else reads as recommended.
[[nodiscard]] QueueMixMode parse(const QString &name);
[[nodiscard]] QString name(QueueMixMode mode);
} // namespace QueueMixer
