#include "audiooutputwatch.h"

#include "core/logging.h"

#include <QAudioDevice>
#include <QJSEngine>
#include <QMediaDevices>

using namespace Qt::StringLiterals;

AudioOutputWatch::AudioOutputWatch(Probe probe, QObject *parent)
    : QObject(parent)
    , m_probe(std::move(probe))
{
    recheck();
}

AudioOutputWatch &AudioOutputWatch::instance()
{
    static AudioOutputWatch *watch = [] {
        auto *devices = new QMediaDevices(); // lives for the run, with the watch
        auto *made = new AudioOutputWatch([]() -> std::optional<QString> {
            const QAudioDevice output = QMediaDevices::defaultAudioOutput();
            if (output.isNull())
                return std::nullopt;
            return output.description();
        });
        devices->setParent(made);
        QObject::connect(devices, &QMediaDevices::audioOutputsChanged, made, &AudioOutputWatch::recheck);
        return made;
    }();
    return *watch;
}

AudioOutputWatch *AudioOutputWatch::create(QQmlEngine *, QJSEngine *)
{
    AudioOutputWatch *self = &instance();
    QJSEngine::setObjectOwnership(self, QJSEngine::CppOwnership);
    return self;
}

void AudioOutputWatch::recheck()
{
    const std::optional<QString> output = m_probe();
    const bool available = output.has_value();
    if (m_checked && available == m_available)
        return;
    m_checked = true;
    if (available)
        logLine(u"✅ Audio output ready: "_s + *output);
    else
        logLine(u"🔇 No audio output detected; playback goes on without sound"_s);
    if (available != m_available) {
        m_available = available;
        Q_EMIT availableChanged();
    }
}
