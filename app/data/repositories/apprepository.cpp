/*
 * Talks to Supabase for the app's stories, daily segments, saved stories and account, and turns
 * JSON rows into model objects. Most requests are packed into a coroutine lambda and handed to
 * guard, which runs it, logs the outcome and rethrows failures; getProfile and ensureProfile
 * absorb request errors instead. The feed and the daily segments have a second query to fall back
 * on. The saved-story methods need a signed-in user and send nothing without one. The current time
 * comes from the root's scheduler, so it follows the run's clock.
 */
#include "apprepository.h"

#include "core/errortext.h"
#include "core/logging.h"
#include "core/preferencestore.h"
#include "core/scheduler.h"
#include "data/backend/supabaseclient.h"
#include "data/models/profilemodel.h"
#include "data/models/recordparsing.h"
#include "data/storage/appstorage.h"
#include "main/approot.h"
#include "platform/linkopener.h"
#include "savedsegmentsstore.h"

#include <QHash>
#include <QJsonArray>
#include <QSet>
#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace {

constexpr auto kSupabase = u"[Supabase] ";
constexpr auto kRepository = u"[AppRepository] ";
constexpr int kFeedLimit = 100;
constexpr int kOriginalsLimit = 40;
constexpr qint64 kSavedWindowSecs = 1'209'600; // 14 days

const QString redirect()
{
    return QString::fromLatin1(AppRepository::kRedirect);
}

// UTC text ends in "Z", so the server reads the intended instant whatever its own zone is.
QString utcNowIso()
{
    return AppRoot::current().scheduler().now().toUTC().toString(Qt::ISODateWithMs);
}

QString authFailure(const QString &error)
{
    // C++ exceptions carry no stack trace; the line keeps its usual shape.
    return u"Auth failure: "_s + error + u", stack: unavailable"_s;
}

// Runs on parsed articles after the server has applied its row limit, so the result can be shorter
// than kFeedLimit. The incoming order is kept, and with it the server's sorting.
QList<Article> withAudio(const QList<Article> &articles, const QString &language)
{
    QList<Article> out;
    for (const Article &a : articles) {
        if (a.hasAudioFor(language))
            out.append(a);
    }
    return out;
}

// Tries full_name, then name, then the part of the email before the "@", and settles on "User", so
// the result is never empty. Candidates are trimmed first: a full_name of blanks counts as missing
// and the next one is tried.
QString displayName(const User &user)
{
    const QString fullName = user.userMetadata.value(u"full_name"_s).toVariant().toString().trimmed();
    if (!fullName.isEmpty())
        return fullName;
    const QString name = user.userMetadata.value(u"name"_s).toVariant().toString().trimmed();
    if (!name.isEmpty())
        return name;
    const QString local = user.email.value_or(QString()).section(u'@', 0, 0).trimmed();
    if (!local.isEmpty())
        return local;
    return u"User"_s;
}

// Sends an absent text as an explicit JSON null, so the key stays in the row. An Undefined value
// would drop the key from the QJsonObject.
QJsonValue orNull(const std::optional<QString> &text)
{
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

} // namespace

AccountAuthMethods AccountAuthMethods::fromUser(const std::optional<User> &user)
{
    AccountAuthMethods methods;
    if (!user)
        return methods;
    // A set, because the same provider can be named both in the identities and in the metadata
    // list; lower-casing makes "Google" and "google" one entry.
    QSet<QString> providers;
    for (const UserIdentity &identity : user->identities)
        providers.insert(identity.provider.toLower());
    const QJsonValue listed = user->appMetadata.value(u"providers"_s);
    if (listed.isArray()) {
        for (const QJsonValue &p : listed.toArray()) {
            if (p.isString())
                providers.insert(p.toString().toLower());
        }
    }
    methods.hasApple = providers.contains(u"apple"_s);
    methods.hasGoogle = providers.contains(u"google"_s);
    methods.hasEmail = providers.contains(u"email"_s);
    methods.email = user->email;
    methods.pendingEmail = user->newEmail;
    // Identities are counted one by one, so two Google identities give 2 although the set holds
    // one provider. Without identities the size of the set stands in: a metadata list of "email"
    // and "google" gives 2.
    methods.identityCount = user->identities.isEmpty() ? int(providers.size()) : int(user->identities.size());
    return methods;
}

// The waiter may be null; signInWithProvider then throws an AuthException before any browser is
// opened.
AppRepository::AppRepository(SupabaseClient &client, PreferenceStore &preferences, LinkOpener &opener,
                             SessionWaiter *waiter)
    : m_client(client)
    , m_preferences(preferences)
    , m_opener(opener)
    , m_waiter(waiter)
{
}

AppRepository::~AppRepository() = default;

