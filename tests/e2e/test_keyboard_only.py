"""The sample map made with the keyboard alone, through real key events (XTest): Tab to the map
tree, a map chosen with the arrows, Tab to the palette and a tile picked there, Tab to the map;
the cursor moved, a cell painted, a region filled, a block selected, copied and pasted, Ctrl+S.
The map file then holds exactly those cells. A screen reader's client reads the map's
description over the accessibility bus after each cursor move and each action, and hears the
announcements; the editor writes nothing to its standard error."""
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pyatspi  # noqa
from dogtail import rawinput  # noqa
import xml.etree.ElementTree as ET  # noqa
from editor_support import (Editor, copy_sample, map_layer, map_record,  # noqa
                            maptree_maps, sample_title, wait_for)
from gi.repository import GLib  # noqa


def press(*keys):
    """Real key presses: a name ('Tab', 'space') or a combination ('<Shift>Right')."""
    for key in keys:
        if key.startswith('<'):
            rawinput.keyCombo(key)
        else:
            rawinput.pressKey(key)


def focused(node):
    return node.getState().contains(pyatspi.STATE_FOCUSED)


class Announcements:
    """What the editor announces, as a screen reader hears it over the bus."""

    def __init__(self):
        self.heard = []
        pyatspi.Registry.registerEventListener(self.on_event, 'object:announcement')

    def on_event(self, event):
        self.heard.append(event.any_data)

    def wait_for(self, text):
        def arrived():
            context = GLib.MainContext.default()
            while context.pending():
                context.iteration(False)
            return text in self.heard
        wait_for(arrived, 10, 'the announcement ' + text)


def fill_region(grid, x, y):
    """The cells joined edge to edge to (x, y) that hold its tile."""
    tile, region, todo = grid[y][x], set(), [(x, y)]
    while todo:
        cx, cy = todo.pop()
        if (cx, cy) in region or not (0 <= cy < len(grid) and 0 <= cx < len(grid[0])):
            continue
        if grid[cy][cx] != tile:
            continue
        region.add((cx, cy))
        todo += [(cx + 1, cy), (cx - 1, cy), (cx, cy + 1), (cx, cy - 1)]
    return region


def map_events(project_dir, map_id):
    element = map_record(project_dir, map_id).find('events')
    return [] if element is None else list(element)


def cell_text(grid, x, y):
    tile = grid[y][x]
    return 'Lower layer, x %d, y %d, %s' % (x, y, 'tile %d' % tile if tile else 'empty')


