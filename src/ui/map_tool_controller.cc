/*
 * Turns key presses and a context menu into commands of the session's tools. Keys go through key()
 * to MapTools::key, while menu items call the matching MapTools method directly. The menu is built
 * once in the constructor and its items' sensitivity is refreshed each time it opens. The tools
 * are looked up through the canvas for each use, so no pointer to them is held here.
 */
#include "ui/map_tool_controller.h"

#include <gdk/gdkkeysyms.h>

#include "core/map_session.h"
#include "core/map_tools.h"
#include "ui/map_drawing_area.h"

namespace {

// Shift and the lock keys are left out, so they do not stop a shortcut: Ctrl+Shift+C still counts
// as Ctrl+C.
constexpr guint kCommandModifiers =
    GDK_CONTROL_MASK | GDK_MOD1_MASK | GDK_SUPER_MASK | GDK_HYPER_MASK | GDK_META_MASK;

}  // namespace

MapToolController::MapToolController(MapDrawingArea& canvas)
    : canvas_(canvas),
      copy_item_("_Copy", true),
      cut_item_("Cu_t", true),
      delete_item_("_Delete", true),
      select_all_item_("Select _All", true),
      paste_item_("_Paste", true) {
    build_menu();
}

MapTools& MapToolController::tools() { return canvas_.session().tools(); }
const MapTools& MapToolController::tools() const { return canvas_.session().tools(); }

const Rect& MapToolController::selection() const { return canvas_.session().selection(); }

bool MapToolController::is_paste_pending() const { return tools().is_paste_pending(); }

void MapToolController::build_menu() {
    struct Item {
        Gtk::MenuItem& item;
        guint key;
        Gdk::ModifierType modifiers;
        bool (MapTools::*command)();
    };
    for (const Item& i :
         {Item{cut_item_, GDK_KEY_x, Gdk::CONTROL_MASK, &MapTools::cut},
          Item{copy_item_, GDK_KEY_c, Gdk::CONTROL_MASK, &MapTools::copy},
          Item{paste_item_, GDK_KEY_v, Gdk::CONTROL_MASK, &MapTools::paste},
          Item{delete_item_, GDK_KEY_Delete, Gdk::ModifierType(0), &MapTools::erase_selection},
          Item{select_all_item_, GDK_KEY_a, Gdk::CONTROL_MASK, &MapTools::select_all}}) {
        // The keys are the canvas's own (see key()); the labels only show them.
        if (auto* label = dynamic_cast<Gtk::AccelLabel*>(i.item.get_child()))
            label->set_accel(i.key, i.modifiers);
        // Copied because the list of Items ends with the loop, while the handler lives as long as
        // its menu item.
        auto command = i.command;
        // tools() runs when the item is activated, not now, so the command reaches the session the
        // canvas has at that moment.
        i.item.signal_activate().connect([this, command] { (tools().*command)(); });
        menu_.append(i.item);
    }
    menu_.show_all();
}

bool MapToolController::key(const GdkEventKey* event) {
    const guint modifiers = event->state & kCommandModifiers;
    // With Shift or Caps Lock the key arrives as a capital; lowering it lets one case serve both.
    const guint keyval = gdk_keyval_to_lower(event->keyval);
    if (keyval == GDK_KEY_Escape && modifiers == 0) return tools().key(MapTools::Key::ESCAPE);
    if (modifiers == 0 && (keyval == GDK_KEY_Delete || keyval == GDK_KEY_KP_Delete))
        return tools().key(MapTools::Key::DELETE);
    // Ctrl must be the only command modifier: Ctrl+Alt+C has two bits set and is left to other
    // handlers, as false tells the caller.
    if (modifiers != GDK_CONTROL_MASK) return false;
    switch (keyval) {
        case GDK_KEY_c:
            return tools().key(MapTools::Key::COPY);
        case GDK_KEY_x:
            return tools().key(MapTools::Key::CUT);
        case GDK_KEY_v:
            return tools().key(MapTools::Key::PASTE);
        case GDK_KEY_a:
            return tools().key(MapTools::Key::SELECT_ALL);
        default:
            return false;
    }
}

void MapToolController::popup_menu(const GdkEventButton* event) {
    update_menu();
    // GdkEvent is a union that has GdkEventButton among its members, hence the cast.
    menu_.popup_at_pointer(reinterpret_cast<const GdkEvent*>(event));
}

void MapToolController::popup_menu_at_cell(Point cell) {
    update_menu();
    const int size = canvas_.get_tile_size();
    // The cell in canvas pixels: cell (3, 2) with 16-pixel tiles gives a 16 × 16 rectangle at (48,
    // 32). The menu's top left corner then meets its bottom right one, leaving the cell visible.
    const Gdk::Rectangle place(cell.x * size, cell.y * size, size, size);
    menu_.popup_at_rect(canvas_.get_window(), place, Gdk::GRAVITY_SOUTH_EAST,
                        Gdk::GRAVITY_NORTH_WEST, nullptr);
}

void MapToolController::update_menu() {
    // Comes before the queries, so that they answer for the state the chosen command will meet.
    tools().cancel();
    copy_item_.set_sensitive(tools().can_copy());
    cut_item_.set_sensitive(tools().can_copy());
    delete_item_.set_sensitive(tools().can_copy());
    select_all_item_.set_sensitive(tools().can_select_all());
    paste_item_.set_sensitive(tools().can_paste());
    // Attached at the first opening only; GTK warns when a menu that has a widget is attached
    // again.
    if (!menu_.get_attach_widget()) menu_.attach_to_widget(canvas_);
}