// Accepts "ua" as well as "uk", and trims first: " UA-ua " becomes "ua-ua", then "ua", then "uk".
// Any other code, empty text included, becomes "en".
QString AppRepository::normalizeLanguageCode(const QString &code)
{
    const QString key = code.trimmed().toLower().section(u'-', 0, 0);
    if (key == u"uk"_s || key == u"ua"_s)
        return u"uk"_s;
    if (key == u"es"_s)
        return u"es"_s;
    return u"en"_s;
}

// Turns the picked categories into query terms: [" Tech ", "All", ""] becomes ["Tech"]. "All" is
// dropped, not treated as a wildcard, so ["All", "Tech"] still narrows to Tech. An empty result
// means no category filter.
QStringList AppRepository::categoryFilter(const QStringList &categories)
{
    QStringList out;
    for (const QString &c : categories) {
        const QString name = c.trimmed();
        if (!name.isEmpty() && name.compare(u"all"_s, Qt::CaseInsensitive) != 0)
            out.append(name);
    }
    return out;
}

// Gives the column that queryArticles and fetchOriginalArticles require to be non-null: "es-MX"
// gives audio_url_es, and a language without its own column uses the English one.
QString AppRepository::audioColumn(const QString &language)
{
    const QString key = languageKey(language);
    if (key == u"uk"_s)
        return u"audio_url_uk"_s;
    if (key == u"es"_s)
        return u"audio_url_es"_s;
    return u"audio_url_en"_s;
}

// One column list for the article table queries, so Article::fromMap sees the same keys from them.
// The adjacent literals join without a separator, so every piece but the last must end in a comma.
QString AppRepository::articleColumns()
{
    return u"id,title,summary,categories,read_time_minutes,is_hot,published_at,created_at,image_url,"
           "full_article,title_uk,summary_uk,full_article_uk,title_es,summary_es,full_article_es,"
           "importance_score,source_name,source_url,source_name_2,source_url_2,source_name_3,source_url_3,"
           "audio_url_en,audio_url_uk,audio_url_es,regions,tags,is_generating_audio"_s;
}

QString AppRepository::errorText(const std::exception &error)
{
    return failureText(error); // a backend failure's what() is its toString()
}

void AppRepository::logError(const QString &operation, const QString &path, const QString &error)
{
    logLine(kSupabase + u"ERROR "_s + operation + u' ' + path + u" -> "_s + error);
}

// Runs one request with logging around it. The body is a parameter and so lives in this
// coroutine's frame, which keeps the lambda's captures alive while the coroutine it started is
// suspended. A capturing lambda destroyed before its coroutine finishes would leave it with
// dangling captures.
template<typename T>
QCoro::Task<T> AppRepository::guard(QString operation, QString path, QString detail,
                                    std::function<QCoro::Task<T>()> body)
{
    const QString success = kSupabase + operation + u' ' + path + (detail.isEmpty() ? QString() : u" | "_s + detail);
    // Handlers are tried in order, so the two expected outcomes are named ahead of std::exception
    // and pass on without an error line. The bare throw keeps the exception's real type for the
    // caller.
    try {
        // A void result cannot be stored in a variable, so that case needs its own branch, chosen
        // at compile time.
        if constexpr (std::is_void_v<T>) {
            co_await body();
            logLine(success);
            co_return;
        } else {
            T result = co_await body();
            logLine(success);
            co_return result;
        }
    } catch (const LastLoginMethodException &) {
        throw; // an expected outcome, not a fault
    } catch (const SignInCancelledException &) {
        throw;
    } catch (const std::exception &error) {
        logError(operation, path, errorText(error));
        throw;
    }
}

// ---- content ---------------------------------------------------------------------------