project_dir, project_file = copy_sample()
title = sample_title(project_dir)
map_id, map_name, _ = maptree_maps(project_dir)[0]
grid = map_layer(project_dir, map_id)
upper = map_layer(project_dir, map_id, 'upper')
log = tempfile.NamedTemporaryFile(prefix='orv-e2e-stderr-', delete=False)
editor = Editor(project_file, stderr=log)
announcements = Announcements()
try:
    wait_for(lambda: editor.frame.name == title + ' — Orvendel Editor', 10, 'the title')
    canvas = editor.drawing_area('Map')
    palette = editor.drawing_area('Tile palette')
    maps = editor.frame.child('Maps')
    def keyboard_to(window):
        """Without a window manager the keyboard goes to the window under the pointer: it rests
        on the window's edge, where it touches nothing."""
        x, y = window.position
        w, h = window.size
        rawinput.absoluteMotion(x + w // 2, y + h - 3)

    keyboard_to(editor.frame)

    # Tab: the two tool bars, then the map tree, the palette and the map.
    def focus_node():
        node = editor.frame.findChild(lambda n: focused(n), retry=False, requireResult=False)
        return (node.name, node.roleName) if node else None

    places, before = [], focus_node()
    for _ in range(5):
        press('Tab')
        before = wait_for(lambda: focus_node() != before and focus_node(), 5,
                          'the focus to move on from %s' % (before,))
        places.append({('Maps', 'tree table'): 'tree', ('Tile palette', 'drawing area'): 'palette',
                       ('Map', 'drawing area'): 'map'}.get(before, 'tool bar'))
    assert places == ['tool bar', 'tool bar', 'tree', 'palette', 'map'], places

    # Shift+Tab twice back to the tree; the arrows choose the map, shown at 32 pixels a cell.
    press('<Shift>Tab', '<Shift>Tab')
    wait_for(lambda: focused(maps), 5, 'the tree to have the focus')
    for _ in range(6):
        if canvas.size[0] == len(grid[0]) * 32:
            break
        press('Down')
        wait_for(lambda: any(c.getState().contains(pyatspi.STATE_SELECTED) for c in
                             maps.findChildren(lambda n: n.roleName == 'table cell')),
                 5, 'a row selected')
    wait_for(lambda: canvas.size[0] == len(grid[0]) * 32, 5, 'the first map shown')

    # The palette: the first arrow picks tile 1, the next ones move the pick.
    press('Tab')
    wait_for(lambda: focused(palette), 5, 'the palette to have the focus')
    stamp = next(t for t in (5, 4, 6) if t != grid[2][3])
    for _ in range(stamp):
        press('Right')
    wait_for(lambda: palette.description == 'Tile %d' % stamp, 5, 'tile %d picked' % stamp)

    # The map: the cursor starts at the first cell; each move is said.
    press('Tab')
    wait_for(lambda: focused(canvas), 5, 'the map to have the focus')
    wait_for(lambda: canvas.description == cell_text(grid, 0, 0), 5, 'the first cell said')
    x, y = 0, 0
    for key, dx, dy in (('Right', 1, 0), ('Right', 1, 0), ('Down', 0, 1), ('Right', 1, 0),
                        ('Down', 0, 1)):
        press(key)
        x, y = x + dx, y + dy
        wait_for(lambda: canvas.description == cell_text(grid, x, y), 5, cell_text(grid, x, y))
    assert (x, y) == (3, 2)

    # Space: the Pen's stamp at the cursor.
    press('space')
    grid[2][3] = stamp
    announcements.wait_for('Painted 1 cell')
    wait_for(lambda: canvas.description == 'Painted 1 cell. ' + cell_text(grid, 3, 2), 5,
             'the painting said')
    wait_for(lambda: editor.frame.name.startswith('*'), 5, 'the "*" of unsaved work')

    # F, then Space on a cell further on: the Fill tool fills its region.
    press('f')
    for _ in range(4):
        press('Down')
    y += 4
    wait_for(lambda: canvas.description == cell_text(grid, x, y), 5, cell_text(grid, x, y))
    press('space')
    region = fill_region(grid, x, y) if grid[y][x] != stamp else set()
    for cx, cy in region:
        grid[cy][cx] = stamp
    filled = 'Filled %d cells' % len(region) if region else 'Nothing changed'
    announcements.wait_for(filled)
    wait_for(lambda: canvas.description == filled + '. ' + cell_text(grid, x, y), 5,
             'the fill said')

    # S, Shift+arrows and Enter select 3 × 2 cells from (1, 1); Ctrl+C copies them.
    press('s', '<Control>Home', 'Right', 'Down')
    x, y = 1, 1
    press('<Shift>Right', '<Shift>Right', '<Shift>Down', 'Return')
    announcements.wait_for('Selected 3 × 2 cells')
    copied = [row[1:4] for row in grid[1:3]]
    press('<Control>c')
    announcements.wait_for('Copied 3 × 2 cells')

    # To (9, 6); Ctrl+V and Space put the copy there.
    press('<Control>Home')
    for key in ['Right'] * 9 + ['Down'] * 6:
        press(key)
    wait_for(lambda: canvas.description == cell_text(grid, 9, 6), 5, 'the cursor at (9, 6)')
    press('<Control>v', 'space')
    changed = sum(grid[6 + r][9 + c] != copied[r][c] for r in range(2) for c in range(3))
    for r in range(2):
        for c in range(3):
            grid[6 + r][9 + c] = copied[r][c]
    pasted = 'Pasted %d cells' % changed if changed else 'Nothing changed'
    announcements.wait_for(pasted)

    # The event layer: Enter on the empty cell opens the New Event dialog, used by its keys
    # (the name, New Page, Delete Page, OK); Space selects the new event, Ctrl+Right moves it.
    press('3')
    wait_for(lambda: canvas.description == 'Event layer, x 9, y 6, no event', 5,
             'the event layer said')
    press('Return')
    dialog = editor.dialog('New Event')
    keyboard_to(dialog)
    press('<Alt>m', '<Control>a')
    rawinput.typeText('Well')
    press('<Alt>w')
    wait_for(lambda: len(dialog.findChildren(lambda n: n.roleName == 'page tab')) == 2, 5,
             'a second page')
    press('<Alt>l')
    wait_for(lambda: len(dialog.findChildren(lambda n: n.roleName == 'page tab')) == 1, 5,
             'the second page deleted')
    press('<Alt>o')
    wait_for(lambda: not dialog.showing, 10, 'the dialog to close')
    keyboard_to(editor.frame)
    event_id = max(int(e.get('id')) for e in map_events(project_dir, map_id)) + 1
    added = 'Added Well (event %d) at x 9, y 6' % event_id
    announcements.wait_for(added)
    here = 'Event layer, x 9, y 6, Well (event %d)' % event_id
    wait_for(lambda: canvas.description.endswith(here), 5, 'the new event said')
    press('space', '<Control>Right')
    announcements.wait_for('Moved Well (event %d) to x 10, y 6' % event_id)

    # Ctrl+S writes exactly that.
    press('<Control>s')
    wait_for(lambda: editor.frame.name == title + ' — Orvendel Editor', 10, 'saved: no "*"')
    saved = map_layer(project_dir, map_id)
    wrong = [(cx, cy) for cy in range(len(grid)) for cx in range(len(grid[0]))
             if saved[cy][cx] != grid[cy][cx]]
    assert not wrong, 'cells that differ from the keys\' work: %s' % wrong[:20]
    assert map_layer(project_dir, map_id, 'upper') == upper, 'the upper layer changed'
    well, = [e for e in map_events(project_dir, map_id) if e.get('name') == 'Well']
    assert (well.get('id'), well.get('x'), well.get('y'), len(well.findall('page'))) == \
        (str(event_id), '10', '6', 1), ET.tostring(well)
finally:
    editor.stop()
    log.close()
    with open(log.name, encoding='utf-8', errors='replace') as f:
        errors = f.read()
    os.unlink(log.name)
    shutil.rmtree(os.path.dirname(project_dir))
assert errors == '', errors
print('ok')
