#pragma once

#include "http.h"

#include <QHostAddress>
#include <QObject>
#include <QSet>

#include <functional>

class QTcpServer;
class QTcpSocket;

namespace tidelark::backend {

struct HttpLimits
{
    qint64 maxBody = 1024 * 1024; // larger bodies are refused on their Content-Length
    int maxHeaderBytes = 64 * 1024;
    int idleTimeoutMs = 30000;    // a kept-alive connection with no request in flight
    int requestTimeoutMs = 10000; // from a request's first byte to its last
    int maxConnections = 512;
    int lingerMs = 1000; // reading and dropping what a refused client still sends
};

// A small HTTP/1.1 server: keep-alive and pipelining, Connection: close, Content-Length and
// chunked bodies, timeouts for idle and slow connections, a connection cap, and header values
// that can never carry CR, LF or NUL.
class HttpListener : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<Reply(const Request &)>;

    HttpListener(HttpLimits limits, Handler handler, QObject *parent = nullptr);
    ~HttpListener() override;

    bool listen(const QHostAddress &address, quint16 port);
    int connectionCount() const { return int(m_connections.size()); }

    static QByteArray serialize(const Reply &reply, bool head, bool close);
    static bool safeHeaderValue(const QByteArray &value);

private:
    class Connection;
    void onNewConnection();
    void closeGracefully(QTcpSocket *socket, const QByteArray &answer);

    HttpLimits m_limits;
    Handler m_handler;
    QTcpServer *m_server;
    QSet<Connection *> m_connections;
};

} // namespace tidelark::backend
