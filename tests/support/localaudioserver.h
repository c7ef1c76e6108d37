#pragma once

#include <QByteArray>
#include <QDataStream>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>

/// A minimal HTTP/1.1 file server on 127.0.0.1 for narrations: GET only, whole bodies or the
/// rest from a byte offset (for seeking), one request per connection. Enough for a media
/// player to stream a clip.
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
            const QByteArray request = m_pending.take(socket);
            ++m_requests;
            // The query only makes each request distinct; files are found by path.
            const QString path =
                requestLine.size() > 1 ? QString::fromUtf8(requestLine.at(1)).section(u'?', 0, 0) : QString();
            const auto it = m_files.constFind(path);
            QByteArray response;
            if (requestLine.value(0) != "GET" || it == m_files.constEnd()) {
                response = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
            } else {
                // "Range: bytes=<from>-" as a media player asks to seek in a stream.
                qsizetype from = 0;
                const qsizetype range = request.toLower().indexOf("\r\nrange: bytes=");
                if (range >= 0) {
                    const QByteArray bytes = request.mid(range + 15, request.indexOf("\r\n", range + 2) - range - 15);
                    from = std::clamp<qsizetype>(bytes.left(bytes.indexOf('-')).trimmed().toLongLong(), 0,
                                                 it->body.size());
                }
                const QByteArray body = it->body.mid(from);
                response = (range >= 0 ? "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes "
                                             + QByteArray::number(from) + '-' + QByteArray::number(it->body.size() - 1)
                                             + '/' + QByteArray::number(it->body.size())
                                       : QByteArray("HTTP/1.1 200 OK"))
                           + "\r\nAccept-Ranges: bytes\r\nContent-Type: " + it->mimeType + "\r\nContent-Length: "
                           + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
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

/// Silence as an 8 kHz mono WAV: a narration that cannot end on its own while a test waits
/// for something else to stop it.
inline QByteArray silentWav(int seconds)
{
    const quint32 rate = 8000;
    const quint32 bytes = rate * quint32(seconds) * 2;
    QByteArray out;
    QDataStream stream(&out, QIODevice::WriteOnly);
    stream.setByteOrder(QDataStream::LittleEndian);
    stream.writeRawData("RIFF", 4);
    stream << quint32(36 + bytes);
    stream.writeRawData("WAVEfmt ", 8);
    stream << quint32(16) << quint16(1) << quint16(1) << rate << quint32(rate * 2) << quint16(2) << quint16(16);
    stream.writeRawData("data", 4);
    stream << bytes;
    out.append(QByteArray(qsizetype(bytes), '\0'));
    return out;
}
