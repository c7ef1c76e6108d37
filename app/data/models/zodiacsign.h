#pragma once

#include <QList>
#include <QString>

#include <optional>

/// One of the twelve signs; localized names live with the other texts.
struct ZodiacSign
{
    QString id;
    QString symbol;
    bool operator==(const ZodiacSign &) const = default;

    /// Aries to Pisces, in the zodiac's order.
    [[nodiscard]] static const QList<ZodiacSign> &all();
    /// The sign whose id equals the trimmed, lower-cased text.
    [[nodiscard]] static std::optional<ZodiacSign> byId(const QString &text);
};
