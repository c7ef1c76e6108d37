/*
 * Serves the texts of a chosen language independently of the one the interface shows.
 * lookupAppLocalizations() hands out one shared AppLocalizations per language, whose labels and
 * named texts are looked up by id in a lazily loaded catalogue. The functions at the end convert
 * between locales and language codes, falling back to English where the lookup would throw.
 */
#include "l10n/applocalizations.h"
#include "main/approot.h"

#include "core/logging.h"
#include "l10n/l10n.h"
#include "l10n/labels.h"

#include <QTranslator>

#include <map>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr auto logTag = u"[L10n] ";

// One compiled catalogue per language, loaded on first use and kept for the run, so a text
// can be produced in any language without touching the translator the interface uses.
const QTranslator &catalogue(const QString &languageCode)
{
    static std::map<QString, std::unique_ptr<QTranslator>> loaded;
    auto &slot = loaded[languageCode];
    if (!slot) {
        slot = std::make_unique<QTranslator>();
        const QString path = u":/i18n/tidelark_"_s + languageCode + u".qm"_s;
        // A translator that failed to load stays in its slot, so the failure is logged once, the
        // load is not retried, and lookups in it come back empty.
        if (!slot->load(path))
            logTagged(logTag, u"cannot load "_s + path);
    }
    return *slot;
}

} // namespace

AppLocalizations::AppLocalizations(QString languageCode, QLocale locale)
    : m_languageCode(std::move(languageCode))
    , m_locale(std::move(locale))
{
}

QString AppLocalizations::text(const char *id) const
{
    QString found = catalogue(m_languageCode).translate(nullptr, id);
    // Empty means missing here, so an entry translated as an empty text also falls back to
    // English.
    if (found.isEmpty() && m_languageCode != u"en"_s)
        found = catalogue(u"en"_s).translate(nullptr, id);
    return found.isEmpty() ? QString::fromUtf8(id) : found;
}

QString AppLocalizations::text(const QString &id) const
{
    // The temporary UTF-8 array lives until the whole call expression ends, which keeps the
    // pointer valid inside text().
    return text(id.toUtf8().constData());
}

QString AppLocalizations::categoryLabel(const QString &name) const
{
    // The leading :: is needed: inside the class the plain name finds this member, not the free
    // function. The same holds for the label methods below.
    return ::categoryLabel(*this, name);
}

QString AppLocalizations::regionLabel(const QString &name) const
{
    return ::regionLabel(*this, name);
}

QString AppLocalizations::segmentCategoryLabel(const QString &category) const
{
    return ::segmentCategoryLabel(*this, category);
}

QString AppLocalizations::segmentSubcategoryLabel(const QString &subcategory) const
{
    return ::segmentSubcategoryLabel(*this, subcategory);
}

QString AppLocalizations::zodiacLabel(const QString &sign) const
{
    return ::zodiacLabel(*this, sign);
}

QString AppLocalizations::authMessage(const QString &code) const
{
    return ::authMessage(*this, code);
}

QString AppLocalizations::dailySegmentsNotificationTitle() const
{
    // QT_TRID_NOOP only marks the id for the translation tools and yields the literal unchanged;
    // the lookup happens in text().
    return text(QT_TRID_NOOP("dailySegmentsNotificationTitle"));
}

QString AppLocalizations::dailySegmentsNotificationBody() const
{
    return text(QT_TRID_NOOP("dailySegmentsNotificationBody"));
}

QString AppLocalizations::radioNoNarratedStories() const
{
    return text(QT_TRID_NOOP("radio.noNarratedStories"));
}

const AppLocalizations &AppLocalizations::of()
{
    return *AppRoot::current().get<L10n>().l10n();
}

const AppLocalizations &lookupAppLocalizations(const QLocale &locale)
{
    // Stateless, so one instance per language serves every caller.
    static AppLocalizations en(u"en"_s, QLocale(QLocale::English));
    static AppLocalizations es(u"es"_s, QLocale(QLocale::Spanish));
    static AppLocalizations uk(u"uk"_s, QLocale(QLocale::Ukrainian));
    switch (locale.language()) {
    case QLocale::English: return en;
    case QLocale::Spanish: return es;
    case QLocale::Ukrainian: return uk;
    default: throw UnsupportedLocaleError("Unsupported locale: " + locale.name().toStdString());
    }
}

QList<QLocale> AppLocalizationsDelegate::supportedLocales()
{
    return {QLocale(QLocale::English), QLocale(QLocale::Ukrainian), QLocale(QLocale::Spanish)};
}

bool AppLocalizationsDelegate::isSupported(const QLocale &locale)
{
    const auto language = locale.language();
    // Keep this in step with the switch in lookupAppLocalizations(): a language accepted here
    // without a case there would make load() throw.
    return language == QLocale::English || language == QLocale::Spanish || language == QLocale::Ukrainian;
}

QLocale localeFromLanguageCode(const QString &code)
{
    // " ES-mx " becomes "es" and gives Spanish. Trimming comes before the cut, so "es -MX" leaves
    // "es " with its space and gives English.
    const QString key = code.trimmed().toLower().section(u'-', 0, 0);
    if (key == u"uk"_s || key == u"ua"_s)
        return QLocale(QLocale::Ukrainian);
    if (key == u"es"_s)
        return QLocale(QLocale::Spanish);
    return QLocale(QLocale::English);
}

QString languageCodeFromLocale(const QLocale &locale)
{
    switch (locale.language()) {
    case QLocale::Ukrainian: return u"UK"_s;
    case QLocale::Spanish: return u"ES"_s;
    default: return u"EN"_s;
    }
}

QString languageKeyFromLocale(const QLocale &locale)
{
    // Derived from the display code so the two cannot drift apart; localeFromLanguageCode()
    // accepts the result and returns the same language.
    return languageCodeFromLocale(locale).toLower();
}