QCoro::Task<QList<Article>> AppRepository::getUserFeed(QStringList categories, QString language,
                                                       std::optional<QString> region)
{
    const QString key = languageKey(language);
    const QStringList filtered = categoryFilter(categories);
    const QString regionText = region.value_or(QString());
    // A failure of the RPC is handled inside the body, so guard sees an error only when the
    // fallback query fails too. The region is a parameter of the RPC alone; getArticles takes
    // none.
    std::function<QCoro::Task<QList<Article>>()> body = [this, key, filtered, regionText,
                                                         language]() -> QCoro::Task<QList<Article>> {
        // co_await is not allowed inside a catch handler, so the handler just stores the error
        // text and the fallback query runs after it.
        QString failure;
        try {
            const QString userId = m_client.currentUserId();
            // An empty user id is sent as JSON null, so the server receives no user instead of a
            // user with an empty id.
            const QJsonObject params{
                {u"p_user_id"_s, userId.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(userId)},
                {u"p_user_lang"_s, key},
                {u"p_user_region"_s, regionText},
                {u"p_categories"_s, QJsonArray::fromStringList(filtered)},
                {u"p_limit"_s, kFeedLimit},
            };
            const QJsonValue result = co_await m_client.rpc(u"get_user_feed"_s, params);
            // This lands in the handler below, so a malformed reply takes the same fallback as a
            // failed request. An empty list is a valid reply and is returned without a second
            // query.
            if (!result.isArray())
                throw PostgrestException(u"get_user_feed did not return a list"_s, u"PGRST_CLIENT"_s);
            QList<Article> articles;
            // An exception from a single row abandons the whole reply and leads to the fallback.
            for (const QJsonValue &row : result.toArray())
                articles.append(Article::fromMap(row.toObject()));
            // Counts the rows before withAudio, so the log may show more than the caller receives.
            logLine(kRepository
                    + u"get_user_feed returned %1 rows (lang=%2 region=%3 cats=%4)"_s.arg(articles.size())
                          .arg(key, regionText)
                          .arg(filtered.size()));
            co_return withAudio(articles, language);
        } catch (const std::exception &error) {
            failure = errorText(error);
        }
        logLine(kRepository + u"get_user_feed RPC failed, falling back: "_s + failure + u"\nstack unavailable"_s);
        // Named first: GCC 12 mishandles some temporaries inside co_await expressions.
        std::optional<QStringList> fallbackCategories;
        if (!filtered.isEmpty())
            fallbackCategories = filtered;
        co_return co_await getArticles(fallbackCategories, language);
    };
    co_return co_await guard<QList<Article>>(u"RPC"_s, u"get_user_feed"_s,
                                             u"lang=%1 region=%2 limit=%3"_s.arg(key, regionText).arg(kFeedLimit),
                                             std::move(body));
}

QCoro::Task<QList<Article>> AppRepository::getArticles(std::optional<QStringList> categories, QString language,
                                                       std::optional<bool> isHot)
{
    // Not a coroutine itself: it passes on the task that queryArticles returns.
    return queryArticles(std::move(categories), isHot, std::move(language));
}

QCoro::Task<QList<Article>> AppRepository::queryArticles(std::optional<QStringList> categories,
                                                         std::optional<bool> isHot, QString language)
{
    const QString column = audioColumn(language);
    const QStringList filtered = categories ? categoryFilter(*categories) : QStringList();
    QStringList detail;
    if (isHot)
        detail.append(u"is_hot="_s + (*isHot ? u"true"_s : u"false"_s));
    // ["All"] filters down to nothing and is logged as "categories=all", while an absent or empty
    // list adds no entry.
    if (categories && !categories->isEmpty())
        detail.append(u"categories="_s + (filtered.isEmpty() ? u"all"_s : filtered.join(u',')));
    detail.append(u"limit=%1"_s.arg(kFeedLimit));
    detail.append(u"order=created_at.desc"_s);
    detail.append(u"audio="_s + column);
    std::function<QCoro::Task<QList<Article>>()> body = [this, column, filtered, isHot,
                                                         language]() -> QCoro::Task<QList<Article>> {
        // The builder calls change query in place, so a filter can be added under a condition
        // without keeping what the call returns.
        PostgrestQuery query = m_client.from(u"articles"_s);
        query.select(articleColumns()).notNull(column);
        if (isHot)
            query.eq(u"is_hot"_s, *isHot ? u"true"_s : u"false"_s);
        // A story matches when it shares at least one category with the filter. An empty list has
        // to stay out of the query, because nothing overlaps with an empty array.
        if (!filtered.isEmpty())
            query.overlaps(u"categories"_s, filtered);
        // The newest created_at comes first and published_at only breaks ties; the limit then
        // keeps the top kFeedLimit rows.
        query.order(u"created_at"_s, false).order(u"published_at"_s, false).limit(kFeedLimit);
        const QList<QJsonObject> rows = co_await query.rows();
        QList<Article> articles;
        for (const QJsonObject &row : rows)
            articles.append(Article::fromMap(row));
        co_return withAudio(articles, language);
    };
    co_return co_await guard<QList<Article>>(u"GET"_s, u"articles"_s, detail.join(u' '), std::move(body));
}

