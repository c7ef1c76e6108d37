#pragma once

#include <QList>
#include <QString>

/// One narration voice of the catalogue.
struct NeuralVoiceOption
{
    QString id; // the voice code, "M1" or "M3"
    int speakerIndex = 0;
    QString label; // shown to the listener
    double speedFactor = 1.0;
    QString sampleText;
};

/// The narration voices: two per language (uk, es, en), the recommended one first.
class ZeziridoduCatalog
{
public:
    /// The language key when it is "uk", "en" or "es", else "en".
    [[nodiscard]] static QString normalizeLanguage(const QString &code);
    [[nodiscard]] static const QList<NeuralVoiceOption> &voicesFor(const QString &code);
    /// The voice id matching requested (ignoring case) in that language, else the first ("M1").
    [[nodiscard]] static QString resolveSpeaker(const QString &code, const QString &requested = {});
};
