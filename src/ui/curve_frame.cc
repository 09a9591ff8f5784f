/*
 * Edits one curve object in place from the spin buttons, the preset buttons, the create dialog and
 * the pointer. These edits end in changed(), which reads the value back from the curve and asks
 * for a redraw, so the curve stays the one source of what is shown. The showing flag marks values
 * set by the program, so that they are not written back as edits. drag_level links press, motion
 * and release, and set_curve decides which curve, if any, all of this acts on.
 */
#include "ui/curve_frame.h"

#include <algorithm>
#include <cmath>

#include "ui/curve_create_dialog.h"

namespace {

using Preset = ParameterCurve::Preset;
constexpr int LEVELS = ParameterCurve::LEVELS;
constexpr int MAX_VALUE = ParameterCurve::MAX_VALUE;

// The page size of 1 comes off the top of the range: an upper bound of 100 allows levels 1 to 99,
// and 1000 allows values 1 to 999.
Glib::RefPtr<Gtk::Adjustment> make_adjustment(double upper) {
    return Gtk::Adjustment::create(1.0, 1.0, upper, 1.0, 1.0, 1.0);
}

}  // namespace

CurveFrame::CurveFrame(const Gdk::RGBA& color_)
    : color(color_),
      curve_group("Curve", Gtk::ORIENTATION_VERTICAL),
      level_group("Level", Gtk::ORIENTATION_VERTICAL),
      value_group("Value", Gtk::ORIENTATION_VERTICAL),
      easy_choice_group("Easy choice", Gtk::ORIENTATION_VERTICAL),
      level_spin(make_adjustment(100.0)),
      value_spin(make_adjustment(1000.0)) {
    level_group.add_widget(level_spin, false, true, 0);
    value_group.add_widget(value_spin, false, true, 0);
    build_layout();

    level_spin.get_accessible()->set_name("Level");
    value_spin.get_accessible()->set_name("Value");
    drawing_area.get_accessible()->set_name("Curve");
    level_spin.signal_value_changed().connect(sigc::mem_fun(*this, &CurveFrame::show_value));
    // show_value fires this signal too when it puts another level's value in the button; without
    // the showing test that would count as an edit.
    value_spin.signal_value_changed().connect([this] {
        if (showing || curve == nullptr) return;
        curve->set_value(get_level(), value_spin.get_value_as_int());
        changed();
    });
    const std::pair<Gtk::Button*, Preset> presets[] = {{&great_button, Preset::GREAT},
                                                       {&good_button, Preset::GOOD},
                                                       {&normal_button, Preset::NORMAL},
                                                       {&low_button, Preset::LOW}};
    // The preset is copied into each handler because the loop variable is gone by the time a
    // button is clicked.
    for (auto [button, preset] : presets)
        button->signal_clicked().connect([this, p = preset] { apply_preset(p); });
    create_button.signal_clicked().connect(sigc::mem_fun(*this, &CurveFrame::create_curve));
    drawing_area.add_events(Gdk::BUTTON_PRESS_MASK | Gdk::BUTTON_RELEASE_MASK |
                            Gdk::BUTTON1_MOTION_MASK);
    drawing_area.signal_draw().connect(sigc::mem_fun(*this, &CurveFrame::on_curve_draw));
    drawing_area.signal_button_press_event().connect(
        sigc::mem_fun(*this, &CurveFrame::on_curve_press));
    drawing_area.signal_motion_notify_event().connect(
        sigc::mem_fun(*this, &CurveFrame::on_curve_motion));
    drawing_area.signal_button_release_event().connect([this](GdkEventButton*) {
        drag_level = 0;
        return true;
    });
    // Must follow build_layout, because set_curve greys out the child added there. The page stays
    // insensitive until it is given a curve.
    set_curve(nullptr);
}