// Narrows in two stages: the database does a case-insensitive substring match on the tags text,
// which would also let "unoriginal" through, and hasOriginalTag then decides on the parsed tags.
// The limit applies before the second stage, so fewer than kOriginalsLimit stories may come back.
QCoro::Task<QList<Article>> AppRepository::fetchOriginalArticles(QString language)
{
    const QString key = languageKey(language);
    const QString column = audioColumn(language);
    std::function<QCoro::Task<QList<Article>>()> body = [this, key, column]() -> QCoro::Task<QList<Article>> {
        logLine(kRepository + u"Fetching originals for lang: "_s + key + u" (using ilike on text column)"_s);
        const QList<QJsonObject> rows = co_await m_client.from(u"articles"_s)
                                            .select(articleColumns())
                                            .notNull(column)
                                            .ilike(u"tags"_s, u"%original%"_s)
                                            .order(u"published_at"_s, false)
                                            .order(u"created_at"_s, false)
                                            .limit(kOriginalsLimit)
                                            .rows();
        logLine(kRepository + u"Instantly received %1 originals from DB"_s.arg(rows.size()));
        QList<Article> articles;
        for (const QJsonObject &row : rows) {
            // Errors are caught per row, so one broken row costs one story and not the list; in
            // queryArticles the same error fails the whole query.
            try {
                Article article = Article::fromMap(row);
                if (Article::hasOriginalTag(article.tags()))
                    articles.append(article);
            } catch (const std::exception &error) {
                logLine(kRepository + u"Error parsing original article row: "_s + failureText(error));
            }
        }
        co_return articles;
    };
    co_return co_await guard<QList<Article>>(
        u"GET"_s, u"articles/originals"_s, u"lang=%1 limit=%2 ilike"_s.arg(key).arg(kOriginalsLimit), std::move(body));
}

// Prefers today's segments and otherwise takes the most recent day that has audio in this
// language. The "latest" query fetches one row just for its date, and that day's segments are then
// loaded in full. With nothing for today and a newest date of yesterday, yesterday's list is
// returned; with no row at all the list is empty.
QCoro::Task<QList<DailySegment>> AppRepository::getDailySegments(QString language)
{
    const QString key = languageKey(language);
    const QString today = AppStorage::calendarDayOf(AppRoot::current().scheduler().now());
    QList<DailySegment> segments = co_await fetchDailySegments(today, key);
    if (!segments.isEmpty())
        co_return segments;
    std::function<QCoro::Task<std::optional<QJsonObject>>()> latest =
        [this, key]() -> QCoro::Task<std::optional<QJsonObject>> {
        co_return co_await m_client.from(u"daily_segments"_s)
            .select(u"publish_date"_s)
            .eq(u"language"_s, key)
            .notNull(u"audio_url"_s)
            .order(u"publish_date"_s, false)
            .limit(1)
            .maybeSingle();
    };
    const std::optional<QJsonObject> row = co_await guard<std::optional<QJsonObject>>(
        u"GET"_s, u"daily_segments/latest"_s, u"language="_s + key, std::move(latest));
    // A missing row, a missing date and a JSON null all end as empty text here, which means there
    // is no day to load.
    const QString day = row ? row->value(u"publish_date"_s).toVariant().toString().trimmed() : QString();
    // When the newest day is today, its rows were already read above and none passed the checks in
    // dailySegmentsQuery, so the same fetch is not repeated.
    if (!day.isEmpty() && day != today)
        segments = co_await fetchDailySegments(day, key);
    co_return segments;
}

// Shared by both attempts of fetchDailySegments. The ordered flag says whether the server is asked
// to sort by created_at; without it the rows keep whatever order the server returns.
QCoro::Task<QList<DailySegment>> AppRepository::dailySegmentsQuery(QString date, QString key, bool ordered)
{
    std::function<QCoro::Task<QList<QJsonObject>>()> body = [this, date, key,
                                                             ordered]() -> QCoro::Task<QList<QJsonObject>> {
        PostgrestQuery query = m_client.from(u"daily_segments"_s);
        query.select().eq(u"publish_date"_s, date).eq(u"language"_s, key).notNull(u"audio_url"_s);
        if (ordered)
            query.order(u"created_at"_s, true);
        co_return co_await query.rows();
    };
    const QList<QJsonObject> rows = co_await guard<QList<QJsonObject>>(
        u"GET"_s, u"daily_segments"_s, u"date=%1 language=%2"_s.arg(date, key), std::move(body));
    QList<DailySegment> segments;
    for (const QJsonObject &row : rows) {
        DailySegment segment = DailySegment::fromMap(row);
        // The not-null filter lets an empty audio_url through, so the parsed segment is asked
        // again; one without an id is dropped as well.
        if (!segment.id().isEmpty() && segment.hasAudio())
            segments.append(segment);
    }
    co_return segments;
}

// Tries once with the sort and once without. The retry follows a std::exception of any cause, not
// just a sorting error, and an error from the second attempt goes to the caller. It stands after
// the try block because a catch handler cannot co_await.
QCoro::Task<QList<DailySegment>> AppRepository::fetchDailySegments(QString date, QString key)
{
    QString failure;
    try {
        co_return co_await dailySegmentsQuery(date, key, true);
    } catch (const std::exception &error) {
        failure = errorText(error);
    }
    logLine(u"daily_segments created_at order failed, retrying: "_s + failure);
    co_return co_await dailySegmentsQuery(date, key, false);
}

