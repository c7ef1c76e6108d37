/*
 * Switches the interface language: a request is reduced to a supported language, published,
 * announced, persisted and then used to reschedule the reminder. The interface changes before the
 * save is awaited, and a failed save undoes neither that change nor the rescheduling.
 */
#include "features/profile/languagebloc.h"

#include "core/errortext.h"
#include "core/logging.h"
#include "data/repositories/apprepository.h"
#include "features/profile/notificationservice.h"
#include "l10n/applocalizations.h"
#include "l10n/l10n.h"

#include <QJSEngine>
#include <QPointer>

using namespace Qt::StringLiterals;

QString LanguageState::languageCode() const
{
    return languageKeyFromLocale(locale);
}

LanguageBloc::LanguageBloc(QLocale initialLocale, AccountRepository &repository, NotificationService &notifications,
                           QObject *parent)
    : Bloc<LanguageState>(LanguageState{std::move(initialLocale)}, parent)
    , m_repository(repository)
    , m_notifications(notifications)
{
}

QLocale LanguageBloc::loadSavedLocale(PreferenceStore &store)
{
    // A missing key becomes an empty code, which takes the same path to English as an unsupported
    // one.
    return localeFromLanguageCode(store.getString(u"app_language"_s).value_or(QString()));
}

void LanguageBloc::add(LanguageEvent event)
{
    std::visit([this](auto e) { start(onSetLanguage(std::move(e))); }, std::move(event));
}

void LanguageBloc::setLanguage(const QString &code)
{
    add(SetLanguage{localeFromLanguageCode(code)});
}

QCoro::Task<> LanguageBloc::onSetLanguage(SetLanguage event)
{
    const HandlerScope live(*this);
    // Only the language counts; anything unsupported becomes English.
    const LanguageState next{localeFromLanguageCode(languageKeyFromLocale(event.locale))};
    // Taken from the reduced locale, so a French request is announced, stored and scheduled as
    // "en".
    const QString code = next.languageCode();
    // publish reports whether the state changed, so a repeated language sends no signal but
    // continues below.
    if (publish(next))
        Q_EMIT languageCodeChanged(code);
    // The same language again still persists and re-schedules: the stored value or the
    // backend profile may be behind the interface.
    try {
        co_await live(m_repository.persistAppLanguage(code));
    } catch (const std::exception &error) {
        logLine(u"Language persist failed: "_s + failureText(error));
    }
    m_notifications.applyScheduledNotifications(code);
}