// The curve with "Create ..." below it on the left; the level, the value and the easy choices
// in a column on the right.
void CurveFrame::build_layout() {
    drawing_area.set_size_request(300, 200);
    curve_group.add_widget(drawing_area, true, true, 0);
    auto* create_row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL);
    create_row->pack_end(create_button, false, false, 0);
    curve_group.add_widget(*create_row, false, true, 4);
    for (Gtk::Button* button : {&great_button, &good_button, &normal_button, &low_button})
        easy_choice_group.add_widget(*button, false, true, 1);

    auto* side = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 3);
    side->pack_start(level_group, false, true, 0);
    side->pack_start(value_group, false, true, 0);
    side->pack_start(easy_choice_group, false, true, 0);
    auto* page = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
    page->pack_start(curve_group, true, true, 0);
    page->pack_start(*side, false, true, 0);
    page->set_border_width(4);
    add(*page);
}

Gtk::Button& CurveFrame::get_preset_button(Preset preset) {
    switch (preset) {
        case Preset::GREAT:
            return great_button;
        case Preset::GOOD:
            return good_button;
        case Preset::NORMAL:
            return normal_button;
        case Preset::LOW:
            break;
    }
    return low_button;
}

// Resetting drag_level keeps a drag begun on the previous curve from writing to the new one:
// motion is ignored until the next press.
void CurveFrame::set_curve(ParameterCurve* curve_) {
    curve = curve_;
    drag_level = 0;
    get_child()->set_sensitive(curve != nullptr);
    show_value();
    drawing_area.queue_draw();
}

// Runs on each change of level as well as after edits. With no curve the button falls back to 1,
// the lowest value it can show.
void CurveFrame::show_value() {
    showing = true;
    value_spin.set_value(curve ? curve->value(get_level()) : 1);
    showing = false;
    drawing_area.queue_draw();
}

void CurveFrame::changed() {
    show_value();
    drawing_area.queue_draw();
}

void CurveFrame::apply_preset(Preset preset) {
    if (curve == nullptr) return;
    curve->apply_preset(preset);
    changed();
}

void CurveFrame::create_curve() {
    if (curve == nullptr) return;
    // The dialog starts from the curve's present ends, and nothing is written to the curve unless
    // the answer is OK.
    CurveCreateDialog dialog(dynamic_cast<Gtk::Window*>(get_toplevel()), curve->value(1),
                             curve->value(LEVELS));
    if (run(dialog) != Gtk::RESPONSE_OK) return;
    curve->fill(dialog.get_first(), dialog.get_last(), dialog.get_shape());
    changed();
}

// Level 1 lies on the left margin and LEVELS on the right; y grows downwards, so value 0 lies at
// the bottom. In an area of 300 by 200 the plot is 288 by 188: with 99 levels, level 50 falls at x
// = 6 + 49 * 288 / 98 = 150, and half of MAX_VALUE at y = 100.
Gdk::Point CurveFrame::point_of(int level, int value) const {
    const double width = std::max(1, drawing_area.get_allocated_width() - 2 * MARGIN);
    const double height = std::max(1, drawing_area.get_allocated_height() - 2 * MARGIN);
    return Gdk::Point(int(std::lround(MARGIN + (level - 1) * width / (LEVELS - 1))),
                      int(std::lround(MARGIN + height - value * height / MAX_VALUE)));
}

// The inverse of point_of, so both must use the same margins and scale. The lower limit of 1 on
// the plot size prevents a division by zero in a tiny area. An x outside the plot counts as the
// first or last level; only the level is limited here. Without a curve the level is still
// returned.
int CurveFrame::set_at(double x, double y) {
    const double width = std::max(1, drawing_area.get_allocated_width() - 2 * MARGIN);
    const double height = std::max(1, drawing_area.get_allocated_height() - 2 * MARGIN);
    const int level =
        std::clamp(int(std::lround((x - MARGIN) * (LEVELS - 1) / width)) + 1, 1, LEVELS);
    const int value = int(std::lround((MARGIN + height - y) * MAX_VALUE / height));
    if (curve) curve->set_value(level, value);
    return level;
}

