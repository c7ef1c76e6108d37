#pragma once

#include <QString>
#include <QStringList>

#include <optional>

/// The seven region names and the rules for comparing them. A null QString counts as missing.
class AppRegions
{
public:
    /// "North America", "Latin America", "Europe", "Asia", "Africa", "Middle East", "Oceania".
    [[nodiscard]] static const QStringList &all();
    [[nodiscard]] static QString defaultRegion() { return QStringLiteral("North America"); }

    /// Trimmed; empty gives nullopt; a known name (any case) as written in all(); anything
    /// else the default region.
    [[nodiscard]] static std::optional<QString> normalize(const QString &value);
    /// Trimmed, lower-cased equality; never true for an empty a.
    [[nodiscard]] static bool matches(const QString &a, const QString &b);
    /// "global" in any case with blanks around it marks an article meant for every region.
    [[nodiscard]] static bool isGlobal(const QString &value);
};
