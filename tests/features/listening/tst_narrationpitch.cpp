// The voice keeps its pitch at other speeds: a narration of the local backend rendered at 1x
// and at 1.5x through the narration player's output stage (Qt Multimedia's GStreamer output
// with the tempo stage the player puts in it), written to WAV files instead of a sound card,
// and the dominant frequency of its voiced stretches compared with a small FFT.
#include "backendnarration.h"
#include "testsupport.h"

#include "platform/pitchcorrection.h"

#include <QDataStream>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gst/gst.h>

#include <complex>
#include <numbers>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

struct Wav
{
    int sampleRate = 0;
    std::vector<double> samples; // mono, -1..1
    [[nodiscard]] double seconds() const { return sampleRate ? double(samples.size()) / sampleRate : 0; }
};

// 16-bit mono PCM, as the render writes it.
Wav readWav(const QString &path)
{
    Wav wav;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return wav;
    const QByteArray data = file.readAll();
    int at = 12;
    while (at + 8 <= data.size()) {
        const QByteArray id = data.mid(at, 4);
        quint32 size = 0;
        memcpy(&size, data.constData() + at + 4, 4);
        const int body = at + 8;
        if (id == "fmt ")
            memcpy(&wav.sampleRate, data.constData() + body + 4, 4);
        if (id == "data") {
            // A header written before the end of the stream may leave the size unknown.
            const qsizetype bytes = std::min<qsizetype>(size ? size : data.size(), data.size() - body);
            for (qsizetype i = 0; i + 1 < bytes; i += 2) {
                qint16 v = 0;
                memcpy(&v, data.constData() + body + i, 2);
                wav.samples.push_back(v / 32768.0);
            }
            break;
        }
        at = body + int(size) + int(size & 1);
    }
    return wav;
}

void fft(std::vector<std::complex<double>> &a)
{
    const size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> w = std::polar(1.0, -2 * std::numbers::pi / double(len));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> wk = 1;
            for (size_t k = 0; k < len / 2; ++k, wk *= w) {
                const auto u = a[i + k];
                const auto v = a[i + k + len / 2] * wk;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
}

// The strongest frequency between 60 and 1500 Hz of the spectrum averaged over the voiced
// frames (those at least a quarter as loud as the loudest), refined between its neighbours.
double dominantFrequency(const Wav &wav)
{
    constexpr size_t n = 16384;
    constexpr size_t hop = n / 2;
    if (wav.sampleRate <= 0 || wav.samples.size() < n)
        return 0;
    std::vector<double> loudness;
    for (size_t at = 0; at + n <= wav.samples.size(); at += hop) {
        double sum = 0;
        for (size_t i = 0; i < n; ++i)
            sum += wav.samples[at + i] * wav.samples[at + i];
        loudness.push_back(std::sqrt(sum / n));
    }
    const double loudest = *std::max_element(loudness.begin(), loudness.end());
    std::vector<double> spectrum(n / 2, 0.0);
    for (size_t frame = 0; frame < loudness.size(); ++frame) {
        if (loudness[frame] < loudest / 4)
            continue;
        std::vector<std::complex<double>> a(n);
        for (size_t i = 0; i < n; ++i)
            a[i] = wav.samples[frame * hop + i] * (0.5 - 0.5 * std::cos(2 * std::numbers::pi * double(i) / double(n)));
        fft(a);
        for (size_t k = 0; k < n / 2; ++k)
            spectrum[k] += std::abs(a[k]);
    }
    const double binHz = double(wav.sampleRate) / double(n);
    const auto low = size_t(60 / binHz);
    const auto high = size_t(1500 / binHz);
    size_t peak = low;
    for (size_t k = low; k <= high; ++k) {
        if (spectrum[k] > spectrum[peak])
            peak = k;
    }
    const double l = spectrum[peak - 1], c = spectrum[peak], r = spectrum[peak + 1];
    const double shift = (l - 2 * c + r) != 0 ? 0.5 * (l - r) / (l - 2 * c + r) : 0;
    return (double(peak) + shift) * binHz;
}

GstMessage *waitFor(GstElement *pipeline, GstMessageType types, int seconds)
{
    GstBus *bus = gst_element_get_bus(pipeline);
    GstMessage *message =
        gst_bus_timed_pop_filtered(bus, GstClockTime(seconds) * GST_SECOND, GstMessageType(types | GST_MESSAGE_ERROR));
    gst_object_unref(bus);
    return message;
}

void linkDecoded(GstElement *, GstPad *pad, gpointer output)
{
    GstPad *sink = gst_element_get_static_pad(GST_ELEMENT(output), "sink");
    if (!gst_pad_is_linked(sink))
        gst_pad_link(pad, sink);
    gst_object_unref(sink);
}

// Decodes source into target as the narration player would play it at rate: the decoder
// feeds an output stage shaped as Qt Multimedia builds it (queue, converter, resampler,
// volume), with the tempo stage put in by the player's own code when keepPitch is set, and a
// WAV file where the sound card would be. An error text, or empty.
QString render(const QString &source, const QString &target, double rate, bool keepPitch)
{
    GError *error = nullptr;
    const QByteArray description =
        "queue name=audioQueue ! audioconvert name=audioConvert ! audioresample name=audioResample ! "
        "volume name=volume ! audioconvert ! audio/x-raw,format=S16LE,channels=1 ! wavenc ! filesink name=file";
    GstElement *output = gst_parse_bin_from_description(description.constData(), TRUE, &error);
    if (!output) {
        const QString text = QString::fromUtf8(error ? error->message : "no output stage");
        g_clear_error(&error);
        return text;
    }
    gst_object_set_name(GST_OBJECT(output), "audioOutput");
    GstElement *file = gst_bin_get_by_name(GST_BIN(output), "file");
    g_object_set(file, "location", target.toUtf8().constData(), nullptr);
    gst_object_unref(file);
    if (keepPitch && !PitchCorrection::keepPitch(GST_BIN(output))) {
        gst_object_unref(gst_object_ref_sink(output));
        return u"the tempo stage could not be put in the output"_s;
    }
    GstElement *pipeline = gst_pipeline_new("render");
    GstElement *decoder = gst_element_factory_make("uridecodebin", "decoder");
    g_object_set(decoder, "uri", QUrl::fromLocalFile(source).toEncoded().constData(), nullptr);
    gst_bin_add_many(GST_BIN(pipeline), decoder, output, nullptr);
    g_signal_connect(decoder, "pad-added", G_CALLBACK(linkDecoded), output);

    QString failure;
    const auto step = [&](GstMessageType type, int seconds, const char *what) {
        GstMessage *message = waitFor(pipeline, type, seconds);
        if (!message) {
            failure = QString::fromLatin1(what) + u" timed out"_s;
        } else if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
            GError *e = nullptr;
            gst_message_parse_error(message, &e, nullptr);
            failure = QString::fromLatin1(what) + u": "_s + QString::fromUtf8(e ? e->message : "error");
            g_clear_error(&e);
        }
        if (message)
            gst_message_unref(message);
        return failure.isEmpty();
    };
    gst_element_set_state(pipeline, GST_STATE_PAUSED);
    bool ok = step(GST_MESSAGE_ASYNC_DONE, 30, "preroll");
    if (ok && rate != 1.0) {
        // How Qt Multimedia's GStreamer backend changes the rate: a flushing seek with it.
        ok = gst_element_seek(pipeline, rate, GST_FORMAT_TIME,
                              GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE), GST_SEEK_TYPE_SET, 0,
                              GST_SEEK_TYPE_NONE, GST_CLOCK_TIME_NONE);
        if (!ok)
            failure = u"the rate seek was refused"_s;
        ok = ok && step(GST_MESSAGE_ASYNC_DONE, 30, "seek");
    }
    if (ok) {
        gst_element_set_state(pipeline, GST_STATE_PLAYING);
        step(GST_MESSAGE_EOS, 120, "render");
    }
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    return failure;
}

} // namespace