QCoro::Task<bool> AppRepository::isArticleSaved(QString articleId)
{
    const QString userId = m_client.currentUserId();
    // Signed out, the answer is false without a request or a log line.
    if (userId.isEmpty())
        co_return false;
    std::function<QCoro::Task<bool>()> body = [this, userId, articleId]() -> QCoro::Task<bool> {
        const auto row = co_await m_client.from(u"saved_articles"_s)
                             .select(u"id"_s)
                             .eq(u"profile_id"_s, userId)
                             .eq(u"article_id"_s, articleId)
                             .maybeSingle();
        co_return row.has_value();
    };
    co_return co_await guard<bool>(u"GET"_s, u"saved_articles/{article_id}"_s, u"article_id="_s + articleId,
                                   std::move(body));
}

QCoro::Task<> AppRepository::saveArticle(QString articleId)
{
    const QString userId = m_client.currentUserId();
    if (userId.isEmpty())
        co_return;
    // Spares an insert that would change nothing. Another save can still slip in between this
    // check and the insert; the handler below covers that case.
    if (co_await isArticleSaved(articleId))
        co_return;
    std::function<QCoro::Task<>()> body = [this, userId, articleId]() -> QCoro::Task<> {
        // One timestamp for both fields, so saved_at and created_at agree. fetchSavedArticles
        // filters and sorts by created_at.
        const QString now = utcNowIso();
        const QJsonObject row{{u"profile_id"_s, userId},
                              {u"user_id"_s, userId},
                              {u"article_id"_s, articleId},
                              {u"saved_at"_s, now},
                              {u"created_at"_s, now}};
        bool duplicate = false;
        try {
            co_await m_client.from(u"saved_articles"_s).insert(row);
        } catch (const PostgrestException &error) {
            // Another save of the same story won the race: the story is saved, which is
            // what was asked.
            if (error.code() != u"23505"_s)
                throw;
            duplicate = true;
        }
        Q_UNUSED(duplicate);
    };
    co_await guard<void>(u"POST"_s, u"saved_articles"_s, u"article_id="_s + articleId, std::move(body));
}

QCoro::Task<> AppRepository::removeSavedArticle(QString articleId)
{
    const QString userId = m_client.currentUserId();
    if (userId.isEmpty())
        co_return;
    std::function<QCoro::Task<>()> body = [this, userId, articleId]() -> QCoro::Task<> {
        // Both conditions are needed: article_id alone would also address other listeners' saves
        // of the same story.
        co_await m_client.from(u"saved_articles"_s).eq(u"profile_id"_s, userId).eq(u"article_id"_s, articleId).remove();
    };
    co_await guard<void>(u"DELETE"_s, u"saved_articles"_s, u"article_id="_s + articleId, std::move(body));
}

// Joins two queries in memory: the saved rows of the last 14 days give the order and the save
// time, the articles query gives the content. If the saved ids are B, A and the articles arrive as
// A, B, the result is B, A. A saved id without a matching article is left out.
QCoro::Task<QList<Article>> AppRepository::fetchSavedArticles()
{
    const QString userId = m_client.currentUserId();
    if (userId.isEmpty())
        co_return QList<Article>();
    const QString cutoff =
        AppRoot::current().scheduler().now().toUTC().addSecs(-kSavedWindowSecs).toString(Qt::ISODateWithMs);
    std::function<QCoro::Task<QList<QJsonObject>>()> savedBody = [this, userId,
                                                                  cutoff]() -> QCoro::Task<QList<QJsonObject>> {
        co_return co_await m_client.from(u"saved_articles"_s)
            .select(u"article_id, created_at"_s)
            .eq(u"profile_id"_s, userId)
            .gte(u"created_at"_s, cutoff)
            .order(u"created_at"_s, false)
            .rows();
    };
    const QList<QJsonObject> saved = co_await guard<QList<QJsonObject>>(
        u"GET"_s, u"saved_articles"_s, u"profile_id="_s + userId, std::move(savedBody));
    QStringList ids;
    for (const QJsonObject &row : saved) {
        // Going through QVariant turns a numeric id into text too, where QJsonValue::toString
        // would give an empty string for it.
        const QString id = row.value(u"article_id"_s).toVariant().toString();
        if (!id.isEmpty())
            ids.append(id);
    }
    // Stops here so that the articles query is not sent with an empty id list.
    if (ids.isEmpty())
        co_return QList<Article>();
    std::function<QCoro::Task<QHash<QString, Article>>()> articlesBody =
        [this, ids]() -> QCoro::Task<QHash<QString, Article>> {
        const QList<QJsonObject> rows =
            co_await m_client.from(u"articles"_s).select(articleColumns()).inList(u"id"_s, ids).rows();
        // Keyed by id because a query by id list promises no row order; the loop over the saved
        // rows restores it.
        QHash<QString, Article> byId;
        for (const QJsonObject &row : rows) {
            Article article = Article::fromMap(row);
            byId.insert(article.id(), article);
        }
        co_return byId;
    };
    const QHash<QString, Article> byId = co_await guard<QHash<QString, Article>>(
        u"GET"_s, u"articles"_s, u"in id=%1 ids"_s.arg(ids.size()), std::move(articlesBody));
    QList<Article> out;
    for (const QJsonObject &row : saved) {
        const QString id = row.value(u"article_id"_s).toVariant().toString();
        auto it = byId.constFind(id);
        if (id.isEmpty() || it == byId.constEnd())
            continue;
        // A created_at that cannot be parsed does not cost the story its place: the article is
        // added without setting a save time.
        QDateTime savedAt = QDateTime::fromString(row.value(u"created_at"_s).toString(), Qt::ISODateWithMs);
        out.append(savedAt.isValid() ? it->withSavedAt(savedAt) : *it);
    }
    co_return out;
}

