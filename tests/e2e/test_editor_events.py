"""Events through the real pointer and keyboard: a door with a Teleport on one map, a sign with a
message on another, the party's start moved there with the right button's menu; Save, and the
map files and the game file hold exactly that."""
import os
import shutil
import subprocess
import sys
import time
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pyatspi  # noqa
from dogtail import rawinput  # noqa
from editor_support import Editor, copy_sample, map_record, wait_for  # noqa

CELL = 32  # pixels per cell at zoom 1/1


def key(*keys):
    for name in keys:
        subprocess.run(['xdotool', 'key', '--clearmodifiers', name], check=True)
        time.sleep(0.3)


def type_text(text):
    subprocess.run(['xdotool', 'type', '--delay', '30', text], check=True)
    time.sleep(0.3)


def cell_point(canvas, cell):
    left, top = canvas.position
    return left + cell[0] * CELL + CELL // 2, top + cell[1] * CELL + CELL // 2


def fill(dialog, name, role, text):
    field = wait_for(lambda: dialog.child(name, roleName=role), 10, 'the field ' + name)
    field.click()
    key('ctrl+a')
    type_text(text)


def choose(editor, dialog, combo, item):
    wait_for(lambda: dialog.child(combo, roleName='combo box'), 10, 'the ' + combo).click()
    wait_for(lambda: editor.app.child(item, roleName='menu item', showingOnly=True), 10,
             'the item ' + item).click()
    time.sleep(0.3)


def new_event(editor, canvas, cell, name, add_command):
    x, y = cell_point(canvas, cell)
    rawinput.doubleClick(x, y)
    dialog = editor.dialog('New Event')
    fill(dialog, 'Name', 'text', name)
    dialog.child('Add…', roleName='push button').click()
    command = editor.dialog('Show Message')
    add_command(command)
    command.child('OK', roleName='push button').click()
    wait_for(lambda: not command.showing, 10, 'the command dialog to close')
    dialog.child('OK', roleName='push button').click()
    wait_for(lambda: not dialog.showing, 10, 'the Event dialog to close')


def events_of(project_dir, map_id):
    element = map_record(project_dir, map_id).find('events')
    return [] if element is None else list(element)


def new_events(project_dir, map_id, before):
    """The events of the map's file that were not there before."""
    return [e for e in events_of(project_dir, map_id) if e.get('id') not in before]


project_dir, project_file = copy_sample()
village, inn = 1, 2
# The sample's own events stay as they are.
before = {m: {e.get('id') for e in events_of(project_dir, m)} for m in (village, inn)}


def text_of(element):
    element.tail = None  # the line break after it depends on what follows
    return ET.tostring(element)


kept = {m: [text_of(e) for e in events_of(project_dir, m)] for m in (village, inn)}
editor = Editor(project_file)
try:
    editor.tree_cell(map_record(project_dir, village).find('name').text).click()
    canvas = editor.drawing_area('Map')
    wait_for(lambda: canvas.size[0] >= CELL * 10, 10, 'the map on the canvas')
    editor.menu('Map', 'Edit', 'Event Layer')

    def teleport(command):
        choose(editor, command, 'Command', 'Teleport')
        choose(editor, command, 'Map', '2: The Sleepy Boar Inn')
        fill(command, 'X', 'spin button', '9')
        fill(command, 'Y', 'spin button', '13')
        key('Tab')
    new_event(editor, canvas, (4, 7), 'Door', teleport)
    wait_for(lambda: editor.frame.name.startswith('*'), 10, 'the "*"')

    village_cell = editor.tree_cell(map_record(project_dir, village).find('name').text)
    if not village_cell.getState().contains(pyatspi.STATE_EXPANDED):
        village_cell.doActionNamed('expand or contract')
    editor.tree_cell(map_record(project_dir, inn).find('name').text).click()
    time.sleep(1)

    def message(command):
        view = wait_for(lambda: command.child('Text', roleName='text'), 10, 'the text')
        view.click()
        type_text('Welcome to the Sleepy Boar')
    new_event(editor, canvas, (3, 3), 'Sign', message)

    # The right button's menu: Set Start Position › Party at the cell clicked.
    x, y = cell_point(canvas, (9, 12))
    rawinput.click(x, y, 3)
    # An item with a sub-menu is a "menu" on the bus.
    wait_for(lambda: editor.app.child('Set Start Position', roleName='menu', showingOnly=True),
             10, 'the menu').click()
    wait_for(lambda: editor.app.child('Party', roleName='menu item', showingOnly=True), 10,
             'Party').click()
    time.sleep(0.5)

    editor.menu('Map', 'Save')
    wait_for(lambda: not editor.frame.name.startswith('*'), 10, 'the Save')

    door, = new_events(project_dir, village, before[village])
    assert door.get('id') == str(max(int(i) for i in before[village] | {'0'}) + 1), door.get('id')
    assert (door.get('name'), door.get('x'), door.get('y')) == ('Door', '4', '7'), \
        ET.tostring(door)
    go, = door.find('page/commands')
    assert go.tag == 'teleport' and (go.get('map'), go.get('x'), go.get('y')) == ('2', '9', '13'), \
        ET.tostring(go)
    for m in (village, inn):
        assert [text_of(e) for e in events_of(project_dir, m) if e.get('id') in before[m]] \
            == kept[m], m
    sign, = new_events(project_dir, inn, before[inn])
    assert (sign.get('name'), sign.get('x'), sign.get('y')) == ('Sign', '3', '3'), \
        ET.tostring(sign)
    lines = [line.text for line in sign.findall('page/commands/show_message/text/line')]
    assert lines == ['Welcome to the Sleepy Boar'], lines
    party = ET.parse(os.path.join(project_dir, 'data', 'game.xml')).getroot().find('party')
    assert [party.find(n).text for n in ('map', 'x_coordinate', 'y_coordinate')] == \
        ['2', '9', '12'], ET.tostring(party)
    # Nothing else of the game file changed: the boat still starts where the sample says.
    boat = ET.parse(os.path.join(project_dir, 'data', 'game.xml')).getroot().find('boat')
    assert [boat.find(n).text for n in ('map', 'x_coordinate', 'y_coordinate')] == \
        ['1', '32', '5'], ET.tostring(boat)
finally:
    editor.stop()
    shutil.rmtree(os.path.dirname(project_dir))
print('ok')
