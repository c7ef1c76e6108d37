#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QNetworkReply>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>
#include <QUrlQuery>

#include <QCoro/QCoroTask>

#include <chrono>
#include <optional>

class Connectivity;
class QNetworkAccessManager;

/// The HTTP side of the backend client: requests with the connect and total time limits,
/// failures without an answer typed as NetworkException, and each outcome told to the
/// connectivity watch. Knows the address and key, not the session.
class BackendTransport : public QObject
{
    Q_OBJECT
public:
    using Headers = QList<QPair<QByteArray, QByteArray>>;
    struct Response
    {
        int status = 0;
        QByteArray body;
        QHash<QByteArray, QByteArray> headers; ///< names lower-cased
    };

    explicit BackendTransport(QObject *parent = nullptr);

    void configure(QUrl url, QByteArray publishableKey, std::chrono::milliseconds connectTimeout,
                   std::chrono::milliseconds requestTimeout);
    void setConnectivity(Connectivity *connectivity) { m_connectivity = connectivity; }
    [[nodiscard]] const QByteArray &publishableKey() const { return m_key; }

    /// The service address with this path, without query or fragment.
    [[nodiscard]] QUrl endpoint(const QString &path) const;

    QCoro::Task<Response> send(QByteArray verb, QUrl url, Headers headers, QByteArray body);

    /// A request to the auth API under /auth/v1/, with the user's token when given (else the
    /// key); an answer outside 2xx throws AuthException.
    QCoro::Task<QJsonValue> authRequest(QByteArray verb, QString path, QUrlQuery query, QJsonObject body,
                                        std::optional<QString> bearer);

    /// JSON of any shape, scalars included; undefined when empty or unreadable.
    static QJsonValue parseJson(const QByteArray &body);

private:
    /// Throws the NetworkException for a request that got no HTTP answer.
    static void unreachable(bool timedOut, QNetworkReply::NetworkError error, const QString &where, const QUrl &url);
    [[noreturn]] static void throwAuthError(const Response &response);

    QNetworkAccessManager *m_network = nullptr;
    Connectivity *m_connectivity = nullptr;
    QUrl m_url;
    QByteArray m_key;
    std::chrono::milliseconds m_connectTimeout{0};
    std::chrono::milliseconds m_requestTimeout{0};
};