// ---- account ---------------------------------------------------------------------------

std::optional<User> AppRepository::currentUser() const
{
    return m_client.currentUser();
}

QCoro::Task<AuthResponse> AppRepository::signUpWithEmail(QString email, std::optional<QString> name, QString password)
{
    std::function<QCoro::Task<AuthResponse>()> body = [this, email, name, password]() -> QCoro::Task<AuthResponse> {
        QJsonObject metadata;
        // The name goes under both keys, so displayName finds it under the first one it tries.
        // Without a name the metadata stays empty.
        if (name)
            metadata = QJsonObject{{u"name"_s, *name}, {u"full_name"_s, *name}};
        AuthResponse response = co_await m_client.signUp(email, password, metadata);
        // The sign-up request has succeeded by now, so trouble with the profile row is logged and
        // not passed on; otherwise a finished sign-up would look failed to the caller.
        try {
            co_await ensureProfile(response.user);
        } catch (const std::exception &error) {
            logLine(authFailure(errorText(error)));
        }
        co_return response;
    };
    co_return co_await guard<AuthResponse>(u"POST"_s, u"auth/signup"_s, u"email="_s + email, std::move(body));
}

QCoro::Task<AuthResponse> AppRepository::signInWithEmail(QString email, QString password)
{
    std::function<QCoro::Task<AuthResponse>()> body = [this, email, password]() -> QCoro::Task<AuthResponse> {
        AuthResponse response = co_await m_client.signInWithPassword(email, password);
        // As with sign-up, a profile problem must not turn a completed sign-in into an error.
        // Running this on each sign-in also gives a second chance to a row that could not be
        // created at sign-up.
        try {
            co_await ensureProfile(response.user);
        } catch (const std::exception &error) {
            logLine(authFailure(errorText(error)));
        }
        co_return response;
    };
    co_return co_await guard<AuthResponse>(u"POST"_s, u"auth/signin"_s, u"email="_s + email, std::move(body));
}

QCoro::Task<> AppRepository::signInWithGoogle()
{
    co_await signInWithProvider(u"google"_s);
}

QCoro::Task<> AppRepository::signInWithApple()
{
    co_await signInWithProvider(u"apple"_s);
}

// Shared path of Google and Apple sign-in: start waiting for a session, get the provider's sign-in
// page from the client, open it, then wait for the session if there is no user yet.
QCoro::Task<> AppRepository::signInWithProvider(QString provider)
{
    logLine(u"[Supabase] --- STARTING OAUTH ---"_s);
    logLine(u"[Supabase] Provider: "_s + provider);
    logLine(u"[Supabase] Expected Redirect: "_s + redirect());
    std::function<QCoro::Task<>()> body = [this, provider]() -> QCoro::Task<> {
        // Checked inside the body, so guard logs this failure like those of the requests.
        if (!m_waiter)
            throw AuthException(u"Sign-in callback handling is not running"_s);
        // Registered before the browser opens, so a fast callback is not missed. The task
        // runs on its own; it is awaited below only while nobody is signed in.
        QCoro::Task<> wait = m_waiter->waitForSession();
        const QString target = redirect();
        const QUrl url = co_await m_client.getOAuthSignInUrl(provider, target);
        const bool launched = m_opener.openExternal(url);
        logLine(u"[Supabase] In-App Browser launched: "_s + (launched ? u"true"_s : u"false"_s));
        if (!m_client.currentUser())
            co_await wait;
    };
    co_await guard<void>(u"GET"_s, u"auth/oauth"_s, u"provider="_s + provider, std::move(body));
}

QCoro::Task<> AppRepository::signOut()
{
    std::function<QCoro::Task<>()> body = [this]() -> QCoro::Task<> { co_await m_client.signOut(); };
    co_await guard<void>(u"POST"_s, u"auth/signout"_s, QString(), std::move(body));
}

