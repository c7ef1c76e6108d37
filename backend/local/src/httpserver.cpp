/*
 * Serves HTTP over TCP: each accepted socket gets a Connection that buffers bytes, cuts them into
 * requests, calls the shared handler and writes the serialized reply. onReadyRead() drives this in
 * a loop: parseHead() and readChunks() fill m_request, and answer() resets the state for the next
 * request, so pipelined requests are answered in order. One timer per connection counts either
 * idle time or the time of the current request. A refused request leaves this path, as refuse()
 * gives the socket to the listener's closeGracefully(). The listener tracks live connections in
 * m_connections until finish() removes them.
 */
#include "httpserver.h"

#include <QJsonObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <sys/socket.h>

using namespace Qt::Literals::StringLiterals;

namespace tidelark::backend {

namespace {

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 100: return "Continue";
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 206: return "Partial Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 406: return "Not Acceptable";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 411: return "Length Required";
    case 413: return "Content Too Large";
    case 416: return "Range Not Satisfiable";
    case 422: return "Unprocessable Entity";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 503: return "Service Unavailable";
    case 505: return "HTTP Version Not Supported";
    // An unlisted status still gets a phrase, so the status line keeps its three parts.
    default: return "Status";
    }
}

// Accepts the characters HTTP allows in methods and header names. Blanks, colons, control
// characters and an empty text fail.
bool isToken(const QByteArray &text)
{
    if (text.isEmpty())
        return false;
    for (const char c : text) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                        || QByteArrayView("!#$%&'*+-.^_`|~").contains(c);
        if (!ok)
            return false;
    }
    return true;
}

// Compares whole list items, and only the item is lowered, so token must be passed in lower case.
// "Keep-Alive, Upgrade" has keep-alive; "closed" does not have close.
bool hasToken(const QByteArray &list, const QByteArray &token)
{
    for (const QByteArray &item : list.split(','))
        if (item.trimmed().toLower() == token)
            return true;
    return false;
}

Reply plainError(int status, const QString &message)
{
    return Reply::json(status, QJsonObject{{u"message"_s, message}});
}

} // namespace

// One client connection: reads requests one after another and answers them in order.
class HttpListener::Connection : public QObject
{
public:
    Connection(HttpListener *owner, QTcpSocket *socket)
        : m_owner(owner)
        , m_socket(socket)
    {
        // As a child the socket is deleted with this connection, unless refuse() takes it away
        // first.
        m_socket->setParent(this);
        // Qt reads no further ahead than this; what is read is handled before more comes in.
        m_socket->setReadBufferSize(256 * 1024);
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, &Connection::onTimeout);
        connect(m_socket, &QTcpSocket::readyRead, this, &Connection::onReadyRead);
        connect(m_socket, &QTcpSocket::disconnected, this, &Connection::finish);
        connect(m_socket, &QTcpSocket::errorOccurred, this, [this] {
            if (m_socket->state() != QAbstractSocket::ConnectedState)
                finish();
        });
        // The idle time starts on acceptance, so a client that never sends anything is dropped
        // too.
        armIdle();
    }

    // Several signals can lead here, so only the first call acts. The place under maxConnections
    // is freed at once, but deletion waits for the event loop because the caller may be a method
    // of this object.
    void finish()
    {
        if (m_finished)
            return;
        m_finished = true;
        m_timer.stop();
        m_owner->m_connections.remove(this);
        deleteLater();
    }

