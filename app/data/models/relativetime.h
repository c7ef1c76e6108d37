#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

/// "just now", "5m ago", "3h ago", "2d ago" and their Spanish and Ukrainian forms. The language
/// key picks the texts: "uk", "es", anything else English. A future time reads "just now".
[[nodiscard]] QString relativeTime(const std::optional<QDateTime> &time, const QString &language, const QDateTime &now);

/// The same against the run's clock (the root's scheduler).
[[nodiscard]] QString relativeTime(const std::optional<QDateTime> &time,
                                   const QString &language = QStringLiteral("en"));