QCoro::Task<> AppRepository::resetPassword(QString email)
{
    std::function<QCoro::Task<>()> body = [this, email]() -> QCoro::Task<> {
        // The same redirect as for provider sign-in, so both flows return to one place.
        const std::optional<QString> target = redirect();
        co_await m_client.resetPasswordForEmail(email, target);
    };
    co_await guard<void>(u"POST"_s, u"auth/reset_password"_s, u"email="_s + email, std::move(body));
}

QCoro::Task<> AppRepository::resendSignUpConfirmation(QString email)
{
    std::function<QCoro::Task<>()> body = [this, email]() -> QCoro::Task<> {
        co_await m_client.resendSignUpConfirmation(email);
    };
    co_await guard<void>(u"POST"_s, u"auth/resend"_s, u"email="_s + email, std::move(body));
}

// Gives nothing in three cases the caller cannot tell apart: no user id, no row, or a failed read.
// The failed read is logged here and not thrown, which is why guard, which rethrows, is not used.
// Without an argument it reads the current user's row.
QCoro::Task<std::optional<QJsonObject>> AppRepository::getProfile(std::optional<QString> userId)
{
    const QString id = userId.value_or(m_client.currentUserId());
    if (id.isEmpty())
        co_return std::nullopt;
    QString failure;
    try {
        const std::optional<QJsonObject> row =
            co_await m_client.from(u"profiles"_s).select().eq(u"id"_s, id).maybeSingle();
        logLine(kSupabase + u"GET profiles | id="_s + id);
        if (!row)
            co_return std::nullopt;
        // Passing through ProfileModel gives a stored row the same shape as the maps ensureProfile
        // builds itself.
        co_return ProfileModel::fromJson(QJsonObject(*row)).toLegacyMap();
    } catch (const std::exception &error) {
        failure = errorText(error);
    }
    logLine(authFailure(failure));
    logError(u"GET"_s, u"profiles"_s, failure);
    co_return std::nullopt;
}

// Works down its sources until one yields a map: the stored row, the row read back after an
// upsert, and last a map built from the user alone. Request failures on the way are logged, so the
// caller gets a map even when the server cannot be reached. Without a user the map comes from an
// empty object.
QCoro::Task<QJsonObject> AppRepository::ensureProfile(std::optional<User> user)
{
    if (!user)
        user = m_client.currentUser();
    if (!user)
        co_return ProfileModel::fromJson(QJsonObject()).toLegacyMap();
    if (auto existing = co_await getProfile(user->id))
        co_return *existing;
    const QString name = displayName(*user);
    // Local time with its offset: a bare local time would be read as the server's zone.
    const QDateTime local = AppRoot::current().scheduler().now().toLocalTime();
    // toOffsetFromUtc makes toString write the offset: 10:15 in a zone two hours ahead of UTC ends
    // as "10:15:00.000+02:00", while plain local time would stop after the milliseconds.
    const QString updatedAt = local.toOffsetFromUtc(local.offsetFromUtc()).toString(Qt::ISODateWithMs);
    const QJsonObject row{{u"id"_s, user->id},
                          {u"email"_s, orNull(user->email)},
                          {u"full_name"_s, name},
                          {u"name"_s, name},
                          {u"updated_at"_s, updatedAt}};
    QString failure;
    try {
        co_await m_client.from(u"profiles"_s).upsert(row);
        logLine(kSupabase + u"POST profiles/upsert | id="_s + user->id);
    } catch (const std::exception &error) {
        failure = errorText(error);
    }
    if (!failure.isEmpty())
        logLine(authFailure(failure));
    // Read back whether or not the upsert worked: the row may have been created elsewhere in the
    // meantime, and a stored row is preferred to the map built below.
    if (auto created = co_await getProfile(user->id))
        co_return *created;
    co_return ProfileModel::fromJson(
        QJsonObject{{u"id"_s, user->id}, {u"email"_s, orNull(user->email)}, {u"full_name"_s, name}})
        .toLegacyMap();
}

// Merges the caller's values over a few defaults. They are applied last, so an updated_at among
// them replaces the one set here. Signed out, it returns without a request.
QCoro::Task<> AppRepository::upsertProfile(QJsonObject values)
{
    const std::optional<User> user = m_client.currentUser();
    if (!user)
        co_return;
    std::function<QCoro::Task<>()> body = [this, user, values]() -> QCoro::Task<> {
        QJsonObject row{{u"id"_s, user->id}, {u"email"_s, orNull(user->email)}, {u"updated_at"_s, utcNowIso()}};
        for (auto it = values.begin(); it != values.end(); ++it)
            row.insert(it.key(), it.value());
        co_await m_client.from(u"profiles"_s).upsert(row);
    };
    // Logs the names of the given keys, not their values.
    co_await guard<void>(u"POST"_s, u"profiles"_s, u"id="_s + user->id + u" keys="_s + values.keys().join(u','),
                         std::move(body));
}

