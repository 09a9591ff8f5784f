#pragma once

#include <gtkmm.h>

#include <array>
#include <memory>

#include "ui/curve_frame.h"

// The actor's parameter curves, one page per parameter, tabs at the bottom.
class ActorCurve : public Gtk::Frame {
  public:
    ActorCurve();
    ~ActorCurve() override;

    // Page titles, in order: "Max Hp", "Max Mp", "Max Attack", "Max Defense", "Max Spirit",
    // "Max Speed".
    static constexpr int curve_count = 6;

  private:
    Gtk::Notebook notebook;
    std::array<std::unique_ptr<CurveFrame>, curve_count> curves;
};
