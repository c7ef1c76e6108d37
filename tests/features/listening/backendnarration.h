#pragma once

// The longest English narration of the running local backend's demo content (about 10 s): its
// story id, address and bytes, read over HTTP with the publishable key (scripts/backend start, then
// 'set -a; . var/backend/env; set +a'; scripts/test does both).

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrlQuery>

struct BackendNarration
{
    QString id;
    QString title;
    QString url;
    QByteArray bytes;
    QString error; ///< empty when found

    static BackendNarration fetch()
    {
        using namespace Qt::StringLiterals;
        BackendNarration found;
        const QUrl base(qEnvironmentVariable("TIDELARK_BACKEND_URL"));
        const QByteArray key = qgetenv("TIDELARK_PUBLISHABLE_KEY");
        if (!base.isValid() || base.isEmpty() || key.isEmpty()) {
            found.error = u"TIDELARK_BACKEND_URL and TIDELARK_PUBLISHABLE_KEY must be set: run scripts/backend "
                          "start, then 'set -a; . var/backend/env; set +a'"_s;
            return found;
        }
        QNetworkAccessManager net;
        const auto get = [&](const QUrl &url, bool withKey) {
            QNetworkRequest request(url);
            request.setTransferTimeout(15000);
            if (withKey) {
                request.setRawHeader("apikey", key);
                request.setRawHeader("Authorization", "Bearer " + key);
            }
            QNetworkReply *reply = net.get(request);
            QEventLoop loop;
            QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
            loop.exec();
            reply->deleteLater();
            if (reply->error() != QNetworkReply::NoError)
                return std::optional<QByteArray>();
            return std::optional<QByteArray>(reply->readAll());
        };
        QUrl rows = base.resolved(QUrl(u"rest/v1/articles"_s));
        QUrlQuery query;
        query.addQueryItem(u"select"_s, u"id,title,audio_url_en"_s);
        query.addQueryItem(u"audio_url_en"_s, u"not.is.null"_s);
        query.addQueryItem(u"order"_s, u"id"_s);
        rows.setQuery(query);
        const auto body = get(rows, true);
        const QJsonArray list = body ? QJsonDocument::fromJson(*body).array() : QJsonArray();
        if (list.isEmpty()) {
            found.error = u"the local backend lists no narrated story at "_s + rows.toString();
            return found;
        }
        QStringList unreachable;
        for (const QJsonValue &value : list) {
            const QJsonObject row = value.toObject();
            const QString url = row.value(u"audio_url_en"_s).toString();
            // Rows other tests left behind may point nowhere; any story the backend serves will do.
            const auto audio = get(QUrl(url), false);
            if (!audio) {
                unreachable << url;
                continue;
            }
            if (audio->size() > found.bytes.size()) { // one bit rate: the biggest file lasts longest
                found.id = row.value(u"id"_s).toString();
                found.title = row.value(u"title"_s).toString();
                found.url = url;
                found.bytes = *audio;
            }
        }
        if (found.bytes.isEmpty())
            found.error = u"cannot download any narration: "_s + unreachable.join(u", "_s);
        return found;
    }
};
