"""The keys through the real keyboard: tools, layers, zooms, Undo, Redo, Save, Close and Quit,
each checked on screen (over the accessibility bus: title, status bars, buttons) and on disk;
Ctrl+wheel zooms; the pointer's cell shows in the status bar."""
import os
import shutil
import subprocess
import sys
import time
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pyatspi  # noqa
from dogtail import rawinput  # noqa
from editor_support import (Editor, click_at, copy_sample, map_layer, map_record,  # noqa
                            maptree_maps, sample_title, wait_for)

CELL = 32


def key(*keys):
    """Presses each key (xdotool names, e.g. 'ctrl+s') through the X server's keyboard."""
    for name in keys:
        subprocess.run(['xdotool', 'key', '--clearmodifiers', name], check=True)
        time.sleep(0.3)


def status_bars(editor):
    return [n.name for n in editor.frame.findChildren(lambda n: n.roleName == 'status bar')]


def checked(editor, name):
    return editor.frame.child(name, roleName='toggle button').checked


project_dir, project_file = copy_sample()
title = sample_title(project_dir)
map_id, map_name, _ = maptree_maps(project_dir)[0]
width = int(map_record(project_dir, map_id).find('width').text)
editor = Editor(project_file)
try:
    wait_for(lambda: editor.frame.name == title + ' — Orvendel Editor', 10, 'the title')
    editor.tree_cell(map_name).click()
    canvas = editor.drawing_area('Map')
    palette = editor.drawing_area('Tile palette')
    wait_for(lambda: canvas.size[0] >= width * CELL, 10, 'the map at zoom 1/1')

    # The palette takes the focus with a click; tool and layer keys then act.
    click_at(palette, CELL // 2, CELL // 2)  # tile id 1
    for name, button in (('r', 'Rectangle'), ('f', 'Fill'), ('s', 'Select'), ('z', 'Zoom'),
                         ('e', 'Eraser (Normal)'), ('c', 'Circle'), ('p', 'Pen')):
        key(name)
        wait_for(lambda: checked(editor, button), 5, button + ' after ' + name)
    for name, button, status in (('3', 'Event Layer', 'Events edition Mode'),
                                 ('2', 'Upper Layer', 'Upper Layer'),
                                 ('1', 'Lower Layer', 'Lower Layer')):
        key(name)
        wait_for(lambda: status in status_bars(editor) and checked(editor, button), 5, button)
    click_at(palette, CELL // 2, CELL // 2)  # the event layer took the pick away

    # The pointer's cell and its tile on the current layer.
    left, top = canvas.position
    layer = map_layer(project_dir, map_id)
    rawinput.absoluteMotion(left + 3 * CELL + 5, top + 2 * CELL + 5)
    expected = 'x 3, y 2 · tile %d' % layer[2][3]
    wait_for(lambda: expected in status_bars(editor), 5, expected)

    # Paint a cell, then Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z, watching the title and the buttons.
    target = (5, 4)
    old_id = layer[target[1]][target[0]]
    new_id = 1 if old_id != 1 else 2
    if new_id == 2:
        click_at(palette, CELL + CELL // 2, CELL // 2)
    click_at(canvas, target[0] * CELL + CELL // 2, target[1] * CELL + CELL // 2)
    wait_for(lambda: editor.frame.name == '*' + title + ' — Orvendel Editor', 5, 'the "*"')
    key('ctrl+z')
    wait_for(lambda: editor.frame.name == title + ' — Orvendel Editor', 5, 'undone: no "*"')
    assert editor.tool_button('Redo').sensitive
    key('ctrl+y')
    wait_for(lambda: editor.frame.name.startswith('*'), 5, 'redone')
    key('ctrl+z', 'ctrl+shift+z')
    wait_for(lambda: editor.frame.name.startswith('*') and not
             editor.tool_button('Redo').sensitive, 5, 'redone with Ctrl+Shift+Z')

    # Zooms: Ctrl+minus twice, Ctrl+plus, Ctrl+0, and Ctrl+wheel over the map.
    key('ctrl+minus')
    wait_for(lambda: checked(editor, 'Zoom 1/2') and canvas.size[0] == width * 16, 5, '1/2')
    key('ctrl+minus', 'ctrl+plus')
    wait_for(lambda: checked(editor, 'Zoom 1/2'), 5, 'back at 1/2')
    key('ctrl+0')
    wait_for(lambda: checked(editor, 'Zoom 1/1') and canvas.size[0] == width * CELL, 5, '1/1')
    rawinput.absoluteMotion(left + 100, top + 100)
    subprocess.run(['xdotool', 'keydown', 'ctrl', 'click', '5', 'keyup', 'ctrl'], check=True)
    wait_for(lambda: checked(editor, 'Zoom 1/2'), 5, 'Ctrl+wheel down zooms out')
    subprocess.run(['xdotool', 'keydown', 'ctrl', 'click', '4', 'keyup', 'ctrl'], check=True)
    wait_for(lambda: checked(editor, 'Zoom 1/1'), 5, 'Ctrl+wheel up zooms in')

    # Ctrl+S writes the painting and the place; the first status bar says so.
    key('2', 'ctrl+minus', 'ctrl+minus')
    wait_for(lambda: checked(editor, 'Zoom 1/4') and checked(editor, 'Upper Layer'), 5,
             'zoom 1/4 on the upper layer')
    key('ctrl+s')
    wait_for(lambda: map_layer(project_dir, map_id)[target[1]][target[0]] == new_id, 10,
             'the painted cell in the map file')
    wait_for(lambda: 'The project was saved.' in status_bars(editor), 5, 'the saved message')
    assert editor.frame.name == title + ' — Orvendel Editor'
    settings = ET.parse(project_file).getroot()
    assert (settings.find('current_map').text, settings.find('current_layer').text,
            settings.find('current_scale').text) == (str(map_id), '1', '2'), ET.tostring(settings)

    # Ctrl+W with unsaved changes asks first; Cancel keeps the project.
    key('1')
    saved = map_layer(project_dir, map_id)
    second = next((x, 2) for x in range(width) if saved[2][x] != new_id)
    click_at(canvas, second[0] * 8 + 4, second[1] * 8 + 4)  # zoom 1/4: 8 pixels a cell
    wait_for(lambda: editor.frame.name.startswith('*'), 5, 'a second painting')
    key('ctrl+w')
    question = wait_for(lambda: editor.app.child(roleName='alert', recursive=False), 10,
                        'the question about unsaved changes')
    question.child('Cancel', roleName='push button').click()
    wait_for(lambda: not question.showing, 5, 'the question to close')
    assert editor.frame.name.startswith('*')
    key('ctrl+z', 'ctrl+w')
    wait_for(lambda: editor.frame.name == 'Orvendel Editor', 5, 'closed without a question')

    # Without a project Save is insensitive: Ctrl+S does nothing. Ctrl+O asks for a project.
    before = os.path.getmtime(project_file)
    key('ctrl+s')
    time.sleep(0.5)
    assert os.path.getmtime(project_file) == before
    key('ctrl+o')
    chooser = wait_for(lambda: editor.app.child('Open Project', roleName='file chooser',
                                                recursive=False), 10, 'the Open dialog')
    chooser.child('Cancel', roleName='push button').click()
    wait_for(lambda: not chooser.showing, 5, 'the Open dialog to close')
    px, py = palette.position
    rawinput.absoluteMotion(px + 20, py + 20)
    key('ctrl+n')
    creation = editor.dialog('New Project')
    creation.child('Cancel', roleName='push button').click()
    wait_for(lambda: not creation.showing, 5, 'the New Project dialog to close')

    # Ctrl+Q ends the program. (Without a window manager the keyboard goes to the window under
    # the pointer.)
    rawinput.absoluteMotion(px + 20, py + 20)
    key('ctrl+q')
    editor.process.wait(10)
    assert editor.process.returncode == 0
finally:
    editor.stop()

# Opened again, the project shows the saved map at zoom 1/4 on the upper layer.
editor = Editor(project_file)
try:
    canvas = editor.drawing_area('Map')
    wait_for(lambda: canvas.size[0] == width * 8, 10, 'the saved map at zoom 1/4')
    assert checked(editor, 'Zoom 1/4') and checked(editor, 'Upper Layer')
    assert 'Upper Layer' in status_bars(editor)
    selected = editor.tree_cell(map_name)
    assert selected.getState().contains(pyatspi.STATE_SELECTED), 'the map row is selected'
finally:
    editor.stop()
    shutil.rmtree(os.path.dirname(project_dir))
print('ok')
