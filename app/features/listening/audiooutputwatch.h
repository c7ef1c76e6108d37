#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class QJSEngine;
class QMediaDevices;
class QQmlEngine;

/// Whether the system offers an audio output at all, checked once at start and again when
/// the device list changes. Playback goes on either way (positions still advance); the dock
/// shows a notice so the listener sees why nothing is heard. Each change is logged once.
class AudioOutputWatch : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool available READ available NOTIFY availableChanged)
public:
    /// The default output's description, or nullopt when there is none.
    using Probe = std::function<std::optional<QString>()>;

    explicit AudioOutputWatch(Probe probe, QObject *parent = nullptr);

    static AudioOutputWatch *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    [[nodiscard]] bool available() const { return m_available; }
    /// Asks the probe again (the device list changed).
    void recheck();

Q_SIGNALS:
    void availableChanged();

private:
    Probe m_probe;
    bool m_available = true;
    bool m_checked = false;
};
