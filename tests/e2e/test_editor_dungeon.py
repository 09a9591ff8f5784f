"""Generate Dungeon from the map tree's menu through the real pointer: a seed typed in, OK, Undo
and Redo by key, Save; the map file then holds exactly what the generate-dungeon command writes
with the same seed. Then Copy Map and Paste Map by key on the tree, and Save."""
import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from dogtail import rawinput  # noqa
from editor_support import (Editor, copy_sample, map_layer, map_record, maptree_maps,  # noqa
                            sample_title, wait_for)


def key(*keys):
    for name in keys:
        subprocess.run(['xdotool', 'key', '--clearmodifiers', name], check=True)
        time.sleep(0.3)


def context_menu(editor, label, item):
    cell = editor.tree_cell(label)
    x, y = cell.position
    w, h = cell.size
    rawinput.click(x + w // 2, y + h // 2, 3)
    wait_for(lambda: editor.app.child(item, roleName='menu item', showingOnly=True), 10,
             'menu item ' + item).click()


def map_file(project_dir, map_id):
    with open(os.path.join(project_dir, 'data', 'maps', 'map%d.xml' % map_id), 'rb') as f:
        return f.read()


project_dir, project_file = copy_sample()
expected_dir, expected_file = copy_sample()
maps = maptree_maps(project_dir)
# The first map large enough for six rooms of 4 × 4 (the dialog's first settings).
map_id = next(m for m, _, _ in maps
              if int(map_record(project_dir, m).find('width').text) >= 20 and
              int(map_record(project_dir, m).find('height').text) >= 15)
name = map_record(project_dir, map_id).find('name').text
done = subprocess.run([os.environ['ORV_BINARY'], 'generate-dungeon', '--map=%d' % map_id,
                       '--seed=4242', expected_file], capture_output=True, text=True)
assert done.returncode == 0, done.stderr
title = sample_title(project_dir)
editor = Editor(project_file)
try:
    editor.tree_cell(name).click()
    context_menu(editor, name, 'Generate Dungeon')
    dialog = editor.dialog('Generate Dungeon')
    seed = wait_for(lambda: dialog.child('Seed', roleName='spin button'), 10, 'the seed field')
    seed.click()
    key('ctrl+a')
    subprocess.run(['xdotool', 'type', '4242'], check=True)
    key('Tab')
    dialog.child('OK', roleName='push button').click()
    wait_for(lambda: not dialog.showing, 10, 'the dialog to close')
    wait_for(lambda: editor.frame.name.startswith('*'), 10, 'the "*"')
    key('ctrl+z')
    wait_for(lambda: editor.frame.name == title + ' — Orvendel Editor', 10, 'undone')
    key('ctrl+y')
    wait_for(lambda: editor.frame.name.startswith('*'), 10, 'redone')
    editor.menu('Map', 'Save')
    wait_for(lambda: not editor.frame.name.startswith('*'), 10, 'saved')
    assert map_file(project_dir, map_id) == map_file(expected_dir, map_id)

    # Copy the map and paste it at the top level, by key on the tree.
    editor.tree_cell(name).click()
    key('ctrl+c')
    editor.tree_cell(title).click()
    key('ctrl+v')
    largest = max(m for m, _, _ in maps)
    wait_for(lambda: editor.frame.name.startswith('*'), 10, 'the pasted map')
    editor.menu('Map', 'Save')
    wait_for(lambda: not editor.frame.name.startswith('*'), 10, 'saved')
    pasted = [m for m in maptree_maps(project_dir) if m[0] > largest]
    assert pasted and pasted[0][1:] == (name, 1), maptree_maps(project_dir)
    # The copy holds the same tiles; its events' Teleports to the copied sub-maps lead to their
    # copies.
    for layer in ('lower', 'upper'):
        assert map_layer(project_dir, pasted[0][0], layer) == map_layer(project_dir, map_id, layer)
    # The copied map and its sub-maps, in tree order, and their copies.
    start = [m[0] for m in maps].index(map_id)
    subtree = [maps[start]]
    for entry in maps[start + 1:]:
        if entry[2] <= maps[start][2]:
            break
        subtree.append(entry)
    assert len(pasted) == len(subtree), (subtree, pasted)
    copies = {old[0]: new[0] for old, new in zip(subtree, pasted)}
    original = map_record(project_dir, map_id).findall('.//commands/teleport')
    copied = map_record(project_dir, pasted[0][0]).findall('.//commands/teleport')
    assert len(copied) == len(original)
    for before, after in zip(original, copied):
        target = int(before.get('map'))
        assert int(after.get('map')) == copies.get(target, target), (before.attrib, after.attrib)
finally:
    editor.stop()
    shutil.rmtree(os.path.dirname(project_dir))
    shutil.rmtree(os.path.dirname(expected_dir))
print('ok')
