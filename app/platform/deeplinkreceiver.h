#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

/// The platform's deep-link receiver: the "tidelark:" link the program was started with and
/// the ones that later launches hand over (see SingleInstance). Links are untrusted input;
/// this only drops what is plainly not ours (another scheme, oversized text). What a link
/// may do is decided by its consumer.
class DeepLinkReceiver : public QObject
{
    Q_OBJECT
public:
    static constexpr qsizetype kMaxLinkLength = 8192;

    using QObject::QObject;

    /// The first acceptable link among command-line arguments (program name excluded).
    [[nodiscard]] static std::optional<QString> linkFromArguments(const QStringList &arguments);
    [[nodiscard]] static bool isAcceptable(const QString &link);

    void setInitialLink(std::optional<QString> link) { m_initial = std::move(link); }
    /// The link the program was started with, if any.
    [[nodiscard]] std::optional<QString> initialLink() const { return m_initial; }

    /// Hands a link that arrived while running to the listeners (dropped when not acceptable).
    void deliver(const QString &link);

Q_SIGNALS:
    void linkReceived(const QString &link);
    void errorOccurred(const QString &error);

private:
    std::optional<QString> m_initial;
};
