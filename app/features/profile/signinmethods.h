#pragma once

#include "core/bloc.h"
#include "data/repositories/accountrepository.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <exception>
#include <functional>

class SupabaseClient;

/// The signed-in account's sign-in methods as the profile page's section shows them: linked
/// providers, the password and e-mail rows. Unlinks one action at a time (busyKey), checks the
/// e-mail and password forms, and reloads after every change and on the client's signed-in,
/// token-refreshed and user-updated events. Outcomes go to the message bar.
class SignInMethods : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool hasApple READ hasApple NOTIFY methodsChanged)
    Q_PROPERTY(bool hasGoogle READ hasGoogle NOTIFY methodsChanged)
    Q_PROPERTY(bool hasEmail READ hasEmail NOTIFY methodsChanged)
    Q_PROPERTY(QString email READ email NOTIFY methodsChanged)
    Q_PROPERTY(QString pendingEmail READ pendingEmail NOTIFY methodsChanged)
    Q_PROPERTY(int identityCount READ identityCount NOTIFY methodsChanged)
    Q_PROPERTY(QString busyKey READ busyKey NOTIFY busyChanged)
public:
    /// On the run's repository and client; tests put theirs in place with useForNew().
    explicit SignInMethods(QObject *parent = nullptr);
    SignInMethods(AccountRepository &repository, SupabaseClient &client, QObject *parent = nullptr);
    ~SignInMethods() override;

    /// The repository and client the sections made from QML use (tests); nullptr for the run's.
    static void useForNew(AccountRepository *repository, SupabaseClient *client);

    [[nodiscard]] const AccountAuthMethods &methods() const { return m_methods; }
    [[nodiscard]] bool hasApple() const { return m_methods.hasApple; }
    [[nodiscard]] bool hasGoogle() const { return m_methods.hasGoogle; }
    [[nodiscard]] bool hasEmail() const { return m_methods.hasEmail; }
    [[nodiscard]] QString email() const { return m_methods.email.value_or(QString()); }
    [[nodiscard]] QString pendingEmail() const { return m_methods.pendingEmail.value_or(QString()); }
    [[nodiscard]] int identityCount() const { return m_methods.identityCount; }
    [[nodiscard]] QString busyKey() const { return m_busyKey; }

    Q_INVOKABLE void reload();
    /// A provider row was tapped: asks to confirm an unlink (confirmUnlink), or says the last
    /// method cannot go, or does nothing (not linked, or another action running).
    Q_INVOKABLE void tapProvider(const QString &provider);
    /// Unlinks the provider after the listener confirmed.
    Q_INVOKABLE void unlink(const QString &provider);

    /// The e-mail form's first problem as a text, empty when it may be sent.
    Q_INVOKABLE [[nodiscard]] QString emailFormError(const QString &newEmail, const QString &currentPassword) const;
    /// The password form's first problem as a text, empty when it may be sent.
    Q_INVOKABLE [[nodiscard]] QString passwordFormError(const QString &currentPassword, const QString &newPassword,
                                                        const QString &confirmation) const;
    /// Sends the e-mail change; emailFinished tells the outcome (empty error on success).
    Q_INVOKABLE void submitEmail(const QString &newEmail, const QString &currentPassword);
    /// Sets or changes the password; passwordFinished tells the outcome.
    Q_INVOKABLE void submitPassword(const QString &currentPassword, const QString &newPassword);

    /// The message a failed sheet shows for error.
    [[nodiscard]] static QString sheetError(const std::exception &error);

Q_SIGNALS:
    void methodsChanged();
    void busyChanged();
    void confirmUnlink(const QString &provider, const QString &label);
    void emailFinished(const QString &error);
    void passwordFinished(const QString &error);

private:
    QCoro::Task<> doReload();
    QCoro::Task<> run(QString key, std::function<QCoro::Task<>()> action);
    QCoro::Task<> doSubmitEmail(QString newEmail, QString currentPassword);
    QCoro::Task<> doSubmitPassword(QString currentPassword, QString newPassword);
    void setBusyKey(const QString &key);
    [[nodiscard]] static QString label(const QString &provider);

    AccountRepository &m_repository;
    AccountAuthMethods m_methods;
    QString m_busyKey;
    Subscription m_authEvents;
};
