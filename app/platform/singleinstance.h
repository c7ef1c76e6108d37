#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>
#include <QStringList>

class DeepLinkReceiver;
class QWindow;

/// One running program per user: a later launch hands its links to the running one over a
/// local socket only this user can open, then exits.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    explicit SingleInstance(QString name = defaultName(), QObject *parent = nullptr);

    /// Per user: TIDELARK_INSTANCE_NAME when set (tests), else derived from the user's home.
    [[nodiscard]] static QString defaultName();

    /// Hands the links to a running program; false when none answers (then this one runs).
    static bool sendToRunning(const QString &name, const QStringList &links, int timeoutMs = 2000);

    /// Listens for later launches; their links go to receiver. False when the name is taken
    /// by a live program.
    bool listen(DeepLinkReceiver &receiver);
    [[nodiscard]] const QString &name() const { return m_name; }

    /// Shows window in front of the others, restored if it was minimised (maximised stays).
    static void bringToFront(QWindow *window);

Q_SIGNALS:
    /// A later launch reached this program (with or without links): its window should come
    /// to the front, as the listener asked for the program again.
    void activationRequested();

private:
    QString m_name;
    QLocalServer m_server;
};
