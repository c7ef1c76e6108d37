/*
 * Stores outgoing mail as JSON files in one folder and renders that folder as an HTML page.
 * Delivery names each file by time and sequence, and the page relies on those names alone for its
 * order. The files are the only link between the two, so mail from earlier runs is listed as well.
 */
#include "mailbox.h"

#include "http.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QUuid>

using namespace Qt::Literals::StringLiterals;

namespace tidelark::backend {

bool Mailbox::deliver(const QString &to, const QString &kind, const QString &subject, const QString &text,
                      const QStringList &links)
{
    // Mails carry sign-in links: only the owner may read them.
    QDir().mkpath(m_dir);
    // Set on every delivery, so a folder that already existed with wider permissions is narrowed
    // too.
    QFile::setPermissions(m_dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QJsonObject mail{{u"id"_s, id},
                     {u"to"_s, to},
                     {u"kind"_s, kind},
                     {u"subject"_s, subject},
                     {u"text"_s, text},
                     {u"links"_s, QJsonArray::fromStringList(links)},
                     {u"created_at"_s, now.toString(Qt::ISODateWithMs)}};
    // Sortable names: time, then a per-run sequence so two mails in one millisecond keep order.
    const QString name = u"%1-%2-%3.json"_s.arg(now.toString(u"yyyyMMdd'T'HHmmsszzz"_s))
                             .arg(++m_sequence, 6, 10, QLatin1Char('0'))
                             .arg(kind);
    // QSaveFile writes to a temporary file and puts it in place on commit, so the page does not
    // meet a half-written mail under the final name. Returning without a commit leaves no mail
    // behind.
    QSaveFile file(m_dir + u'/' + name);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QJsonDocument(mail).toJson(QJsonDocument::Indented));
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return file.commit();
}

QByteArray Mailbox::page() const
{
    QDir dir(m_dir);
    // Reversed name order puts the newest mail on top. Names begin with a fixed-width UTC time and
    // a sequence padded to six digits, so sorting them as text also sorts them by time: 000002
    // comes before 000010.
    const QStringList files = dir.entryList({u"*.json"_s}, QDir::Files, QDir::Name | QDir::Reversed);
    QString html = u"<!doctype html><html><head><meta charset=\"utf-8\"><title>Tidelark local mailbox</title>"
                   "<style>body{font-family:sans-serif;max-width:60em;margin:2em auto}"
                   ".mail{border:1px solid #ccc;border-radius:6px;padding:1em;margin:1em 0}"
                   ".meta{color:#666;font-size:90%}pre{white-space:pre-wrap}</style></head><body>"
                   "<h1>Local mailbox</h1>"_s;
    if (files.isEmpty())
        html += u"<p>No mail yet.</p>"_s;
    for (const QString &name : files) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        // A file that does not parse gives an empty object and shows up as a block with blank
        // fields, while one that cannot be opened is left out.
        const QJsonObject mail = QJsonDocument::fromJson(f.readAll()).object();
        html += u"<div class=\"mail\"><div class=\"meta\">"_s + htmlEscape(mail.value(u"created_at"_s).toString())
                + u" &middot; to "_s + htmlEscape(mail.value(u"to"_s).toString()) + u" &middot; "_s
                + htmlEscape(mail.value(u"kind"_s).toString()) + u"</div><h3>"_s
                + htmlEscape(mail.value(u"subject"_s).toString()) + u"</h3><pre>"_s
                + htmlEscape(mail.value(u"text"_s).toString()) + u"</pre><ul>"_s;
        for (const auto &link : mail.value(u"links"_s).toArray()) {
            const QString url = link.toString();
            // The link is escaped for the attribute as well as for the visible text, since a quote
            // in it would otherwise end the href.
            html += u"<li><a href=\""_s + htmlEscape(url) + u"\">"_s + htmlEscape(url) + u"</a></li>"_s;
        }
        html += u"</ul></div>"_s;
    }
    html += u"</body></html>"_s;
    return html.toUtf8();
}

} // namespace tidelark::backend
