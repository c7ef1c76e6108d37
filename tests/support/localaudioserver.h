#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>

/// A minimal HTTP/1.1 file server on 127.0.0.1 for narrations: GET only, whole bodies,
/// one request per connection. Enough for a media player to stream a clip.
class LocalAudioServer
{
public:
    LocalAudioServer()
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                serve(socket);
        });
        m_server.listen(QHostAddress::LocalHost, 0);
    }

    void add(const QString &path, QByteArray body, QByteArray mimeType)
    {
        m_files.insert(path, {std::move(body), std::move(mimeType)});
    }
    [[nodiscard]] QString url(const QString &path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
    }
    [[nodiscard]] int requestCount() const { return m_requests; }

private:
    struct File
    {
        QByteArray body;
        QByteArray mimeType;
    };

    void serve(QTcpSocket *socket)
    {
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            QByteArray &buffer = m_pending[socket];
            buffer += socket->readAll();
            if (!buffer.contains("\r\n\r\n"))
                return;
            const QList<QByteArray> requestLine = buffer.left(buffer.indexOf("\r\n")).split(' ');
            m_pending.remove(socket);
            ++m_requests;
            const QString path = requestLine.size() > 1 ? QString::fromUtf8(requestLine.at(1)) : QString();
            const auto it = m_files.constFind(path);
            QByteArray response;
            if (requestLine.value(0) != "GET" || it == m_files.constEnd()) {
                response = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
            } else {
                response = "HTTP/1.1 200 OK\r\nContent-Type: " + it->mimeType
                           + "\r\nContent-Length: " + QByteArray::number(it->body.size())
                           + "\r\nConnection: close\r\n\r\n" + it->body;
            }
            socket->write(response);
            socket->disconnectFromHost();
        });
    }

    QTcpServer m_server;
    QHash<QString, File> m_files;
    QHash<QTcpSocket *, QByteArray> m_pending;
    int m_requests = 0;
};
