#include "singleinstance.h"

#include "deeplinkreceiver.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalSocket>
#include <QPointer>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace {
constexpr qsizetype kMaxMessage = 64 * 1024;
}

SingleInstance::SingleInstance(QString name, QObject *parent)
    : QObject(parent)
    , m_name(std::move(name))
{
}

QString SingleInstance::defaultName()
{
    const QString configured = qEnvironmentVariable("TIDELARK_INSTANCE_NAME").trimmed();
    if (!configured.isEmpty())
        return configured;
    const QByteArray home = QDir::homePath().toUtf8();
    return u"tidelark-"_s
           + QString::fromLatin1(QCryptographicHash::hash(home, QCryptographicHash::Sha256).toHex().left(16));
}

bool SingleInstance::sendToRunning(const QString &name, const QStringList &links, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    QByteArray message;
    for (const QString &link : links)
        message += link.toUtf8() + '\n';
    message += '\n'; // end of message
    socket.write(message);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    // The running program answers once it has the links.
    socket.waitForReadyRead(timeoutMs);
    socket.disconnectFromServer();
    return true;
}

bool SingleInstance::listen(DeepLinkReceiver &receiver)
{
    // Only this user may connect: a link handed over is treated as coming from this user.
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server.listen(m_name)) {
        if (m_server.serverError() != QAbstractSocket::AddressInUseError)
            return false;
        QLocalSocket probe;
        probe.connectToServer(m_name);
        if (probe.waitForConnected(500))
            return false;                   // a live program owns the name
        QLocalServer::removeServer(m_name); // left behind by a crashed run
        if (!m_server.listen(m_name))
            return false;
    }
    QPointer<DeepLinkReceiver> target(&receiver);
    // The sockets are the server's children, and the server is part of this object: nothing
    // below runs once it is gone.
    connect(&m_server, &QLocalServer::newConnection, this, [this, target] {
        while (QLocalSocket *socket = m_server.nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, socket, [this, socket, target] {
                if (socket->bytesAvailable() > kMaxMessage) {
                    socket->abort();
                    return;
                }
                const QByteArray data = socket->peek(kMaxMessage);
                if (!data.endsWith("\n\n") && data != "\n")
                    return; // wait for the rest
                socket->readAll();
                for (const QByteArray &line : data.split('\n')) {
                    if (!line.isEmpty() && target)
                        target->deliver(QString::fromUtf8(line));
                }
                socket->write("ok\n");
                socket->flush();
                Q_EMIT activationRequested();
            });
        }
    });
    return true;
}

void SingleInstance::bringToFront(QWindow *window)
{
    if (!window)
        return;
    window->setWindowStates(window->windowStates() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->requestActivate();
}
