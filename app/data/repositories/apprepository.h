#pragma once

#include "data/backend/authtypes.h"
#include "data/models/article.h"
#include "data/models/dailysegment.h"
#include "data/repositories/accountrepository.h"
#include "data/repositories/contentrepository.h"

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
/// calls, each run through one guard that writes the "[Supabase] ..." lines. Controllers see
/// it through the half they use (ContentRepository, AccountRepository).
class AppRepository : public ContentRepository, public AccountRepository
{
public:
    static constexpr auto kRedirect = "tidelark://login-callback";

    /// waiter may be null until the deep-link service exists (setSessionWaiter).
    AppRepository(SupabaseClient &client, PreferenceStore &preferences, LinkOpener &opener,
                  SessionWaiter *waiter = nullptr);
    ~AppRepository() override;

    void setSessionWaiter(SessionWaiter *waiter) { m_waiter = waiter; }

    // Content.
    QCoro::Task<QList<Article>> getUserFeed(QStringList categories, QString language,
                                            std::optional<QString> region) override;
    QCoro::Task<QList<Article>> getArticles(std::optional<QStringList> categories, QString language,
                                            std::optional<bool> isHot = std::nullopt) override;
    QCoro::Task<QList<Article>> fetchOriginalArticles(QString language) override;
    QCoro::Task<QList<DailySegment>> getDailySegments(QString language) override;
    virtual QCoro::Task<bool> isArticleSaved(QString articleId);
    QCoro::Task<> saveArticle(QString articleId) override;
    QCoro::Task<> removeSavedArticle(QString articleId) override;
    QCoro::Task<QList<Article>> fetchSavedArticles() override;
    QCoro::Task<std::optional<QJsonObject>> getProfile(std::optional<QString> userId = std::nullopt) override;

    // Account.
    [[nodiscard]] std::optional<User> currentUser() const override;
    QCoro::Task<AuthResponse> signUpWithEmail(QString email, std::optional<QString> name, QString password) override;
    QCoro::Task<AuthResponse> signInWithEmail(QString email, QString password) override;
    QCoro::Task<> signInWithGoogle() override;
    QCoro::Task<> signInWithApple() override;
    virtual QCoro::Task<> signInWithProvider(QString provider);
    QCoro::Task<> signOut() override;
    QCoro::Task<> resetPassword(QString email) override;
    QCoro::Task<> resendSignUpConfirmation(QString email) override;
    QCoro::Task<QJsonObject> ensureProfile(std::optional<User> user = std::nullopt) override;
    QCoro::Task<> upsertProfile(QJsonObject values) override;
    QCoro::Task<> persistAppLanguage(QString code) override;
    QCoro::Task<AccountAuthMethods> fetchAccountAuthMethods() override;
    QCoro::Task<> updateEmail(std::optional<QString> currentPassword, QString newEmail) override;
    QCoro::Task<> updatePassword(std::optional<QString> currentPassword, QString newPassword) override;
    QCoro::Task<> unlinkOAuthProvider(QString provider) override;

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
