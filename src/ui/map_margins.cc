#include "ui/map_margins.h"

#include <gdkmm/rgba.h>
#include <gtkmm/stylecontext.h>

#include "render/theme_contrast.h"

namespace {

Rgb to_rgb(const Gdk::RGBA& colour) {
    return Rgb{colour.get_red(), colour.get_green(), colour.get_blue()};
}

}  // namespace

MapMargins::MapMargins(Gtk::Viewport& viewport) : viewport_(viewport) {
    // The theme's colours are read from the parent, whose style this never changes; the
    // viewport's own style changes with every colour set on it.
    const auto follow_parent = [this]() {
        style_connection_.disconnect();
        if (Gtk::Widget* parent = viewport_.get_parent())
            style_connection_ = parent->signal_style_updated().connect([this]() { update(); });
        update();
    };
    parent_connection_ = viewport_.signal_parent_changed().connect(
        [follow_parent](Gtk::Widget*) { follow_parent(); });
    follow_parent();
}

MapMargins::~MapMargins() {
    style_connection_.disconnect();
    parent_connection_.disconnect();
}

void MapMargins::update() {
    Gtk::Widget* themed = viewport_.get_parent();
    if (!themed) themed = &viewport_;
    auto style = themed->get_style_context();
    const Rgb foreground = to_rgb(style->get_color(Gtk::STATE_FLAG_NORMAL));
    Gdk::RGBA background_colour;
    // Themes name their window background; one that does not is taken as the opposite of its
    // text colour.
    const Rgb background = style->lookup_color("theme_bg_color", background_colour)
                               ? to_rgb(background_colour)
                               : Rgb{1 - foreground.r, 1 - foreground.g, 1 - foreground.b};
    Gdk::RGBA margins("rgba(0,0,0,0.0)");
    if (const auto colour = map_margin_colour(background, foreground)) {
        margins.set_rgba(colour->r, colour->g, colour->b, 1.0);
    }
    viewport_.override_background_color(margins, Gtk::STATE_FLAG_NORMAL);
}
