/*
 * Keeps a headline's last two words together.
 */
#include "theme/headline.h"

QString formatHeadlineNoWidow(const QString &text)
{
    QString result = text.trimmed();
    // Trimming first keeps this from finding a trailing space.
    const qsizetype lastSpace = result.lastIndexOf(u' ');
    if (lastSpace >= 0)
        result[lastSpace] = QChar(0x00A0);
    return result;
}
