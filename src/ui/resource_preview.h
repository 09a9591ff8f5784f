#pragma once

#include <gtkmm.h>

#include <string>

#include "core/resource_kinds.h"
#include "ui/sound_player.h"

// The preview of one resource file: a picture at 1/1 and 1/2 with its size, or a sound with
// its format, its length, Play and Stop. Pictures are decoded only when their header shows a
// size that can be shown; sounds start GStreamer only when played.
class ResourcePreview : public Gtk::Box {
  public:
    // `audio_sink`: see SoundPlayer.
    explicit ResourcePreview(const std::string& audio_sink = "");

    // Shows the file as a file of `kind`; stops any sound. "" shows nothing.
    void show_file(resource_kinds::Kind kind, const std::string& path);
    void stop() { player.stop(); }
    // Whether it shows a picture (or a sound), as the last file shown was.
    bool shows_picture() const { return picture_; }
    // The room the pictures get, in pixels (they scroll within it).
    void set_picture_area(int width, int height) {
        pictures_scroll.set_size_request(width, height);
    }

    SoundPlayer& get_player() { return player; }
    // What the preview says of the file: "480 × 256", "MIDI · 0:42", a reason, ….
    Glib::ustring get_info_text() const { return info.get_text(); }
    // What the sound is doing: "Playing", a reason it cannot play, or "".
    Glib::ustring get_status_text() const { return status.get_text(); }
    Gtk::Button& get_play_button() { return play_button; }
    Gtk::Button& get_stop_button() { return stop_button; }
    // The picture at 1/1 and at 1/2 (empty for sounds).
    Glib::RefPtr<Gdk::Pixbuf> get_full_picture() { return full.get_pixbuf(); }
    Glib::RefPtr<Gdk::Pixbuf> get_half_picture() { return half.get_pixbuf(); }

  private:
    // A window closing (or the preview leaving the screen) stops the sound.
    void on_unmap() override;
    void show_picture(resource_kinds::Kind kind);
    void show_sound(resource_kinds::Kind kind);
    void update_sound();

    std::string path_;
    bool picture_ = true;
    std::string format_;
    SoundPlayer player;
    Gtk::Label info;
    Gtk::ScrolledWindow pictures_scroll;
    Gtk::Box pictures{Gtk::ORIENTATION_VERTICAL, 6};
    Gtk::Label full_label{"1/1"};
    Gtk::Image full;
    Gtk::Label half_label{"1/2"};
    Gtk::Image half;
    Gtk::Box sound_box{Gtk::ORIENTATION_HORIZONTAL, 6};
    Gtk::Button play_button{"_Play", true};
    Gtk::Button stop_button{"_Stop", true};
    Gtk::Label status;
};