private:
    enum class Timing { Idle, Request };

    void armIdle()
    {
        m_timing = Timing::Idle;
        m_timer.start(m_owner->m_limits.idleTimeoutMs);
    }

    void armRequest()
    {
        // A running request timer is left alone: the limit covers the whole request, so sending a
        // byte now and then does not extend it.
        if (m_timing == Timing::Request && m_timer.isActive())
            return;
        m_timing = Timing::Request;
        m_timer.start(m_owner->m_limits.requestTimeoutMs);
    }

    void onTimeout()
    {
        if (m_finished)
            return;
        // No part of a request has arrived, so there is nothing to answer and the connection just
        // closes.
        if (m_timing == Timing::Idle && m_buffer.isEmpty() && !m_headParsed) {
            m_socket->disconnectFromHost();
            if (m_socket->state() == QAbstractSocket::UnconnectedState)
                finish();
            return;
        }
        refuse(408, u"The request took too long to arrive"_s);
    }

    // Answers and closes, handing the socket to a lingering close so the answer is not lost
    // to a reset while the client is still sending.
    void refuse(int status, const QString &message)
    {
        if (m_finished)
            return;
        const QByteArray answer = serialize(plainError(status, message), false, true);
        // The signals are cut and the parent cleared before finish(), so that the socket neither
        // reports to this connection nor is deleted with it.
        m_socket->disconnect(this);
        m_socket->setParent(nullptr);
        QTcpSocket *socket = m_socket;
        finish();
        m_owner->closeGracefully(socket, answer);
    }

    // Leaves m_buffer alone, since it may already hold the start of the next request.
    void resetRequest()
    {
        m_headParsed = false;
        m_request = Request();
        m_contentLength = 0;
        m_chunked = false;
        m_chunksDone = false;
        m_keepAlive = true;
    }

    // Takes the head up to and including the CRLF of its last line, without the empty line that
    // follows. On success m_request and the body framing fields are set; on failure status and
    // error hold what to refuse with.
    bool parseHead(const QByteArray &head, QString *error, int *status)
    {
        *status = 400;
        // The head ends in CRLF, so the last piece after splitting is empty.
        QList<QByteArray> lines = head.split('\n');
        lines.removeLast();
        QList<QByteArray> clean;
        for (const QByteArray &line : lines) {
            // After the split at LF each line must still end in CR, so a bare LF is refused.
            if (!line.endsWith('\r')) {
                *error = u"Malformed request"_s;
                return false;
            }
            clean << line.chopped(1);
        }
        const QList<QByteArray> first = clean.value(0).split(' ');
        // A doubled blank yields a fourth, empty piece and fails here, as does a target that is a
        // full URL or "*".
        if (first.size() != 3 || !isToken(first[0]) || !first[1].startsWith('/')) {
            *error = u"Malformed request line"_s;
            return false;
        }
        const QByteArray version = first[2];
        if (version != "HTTP/1.1" && version != "HTTP/1.0") {
            *status = 505;
            *error = u"Only HTTP/1.0 and HTTP/1.1 are spoken here"_s;
            return false;
        }
        m_request.method = first[0].toUpper();
        QByteArray target = first[1];
        const qsizetype hash = target.indexOf('#');
        if (hash >= 0)
            target.truncate(hash);
        const qsizetype question = target.indexOf('?');
        // The target is split before decoding, so an encoded question mark stays in the path:
        // /a%3Fb?c=1 gives the path "/a?b" and the query c=1.
        m_request.rawPath = question >= 0 ? target.left(question) : target;
        m_request.path = percentDecode(m_request.rawPath);
        if (question >= 0)
            m_request.query = parseQueryString(target.mid(question + 1));
        for (qsizetype i = 1; i < clean.size(); ++i) {
            const QByteArray &line = clean[i];
            const qsizetype colon = line.indexOf(':');
            const QByteArray name = colon > 0 ? line.left(colon) : QByteArray();
            // A line without a colon has an empty name and fails isToken(). So does a blank before
            // the colon or at the start of the line, which rules out folded headers.
            if (!isToken(name) || line.contains('\0') || line.contains('\r')) {
                *error = u"Malformed header"_s;
                return false;
            }
            const QByteArray lower = name.toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            // Two Content-Length headers of 5 become "5,5", which the digit check below refuses.
            if (m_request.headers.contains(lower))
                m_request.headers[lower] += ',' + value;
            else
                m_request.headers.insert(lower, value);
        }
        m_request.remote = m_socket->peerAddress();
        const QByteArray connection = m_request.header("connection");
        // HTTP/1.1 stays open unless told to close; HTTP/1.0 closes unless asked to stay open.
        m_keepAlive = version == "HTTP/1.1" ? !hasToken(connection, "close") : hasToken(connection, "keep-alive");

        const QByteArray te = m_request.header("transfer-encoding");
        const bool hasLength = m_request.headers.contains("content-length");
        if (!te.isEmpty()) {
            // Chunked together with a length is refused, because the two could put the end of the
            // body in different places and leftover bytes would be read as another request.
            if (te.trimmed().toLower() != "chunked" || hasLength) {
                *status = te.trimmed().toLower() != "chunked" ? 501 : 400;
                *error = u"Unsupported transfer encoding"_s;
                return false;
            }
            m_chunked = true;
        } else if (hasLength) {
            const QByteArray cl = m_request.header("content-length");
            // Eighteen digits fit in a qint64, so the conversion below cannot overflow.
            bool ok = cl.size() <= 18 && !cl.isEmpty();
            for (const char c : cl)
                ok = ok && c >= '0' && c <= '9';
            if (!ok) {
                *error = u"Malformed Content-Length"_s;
                return false;
            }
            m_contentLength = cl.toLongLong();
        }
        return true;
    }

    enum class Body { Complete, NeedMore, Error, TooLarge };

    // Moves whole chunks from the front of m_buffer to the request body. On NeedMore an incomplete
    // chunk stays buffered, and the next call reads its size line again.
    Body readChunks()
    {
        while (!m_chunksDone) {
            const qsizetype eol = m_buffer.indexOf("\r\n");
            if (eol < 0)
                return m_buffer.size() > 1024 ? Body::Error : Body::NeedMore;
            QByteArray sizeText = m_buffer.left(eol);
            const qsizetype semicolon = sizeText.indexOf(';');
            if (semicolon >= 0)
                sizeText.truncate(semicolon);
            bool ok = false;
            const qint64 size = sizeText.trimmed().toLongLong(&ok, 16);
            // Fifteen hex digits stay below 2^60, which keeps the sums below from overflowing.
            if (!ok || size < 0 || sizeText.trimmed().size() > 15)
                return Body::Error;
            // Judged on the announced size, before waiting for the chunk's data.
            if (m_request.body.size() + size > m_owner->m_limits.maxBody)
                return Body::TooLarge;
            if (size == 0) {
                // Trailers (ignored) up to an empty line.
                const qsizetype end = m_buffer.indexOf("\r\n\r\n", eol);
                // Without trailers the CRLF of the size line is followed directly by the empty
                // line, so the four bytes at eol match. With trailers, the end is the first empty
                // line after them.
                if (m_buffer.mid(eol, 4) == "\r\n\r\n" || end >= 0) {
                    const qsizetype stop = m_buffer.mid(eol, 4) == "\r\n\r\n" ? eol + 4 : end + 4;
                    m_buffer.remove(0, stop);
                    m_chunksDone = true;
                    break;
                }
                return m_buffer.size() > 8192 ? Body::Error : Body::NeedMore;
            }
            // A chunk is the size line, the data and a CRLF after each. For "5\r\nhello\r\n" eol
            // is 1, so 1 + 2 + 5 + 2 = 10 bytes must be there.
            if (m_buffer.size() < eol + 2 + size + 2)
                return Body::NeedMore;
            if (m_buffer.mid(eol + 2 + size, 2) != "\r\n")
                return Body::Error;
            m_request.body += m_buffer.mid(eol + 2, size);
            m_buffer.remove(0, eol + 2 + size + 2);
        }
        return Body::Complete;
    }

    void onReadyRead()
    {
        if (m_finished)
            return;
        m_buffer += m_socket->readAll();
        // Turns null if this object is deleted during a pass of the loop. It is tested first so
        // that the other conditions do not read members of a deleted object.
        QPointer<Connection> alive(this);
        while (alive && !m_finished && !m_closing) {
            if (!m_headParsed) {
                // Empty lines ahead of a request are dropped before the request timer is armed, so
                // they alone do not start a request.
                while (m_buffer.startsWith("\r\n"))
                    m_buffer.remove(0, 2);
                if (m_buffer.isEmpty())
                    break;
                armRequest();
                const qsizetype end = m_buffer.indexOf("\r\n\r\n");
                if (end < 0) {
                    // While the end of the head is not in sight, the buffered size is the measure,
                    // which keeps m_buffer from growing without limit.
                    if (m_buffer.size() > m_owner->m_limits.maxHeaderBytes)
                        return refuse(431, u"Request headers are too large"_s);
                    break;
                }
                if (end > m_owner->m_limits.maxHeaderBytes)
                    return refuse(431, u"Request headers are too large"_s);
                QString error;
                int status = 400;
                // The first two bytes of the separator end the last header line, which parseHead()
                // relies on; the removal takes all four.
                const QByteArray head = m_buffer.left(end + 2);
                m_buffer.remove(0, end + 4);
                if (!parseHead(head, &error, &status))
                    return refuse(status, error);
                // Later reads now go straight to the body, even if it arrives in many pieces.
                m_headParsed = true;
                // Refused on the length alone: the body is never read, let alone buffered.
                if (m_contentLength > m_owner->m_limits.maxBody)
                    return refuse(413, u"Request body is larger than 1 MiB"_s);
                // Sent before the body is looked for, as a client using this header may hold the
                // body back until it comes.
                if (hasToken(m_request.header("expect"), "100-continue"))
                    m_socket->write("HTTP/1.1 100 Continue\r\n\r\n");
            }
            if (m_chunked) {
                const Body state = readChunks();
                if (state == Body::NeedMore)
                    break;
                if (state == Body::TooLarge)
                    return refuse(413, u"Request body is larger than 1 MiB"_s);
                if (state == Body::Error)
                    return refuse(400, u"Malformed chunked body"_s);
            } else {
                // Without a body the length is 0, so the request is answered right after its head.
                if (m_buffer.size() < m_contentLength)
                    break;
                m_request.body = m_buffer.left(m_contentLength);
                m_buffer.remove(0, m_contentLength);
            }
            answer();
        }
        // A partly received request keeps its request timer; the idle time starts only when
        // nothing is pending.
        if (alive && !m_finished && !m_closing && !m_headParsed && m_buffer.isEmpty())
            armIdle();
    }

    void answer()
    {
        // Stopping the timer also lets armRequest() give a pipelined follower its full time.
        m_timer.stop();
        const Reply reply = m_owner->m_handler(m_request);
        // Read before resetRequest(), which sets m_keepAlive back to true.
        const bool close = !m_keepAlive;
        m_socket->write(serialize(reply, m_request.method == "HEAD", close));
        resetRequest();
        if (close) {
            // Ends the loop in onReadyRead(), so requests buffered behind this one are not
            // handled. disconnectFromHost() still sends the pending reply first.
            m_closing = true;
            m_socket->disconnectFromHost();
        }
    }

    HttpListener *m_owner;
    QTcpSocket *m_socket;
    QTimer m_timer;
    Timing m_timing = Timing::Idle;
    QByteArray m_buffer;
    Request m_request;
    bool m_headParsed = false;
    qint64 m_contentLength = 0;
    bool m_chunked = false;
    bool m_chunksDone = false;
    bool m_keepAlive = true;
    bool m_closing = false;
    bool m_finished = false;
};

