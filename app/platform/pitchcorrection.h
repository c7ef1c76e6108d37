#pragma once

typedef struct _GstBin GstBin;

/// Keeps a voice's pitch when Qt Multimedia plays it faster or slower. On GStreamer a playback
/// rate other than 1 makes the audio sink resample, which raises or lowers the pitch with the
/// speed; GStreamer's scaletempo stretches the sound in time instead. Qt does not let us reach
/// its pipeline, so the output stage it builds for a QAudioOutput is caught while that output
/// is constructed, and the tempo stage is put in front of its converter.
namespace PitchCorrection {

/// While alive, remembers the audio output stage Qt Multimedia builds on this thread.
class OutputWatch
{
public:
    OutputWatch();
    ~OutputWatch();
    OutputWatch(const OutputWatch &) = delete;
    OutputWatch &operator=(const OutputWatch &) = delete;

    /// The output stage built while the watch was alive, or nullptr.
    [[nodiscard]] GstBin *output() const { return m_output; }
    void seen(GstBin *output);

private:
    GstBin *m_output = nullptr; // holds a reference
    OutputWatch *m_outer = nullptr;
};

/// Puts "audioconvert ! scaletempo" between the output stage's queue and its converter (the
/// elements Qt names "audioQueue" and "audioConvert"). False, with the stage left as it was,
/// when the stage does not have that shape or scaletempo is missing.
bool keepPitch(GstBin *output);

} // namespace PitchCorrection
