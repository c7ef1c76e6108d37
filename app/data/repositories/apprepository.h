#pragma once

#include "data/backend/authtypes.h"
#include "data/models/article.h"
#include "data/models/dailysegment.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <exception>
#include <functional>
#include <optional>

class LinkOpener;
class PreferenceStore;
class SupabaseClient;

/// The linked sign-in methods of an account.
struct AccountAuthMethods
{
    bool hasApple = false;
    bool hasGoogle = false;
    bool hasEmail = false;
    std::optional<QString> email;
    std::optional<QString> pendingEmail;
    int identityCount = 0;

    static AccountAuthMethods fromUser(const std::optional<User> &user);
    bool operator==(const AccountAuthMethods &) const = default;
};

/// Raised when the only remaining sign-in method would be unlinked.
class LastLoginMethodException : public std::exception
{
public:
    [[nodiscard]] const char *what() const noexcept override { return "LastLoginMethodException"; }
};

/// Marks a sign-in the user cancelled; passes the request guard without an error line.
class SignInCancelledException : public std::exception
{
public:
    [[nodiscard]] const char *what() const noexcept override { return "Sign-in cancelled by the user"; }
};

/// Waits until a session exists after a provider sign-in was started in the browser.
class SessionWaiter
{
public:
    virtual ~SessionWaiter() = default;
    /// Finishes when a session exists; throws the exchange's error or the time-out error.
    virtual QCoro::Task<> waitForSession() = 0;
};

/// The application's single gateway to the hosted backend: content queries and account
/// calls, each run through one guard that writes the "[Supabase] ..." lines. Methods are
/// virtual so controller tests can substitute fakes.
class AppRepository
{
public:
    static constexpr auto kRedirect = "tidelark://login-callback";

    /// waiter may be null until the deep-link service exists (setSessionWaiter).
    AppRepository(SupabaseClient &client, PreferenceStore &preferences, LinkOpener &opener,
                  SessionWaiter *waiter = nullptr);
    virtual ~AppRepository();

    /// The run's gateway, over the run's client, store, link opener and deep-link service.
    static AppRepository &instance();
    void setSessionWaiter(SessionWaiter *waiter) { m_waiter = waiter; }

    // Content.
    virtual QCoro::Task<QList<Article>> getUserFeed(QStringList categories, QString language,
                                                    std::optional<QString> region);
    /// categories: nullopt for no category filter at all.
    virtual QCoro::Task<QList<Article>> getArticles(std::optional<QStringList> categories, QString language,
                                                    std::optional<bool> isHot = std::nullopt);
    virtual QCoro::Task<QList<Article>> fetchOriginalArticles(QString language);
    virtual QCoro::Task<QList<DailySegment>> getDailySegments(QString language);
    virtual QCoro::Task<bool> isArticleSaved(QString articleId);
    virtual QCoro::Task<> saveArticle(QString articleId);
    virtual QCoro::Task<> removeSavedArticle(QString articleId);
    virtual QCoro::Task<QList<Article>> fetchSavedArticles();

    // Account.
    [[nodiscard]] virtual std::optional<User> currentUser() const;
    virtual QCoro::Task<AuthResponse> signUpWithEmail(QString email, std::optional<QString> name, QString password);
    virtual QCoro::Task<AuthResponse> signInWithEmail(QString email, QString password);
    virtual QCoro::Task<> signInWithGoogle();
    virtual QCoro::Task<> signInWithApple();
    virtual QCoro::Task<> signInWithProvider(QString provider);
    virtual QCoro::Task<> signOut();
    virtual QCoro::Task<> resetPassword(QString email);
    virtual QCoro::Task<> resendSignUpConfirmation(QString email);
    /// The profile row's legacy map, or nullopt; never throws.
    virtual QCoro::Task<std::optional<QJsonObject>> getProfile(std::optional<QString> userId = std::nullopt);
    /// Creates the row when missing; never throws, never gives nothing.
    virtual QCoro::Task<QJsonObject> ensureProfile(std::optional<User> user = std::nullopt);
    virtual QCoro::Task<> upsertProfile(QJsonObject values);
    virtual QCoro::Task<> persistAppLanguage(QString code);
    virtual QCoro::Task<AccountAuthMethods> fetchAccountAuthMethods();
    virtual QCoro::Task<> updateEmail(std::optional<QString> currentPassword, QString newEmail);
    virtual QCoro::Task<> updatePassword(std::optional<QString> currentPassword, QString newPassword);
    virtual QCoro::Task<> unlinkOAuthProvider(QString provider);

    /// "en", "es" or "uk".
    [[nodiscard]] static QString normalizeLanguageCode(const QString &code);
    /// Trimmed names without blanks and "all"; empty when nothing is left.
    [[nodiscard]] static QStringList categoryFilter(const QStringList &categories);
    /// "audio_url_uk", "audio_url_es" or "audio_url_en".
    [[nodiscard]] static QString audioColumn(const QString &language);
    /// The 29 article columns, in order, joined by ",".
    [[nodiscard]] static QString articleColumns();

protected:
    /// Runs body, writing the success line or the failure line (then re-raising).
    template<typename T>
    QCoro::Task<T> guard(QString operation, QString path, QString detail, std::function<QCoro::Task<T>()> body);
    static void logError(const QString &operation, const QString &path, const QString &error);
    static QString errorText(const std::exception &error);

private:
    QCoro::Task<QList<Article>> queryArticles(std::optional<QStringList> categories, std::optional<bool> isHot,
                                              QString language);
    QCoro::Task<QList<DailySegment>> fetchDailySegments(QString date, QString key);
    QCoro::Task<QList<DailySegment>> dailySegmentsQuery(QString date, QString key, bool ordered);
    QCoro::Task<> recheckPassword(std::optional<QString> currentPassword);

    SupabaseClient &m_client;
    PreferenceStore &m_preferences;
    LinkOpener &m_opener;
    SessionWaiter *m_waiter = nullptr;
};
