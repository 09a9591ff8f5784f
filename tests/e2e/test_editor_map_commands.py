"""New sub-map through the context menu, rename, shift and delete it; check tree and files."""
import os
import shutil
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pyatspi  # noqa
from dogtail import rawinput  # noqa
from editor_support import (Editor, copy_sample, map_layer, map_record, maptree_maps,  # noqa
                            wait_for)


def context_menu(editor, label, item):
    cell = editor.tree_cell(label)
    x, y = cell.position
    w, h = cell.size
    rawinput.click(x + w // 2, y + h // 2, 3)
    wait_for(lambda: editor.app.child(item, roleName='menu item', showingOnly=True), 10,
             'menu item ' + item).click()


def answer_properties(editor, name):
    dialog = editor.dialog('Map Properties')
    entry = dialog.findChildren(lambda n: n.roleName == 'text' and n.showing)[0]
    entry.text = name
    dialog.child('OK', roleName='push button').click()
    wait_for(lambda: not dialog.showing, 10, 'the properties dialog to close')


def expand(editor, label):
    cell = editor.tree_cell(label)
    if not cell.getState().contains(pyatspi.STATE_EXPANDED):
        cell.doActionNamed('expand or contract')
    time.sleep(0.5)


project_dir, project_file = copy_sample()
maps = maptree_maps(project_dir)
parent_id = maps[0][0]
parent = map_record(project_dir, parent_id).find('name').text
largest = max(map_id for map_id, _, _ in maps)
editor = Editor(project_file)
try:
    context_menu(editor, parent, 'New Map')
    answer_properties(editor, 'E2E Town')
    expand(editor, parent)
    editor.tree_cell('E2E Town')

    context_menu(editor, 'E2E Town', 'Map Properties')
    answer_properties(editor, 'E2E Harbour')
    editor.tree_cell('E2E Harbour')

    # Shift the parent map right by one cell: its first column becomes empty.
    before = map_layer(project_dir, parent_id)
    context_menu(editor, parent, 'Shift Map')
    shift = editor.dialog('Map Shift')
    shift.child('Right', roleName='toggle button').click()
    shift.child('OK', roleName='push button').click()
    # The right column has tiles: the editor asks before they fall off.
    question = wait_for(lambda: editor.app.child(roleName='alert', recursive=False), 10,
                        'the question about the cut-off column')
    texts = [n.name for n in question.findChildren(lambda n: n.roleName == 'label')]
    assert any(t.startswith('1 column with ') and t.endswith(' will be cut off the map “%s”.'
                                                           % parent) for t in texts), texts
    question.child('Cut Off', roleName='push button').click()
    wait_for(lambda: not question.showing, 10, 'the question to close')
    editor.menu('Map', 'Save')
    time.sleep(1)

    new_id = largest + 1
    assert (new_id, 'E2E Harbour', 2) in maptree_maps(project_dir), maptree_maps(project_dir)
    assert map_record(project_dir, new_id).find('name').text == 'E2E Harbour'
    after = map_layer(project_dir, parent_id)
    assert all(row[0] == 0 for row in after), after[0]
    assert all(after[y][1:] == before[y][:-1] for y in range(len(before))), after[0]

    context_menu(editor, 'E2E Harbour', 'Delete Map')
    question = editor.dialog('Delete Map?')
    assert question.child('Map "E2E Harbour" will be deleted. Proceed?', roleName='label')
    question.child('OK', roleName='push button').click()
    wait_for(lambda: 'E2E Harbour' not in editor.tree_labels(), 10, 'the row to go')
    editor.menu('Map', 'Save')
    time.sleep(1)
    assert new_id not in [m[0] for m in maptree_maps(project_dir)]
    # Deleting changes no map file.
    assert os.path.exists(os.path.join(project_dir, 'data', 'maps', 'map%d.xml' % new_id))
finally:
    editor.stop()
    shutil.rmtree(os.path.dirname(project_dir))
print('ok')
