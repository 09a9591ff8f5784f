/*
 * Turns one constant table into the window's toolkit actions. The constructor first registers
 * scalable images for oversized stock icons, then makes an action from each row, and last switches
 * the open-project group off. A row's kind picks the toolkit class and the radio group, and its
 * group decides which sensitivity switch governs it. The finished actions go into a list that
 * keeps the table's order and a map keyed by name. The five public handles are looked up in that
 * map, so they can be filled only after the loop over the table has ended.
 */
#include "ui/main_window_actions.h"

#include "core/enums.h"

namespace {

// PLAIN and TOGGLE rows become independent actions. The other three kinds become radio actions,
// and each of these kinds has its own radio group, so choosing a layer leaves the zoom and the
// tool as they are.
enum class Kind { PLAIN, TOGGLE, LAYER, SCALE, TOOL };
// NONE keeps an action out of both action groups, so switching either group on or off does not
// touch it.
enum class Group { NONE, OPEN, CLOSED };

// One row of the table. `name` is more than a caption: `by_name` is keyed by it, and the key
// tables in main_window_keys.cc refer to it.
struct ActionEntry {
    const char* name;
    const char* label;
    const char* tooltip;
    // Names beginning with "gtk-" are stock items, the others named icons of the icon theme.
    const char* icon;
    Kind kind;
    Group group;
    int value;  // the enumeration member of a radio action
};

// The order of the rows is the order of `all()`. Renaming a row means changing the lookups at the
// end of `create_actions` and the key tables as well. The 0 that closes the plain and toggle rows
// is a filler that is not read.
constexpr ActionEntry kActions[] = {
    {"ActionNew", "_New", "Create a new project", "gtk-new", Kind::PLAIN, Group::CLOSED, 0},
    {"ActionOpen", "_Open", "Open a saved project", "gtk-open", Kind::PLAIN, Group::CLOSED, 0},
    {"ActionClose", "_Close", "Close current project", "gtk-close", Kind::PLAIN, Group::OPEN, 0},
    {"ActionCreateGameDisk", "_Create Game Disk", "", "old_create_game_disk", Kind::PLAIN,
     Group::OPEN, 0},
    {"ActionQuit", "_Quit", "Quit Orvendel Game Editor", "gtk-quit", Kind::PLAIN, Group::NONE, 0},
    {"ActionSave", "_Save", "Save all maps changes", "gtk-save", Kind::PLAIN, Group::OPEN, 0},
    {"ActionRevert", "_Revert", "Revert maps to last saved state", "gtk-clear", Kind::PLAIN,
     Group::OPEN, 0},
    {"ActionLowerLayer", "_Lower Layer", "Edit lower layer", "old_lower_layer", Kind::LAYER,
     Group::OPEN, LAYER_TYPE_LOWER},
    {"ActionUpperLayer", "_Upper Layer", "Edit upper layer", "old_upper_layer", Kind::LAYER,
     Group::OPEN, LAYER_TYPE_UPPER},
    {"ActionEventLayer", "_Event Layer", "Edit map events", "old_event_layer", Kind::LAYER,
     Group::OPEN, LAYER_TYPE_EVENT},
    {"Action11Scale", "Zoom 1/_1", "Map zoom 1/1 (Normal)", "old_11_scale", Kind::SCALE,
     Group::OPEN, SCALE_1_1},
    {"Action12Scale", "Zoom 1/_2", "Map zoom 1/2", "old_12_scale", Kind::SCALE, Group::OPEN,
     SCALE_1_2},
    {"Action14Scale", "Zoom 1/_4", "Map zoom 1/4", "old_14_scale", Kind::SCALE, Group::OPEN,
     SCALE_1_4},
    {"Action18Scale", "Zoom 1/_8", "Map zoom 1/8", "old_18_scale", Kind::SCALE, Group::OPEN,
     SCALE_1_8},
    {"ActionDatabase", "_Database", "Database", "old_database", Kind::PLAIN, Group::OPEN, 0},
    {"ActionMaterial", "_Material", "Import, export and organize your game resources",
     "old_material", Kind::PLAIN, Group::OPEN, 0},
    {"ActionMusic", "_Music", "Play music while you work", "old_music", Kind::PLAIN, Group::OPEN,
     0},
    {"ActionPlaytest", "_Play test", "Make a test of your game", "old_playtest", Kind::PLAIN,
     Group::OPEN, 0},
    {"ActionFullScreen", "_Full Screen", "Use full screen in play test mode", "gtk-fullscreen",
     Kind::TOGGLE, Group::OPEN, 0},
    {"ActionShowTitle", "_Show Title", "Show title in play test mode", "old_title", Kind::TOGGLE,
     Group::OPEN, 0},
    {"ActionContent", "_Content", "View help contents", "gtk-help", Kind::PLAIN, Group::NONE, 0},
    {"ActionAbout", "_About", "See information about this program's current version", "gtk-about",
     Kind::PLAIN, Group::NONE, 0},
    {"ActionUndo", "_Undo", "Undo last change", "gtk-undo", Kind::PLAIN, Group::OPEN, 0},
    {"ActionRedo", "_Redo", "Redo last change", "gtk-redo", Kind::PLAIN, Group::OPEN, 0},
    {"ActionSelect", "_Select", "Select a part of the map", "old_select", Kind::TOOL, Group::OPEN,
     DRAWING_TOOL_SELECT},
    {"ActionZoom", "_Zoom", "Increase or decrease map zoom", "old_zoom", Kind::TOOL, Group::OPEN,
     DRAWING_TOOL_ZOOM},
    {"ActionPen", "_Pen", "Draw using a Pen tool (Normal)", "old_pen", Kind::TOOL, Group::OPEN,
     DRAWING_TOOL_PEN},
    {"ActionEraserNormal", "_Eraser (Normal)", "Delete tiles with a Pen tool (Normal)",
     "old_eraser", Kind::TOOL, Group::OPEN, DRAWING_TOOL_ERASER},
    {"ActionRectangle", "_Rectangle", "Draw using a Rectangle tool", "old_rectangle", Kind::TOOL,
     Group::OPEN, DRAWING_TOOL_RECTANGLE},
    {"ActionCircle", "_Circle", "Draw using a Circle tool", "old_circle", Kind::TOOL, Group::OPEN,
     DRAWING_TOOL_CIRCLE},
    {"ActionFill", "_Fill", "Fill a selected area", "old_fill", Kind::TOOL, Group::OPEN,
     DRAWING_TOOL_FILL},
};

// Compares the first four characters: "gtk-new" gives "gtk-" and matches, "old_pen" gives "old_"
// and does not. A name shorter than four characters cannot match.
bool is_stock(const Glib::ustring& icon) { return icon.substr(0, 4) == "gtk-"; }

// Some icon themes carry the image behind a stock item at one large fixed size only, which menus
// and tool bars would show unscaled (and a tool bar then widens every button to match).
// Registering that image as the item's only source lets the toolkit scale it to each size.
void fit_oversized_stock_icons() {
    static bool done = false;  // the toolkit keeps the factory for the rest of the process
    // Without this guard, a second MainWindowActions would stack another factory on the toolkit's
    // list.
    if (done) return;
    done = true;
    auto context = Gtk::StyleContext::create();
    auto factory = Gtk::IconFactory::create();
    int menu_width = 0, menu_height = 0;
    Gtk::IconSize::lookup(Gtk::ICON_SIZE_MENU, menu_width, menu_height);
    for (const ActionEntry& entry : kActions) {
        // Named icons have no stock item whose source could be replaced.
        if (!is_stock(entry.icon)) continue;
        auto icon_set = Gtk::IconSet::lookup_default(Gtk::StockID(entry.icon));
        // A stock item without an icon set has no image to register and is passed over.
        if (!icon_set) continue;
        auto image = icon_set->render_icon_pixbuf(context, Gtk::ICON_SIZE_MENU);
        // An image that could be scaled comes back at the menu size, so a wider one shows a fixed
        // source. With a menu width of 16, an image 48 wide is registered again and one 16 wide is
        // left alone. The width alone decides.
        if (image && image->get_width() > menu_width)
            factory->add(Gtk::StockID(entry.icon), Gtk::IconSet::create(image));
    }
    // Done after the loop, so the lookups above see the icons as they were before this factory
    // joined the search.
    factory->add_default();
}

// A plain or toggle action of `entry`, with its stock item or its named icon.
template <typename ActionType>
Glib::RefPtr<ActionType> create_action(const ActionEntry& entry) {
    const Glib::ustring icon = entry.icon;
    // Both branches pass the row's own label and tooltip, which take the place of the stock item's
    // label.
    if (is_stock(icon)) {
        return ActionType::create(entry.name, Gtk::StockID(icon), entry.label, entry.tooltip);
    }
    return ActionType::create_with_icon_name(entry.name, icon, entry.label, entry.tooltip);
}

}  // namespace

