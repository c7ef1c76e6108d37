#include "pitchcorrection.h"

#include <gst/gst.h>

#include <initializer_list>

namespace PitchCorrection {

namespace {

thread_local OutputWatch *t_watch = nullptr;

gboolean onElementAdded(GSignalInvocationHint *, guint count, const GValue *values, gpointer)
{
    if (!t_watch || count < 2)
        return TRUE;
    auto *bin = GST_BIN(g_value_get_object(&values[0]));
    auto *child = GST_ELEMENT(g_value_get_object(&values[1]));
    gchar *name = gst_object_get_name(GST_OBJECT(child));
    if (g_strcmp0(name, "audioQueue") == 0)
        t_watch->seen(bin);
    g_free(name);
    return TRUE; // stays installed for every later output
}

void installHookOnce()
{
    // Qt Multimedia's GStreamer backend starts GStreamer when the media layer first loads
    // (see QtAudioPlayer::makeOutput); with another backend there is nothing to watch. Tried
    // again until it succeeds, as players are made on first use.
    static bool installed = false;
    if (installed || !gst_is_initialized())
        return;
    const guint signal = g_signal_lookup("element-added", GST_TYPE_BIN);
    if (signal == 0)
        return;
    g_signal_add_emission_hook(signal, 0, onElementAdded, nullptr, nullptr);
    installed = true;
}

GstElement *child(GstBin *bin, const char *name)
{
    return gst_bin_get_by_name(bin, name); // a new reference, or nullptr
}

} // namespace

OutputWatch::OutputWatch()
    : m_outer(t_watch)
{
    installHookOnce();
    t_watch = this;
}

OutputWatch::~OutputWatch()
{
    t_watch = m_outer;
    if (m_output)
        gst_object_unref(m_output);
}

void OutputWatch::seen(GstBin *output)
{
    if (m_output)
        return; // the first output built is the one asked for
    m_output = GST_BIN(gst_object_ref(output));
}

bool keepPitch(GstBin *output)
{
    if (!output)
        return false;
    GstElement *queue = child(output, "audioQueue");
    GstElement *convert = child(output, "audioConvert");
    GstElement *before = gst_element_factory_make("audioconvert", "pitchConvert");
    GstElement *tempo = gst_element_factory_make("scaletempo", "pitchTempo");
    bool done = false;
    if (queue && convert && before && tempo) {
        gst_element_unlink(queue, convert);
        gst_bin_add_many(output, before, tempo, nullptr);
        before = nullptr; // the bin owns them now
        tempo = nullptr;
        GstElement *added[] = {child(output, "pitchConvert"), child(output, "pitchTempo")};
        done = gst_element_link_many(queue, added[0], added[1], convert, nullptr);
        if (!done) {
            gst_element_unlink_many(queue, added[0], added[1], convert, nullptr);
            gst_bin_remove_many(output, added[0], added[1], nullptr);
            gst_element_link(queue, convert);
        }
        for (GstElement *e : added)
            gst_object_unref(e);
    }
    for (GstElement *e : {queue, convert})
        if (e)
            gst_object_unref(e);
    for (GstElement *e : {before, tempo})
        if (e)
            gst_object_unref(gst_object_ref_sink(e));
    return done;
}

} // namespace PitchCorrection
