"""Another process changes the open map's file: the status bar says so at once, and Save asks
before replacing it. Overwrite writes the editor's version; Keep Other Version leaves the other
program's file and shows it, while the painting of another map is saved either way."""
import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from editor_support import (Editor, click_at, copy_sample, map_layer, map_record,  # noqa
                            maptree_maps, wait_for)

CELL = 32
TARGET = (2, 2)

project_dir, project_file = copy_sample()
top_level = [m for m, _, depth in maptree_maps(project_dir) if depth == 1]
first, second = top_level[0], top_level[1]
first_name = map_record(project_dir, first).find('name').text
second_name = map_record(project_dir, second).find('name').text
map_file = os.path.join(project_dir, 'data', 'maps', 'map%d.xml' % first)


def status_bars(editor):
    return [n.name for n in editor.frame.findChildren(lambda n: n.roleName == 'status bar')]


def other_program_writes(new_name):
    """Replaces the first map's file as another program would, naming the map `new_name`."""
    with open(map_file, encoding='utf-8') as f:
        text = f.read()
    old = '<name>%s</name>' % map_record(project_dir, first).find('name').text
    assert old in text
    text = text.replace(old, '<name>%s</name>' % new_name)
    with open(map_file + '.other', 'w', encoding='utf-8') as f:
        f.write(text)
    os.replace(map_file + '.other', map_file)
    return text


def paint(editor, map_name, map_id):
    current = map_layer(project_dir, map_id)[TARGET[1]][TARGET[0]]
    tile = 9 if current != 9 else 10
    editor.tree_cell(map_name).click()
    palette = editor.drawing_area('Tile palette')
    canvas = editor.drawing_area('Map')
    wait_for(lambda: canvas.size[0] >= CELL * 4, 10, 'the map on the canvas')
    click_at(palette, (tile - 1) % 6 * CELL + CELL // 2, (tile - 1) // 6 * CELL + CELL // 2)
    click_at(canvas, TARGET[0] * CELL + CELL // 2, TARGET[1] * CELL + CELL // 2)
    wait_for(lambda: editor.frame.name.startswith('*'), 10, 'the painting as a change')
    return tile


def save_and_answer(editor, button):
    editor.menu('Map', 'Save')
    question = wait_for(lambda: editor.app.child(roleName='alert', recursive=False), 10,
                        'the question about the changed file')
    texts = [n.name for n in question.findChildren(lambda n: n.roleName == 'label')]
    expected = ('The map “%s” was changed by another program. Overwrite it, or keep the other '
                'version?' % first_name)
    assert expected in texts, texts
    question.child(button, roleName='push button').click()
    wait_for(lambda: not question.showing, 10, 'the question to close')


editor = Editor(project_file)
try:
    # Overwrite: the editor's painting replaces the other program's version.
    tile = paint(editor, first_name, first)
    other_program_writes('Renamed elsewhere')
    notice = ('The map “%s” was changed by another program. Save asks which version to keep; '
              'Reload reads it again now.' % first_name)
    wait_for(lambda: notice in status_bars(editor), 10, 'the notice in the status bar')
    save_and_answer(editor, 'Overwrite')
    wait_for(lambda: map_layer(project_dir, first)[TARGET[1]][TARGET[0]] == tile, 10,
             'the painting in the map file')
    assert map_record(project_dir, first).find('name').text == first_name
    wait_for(lambda: not editor.frame.name.startswith('*'), 5, 'everything saved')

    # Keep Other Version: the other program's file stays and is shown; the second map's
    # painting is saved all the same.
    paint(editor, first_name, first)
    other_tile = paint(editor, second_name, second)
    other_text = other_program_writes('Kept from elsewhere')
    save_and_answer(editor, 'Keep Other Version')
    wait_for(lambda: map_layer(project_dir, second)[TARGET[1]][TARGET[0]] == other_tile, 10,
             'the second map painting in its file')
    assert open(map_file, encoding='utf-8').read() == other_text
    editor.tree_cell('Kept from elsewhere')
    wait_for(lambda: not editor.frame.name.startswith('*'), 5, 'everything saved')
finally:
    editor.stop()
    shutil.rmtree(os.path.dirname(project_dir))
print('ok')
