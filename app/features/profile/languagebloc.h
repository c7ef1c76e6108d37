#pragma once

#include "main/approot.h"

#include "core/bloc.h"
#include "core/preferencestore.h"

#include <QLocale>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <variant>

class AccountRepository;
class NotificationService;
class QJSEngine;
class QQmlEngine;

/// The interface language. Two states are equal when their locales name the same language.
struct LanguageState
{
    QLocale locale;
    /// "en", "es" or "uk".
    [[nodiscard]] QString languageCode() const;
    bool operator==(const LanguageState &other) const { return locale.language() == other.locale.language(); }
};

/// Asks for another interface language (the locale of a language code, see localeFromLanguageCode).
struct SetLanguage
{
    QLocale locale;
    bool operator==(const SetLanguage &) const = default;
};

using LanguageEvent = std::variant<SetLanguage>;

/// Holds the interface language for the run. Every change is stored (locally and in the
/// backend profile) and re-schedules the local notifications in the new language, also when
/// the language asked for is the one already in force.
class LanguageBloc : public Bloc<LanguageState>
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    /// "en", "es" or "uk".
    Q_PROPERTY(QString languageCode READ languageCode NOTIFY stateChanged)
    Q_PROPERTY(QLocale locale READ locale NOTIFY stateChanged)
public:
    LanguageBloc(QLocale initialLocale, AccountRepository &repository, NotificationService &notifications,
                 QObject *parent = nullptr);

    /// QML reaches the composition root's controller as a singleton.
    static LanguageBloc *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine)
    {
        return AppRoot::create<LanguageBloc>(qmlEngine, jsEngine);
    }

    /// The locale of the saved "app_language"; English when it is missing or names no
    /// supported language ("ua" gives Ukrainian).
    [[nodiscard]] static QLocale loadSavedLocale(PreferenceStore &store = AppRoot::current().get<PreferenceStore>());

    [[nodiscard]] QString languageCode() const { return state().languageCode(); }
    [[nodiscard]] QLocale locale() const { return state().locale; }

    void add(LanguageEvent event);
    /// For screens: the language of a code such as "es" or "UK".
    Q_INVOKABLE void setLanguage(const QString &code);

Q_SIGNALS:
    /// The new language code after each published change; playback follows this.
    void languageCodeChanged(const QString &code);

private:
    QCoro::Task<> onSetLanguage(SetLanguage event);

    AccountRepository &m_repository;
    NotificationService &m_notifications;
};
