#pragma once

#include <QObject>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

/// The dock's own state: master and background-music volumes (restored once when the dock is
/// built, written through on every change) and the language chips.
class DockController : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(double volume READ volume NOTIFY volumeChanged)
    Q_PROPERTY(double lastAudibleVolume READ lastAudibleVolume NOTIFY volumeChanged)
    Q_PROPERTY(bool muted READ isMuted NOTIFY volumeChanged)
    Q_PROPERTY(bool volumeReady READ volumeReady NOTIFY volumeChanged)
    Q_PROPERTY(double bgmVolume READ bgmVolume NOTIFY bgmChanged)
    Q_PROPERTY(bool bgmReady READ bgmReady NOTIFY bgmChanged)
public:
    static constexpr auto kMasterVolumeKey = "desktop_master_volume";

    explicit DockController(QObject *parent = nullptr);

    void classBegin() override {}
    void componentComplete() override { restore(); }

    /// Reads both saved volumes and applies the master one to playback.
    Q_INVOKABLE void restore();
    Q_INVOKABLE void setVolume(double volume);
    Q_INVOKABLE void toggleMute();
    Q_INVOKABLE void setBgmVolume(double volume);
    /// A language chip ("UK", "EN", "ES"): stops playback at once when the language changes.
    Q_INVOKABLE void chooseLanguage(const QString &code);

    [[nodiscard]] double volume() const { return m_volume; }
    [[nodiscard]] double lastAudibleVolume() const { return m_lastAudible; }
    [[nodiscard]] bool isMuted() const;
    [[nodiscard]] bool volumeReady() const { return m_volumeReady; }
    [[nodiscard]] double bgmVolume() const { return m_bgmVolume; }
    [[nodiscard]] bool bgmReady() const { return m_bgmReady; }

Q_SIGNALS:
    void volumeChanged();
    void bgmChanged();

private:
    double m_volume = 1.0;
    double m_lastAudible = 1.0;
    double m_bgmVolume = 0.15;
    bool m_volumeReady = false;
    bool m_bgmReady = false;
};
