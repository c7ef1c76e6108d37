/*
 * Builds a story's narration text in one language, treating an absent article like a blank one.
 */
#include "articlenarration.h"

QString buildArticleNarration(const FeedItem &item, const QString &languageCode)
{
    QString text = item.fullArticleFor(languageCode).value_or(QString());
    if (text.trimmed().isEmpty())
        text = item.descriptionFor(languageCode);
    return text.simplified();
}
