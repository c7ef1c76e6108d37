#pragma once

#include <QObject>
#include <QQmlEngine>

/// The one-time flag behind a FirstRunHint, read and written through OnboardingPrefs.
class FirstRunHintState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString key READ key WRITE setKey NOTIFY changed)
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(bool visible READ visible NOTIFY changed)
public:
    using QObject::QObject;

    [[nodiscard]] QString key() const { return m_key; }
    /// Reads the flag for key; an unreadable flag keeps the hint hidden.
    void setKey(const QString &key);
    [[nodiscard]] bool loaded() const { return m_loaded; }
    [[nodiscard]] bool visible() const { return m_visible; }

    /// Hides the hint at once and remembers that it was seen.
    Q_INVOKABLE void dismiss();

Q_SIGNALS:
    void changed();

private:
    QString m_key;
    bool m_loaded = false;
    bool m_visible = false;
};
