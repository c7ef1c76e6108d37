#pragma once

#include "data/models/feeditem.h"

#include <QString>

/// The narration text a story card sends: the story's full text in the language, or its
/// summary when that is blank, with whitespace runs collapsed.
[[nodiscard]] QString buildArticleNarration(const FeedItem &item, const QString &languageCode);
