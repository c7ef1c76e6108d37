/*
 * Listens on a local port and cuts HTTP requests out of the bytes that arrive, with one buffer per
 * socket until a request is complete. Each request is added to a list for the test to inspect and
 * then given to the handler, whose response is written at once; with no handler set the answer is
 * a 404. When the handler returns nullopt, the test can answer later by passing the request's
 * stored socket to reply(). The work is driven by socket signals, so an event loop must be
 * running.
 */
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <QUrlQuery>

#include <functional>
#include <optional>

// A tiny HTTP/1.1 server for wire-level unit tests of the client: records every request and
// answers from a handler. A handler returning nullopt leaves the request unanswered.
class FakeHttpServer : public QObject
{
public:
    struct Request
    {
        QByteArray method;
        QString path;
        QByteArray rawQuery;
        QHash<QByteArray, QByteArray> headers; // lower-cased names
        QByteArray body;
        // Turns null once the socket is deleted after a disconnect; reply() then does nothing.
        QPointer<QTcpSocket> socket; // for answering later (reply())
        [[nodiscard]] QString query(const QString &key) const
        {
            // Gives an empty string for a missing key. Percent escapes are decoded, but a "+"
            // stays a plus, because QUrlQuery does not read it as a space.
            return QUrlQuery(QString::fromLatin1(rawQuery)).queryItemValue(key, QUrl::FullyDecoded);
        }
    };
    struct Response
    {
        int status = 200;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;
    };
    using Handler = std::function<std::optional<Response>(const Request &)>;

    FakeHttpServer()
    {
        // No port is given, so the system picks a free one, and url() asks the server which it
        // was.
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onData(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    [[nodiscard]] QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort())); }
    void setHandler(Handler handler) { m_handler = std::move(handler); }
    [[nodiscard]] const QList<Request> &requests() const { return m_requests; }
    [[nodiscard]] int count(const QString &path) const
    {
        int n = 0;
        for (const auto &r : m_requests)
            n += r.path == path ? 1 : 0;
        return n;
    }
    void clear() { m_requests.clear(); }

    static Response json(int status, const QByteArray &body)
    {
        return Response{status, body, {{"Content-Type", "application/json"}}};
    }

private:
    void onData(QTcpSocket *socket)
    {
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        // One read may bring part of a request or several at once. The loop takes out the complete
        // ones and leaves the rest buffered for the next readyRead.
        for (;;) {
            const qsizetype end = buffer.indexOf("\r\n\r\n");
            if (end < 0)
                return;
            const QList<QByteArray> lines = buffer.left(end).split('\n');
            Request request;
            // "GET /a?x=1 HTTP/1.1" gives the method GET, the path /a and the raw query x=1.
            const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
            request.method = first.value(0);
            const QByteArray target = first.value(1);
            const qsizetype q = target.indexOf('?');
            request.path = QUrl::fromPercentEncoding(q < 0 ? target : target.left(q));
            request.rawQuery = q < 0 ? QByteArray() : target.mid(q + 1);
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const QByteArray line = lines[i].trimmed();
                const qsizetype colon = line.indexOf(':');
                if (colon > 0)
                    request.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
            }
            // A request without this header counts as having no body.
            const qsizetype length = request.headers.value("content-length", "0").toLongLong();
            // The 4 is the length of the blank-line separator. The buffer is left untouched here,
            // so the headers are parsed again when more bytes arrive.
            if (buffer.size() < end + 4 + length)
                return;
            request.body = buffer.mid(end + 4, length);
            request.socket = socket;
            buffer.remove(0, end + 4 + length);
            // Recorded before the handler runs, so a handler that looks at requests() or count()
            // already finds the current request there.
            m_requests.append(request);
            const std::optional<Response> response =
                m_handler ? m_handler(request) : std::optional<Response>(Response{404, {}, {}});
            if (response)
                reply(socket, *response);
        }
    }

public:
    /// Answers a request whose handler returned nullopt.
    static void reply(QTcpSocket *socket, const Response &response)
    {
        if (!socket)
            return;
        QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + " X\r\n";
        for (const auto &[name, value] : response.headers)
            out += name + ": " + value + "\r\n";
        // The length is added here for each response, so handlers must not set it themselves. It
        // tells the client where the body ends, as the connection stays open.
        out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n\r\n" + response.body;
        socket->write(out);
    }

private:
    QTcpServer m_server;
    Handler m_handler;
    QList<Request> m_requests;
    QHash<QTcpSocket *, QByteArray> m_buffers;
};
