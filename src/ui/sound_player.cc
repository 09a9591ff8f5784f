/*
 * Builds a fresh playbin pipeline for each sound and follows it through messages on its bus.
 * play() starts the pipeline and returns; handle() later records playing state and length, or ends
 * the sound through finish(). Each way of ending goes through release(), which takes down the bus
 * watch and the pipeline together, so a non-null pipeline_ marks a sound still in use. Listeners
 * are told after the fields have been updated.
 */
#include "ui/sound_player.h"

#include <gst/gst.h>
#include <gst/pbutils/missing-plugins.h>
#include <gst/pbutils/pbutils.h>

namespace {

// Shared by all players in the process and never reset once set.
bool started = false;

// A failure leaves the flag unset, so the next play() tries again.
bool start_gstreamer(std::string& error) {
    if (started) return true;
    GError* failure = nullptr;
    if (!gst_init_check(nullptr, nullptr, &failure)) {
        error = std::string("Sound cannot be played: ") +
                (failure ? failure->message : "GStreamer could not start");
        if (failure) g_error_free(failure);
        return false;
    }
    gst_pb_utils_init();
    started = true;
    return true;
}

}  // namespace

SoundPlayer::SoundPlayer(std::string audio_sink) : audio_sink_(std::move(audio_sink)) {}

SoundPlayer::~SoundPlayer() { release(); }

bool SoundPlayer::is_started() { return started; }

bool SoundPlayer::play(const std::string& path) {
    // Ends the previous sound without a signal; the one emitted further down covers both changes.
    release();
    error_.clear();
    length_ = -1;
    if (!start_gstreamer(error_)) {
        signal_changed_.emit();
        return false;
    }
    pipeline_ = gst_element_factory_make("playbin", nullptr);
    GstElement* sink = gst_element_factory_make(
        audio_sink_.empty() ? "autoaudiosink" : audio_sink_.c_str(), nullptr);
    if (pipeline_ == nullptr || sink == nullptr) {
        // The sink has no owner yet and must be dropped here, while finish() releases the pipeline
        // if that one was made.
        if (sink) gst_object_unref(sink);
        finish(
            "Sound cannot be played: this machine lacks GStreamer's playbin or an audio "
            "output (gstreamer1.0-plugins-base and -good).");
        return false;
    }
    // Takes over the floating reference of the new element, which release() later gives back.
    gst_object_ref_sink(pipeline_);
    // Only the sound: a file with pictures in it shows none.
    g_object_set(pipeline_, "audio-sink", sink, "video-sink",
                 gst_element_factory_make("fakesink", nullptr), nullptr);
    GError* failure = nullptr;
    gchar* uri = gst_filename_to_uri(path.c_str(), &failure);
    if (uri == nullptr) {
        finish(failure ? failure->message : "The file name cannot be played.");
        if (failure) g_error_free(failure);
        return false;
    }
    g_object_set(pipeline_, "uri", uri, nullptr);
    g_free(uri);
    GstBus* bus = gst_element_get_bus(pipeline_);
    // The watch holds a bare pointer to this player, so it must be removed before the player goes;
    // the destructor does this through release().
    bus_watch_ = gst_bus_add_watch(bus, &SoundPlayer::on_bus_message, this);
    gst_object_unref(bus);
    if (gst_element_set_state(pipeline_, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE &&
        error_.empty()) {
        finish("The sound could not be played.");
        return false;
    }
    signal_changed_.emit();
    return true;
}

void SoundPlayer::stop() {
    if (pipeline_ == nullptr) return;
    release();
    signal_changed_.emit();
}

int SoundPlayer::on_bus_message(GstBus*, GstMessage* message, void* self) {
    static_cast<SoundPlayer*>(self)->handle(message);
    // TRUE keeps the watch installed for further messages; removing it is left to release().
    return TRUE;
}

void SoundPlayer::handle(GstMessage* message) {
    switch (GST_MESSAGE_TYPE(message)) {
        case GST_MESSAGE_ELEMENT:
            if (gst_is_missing_plugin_message(message)) {
                gchar* what = gst_missing_plugin_message_get_description(message);
                const std::string missing = what ? what : "a decoder";
                g_free(what);
                finish("This machine has no decoder for this sound (" + missing + " is missing).");
            }
            break;
        case GST_MESSAGE_ERROR: {
            GError* failure = nullptr;
            gst_message_parse_error(message, &failure, nullptr);
            // A missing plugin has already said what is wrong, better than the error after it.
            if (error_.empty())
                finish(std::string("The sound could not be played: ") +
                       (failure ? failure->message : "unknown error"));
            if (failure) g_error_free(failure);
            break;
        }
        case GST_MESSAGE_EOS:
            // The end of the stream is a normal end: the pipeline is released and the error stays
            // empty.
            finish("");
            break;
        case GST_MESSAGE_STATE_CHANGED:
            // Elements inside the playbin post state changes on the same bus; the pipeline's own
            // tells whether the whole sound plays.
            if (GST_MESSAGE_SRC(message) == GST_OBJECT(pipeline_)) {
                GstState state = GST_STATE_NULL;
                gst_message_parse_state_changed(message, nullptr, &state, nullptr);
                if ((state == GST_STATE_PLAYING) != playing_) {
                    playing_ = state == GST_STATE_PLAYING;
                    signal_changed_.emit();
                }
            }
            break;
        case GST_MESSAGE_ASYNC_DONE:
        case GST_MESSAGE_DURATION_CHANGED: {
            gint64 duration = 0;
            if (pipeline_ && gst_element_query_duration(pipeline_, GST_FORMAT_TIME, &duration) &&
                duration > 0) {
                // GStreamer counts in nanoseconds: 42,000,000,000 divided by GST_SECOND gives 42.0
                // seconds.
                length_ = static_cast<double>(duration) / GST_SECOND;
                signal_changed_.emit();
            }
            break;
        }
        default:
            break;
    }
}

void SoundPlayer::finish(const std::string& error) {
    // The reason is stored before the signal, so a listener that reads error() gets the new one.
    error_ = error;
    release();
    signal_changed_.emit();
}

// Can be called repeatedly, as each part is cleared once let go. It emits nothing, which lets the
// destructor use it.
void SoundPlayer::release() {
    playing_ = false;
    if (bus_watch_ != 0) g_source_remove(bus_watch_);
    bus_watch_ = 0;
    if (pipeline_ != nullptr) {
        // GStreamer requires an element to be in the NULL state before its last reference is
        // dropped.
        gst_element_set_state(pipeline_, GST_STATE_NULL);
        gst_object_unref(pipeline_);
        pipeline_ = nullptr;
    }
}
