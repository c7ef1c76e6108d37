/*
 * Holds the fixed table of signs and finds one by id; byId scans the list that all() builds once
 * and shares.
 */
#include "zodiacsign.h"

using namespace Qt::StringLiterals;

const QList<ZodiacSign> &ZodiacSign::all()
{
    static const QList<ZodiacSign> signs{
        {u"aries"_s, u"♈"_s},       {u"taurus"_s, u"♉"_s},    {u"gemini"_s, u"♊"_s},   {u"cancer"_s, u"♋"_s},
        {u"leo"_s, u"♌"_s},         {u"virgo"_s, u"♍"_s},     {u"libra"_s, u"♎"_s},    {u"scorpio"_s, u"♏"_s},
        {u"sagittarius"_s, u"♐"_s}, {u"capricorn"_s, u"♑"_s}, {u"aquarius"_s, u"♒"_s}, {u"pisces"_s, u"♓"_s},
    };
    return signs;
}

std::optional<ZodiacSign> ZodiacSign::byId(const QString &text)
{
    // Ids are stored in lower case, so " Leo " becomes "leo" and matches; empty text matches none.
    const QString key = text.trimmed().toLower();
    for (const ZodiacSign &sign : all()) {
        if (sign.id == key)
            return sign;
    }
    return std::nullopt;
}
