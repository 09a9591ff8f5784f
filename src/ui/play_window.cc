/*
 * Runs a play test of the project in a window: the frame clock is turned into engine ticks, keys
 * into engine presses, and the engine's state into a picture with a message label and a title
 * label laid over it. Frame time and run_ticks both go through step, which feeds a waiting key to
 * the engine, ticks it and then hands over to show_lines for errors, map changes and the message.
 * Nothing advances while the title is shown. restart replaces the engine and painter and resets
 * the key and timing state, so it must run before the first tick or key press.
 */
#include "ui/play_window.h"

#include <algorithm>
#include <cmath>

#include "core/map.h"
#include "core/project_document.h"
#include "core/project_layout.h"
#include "render/tile_drawing.h"
#include "render/tileset.h"

namespace {

// Side of a map cell in pixels before zoom; draw scales the finished picture, so the painter is
// always given unzoomed sizes.
constexpr int CELL = 16;
// Counted in draws, not in engine ticks.
constexpr int FADE_FRAMES = 12;
constexpr int MIN_ZOOM = 1, MAX_ZOOM = 4;

// Arrow keys and their keypad twins give the same direction; any other key gives nullopt, which
// on_key and on_key_release take as not a walking key.
std::optional<PlayEngine::Key> direction_of(guint keyval) {
    switch (keyval) {
        case GDK_KEY_Up:
        case GDK_KEY_KP_Up:
            return PlayEngine::Key::UP;
        case GDK_KEY_Right:
        case GDK_KEY_KP_Right:
            return PlayEngine::Key::RIGHT;
        case GDK_KEY_Down:
        case GDK_KEY_KP_Down:
            return PlayEngine::Key::DOWN;
        case GDK_KEY_Left:
        case GDK_KEY_KP_Left:
            return PlayEngine::Key::LEFT;
        default:
            return std::nullopt;
    }
}

bool is_action(guint keyval) {
    return keyval == GDK_KEY_Return || keyval == GDK_KEY_KP_Enter || keyval == GDK_KEY_space;
}

// The provider is attached to this widget's own style context, so the rules reach neither its
// children nor other labels.
void style(Gtk::Widget& widget, const char* css) {
    auto provider = Gtk::CssProvider::create();
    provider->load_from_data(css);
    widget.get_style_context()->add_provider(provider, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

}  // namespace

PlayWindow::PlayWindow(Gtk::Window* parent, const ProjectDocument& document, Options options,
                       std::function<void(const std::string&)> report)
    : document_(document),
      options_(std::move(options)),
      report_(std::move(report)),
      sound_(options_.audio_sink) {
    set_title("Play Test — " + document.get_game_title());
    if (parent) set_transient_for(*parent);
    set_default_size(20 * CELL * zoom_, 15 * CELL * zoom_ + 24);
    area_.set_size_request(10 * CELL, 8 * CELL);
    area_.set_can_focus(true);
    area_.get_accessible()->set_name("Play test");
    area_.signal_draw().connect(sigc::mem_fun(*this, &PlayWindow::draw));
    message_.set_line_wrap(true);
    message_.set_xalign(0);
    message_.set_valign(Gtk::ALIGN_END);
    message_.set_halign(Gtk::ALIGN_FILL);
    // Keeps show_all below from revealing the label; show_lines alone decides when it appears.
    message_.set_no_show_all(true);
    style(message_,
          "label { background-color: rgba(10, 20, 60, 0.88); color: white; padding: 10px; "
          "margin: 8px; border: 2px solid white; border-radius: 4px; }");
    // The game title goes into markup, so it is escaped: a name such as "A & B" would otherwise
    // break the parsing.
    title_.set_markup("<span size=\"xx-large\" weight=\"bold\">" +
                      Glib::Markup::escape_text(document.get_game_title()) +
                      "</span>\n\nPress Enter to start");
    title_.set_justify(Gtk::JUSTIFY_CENTER);
    title_.set_no_show_all(true);
    style(title_, "label { background-color: black; color: white; }");
    overlay_.add(area_);
    overlay_.add_overlay(message_);
    overlay_.add_overlay(title_);
    box_.pack_start(overlay_, true, true);
    box_.pack_start(statusbar_, false, false);
    add(box_);

    const auto add_item = [this](const char* label, std::function<void()> action) {
        auto* item = Gtk::make_managed<Gtk::MenuItem>(label);
        item->signal_activate().connect(std::move(action));
        menu_.append(*item);
    };
    add_item("Resume", [] {});
    add_item("Restart", [this] { restart(); });
    add_item("End Play Test", [this] { end_play(); });
    menu_.show_all();
    menu_.attach_to_widget(*this);

    // Connected ahead of the default handlers, so a key that on_key handles does not also move the
    // focus or activate something.
    signal_key_press_event().connect(sigc::mem_fun(*this, &PlayWindow::on_key), false);
    signal_key_release_event().connect(sigc::mem_fun(*this, &PlayWindow::on_key_release), false);
    show_all();
    restart();
    if (options_.full_screen) fullscreen();
    area_.grab_focus();
    tick_id_ = area_.add_tick_callback(sigc::mem_fun(*this, &PlayWindow::on_tick));
}

PlayWindow::~PlayWindow() {
    // The callback is bound to this window, so it is taken off before the members it uses are
    // destroyed.
    if (tick_id_) area_.remove_tick_callback(tick_id_);
    sound_.stop();
}

void PlayWindow::restart() {
    PlayEngine::Hooks hooks;
    hooks.play_sound = [this](const std::string& file) { play_sound(file); };
    engine_ = std::make_unique<PlayEngine>(document_, hooks);
    const auto& database = document_.get_database();
    const Actor& first = database.actor(1);
    painter_ = std::make_unique<PlayPainter>(document_.get_project_path(), first.charset_file,
                                             first.charset_index);
    sound_.stop();
    // A key held or queued in the old game must not move the hero of the new one.
    held_.reset();
    queued_.reset();
    pending_ticks_ = 0;
    // Zero means no earlier frame: on_tick then only notes the time, so the time spent before the
    // restart is not played.
    last_frame_ = 0;
    // Cleared before the start, so that a problem reported by it stays visible.
    statusbar_.remove_all_messages();
    std::string problem;
    if (!engine_->start(problem)) statusbar_.push(problem);
    // Lines left by the start are discarded; show_lines sees only those that come later.
    engine_->take_lines();
    // Taking the first map as already shown keeps show_lines from starting a fade for it.
    shown_map_ = engine_->map_id();
    title_shown_ = options_.show_title;
    title_.set_visible(title_shown_);
    message_.hide();
    area_.queue_draw();
}

void PlayWindow::end_play() {
    sound_.stop();
    hide();
}

// Steps at once, without the frame clock and without the limit on_tick sets.
void PlayWindow::run_ticks(int count) {
    for (int i = 0; i < count; ++i) step();
    area_.queue_draw();
}

bool PlayWindow::on_tick(const Glib::RefPtr<Gdk::FrameClock>& clock) {
    const gint64 now = clock->get_frame_time();
    if (last_frame_ != 0)
        pending_ticks_ += double(now - last_frame_) * PlayEngine::TICKS_PER_SECOND / 1e6;
    last_frame_ = now;
    // After a pause (the window hidden, a stalled machine) the game does not race to catch up.
    const int ticks = std::min(int(pending_ticks_), 10);
    // At most one tick is carried on: with 25.4 pending, 10 run and the remaining 15.4 are cut to
    // 1.0.
    pending_ticks_ = std::min(pending_ticks_ - ticks, 1.0);
    for (int i = 0; i < ticks; ++i) step();
    if (ticks > 0 || fade_ > 0) area_.queue_draw();
    return true;
}

void PlayWindow::step() {
    if (title_shown_ || !engine_) return;
    // A key tapped during a step is taken when the step ends; a held one keeps walking.
    if (queued_ && engine_->accepts(*queued_)) {
        engine_->press(*queued_);
        queued_.reset();
    } else if (held_ && engine_->accepts(*held_)) {
        engine_->press(*held_);
    }
    engine_->tick();
    show_lines();
}

void PlayWindow::show_lines() {
    for (const std::string& line : engine_->take_lines()) {
        // The prefix is 7 characters long, so "error: no map" is shown and reported as "no map".
        // Lines without it are dropped.
        if (line.rfind("error: ", 0) == 0) {
            statusbar_.push(line.substr(7));
            if (report_) report_(line.substr(7));
        }
    }
    if (engine_->map_id() != shown_map_) {
        shown_map_ = engine_->map_id();
        fade_ = FADE_FRAMES;
    }
    const auto& message = engine_->message();
    if (message) message_.set_text(*message);
    message_.set_visible(message.has_value());
}

void PlayWindow::play_sound(const std::string& file) {
    if (const auto path = project_layout::project_file(document_.get_project_path(), file))
        sound_.play(*path);
}

// Tilesets are kept by file name, so maps that share a file share one loaded tileset. A map with
// no file gets a default-constructed one.
std::shared_ptr<Tileset> PlayWindow::tileset_of(int map_id) {
    const std::string file = document_.tileset_file(map_id);
    auto& tileset = tilesets_[file];
    if (!tileset)
        tileset = file.empty() ? std::make_shared<Tileset>() : std::make_shared<Tileset>(file);
    return tileset;
}

// The view at a fixed 320 by 240 pixels, without zoom, fade or labels; a null pointer when there
// is no current map.
Cairo::RefPtr<Cairo::ImageSurface> PlayWindow::picture() {
    const Map* map = engine_ ? engine_->current_map() : nullptr;
    if (!map) return {};
    return painter_->draw(*map, tileset_of(engine_->map_id()), *engine_, 20 * CELL, 15 * CELL);
}

bool PlayWindow::draw(const Cairo::RefPtr<Cairo::Context>& ctx) {
    ctx->set_source_rgb(0, 0, 0);
    ctx->paint();
    const Map* map = engine_ ? engine_->current_map() : nullptr;
    if (!map) return true;
    // Rounded up so that no strip stays black at the edge: 481 pixels at zoom 2 need 241, where
    // plain division would give 240.
    const int width = (area_.get_allocated_width() + zoom_ - 1) / zoom_;
    const int height = (area_.get_allocated_height() + zoom_ - 1) / zoom_;
    auto view = painter_->draw(*map, tileset_of(engine_->map_id()), *engine_, width, height);
    ctx->scale(zoom_, zoom_);
    set_fast_source(ctx, view, 0, 0);
    ctx->paint();
    // Black over the picture, from opaque (12/12) down to 1/12. Each draw takes one step, and
    // on_tick keeps asking for draws until the count is zero.
    if (fade_ > 0) {
        ctx->set_source_rgba(0, 0, 0, double(fade_) / FADE_FRAMES);
        ctx->paint();
        --fade_;
    }
    return true;
}

bool PlayWindow::on_key(GdkEventKey* event) {
    // Lock keys are masked out. Control must be the only modifier, so the equal key also zooms in,
    // for layouts where plus needs Shift.
    const guint modifiers = event->state & gtk_accelerator_get_default_mod_mask();
    if (modifiers == GDK_CONTROL_MASK) {
        if (event->keyval == GDK_KEY_plus || event->keyval == GDK_KEY_equal ||
            event->keyval == GDK_KEY_KP_Add)
            zoom_ = std::min(MAX_ZOOM, zoom_ + 1);
        else if (event->keyval == GDK_KEY_minus || event->keyval == GDK_KEY_KP_Subtract)
            zoom_ = std::max(MIN_ZOOM, zoom_ - 1);
        else
            return false;
        area_.queue_draw();
        return true;
    }
    if (event->keyval == GDK_KEY_Escape) {
        menu_.popup_at_widget(&area_, Gdk::GRAVITY_CENTER, Gdk::GRAVITY_CENTER, nullptr);
        return true;
    }
    // The title swallows every key that gets this far, and the one that closes it is not passed to
    // the game.
    if (title_shown_) {
        if (is_action(event->keyval)) {
            title_shown_ = false;
            title_.hide();
        }
        return true;
    }
    // A key the engine cannot take now waits in queued_ for step. There is room for one: a later
    // key replaces it.
    if (is_action(event->keyval)) {
        if (engine_->accepts(PlayEngine::Key::ACTION))
            engine_->press(PlayEngine::Key::ACTION);
        else
            queued_ = PlayEngine::Key::ACTION;
        show_lines();
        return true;
    }
    if (const auto direction = direction_of(event->keyval)) {
        // Remembered even when the press is accepted at once, so step can repeat it until the key
        // is released.
        held_ = direction;
        if (engine_->accepts(*direction))
            engine_->press(*direction);
        else
            queued_ = direction;
        show_lines();
        return true;
    }
    return false;
}

// Only the release of the direction now held ends the walk: with Up pressed, then Right, letting
// go of Up leaves Right held. A queued key is kept, so a short tap still counts.
bool PlayWindow::on_key_release(GdkEventKey* event) {
    if (const auto direction = direction_of(event->keyval); direction && held_ == direction)
        held_.reset();
    return false;
}
