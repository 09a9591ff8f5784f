"""The database through the real pointer and keys: two characters made with names, levels, a
face, a map graphic and an edited curve, OK, Save, and the file holds exactly that; Cancel keeps
nothing; Max Number down (asking first) and up."""
import math
import os
import subprocess
import sys
import time
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from dogtail import rawinput  # noqa
from editor_support import Editor, click_at, copy_sample, sample_title, wait_for  # noqa


def key(*keys):
    for name in keys:
        subprocess.run(['xdotool', 'key', '--clearmodifiers', name], check=True)
        time.sleep(0.3)


def type_text(text):
    subprocess.run(['xdotool', 'type', '--delay', '30', text], check=True)
    time.sleep(0.3)


def click(node):
    x, y = node.position
    w, h = node.size
    rawinput.click(x + w // 2, y + h // 2)
    time.sleep(0.4)


def showing(dialog, name, role):
    return wait_for(lambda: dialog.findChild(
        lambda n: n.name == name and n.roleName == role and n.showing, retry=False), 10,
        '%s %s' % (role, name))


def fill(dialog, name, role, text):
    """Clicks the field, replaces its text by typing and leaves it with Tab."""
    click(showing(dialog, name, role))
    key('ctrl+a')
    type_text(text)
    key('Tab')


def select_row(dialog, label):
    click(showing(dialog, label, 'table cell'))


def choose_picture(editor, button, chooser_title, picker_title, path, cell):
    """Chose ...: the file double-clicked in the chooser, then the picture at `cell` (x, y on the sheet)
    clicked in the picker (shown at twice its size), and OK."""
    click(showing(database, button, 'push button'))
    chooser = wait_for(lambda: editor.app.findChild(
        lambda n: n.name == chooser_title and n.showing, retry=False), 10, chooser_title)
    # The chooser starts in the sheet's folder: a double click on the file takes it.
    row = showing(chooser, os.path.basename(path), 'table cell')
    x, y = row.position
    w, h = row.size
    rawinput.doubleClick(x + w // 2, y + h // 2)
    picker = editor.dialog(picker_title)
    sheet = showing(picker, 'Sheet', 'drawing area')
    click_at(sheet, cell[0] * 2, cell[1] * 2)
    click(showing(picker, 'OK', 'push button'))
    wait_for(lambda: not picker.showing, 10, picker_title + ' to close')


def preset_curve(first, last):
    """The curve the presets make: first + (last - first) * (t + t²) / 2, rounded."""
    values = []
    for level in range(1, 100):
        t = (level - 1) / 98
        values.append(int(math.floor(first + (last - first) * (t + t * t) / 2 + 0.5)))
    return values


def open_database(editor):
    editor.menu('Tools', 'Database')
    return editor.dialog('Database')


def actors(project_dir):
    return ET.parse(os.path.join(project_dir, 'data', 'database.xml')).getroot().find('actors')


def fields(actor):
    """Every leaf of an actor by its path, the curves as lists of numbers."""
    found = {}
    for element in actor.iter():
        if len(element):
            continue
        path = element.tag if element in list(actor) else None
        for group in actor:
            if element in list(group):
                path = group.tag + '/' + element.tag
        text = element.text or ''
        found[path] = [int(v) for v in text.split()] if path.startswith('curves/') else text
    return found


DEFAULTS = {
    'name': '', 'title': '', 'initial_level': '1', 'maximum_level': '99',
    'dual_weapon': 'false', 'fixed_equipment': 'false', 'ai_control': 'false',
    'strong_defense': 'false', 'critical_hits': 'true', 'critical_chance': '30',
    'face/filename': '', 'face/index': '0', 'map_graphic/filename': '', 'map_graphic/index': '0',
}
for curve, first in (('max_hp', 50), ('max_mp', 20), ('max_attack', 15), ('max_defense', 15),
                     ('max_spirit', 15), ('max_speed', 15)):
    DEFAULTS['curves/' + curve] = preset_curve(first, first * 6)

project_dir, project_file = copy_sample()
# Start from a project without a database: one character with the defaults.
os.remove(os.path.join(project_dir, 'data', 'database.xml'))
faces = os.path.join(project_dir, 'graphics', 'faces', 'heroes.png')
charsets = os.path.join(project_dir, 'graphics', 'charsets', 'heroes.png')
title = sample_title(project_dir)
editor = Editor(project_file)
try:
    database = open_database(editor)
    # Max Number ... up to two characters.
    click(showing(database, 'Max Number ...', 'push button'))
    number = editor.dialog('Max Number')
    fill(number, 'Number of characters', 'spin button', '2')
    click(showing(number, 'OK', 'push button'))
    showing(database, '0002: ', 'table cell')

    # The first: name, title, levels, a face, a map graphic and an edited curve.
    select_row(database, '0001: ')
    fill(database, 'Name', 'text', 'Rowan')
    fill(database, 'Title', 'text', 'Wanderer')
    fill(database, 'Maximum level', 'spin button', '40')
    showing(database, '0001: Rowan', 'table cell')
    click(showing(database, 'Graphics', 'page tab'))
    choose_picture(editor, 'Chose face', 'Choose a Face Sheet', 'Choose a Face', faces,
                   (48 + 24, 48 + 24))      # face 5: column 1, row 1
    choose_picture(editor, 'Chose map graphic', 'Choose a Character Sheet',
                   'Choose a Character', charsets, (2 * 72 + 36, 64))  # character 2
    click(showing(database, 'Curves', 'page tab'))
    click(showing(database, 'Great', 'push button'))   # Max Hp: 50 … 500
    area = showing(database, 'Curve', 'drawing area')
    w, h = area.size
    click_at(area, w // 2, h // 3)
    level = int(showing(database, 'Level', 'spin button').text)
    value = int(showing(database, 'Value', 'spin button').text)
    assert 40 <= level <= 60 and 500 < value < 800, (level, value)

    # The second: a name and an initial level.
    select_row(database, '0002: ')
    click(showing(database, 'General', 'page tab'))
    fill(database, 'Name', 'text', 'Elsbeth')
    fill(database, 'Initial level', 'spin button', '5')

    click(showing(database, 'OK', 'push button'))
    wait_for(lambda: not database.showing, 10, 'the database to close')
    wait_for(lambda: editor.frame.name.startswith('*'), 10, 'the "*"')
    editor.menu('Map', 'Save')
    wait_for(lambda: not editor.frame.name.startswith('*'), 10, 'saved')

    saved = actors(project_dir)
    assert [a.get('id') for a in saved] == ['1', '2'], [a.get('id') for a in saved]
    hp = preset_curve(50, 500)
    hp[level - 1] = value
    expected = dict(DEFAULTS, **{
        'name': 'Rowan', 'title': 'Wanderer', 'maximum_level': '40',
        'face/filename': 'graphics/faces/heroes.png', 'face/index': '5',
        'map_graphic/filename': 'graphics/charsets/heroes.png', 'map_graphic/index': '2',
        'curves/max_hp': hp})
    assert fields(saved[0]) == expected, (fields(saved[0]), expected)
    assert fields(saved[1]) == dict(DEFAULTS, name='Elsbeth', initial_level='5'), \
        fields(saved[1])
    with open(os.path.join(project_dir, 'data', 'database.xml'), 'rb') as f:
        written = f.read()

    # Cancel keeps nothing.
    database = open_database(editor)
    select_row(database, '0001: Rowan')
    fill(database, 'Name', 'text', 'Nobody')
    click(showing(database, 'Cancel', 'push button'))
    wait_for(lambda: not database.showing, 10, 'the database to close')
    time.sleep(0.5)
    assert not editor.frame.name.startswith('*'), editor.frame.name
    editor.menu('Map', 'Save')
    time.sleep(1)
    with open(os.path.join(project_dir, 'data', 'database.xml'), 'rb') as f:
        assert f.read() == written

    # Max Number down to one asks first, naming the character that would go; then up to three.
    database = open_database(editor)
    click(showing(database, 'Max Number ...', 'push button'))
    number = editor.dialog('Max Number')
    fill(number, 'Number of characters', 'spin button', '1')
    click(showing(number, 'OK', 'push button'))
    question = wait_for(lambda: editor.app.findChild(
        lambda n: n.roleName == 'alert' and n.showing, retry=False), 10, 'the question')
    assert question.findChild(lambda n: n.name == 'Remove 1 character that holds data?',
                              retry=False)
    click(showing(question, 'Remove', 'push button'))
    wait_for(lambda: not question.showing, 10, 'the question to close')
    click(showing(database, 'Max Number ...', 'push button'))
    number = editor.dialog('Max Number')
    fill(number, 'Number of characters', 'spin button', '3')
    click(showing(number, 'OK', 'push button'))
    # Elsbeth went: the second character is a new one.
    showing(database, '0003: ', 'table cell')
    showing(database, '0002: ', 'table cell')
    click(showing(database, 'OK', 'push button'))
    wait_for(lambda: editor.frame.name.startswith('*'), 10, 'the "*"')
    editor.menu('Map', 'Save')
    wait_for(lambda: not editor.frame.name.startswith('*'), 10, 'saved')
    saved = actors(project_dir)
    assert [a.get('id') for a in saved] == ['1', '2', '3']
    assert fields(saved[0]) == expected
    assert fields(saved[1]) == DEFAULTS and fields(saved[2]) == DEFAULTS

    # Check reads it without problems.
    done = subprocess.run([os.environ['ORV_BINARY'], 'check', project_file],
                          capture_output=True, text=True)
    assert done.returncode == 0, done.stdout
finally:
    editor.stop()
print('ok')
