#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

/// The background-music switch and volume as the profile page's tile and sheet show them:
/// read from the audio settings when made, and on every change stored and handed to the
/// radio bed at once. The volume never leaves 0.1..0.2.
class BackgroundMusicSettings : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool enabled READ isEnabled WRITE setEnabled NOTIFY changed)
    Q_PROPERTY(double volume READ volume WRITE setVolume NOTIFY changed)
public:
    explicit BackgroundMusicSettings(QObject *parent = nullptr);

    [[nodiscard]] bool isEnabled() const { return m_enabled; }
    [[nodiscard]] double volume() const { return m_volume; }
    void setEnabled(bool enabled);
    void setVolume(double volume);

Q_SIGNALS:
    void changed();

private:
    bool m_enabled = true;
    double m_volume = 0.15;
};
