// Public storage objects: files under <state>/storage/<bucket>/<path>.
#include "server.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QRegularExpression>

#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace tidelark::backend {

namespace {
Reply notFound()
{
    return Reply::json(
        404,
        QJsonObject{{u"statusCode"_s, u"404"_s}, {u"error"_s, u"not_found"_s}, {u"message"_s, u"Object not found"_s}});
}

QByteArray contentType(const QString &path)
{
    static const QHash<QString, QByteArray> known{{u"mp3"_s, "audio/mpeg"},
                                                  {u"m4a"_s, "audio/mp4"},
                                                  {u"aac"_s, "audio/aac"},
                                                  {u"wav"_s, "audio/wav"},
                                                  {u"ogg"_s, "audio/ogg"},
                                                  {u"opus"_s, "audio/ogg"},
                                                  {u"jpg"_s, "image/jpeg"},
                                                  {u"jpeg"_s, "image/jpeg"},
                                                  {u"png"_s, "image/png"},
                                                  {u"webp"_s, "image/webp"},
                                                  {u"svg"_s, "image/svg+xml"},
                                                  {u"json"_s, "application/json"},
                                                  {u"txt"_s, "text/plain; charset=utf-8"}};
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (known.contains(suffix))
        return known.value(suffix);
    return QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension).name().toUtf8();
}
} // namespace

Reply Server::handleStorage(const Request &request, const QString &objectPath)
{
    if (request.method != "GET" && request.method != "HEAD")
        return Reply::json(405, QJsonObject{{u"message"_s, u"Method not allowed"_s}});
    // Each segment is decoded on its own so an encoded "/" cannot form a new segment, and any
    // ".", "..", empty, backslash or NUL segment is refused before touching the file system.
    const QStringList rawSegments = objectPath.split(u'/');
    QStringList segments;
    for (const QString &raw : rawSegments) {
        const QString s = QString::fromUtf8(QByteArray::fromPercentEncoding(raw.toUtf8()));
        if (s.isEmpty() || s == u"."_s || s == u".."_s || s.contains(u'/') || s.contains(u'\\') || s.contains(QChar(0)))
            return notFound();
        segments << s;
    }
    if (segments.size() < 2)
        return notFound();
    const QString root = QFileInfo(m_config.storageDir).canonicalFilePath();
    if (root.isEmpty())
        return notFound();
    const QFileInfo info(root + u'/' + segments.join(u'/'));
    const QString canonical = info.canonicalFilePath();
    // Symbolic links leading out of the storage folder are refused as well.
    if (canonical.isEmpty() || !canonical.startsWith(root + u'/') || !info.isFile())
        return notFound();
    QFile file(canonical);
    if (!file.open(QIODevice::ReadOnly))
        return notFound();
    const qint64 size = file.size();

    Reply reply;
    reply.setHeader("Content-Type", contentType(canonical));
    reply.setHeader("Accept-Ranges", "bytes");
    reply.setHeader("Cache-Control", "max-age=3600");
    const QByteArray range = request.header("range").trimmed();
    if (range.isEmpty()) {
        // HEAD answers the same length; the body is left out when the answer is written.
        reply.status = 200;
        reply.body = file.readAll();
        return reply;
    }
    static const QRegularExpression re(u"^bytes=(\\d*)-(\\d*)$"_s);
    const auto m = re.match(QString::fromLatin1(range));
    if (!m.hasMatch()) {
        // Several ranges, or a form not understood: the whole file, as a server may answer.
        reply.status = 200;
        reply.body = file.readAll();
        return reply;
    }
    // Digits too many for 64 bits mean "beyond any file".
    auto number = [](const QString &digits) {
        bool ok = false;
        const qint64 n = digits.toLongLong(&ok);
        return ok ? n : std::numeric_limits<qint64>::max();
    };
    qint64 start = -1;
    qint64 end = -1;
    if (!(m.captured(1).isEmpty() && m.captured(2).isEmpty())) {
        if (m.captured(1).isEmpty()) { // suffix range: the last N bytes
            const qint64 n = number(m.captured(2));
            start = n >= size ? 0 : size - n;
            end = size - 1;
            if (n == 0)
                start = size;
        } else {
            start = number(m.captured(1));
            end = m.captured(2).isEmpty() ? size - 1 : qMin(number(m.captured(2)), size - 1);
        }
    }
    if (start < 0 || start >= size || end < start) {
        Reply bad = Reply::empty(416);
        bad.setHeader("Content-Range", "bytes */" + QByteArray::number(size));
        return bad;
    }
    file.seek(start);
    reply.status = 206;
    reply.body = file.read(end - start + 1);
    reply.setHeader("Content-Range", "bytes " + QByteArray::number(start) + '-' + QByteArray::number(end) + '/'
                                         + QByteArray::number(size));
    return reply;
}

} // namespace tidelark::backend