HttpListener::HttpListener(HttpLimits limits, Handler handler, QObject *parent)
    : QObject(parent)
    , m_limits(limits)
    , m_handler(std::move(handler))
    , m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &HttpListener::onNewConnection);
}

HttpListener::~HttpListener() = default;

bool HttpListener::listen(const QHostAddress &address, quint16 port)
{
    return m_server->listen(address, port);
}

void HttpListener::onNewConnection()
{
    // One signal may stand for several waiting sockets, so the queue is emptied.
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        // Over the cap the client still gets a 503. Its socket never enters m_connections, so it
        // does not count towards the cap.
        if (m_connections.size() >= m_limits.maxConnections) {
            socket->setParent(nullptr);
            closeGracefully(socket, serialize(plainError(503, u"Too many connections"_s), false, true));
            continue;
        }
        auto *connection = new Connection(this, socket);
        connection->setParent(this);
        m_connections.insert(connection);
    }
}

void HttpListener::closeGracefully(QTcpSocket *socket, const QByteArray &answer)
{
    // Write the answer, stop sending, then read and drop whatever still arrives for a moment
    // before closing: closing with unread input would reset the connection and lose the answer.
    socket->setParent(this);
    socket->disconnect();
    connect(socket, &QTcpSocket::readyRead, socket, [socket] { socket->skip(socket->bytesAvailable()); });
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    // Closes only the sending side, and only once Qt's write buffer is empty: the client sees the
    // answer end while its own data is still being read.
    auto shutdownWrite = [socket] {
        if (socket->bytesToWrite() == 0 && socket->socketDescriptor() >= 0)
            ::shutdown(int(socket->socketDescriptor()), SHUT_WR);
    };
    connect(socket, &QTcpSocket::bytesWritten, socket, shutdownWrite);
    // Bounds the wait for a client that never closes. With the socket as context, the call is
    // dropped if the socket is deleted earlier.
    QTimer::singleShot(m_limits.lingerMs, socket, [socket] {
        socket->abort();
        socket->deleteLater();
    });
    socket->skip(socket->bytesAvailable());
    socket->write(answer);
    socket->flush();
    shutdownWrite();
}

bool HttpListener::safeHeaderValue(const QByteArray &value)
{
    return !value.contains('\r') && !value.contains('\n') && !value.contains('\0');
}

QByteArray HttpListener::serialize(const Reply &input, bool head, bool close)
{
    Reply reply = input;
    for (const auto &h : reply.headers) {
        if (!isToken(h.first) || !safeHeaderValue(h.second)) {
            // Never let a value split the header block; the request fails instead.
            qWarning("refused to send header %s with a line break or NUL", h.first.constData());
            // The loop has to stop here, because the header list it walks has just been replaced.
            reply = plainError(500, u"Internal server error"_s);
            break;
        }
    }
    QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    for (const auto &h : reply.headers)
        out += h.first + ": " + h.second + "\r\n";
    // For HEAD the length is still that of the full body, although the body itself is left out
    // below.
    if (reply.status != 204 && reply.status != 304)
        out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    if (close)
        out += "Connection: close\r\n";
    out += "\r\n";
    if (!head)
        out += reply.body;
    return out;
}

} // namespace tidelark::backend
