#pragma once

#include <QLocale>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <stdexcept>

/// Raised by lookupAppLocalizations for a language the application has no texts for.
class UnsupportedLocaleError : public std::invalid_argument
{
public:
    using std::invalid_argument::invalid_argument;
};

/// The texts of one language ("en", "es" or "uk"). Holds no state besides its language and
/// never changes; the three instances live for the run. Every method answers in this text
/// set's language, whatever language the interface currently shows.
class AppLocalizations : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Text sets come from L10n.l10n")
    Q_PROPERTY(QString languageCode READ languageCode CONSTANT)
public:
    /// The lower-case language code: "en", "es" or "uk".
    [[nodiscard]] QString languageCode() const { return m_languageCode; }
    /// The locale of this text set (language only; QLocale fills in its default country).
    [[nodiscard]] QLocale locale() const { return m_locale; }

    /// The text of an id in this language; the English text when this language lacks it,
    /// the id itself when English lacks it too (as qtTrId shows a missing id).
    [[nodiscard]] QString text(const char *id) const;
    Q_INVOKABLE [[nodiscard]] QString text(const QString &id) const;

    // Label functions in this language (see labels.h).
    Q_INVOKABLE [[nodiscard]] QString categoryLabel(const QString &name) const;
    Q_INVOKABLE [[nodiscard]] QString regionLabel(const QString &name) const;
    Q_INVOKABLE [[nodiscard]] QString segmentCategoryLabel(const QString &category) const;
    Q_INVOKABLE [[nodiscard]] QString segmentSubcategoryLabel(const QString &subcategory) const;
    Q_INVOKABLE [[nodiscard]] QString zodiacLabel(const QString &sign) const;
    Q_INVOKABLE [[nodiscard]] QString authMessage(const QString &code) const;

    // Named texts used outside screens.
    [[nodiscard]] QString dailySegmentsNotificationTitle() const;
    [[nodiscard]] QString dailySegmentsNotificationBody() const;
    [[nodiscard]] QString radioNoNarratedStories() const;

    /// The text set the interface currently shows (L10n's language).
    [[nodiscard]] static const AppLocalizations &of();

private:
    friend const AppLocalizations &lookupAppLocalizations(const QLocale &locale);
    AppLocalizations(QString languageCode, QLocale locale);

    QString m_languageCode;
    QLocale m_locale;
};

/// The text set of the locale's language ("en", "es" or "uk"; country and script ignored).
/// Throws UnsupportedLocaleError, naming the locale, for any other language.
[[nodiscard]] const AppLocalizations &lookupAppLocalizations(const QLocale &locale);

/// The rules by which the application accepts a locale for its texts.
class AppLocalizationsDelegate
{
public:
    /// English, Ukrainian, Spanish, in the order the application lists them.
    [[nodiscard]] static QList<QLocale> supportedLocales();
    /// True exactly when the locale's language is English, Spanish or Ukrainian.
    [[nodiscard]] static bool isSupported(const QLocale &locale);
    /// The locale's text set at once (no waiting); throws like lookupAppLocalizations.
    [[nodiscard]] static const AppLocalizations &load(const QLocale &locale) { return lookupAppLocalizations(locale); }
    /// Text sets never change, so a loaded one never needs reloading.
    [[nodiscard]] static bool shouldReload() { return false; }
};

/// The locale for a stored or backend language value: trimmed, lower-cased and cut at the
/// first "-"; "uk" or "ua" give Ukrainian, "es" Spanish, anything else (a null or empty value
/// included) English. Only "-" separates a region: "es_ES" gives English.
[[nodiscard]] QLocale localeFromLanguageCode(const QString &code = {});

/// The display code of a locale: "UK" for Ukrainian, "ES" for Spanish, otherwise "EN".
[[nodiscard]] QString languageCodeFromLocale(const QLocale &locale);

/// The lower-case code of a supported locale's language: "uk", "es", otherwise "en".
[[nodiscard]] QString languageKeyFromLocale(const QLocale &locale);