void CurveFrame::drag_to(double x, double y) {
    if (curve == nullptr) return;
    const int previous = drag_level;
    const int previous_value = previous > 0 ? curve->value(previous) : 0;
    const int level = set_at(x, y);
    // Levels skipped between two pointer events get values on the line between them.
    if (previous > 0 && std::abs(level - previous) > 1) {
        const int step = level > previous ? 1 : -1;
        // Read back from the curve, so that the line ends at the value it really holds for this
        // level.
        const int value = curve->value(level);
        for (int l = previous + step; l != level; l += step) {
            // Going from level 10 at 100 to level 14 at 200, t is 0.25, 0.5 and 0.75, so levels 11
            // to 13 get 125, 150 and 175.
            const double t = double(l - previous) / (level - previous);
            curve->set_value(l, int(std::lround(previous_value + (value - previous_value) * t)));
        }
    }
    drag_level = level;
    showing = true;
    level_spin.set_value(level);
    showing = false;
    changed();
}

bool CurveFrame::on_curve_press(GdkEventButton* event) {
    // A double click sends an extra GDK_2BUTTON_PRESS besides its ordinary presses; the type test
    // passes over it.
    if (event->button != 1 || event->type != GDK_BUTTON_PRESS) return false;
    // With 0 here, drag_to sets just the level under the pointer and draws no line from an earlier
    // drag.
    drag_level = 0;
    drag_to(event->x, event->y);
    return true;
}

bool CurveFrame::on_curve_motion(GdkEventMotion* event) {
    if (drag_level == 0) return false;
    drag_to(event->x, event->y);
    return true;
}

bool CurveFrame::on_curve_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
    const int width = drawing_area.get_allocated_width();
    const int height = drawing_area.get_allocated_height();
    cr->set_source_rgb(1, 1, 1);
    cr->paint();
    // A line every ten levels and every 100 of value.
    cr->set_source_rgb(0.85, 0.85, 0.85);
    cr->set_line_width(1);
    // The vertical lines stand at levels 1, 11, 21 and so on, counted from the first level.
    for (int level = 1; level <= LEVELS; level += 10) {
        const Gdk::Point p = point_of(level, 0);
        // The half pixel centres a line one pixel wide on its pixels; on a whole coordinate cairo
        // would spread it over two.
        cr->move_to(p.get_x() + 0.5, MARGIN);
        cr->line_to(p.get_x() + 0.5, height - MARGIN);
    }
    for (int value = 0; value <= MAX_VALUE; value += 100) {
        const Gdk::Point p = point_of(1, value);
        cr->move_to(MARGIN, p.get_y() + 0.5);
        cr->line_to(width - MARGIN, p.get_y() + 0.5);
    }
    cr->stroke();
    if (curve == nullptr) return true;
    // The area under the curve in its colour, the curve itself darker.
    const Gdk::Point bottom_left = point_of(1, 0);
    cr->move_to(bottom_left.get_x(), bottom_left.get_y());
    for (int level = 1; level <= LEVELS; ++level) {
        const Gdk::Point p = point_of(level, curve->value(level));
        cr->line_to(p.get_x(), p.get_y());
    }
    const Gdk::Point bottom_right = point_of(LEVELS, 0);
    cr->line_to(bottom_right.get_x(), bottom_right.get_y());
    cr->close_path();
    cr->set_source_rgba(color.get_red(), color.get_green(), color.get_blue(), 0.35);
    cr->fill();
    // fill() used up the path, so the points are walked again, this time without the bottom
    // corners, which would otherwise be outlined too.
    for (int level = 1; level <= LEVELS; ++level) {
        const Gdk::Point p = point_of(level, curve->value(level));
        if (level == 1)
            cr->move_to(p.get_x(), p.get_y());
        else
            cr->line_to(p.get_x(), p.get_y());
    }
    cr->set_source_rgb(color.get_red() * 0.8, color.get_green() * 0.8, color.get_blue() * 0.8);
    cr->set_line_width(2);
    cr->stroke();
    // The level of the spin buttons.
    const Gdk::Point mark = point_of(get_level(), curve->value(get_level()));
    cr->set_source_rgb(0.2, 0.2, 0.2);
    cr->set_line_width(1);
    cr->move_to(mark.get_x() + 0.5, MARGIN);
    cr->line_to(mark.get_x() + 0.5, height - MARGIN);
    cr->stroke();
    // stroke() has emptied the path, so no line joins the dot to the marker.
    cr->arc(mark.get_x(), mark.get_y(), 3, 0, 2 * M_PI);
    cr->fill();
    return true;
}