// The local preference is stored first, so the choice is kept on this side when nobody is signed
// in or the profile update fails; such a failure still reaches the caller. Both places get the
// normalized code, so "ua" is stored as "uk".
QCoro::Task<> AppRepository::persistAppLanguage(QString code)
{
    const QString normalized = normalizeLanguageCode(code);
    m_preferences.setString(u"app_language"_s, normalized);
    if (m_client.currentUser()) {
        // Loading reads "language" before "preferred_language": both carry the choice, so the
        // next load (every token refresh) does not bring the old language back.
        const QJsonObject values{{u"preferred_language"_s, normalized}, {u"language"_s, normalized}};
        co_await upsertProfile(values);
    }
}

QCoro::Task<AccountAuthMethods> AppRepository::fetchAccountAuthMethods()
{
    std::function<QCoro::Task<AccountAuthMethods>()> body = [this]() -> QCoro::Task<AccountAuthMethods> {
        // An exception from getUser is not answered with the user already held by the client;
        // guard logs it and the caller receives it.
        std::optional<User> user = co_await m_client.getUser();
        if (!user)
            user = m_client.currentUser();
        co_return AccountAuthMethods::fromUser(user);
    };
    co_return co_await guard<AccountAuthMethods>(u"GET"_s, u"auth/user"_s, QString(), std::move(body));
}

// Confirms the password by signing in with it. An absent or empty password skips the check, and an
// account without an email throws because there is nothing to sign in with. An AuthException
// becomes the "incorrect" message, while other exception types pass through unchanged.
QCoro::Task<> AppRepository::recheckPassword(std::optional<QString> currentPassword)
{
    if (!currentPassword || currentPassword->isEmpty())
        co_return;
    const std::optional<User> user = m_client.currentUser();
    const QString email = user ? user->email.value_or(QString()) : QString();
    if (email.isEmpty())
        throw AuthException(u"Your account does not have an email address."_s);
    bool wrong = false;
    try {
        co_await m_client.signInWithPassword(email, *currentPassword);
    } catch (const AuthException &) {
        wrong = true;
    }
    if (wrong)
        throw AuthException(u"Current password is incorrect"_s);
}

QCoro::Task<> AppRepository::updateEmail(std::optional<QString> currentPassword, QString newEmail)
{
    std::function<QCoro::Task<>()> body = [this, currentPassword, newEmail]() -> QCoro::Task<> {
        // Must come first: its exception leaves the body before updateUser runs, so a wrong
        // password changes nothing.
        co_await recheckPassword(currentPassword);
        UserAttributes attributes;
        attributes.email = newEmail;
        const std::optional<QString> target = redirect();
        co_await m_client.updateUser(attributes, target);
    };
    co_await guard<void>(u"PUT"_s, u"auth/user/email"_s, u"email="_s + newEmail, std::move(body));
}

QCoro::Task<> AppRepository::updatePassword(std::optional<QString> currentPassword, QString newPassword)
{
    std::function<QCoro::Task<>()> body = [this, currentPassword, newPassword]() -> QCoro::Task<> {
        // Same order as in updateEmail: the check throws before the new password is sent.
        co_await recheckPassword(currentPassword);
        UserAttributes attributes;
        attributes.password = newPassword;
        co_await m_client.updateUser(attributes);
    };
    // No detail is passed, so the log line carries just the operation and the path.
    co_await guard<void>(u"PUT"_s, u"auth/user/password"_s, QString(), std::move(body));
}

QCoro::Task<> AppRepository::unlinkOAuthProvider(QString provider)
{
    std::function<QCoro::Task<>()> body = [this, provider]() -> QCoro::Task<> {
        const User user = co_await m_client.getUser();
        // Counts the identities just read through getUser: with a single one, unlinking would
        // remove the last linked way to sign in. guard passes this exception on without logging an
        // error.
        if (user.identities.size() < 2)
            throw LastLoginMethodException();
        const QString wanted = provider.toLower();
        // The first identity of that provider is unlinked and the body ends, so one call removes
        // at most one. Both sides are lower-cased, so "Google" finds "google". If none matches,
        // nothing is unlinked and the call ends normally.
        for (const UserIdentity &identity : user.identities) {
            if (identity.provider.toLower() == wanted) {
                co_await m_client.unlinkIdentity(identity);
                co_await m_client.getUser();
                co_return;
            }
        }
    };
    co_await guard<void>(u"DELETE"_s, u"auth/identities/"_s + provider, QString(), std::move(body));
}
