#pragma once

#include <gtkmm.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "core/play_engine.h"
#include "render/play_painter.h"
#include "ui/sound_player.h"

class ProjectDocument;
class Tileset;

// The play test: a window of its own over the editor that plays the project as the document
// holds it (unsaved changes included), drawing the map at twice its pixels by default. The arrow
// keys walk (held, they keep walking), Enter or Space is the action key, Ctrl+plus and Ctrl+minus
// change the size, Escape opens a menu (Resume, Restart, End Play Test). Messages show in a box
// along the bottom, a label that assistive technology reads; an event that cannot go on is named
// in the window's status bar and passed to `report`. Closing the window ends the play test.
class PlayWindow : public Gtk::Window {
  public:
    struct Options {
        bool full_screen = false;
        bool show_title = false;
        // The sound sink (see SoundPlayer); "" for the desktop's.
        std::string audio_sink;
    };
    // `document` must outlive the window; the play must have a start position (see
    // PlayEngine::start), else the window shows why in its status bar.
    PlayWindow(Gtk::Window* parent, const ProjectDocument& document, Options options,
               std::function<void(const std::string&)> report);
    ~PlayWindow() override;

    PlayEngine& engine() { return *engine_; }
    // Runs `count` ticks of play now, as time passing would (for tests).
    void run_ticks(int count);
    // What the window would show now (the view at 16 pixels per cell).
    Cairo::RefPtr<Cairo::ImageSurface> picture();
    int get_zoom() const { return zoom_; }
    bool showing_title() const { return title_shown_; }
    Gtk::Label& message_label() { return message_; }
    Gtk::Statusbar& statusbar() { return statusbar_; }
    Gtk::Menu& escape_menu() { return menu_; }
    // The menu's commands.
    void restart();
    void end_play();

    // Handlers of the window's own signals, public so that tests can drive them.
    bool on_key(GdkEventKey* event);
    bool on_key_release(GdkEventKey* event);

  private:
    bool on_tick(const Glib::RefPtr<Gdk::FrameClock>& clock);
    bool draw(const Cairo::RefPtr<Cairo::Context>& ctx);
    void step();
    void show_lines();
    void play_sound(const std::string& file);
    std::shared_ptr<Tileset> tileset_of(int map_id);

    const ProjectDocument& document_;
    Options options_;
    std::function<void(const std::string&)> report_;
    std::unique_ptr<PlayEngine> engine_;
    std::unique_ptr<PlayPainter> painter_;
    SoundPlayer sound_;
    std::map<std::string, std::shared_ptr<Tileset>> tilesets_;
    int zoom_ = 2;
    bool title_shown_ = false;
    std::optional<PlayEngine::Key> held_;
    std::optional<PlayEngine::Key> queued_;  // pressed while the party was busy
    gint64 last_frame_ = 0;  // microseconds of the frame clock
    double pending_ticks_ = 0;
    int shown_map_ = 0;
    int fade_ = 0;  // frames left of the fade after a teleport
    guint tick_id_ = 0;

    Gtk::Box box_{Gtk::ORIENTATION_VERTICAL};
    Gtk::Overlay overlay_;
    Gtk::DrawingArea area_;
    Gtk::Label message_;
    Gtk::Label title_;
    Gtk::Statusbar statusbar_;
    Gtk::Menu menu_;
};
