/*
 * Turns the probe's answer into an availability flag for QML, logging and signalling on change.
 * The probe is passed in, so this class never queries the devices itself.
 */
#include "audiooutputwatch.h"
#include "main/approot.h"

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

AudioOutputWatch *AudioOutputWatch::create(QQmlEngine *, QJSEngine *)
{
    AudioOutputWatch *self = &AppRoot::current().get<AudioOutputWatch>();
    QJSEngine::setObjectOwnership(self, QJSEngine::CppOwnership);
    return self;
}

void AudioOutputWatch::recheck()
{
    const std::optional<QString> output = m_probe();
    const bool available = output.has_value();
    // The first check gets past this even when its answer equals the initial true, so the starting
    // state is logged.
    if (m_checked && available == m_available)
        return;
    m_checked = true;
    if (available)
        logLine(u"✅ Audio output ready: "_s + *output);
    else
        logLine(u"🔇 No audio output detected; playback goes on without sound"_s);
    // Skipped when the first check finds an output, as the flag was already true.
    if (available != m_available) {
        m_available = available;
        Q_EMIT availableChanged();
    }
}
