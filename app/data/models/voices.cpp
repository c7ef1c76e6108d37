/*
 * Picks narration voices by language: a raw code is reduced to "uk", "es" or "en", that key
 * selects a fixed list, and a requested voice id is looked up in it. Each step calls the one
 * before it, so an unknown language ends in the English list and not in an error.
 */
#include "voices.h"

#include "recordparsing.h"

using namespace Qt::StringLiterals;

QString ZeziridoduCatalog::normalizeLanguage(const QString &code)
{
    const QString key = languageKey(code);
    if (key == u"uk" || key == u"es")
        return key;
    return u"en"_s;
}

const QList<NeuralVoiceOption> &ZeziridoduCatalog::voicesFor(const QString &code)
{
    // Built once, on the first call, and kept for the program's life, so the returned reference
    // stays valid. resolveSpeaker relies on no list being empty.
    static const QList<NeuralVoiceOption> uk{
        {u"M1"_s, 0, u"Оксана (Новинний, Рекомендовано)"_s, 1.0,
         u"Привіт, я Оксана, твій персональний голос новин у Tidelark."_s},
        {u"M3"_s, 2, u"Тетяна (Дружній, М'який)"_s, 1.18,
         u"Привіт, я Тетяна, твій персональний голос новин у Tidelark."_s},
    };
    static const QList<NeuralVoiceOption> es{
        {u"M1"_s, 0, u"Lucia (Noticiero, Recomendado)"_s, 1.0,
         u"Hola, soy Lucía, tu voz personal de noticias en Tidelark."_s},
        {u"M3"_s, 2, u"Elena (Amigable, Natural)"_s, 1.18,
         u"Hola, soy Elena, tu voz personal de noticias en Tidelark."_s},
    };
    static const QList<NeuralVoiceOption> en{
        {u"M1"_s, 0, u"Sarah (News Anchor, Recommended)"_s, 1.0,
         u"Hello, I am Sarah, your personal Tidelark news voice."_s},
        {u"M3"_s, 2, u"Emma (Friendly, Natural)"_s, 1.18, u"Hello, I am Emma, your personal Tidelark news voice."_s},
    };
    const QString key = normalizeLanguage(code);
    if (key == u"uk")
        return uk;
    if (key == u"es")
        return es;
    return en;
}

QString ZeziridoduCatalog::resolveSpeaker(const QString &code, const QString &requested)
{
    const QList<NeuralVoiceOption> &voices = voicesFor(code);
    if (!requested.isEmpty()) {
        for (const NeuralVoiceOption &voice : voices) {
            // Gives back the catalogue's own spelling: "m3" returns "M3".
            if (voice.id.compare(requested, Qt::CaseInsensitive) == 0)
                return voice.id;
        }
    }
    return voices.first().id;
}