class TestNarrationPitch : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        gst_init(nullptr, nullptr);
        QVERIFY(m_dir.isValid());
        const BackendNarration narration = BackendNarration::fetch();
        QVERIFY2(narration.error.isEmpty(), qPrintable(narration.error));
        m_source = m_dir.filePath(u"narration"_s);
        QFile file(m_source);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(narration.bytes);
        file.close();
        m_normal = m_dir.filePath(u"normal.wav"_s);
        const QString failure = render(m_source, m_normal, 1.0, true);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    void voiceKeepsItsPitchAtOtherSpeeds()
    {
        const QString faster = m_dir.filePath(u"faster.wav"_s);
        const QString failure = render(m_source, faster, 1.5, true);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));

        const Wav a = readWav(m_normal);
        const Wav b = readWav(faster);
        QVERIFY2(a.seconds() > 3, qPrintable(u"1x render: %1 s"_s.arg(a.seconds())));
        // The stretch really happened: the 1.5x render lasts two thirds as long.
        const double lengthRatio = b.seconds() / a.seconds();
        QVERIFY2(
            std::abs(lengthRatio - 1 / 1.5) < 0.05,
            qPrintable(u"length 1.5x / 1x = %1 (%2 s / %3 s)"_s.arg(lengthRatio).arg(b.seconds()).arg(a.seconds())));
        const double f1 = dominantFrequency(a);
        const double f15 = dominantFrequency(b);
        qInfo("dominant frequency: %.1f Hz at 1x, %.1f Hz at 1.5x", f1, f15);
        QVERIFY(f1 > 0);
        QVERIFY2(std::abs(f15 / f1 - 1) < 0.05, qPrintable(u"%1 Hz at 1x, %2 Hz at 1.5x"_s.arg(f1).arg(f15)));
    }

    // The measure tells a raised voice apart: the 1x render sped up by sox's "speed" (pitch and
    // tempo together, as a sound card fed the unstretched stream would play it).
    void raisedVoiceIsCaught()
    {
        const QString raised = m_dir.filePath(u"raised.wav"_s);
        const int rc = QProcess::execute(u"sox"_s, {m_normal, raised, u"speed"_s, u"1.5"_s});
        QCOMPARE(rc, 0);
        const double f1 = dominantFrequency(readWav(m_normal));
        const double up = dominantFrequency(readWav(raised));
        qInfo("dominant frequency: %.1f Hz at 1x, %.1f Hz sped up without the tempo stage", f1, up);
        QVERIFY2(std::abs(up / f1 - 1.5) < 0.08, qPrintable(u"%1 Hz, raised %2 Hz"_s.arg(f1).arg(up)));
    }

    // Without the tempo stage the rate reaches the sound card unstretched: the samples keep
    // their length and the card must play them 1.5 times as fast, pitch included.
    void withoutTheTempoStageNothingIsStretched()
    {
        const QString plain = m_dir.filePath(u"plain.wav"_s);
        const QString failure = render(m_source, plain, 1.5, false);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        const double lengthRatio = readWav(plain).seconds() / readWav(m_normal).seconds();
        QVERIFY2(std::abs(lengthRatio - 1) < 0.05, qPrintable(u"length ratio %1"_s.arg(lengthRatio)));
    }

private:
    QTemporaryDir m_dir;
    QString m_source;
    QString m_normal; // the narration rendered at 1x
};

QTEST_GUILESS_MAIN(TestNarrationPitch)
#include "tst_narrationpitch.moc"
