#pragma once

#include "data/models/article.h"
#include "data/models/dailysegment.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <optional>

/// What the screens read and keep: stories, originals, the day's segments, the digest's saved
/// stories and the profile row the feed is chosen by. The run's is AppRepository; a test gives
/// a fake that needs no client, store or files.
class ContentRepository
{
public:
    virtual ~ContentRepository() = default;

    virtual QCoro::Task<QList<Article>> getUserFeed(QStringList categories, QString language,
                                                    std::optional<QString> region) = 0;
    /// categories: nullopt for no category filter at all.
    virtual QCoro::Task<QList<Article>> getArticles(std::optional<QStringList> categories, QString language,
                                                    std::optional<bool> isHot = std::nullopt) = 0;
    virtual QCoro::Task<QList<Article>> fetchOriginalArticles(QString language) = 0;
    virtual QCoro::Task<QList<DailySegment>> getDailySegments(QString language) = 0;
    virtual QCoro::Task<> saveArticle(QString articleId) = 0;
    virtual QCoro::Task<> removeSavedArticle(QString articleId) = 0;
    virtual QCoro::Task<QList<Article>> fetchSavedArticles() = 0;
    /// The profile row's legacy map, or nullopt; never throws.
    virtual QCoro::Task<std::optional<QJsonObject>> getProfile(std::optional<QString> userId = std::nullopt) = 0;
};
