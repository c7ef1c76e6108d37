#pragma once

#include "core/scheduler.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

/// The one message bar of the window, shared by every page. A new message replaces the one
/// showing and gets its own full time on screen.
class SnackBar : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool showing READ isShowing NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(Kind kind READ kind NOTIFY changed)
    /// Counts messages, so a view can restart its entrance when one replaces another.
    Q_PROPERTY(int serial READ serial NOTIFY changed)
public:
    enum class Kind { Default, Success, Error };
    Q_ENUM(Kind)

    static constexpr std::chrono::milliseconds defaultDuration = 4s;

    // No default constructor: Qt 6.4 would build the QML singleton with it instead of create().
    explicit SnackBar(QObject *parent);

    static SnackBar *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    /// Shows message for durationMs (the default duration when 0 or less).
    Q_INVOKABLE void show(const QString &message, SnackBar::Kind kind = Kind::Default, int durationMs = 0);
    Q_INVOKABLE void showSuccess(const QString &message) { show(message, Kind::Success); }
    Q_INVOKABLE void showError(const QString &message) { show(message, Kind::Error); }
    Q_INVOKABLE void hide();

    [[nodiscard]] bool isShowing() const { return m_showing; }
    [[nodiscard]] QString message() const { return m_message; }
    [[nodiscard]] Kind kind() const { return m_kind; }
    [[nodiscard]] int serial() const { return m_serial; }

Q_SIGNALS:
    void changed();

private:
    bool m_showing = false;
    QString m_message;
    Kind m_kind = Kind::Default;
    int m_serial = 0;
    TimerHandle m_timer;
};
