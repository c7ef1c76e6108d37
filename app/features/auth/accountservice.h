#pragma once

#include "main/approot.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

class AccountRepository;
class LinkOpener;
class PreferenceStore;
class QJSEngine;
class QQmlEngine;

/// What the sign-in, registration and first-run pages need beyond AuthBloc: the first-run
/// store, external links and the confirmation-mail resend. Store writes never throw into
/// QML: a failed write is logged and the page goes on.
class AccountService : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    /// Any of the three may be null: the run's own is then looked up at each use, so a test's
    /// temporary preference store is the one written.
    AccountService(AccountRepository *repository, LinkOpener *opener, PreferenceStore *store,
                   QObject *parent = nullptr);
    /// No default argument: Qt 6.4 would build the QML singleton through it instead of create().
    explicit AccountService(QObject *parent);

    /// QML reaches the composition root's controller as a singleton.
    static AccountService *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine)
    {
        return AppRoot::create<AccountService>(qmlEngine, jsEngine);
    }

    /// Opens url outside the program; false (and nothing else) when the system cannot.
    Q_INVOKABLE bool openExternal(const QUrl &url);
    /// The product site's page for anchor ("terms", "privacy"): site + "/#" + anchor.
    Q_INVOKABLE [[nodiscard]] QUrl legalUrl(const QString &anchor) const;

    Q_INVOKABLE [[nodiscard]] bool onboardingSeen() const;
    /// True when the flag was written.
    Q_INVOKABLE bool markOnboardingSeen();
    /// The stored region when it is one of the seven region names, else empty.
    Q_INVOKABLE [[nodiscard]] QString storedRegion() const;
    Q_INVOKABLE [[nodiscard]] QString storedLanguage() const;
    Q_INVOKABLE [[nodiscard]] QStringList storedCategories() const;
    Q_INVOKABLE void saveRegion(const QString &region);
    Q_INVOKABLE void saveLanguage(const QString &code);
    Q_INVOKABLE void saveCategories(const QStringList &categories);

    /// Asks the backend to send the sign-up confirmation mail for email again; the answer
    /// comes as resendFinished.
    Q_INVOKABLE void resendConfirmation(const QString &email);

    /// The seven region names, in the order pages offer them.
    Q_INVOKABLE [[nodiscard]] static QStringList regions();

Q_SIGNALS:
    /// error is empty on success.
    void resendFinished(const QString &email, const QString &error);

private:
    QCoro::Task<> resend(QString email);
    [[nodiscard]] PreferenceStore &store() const;

    AccountRepository *m_repository;
    LinkOpener *m_opener;
    PreferenceStore *m_store;
};
