#pragma once

#include <sigc++/sigc++.h>

#include <string>

typedef struct _GstElement GstElement;
typedef struct _GstBus GstBus;
typedef struct _GstMessage GstMessage;

// Plays one sound file at a time through GStreamer's playbin. GStreamer is started the first
// time something plays, not before. Messages arrive on the main loop; a file that this machine
// has no decoder for (or that cannot be played) stops with a reason to show instead of
// failing silently.
class SoundPlayer {
  public:
    // `audio_sink`: the element factory the sound goes to ("fakesink" in tests, where there is
    // no sound card); "" for the desktop's (autoaudiosink).
    explicit SoundPlayer(std::string audio_sink = "");
    ~SoundPlayer();
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    // Starts playing the file (file-system encoding), stopping what played before. False with
    // error() set when it cannot even start.
    bool play(const std::string& path);
    // Stops and lets the sound go; nothing when nothing plays.
    void stop();

    // Whether the sound is playing: true from the moment it reached the sink until it ended,
    // failed or was stopped.
    bool is_playing() const { return playing_; }
    // Whether a play was asked for and has not ended yet (it may not have reached the sink).
    bool is_active() const { return pipeline_ != nullptr; }
    // Why the last sound stopped without being asked to, or could not start; "" otherwise.
    const std::string& error() const { return error_; }
    // The length of the sound playing, in seconds; negative while not known.
    double length() const { return length_; }
    // Whether this process has started GStreamer.
    static bool is_started();

    // Something above changed.
    sigc::signal<void()>& signal_changed() { return signal_changed_; }

  private:
    static int on_bus_message(GstBus* bus, GstMessage* message, void* self);
    void handle(GstMessage* message);
    void finish(const std::string& error);
    void release();

    std::string audio_sink_;
    GstElement* pipeline_ = nullptr;
    unsigned bus_watch_ = 0;
    bool playing_ = false;
    double length_ = -1;
    std::string error_;
    sigc::signal<void()> signal_changed_;
};
