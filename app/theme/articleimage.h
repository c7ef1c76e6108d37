#pragma once

#include <QString>

/// The article picture's rules; the picture itself is drawn in QML.
class ArticleImage
{
public:
    /// True when the URL, trimmed, is non-empty and parses with scheme http or https. Any
    /// other URL shows the fallback at once, without a network request.
    [[nodiscard]] static bool isLoadable(const QString &url);
};
