#pragma once

#include <QDir>
#include <QString>
#include <QStringList>

namespace tidelark::backend {

// Outgoing mail lands here: one JSON file per mail
// ({"id","to","subject","kind","text","links":[...],"created_at"}), newest file name last.
class Mailbox
{
public:
    explicit Mailbox(QString dir)
        : m_dir(std::move(dir))
    {
    }

    bool deliver(const QString &to, const QString &kind, const QString &subject, const QString &text,
                 const QStringList &links);
    QByteArray page() const; // HTML list with clickable links

private:
    QString m_dir;
    int m_sequence = 0;
};

} // namespace tidelark::backend