// Both groups are created in the initializer list because `create_actions` adds to them.
MainWindowActions::MainWindowActions()
    : open_group(Gtk::ActionGroup::create("OpenGroup")),
      closed_group(Gtk::ActionGroup::create("ClosedGroup")) {
    fit_oversized_stock_icons();
    create_actions();
    // The window starts without a project. Action groups begin sensitive, so `closed_group` needs
    // no call; whoever opens or closes a project has to switch both.
    open_group->set_sensitive(false);
}

void MainWindowActions::create_actions() {
    for (const ActionEntry& entry : kActions) {
        const Glib::ustring icon = entry.icon;
        Glib::RefPtr<Gtk::Action> action;
        // Doubles as a flag: it stays null for the kinds whose action the switch has already made,
        // and otherwise names the group that the radio action below must join.
        Gtk::RadioAction::Group* radio_group = nullptr;
        switch (entry.kind) {
            case Kind::PLAIN:
                action = create_action<Gtk::Action>(entry);
                break;
            case Kind::TOGGLE:
                action = create_action<Gtk::ToggleAction>(entry);
                break;
            case Kind::LAYER:
                radio_group = &layer_group;
                break;
            case Kind::SCALE:
                radio_group = &scale_group;
                break;
            case Kind::TOOL:
                radio_group = &tool_group;
                break;
        }
        if (radio_group) {
            // The new action joins the group it is given, which makes the rows of one kind exclude
            // each other. There is no stock check here, so a radio row's icon has to be a named
            // icon.
            auto radio = Gtk::RadioAction::create_with_icon_name(*radio_group, entry.name, icon,
                                                                 entry.label, entry.tooltip);
            // Lets the group's current value be read as the enumeration member: LAYER_TYPE_EVENT
            // while ActionEventLayer is the active one.
            radio->property_value() = entry.value;
            action = radio;
        }
        // Menus leave icons out by default; every command shows its own.
        action->set_always_show_image(true);
        // Stock items bring default accelerators; the window has none beyond the mnemonics,
        // so every action is added with an empty one.
        if (entry.group == Group::OPEN) open_group->add(action, Gtk::AccelKey(""));
        if (entry.group == Group::CLOSED) closed_group->add(action, Gtk::AccelKey(""));
        actions.push_back(action);
        // A name used twice would leave both actions in `actions`, but only the later one could be
        // found here.
        by_name[entry.name] = action;
    }
    // One member is enough to reach a whole radio group, since any of them reports the group's
    // current value. The cast gives an empty pointer if the row's kind no longer matches the
    // handle's type.
    layer_action = Glib::RefPtr<Gtk::RadioAction>::cast_dynamic(get("ActionLowerLayer"));
    scale_action = Glib::RefPtr<Gtk::RadioAction>::cast_dynamic(get("Action11Scale"));
    drawing_tool_action = Glib::RefPtr<Gtk::RadioAction>::cast_dynamic(get("ActionSelect"));
    fullscreen_action = Glib::RefPtr<Gtk::ToggleAction>::cast_dynamic(get("ActionFullScreen"));
    show_title_action = Glib::RefPtr<Gtk::ToggleAction>::cast_dynamic(get("ActionShowTitle"));
}

// Uses `find` rather than the index operator, which would insert an empty entry for an unknown
// name and cannot be used in a const method.
Glib::RefPtr<Gtk::Action> MainWindowActions::get(const Glib::ustring& name) const {
    auto found = by_name.find(name);
    return found == by_name.end() ? Glib::RefPtr<Gtk::Action>() : found->second;
}
