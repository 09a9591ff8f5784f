#pragma once

#include <gtkmm.h>

#include <array>
#include <memory>

#include "core/actor.h"
#include "ui/curve_frame.h"
#include "ui/run_dialog.h"

// The actor's parameter curves, one page per parameter, tabs at the bottom, each curve in a
// colour of its own.
class ActorCurve : public Gtk::Frame {
  public:
    ActorCurve();
    ~ActorCurve() override;

    // Page titles, in order: "Max Hp", "Max Mp", "Max Attack", "Max Defense", "Max Spirit",
    // "Max Speed".
    static constexpr int curve_count = Actor::PARAMETERS;

    // Shows the curves of `actor` and edits them from now on; nullptr shows none.
    void set_actor(Actor* actor);
    void set_run_dialog(const RunDialog& run);
    CurveFrame& get_curve(int parameter) { return *curves[parameter]; }

  private:
    Gtk::Notebook notebook;
    std::array<std::unique_ptr<CurveFrame>, curve_count> curves;
};
