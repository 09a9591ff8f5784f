"""Crash recovery in the real process: paint, let the recovery copies be written, kill -9 the
editor at a random moment, start it again, accept the offer to restore, and find the paintings
as unsaved changes that Save writes. The dead editor's lock is taken over without a question."""
import glob
import os
import random
import shutil
import signal
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from editor_support import (Editor, click_at, copy_sample, map_layer, map_record,  # noqa
                            maptree_maps, wait_for)

CELL = 32                    # pixels per cell at zoom 1/1, and on the palette
TARGETS = [(2, 2), (4, 3)]   # map cells painted
QUIET = 3                    # seconds after the last change before the copies are written

project_dir, project_file = copy_sample()
map_id = maptree_maps(project_dir)[0][0]
name = map_record(project_dir, map_id).find('name').text
before = map_layer(project_dir, map_id)
# A palette tile that none of the target cells holds yet.
tile = next(t for t in range(1, 12) if all(before[y][x] != t for x, y in TARGETS))
sheet = ((tile - 1) % 6, (tile - 1) // 6)
index_files = os.path.join(os.environ['XDG_STATE_HOME'], 'orvendel-editor', 'recovery', '*', '*',
                           'recovery.xml')

editor = Editor(project_file)
try:
    editor.tree_cell(name).click()
    palette = editor.drawing_area('Tile palette')
    canvas = editor.drawing_area('Map')
    wait_for(lambda: canvas.size[0] >= CELL * 6, 10, 'the map on the canvas')
    click_at(palette, sheet[0] * CELL + CELL // 2, sheet[1] * CELL + CELL // 2)
    for x, y in TARGETS:
        last_painting = time.time()
        click_at(canvas, x * CELL + CELL // 2, y * CELL + CELL // 2)
    wait_for(lambda: editor.frame.name.startswith('*'), 10, 'the paintings as unsaved changes')
    assert not glob.glob(index_files), 'copies written before the quiet spell'
    wait_for(lambda: glob.glob(index_files), QUIET + 10, 'the recovery copies')
    assert time.time() - last_painting >= QUIET - 0.3
    time.sleep(random.uniform(0, 2))
    os.kill(editor.process.pid, signal.SIGKILL)
    editor.process.wait(10)
finally:
    editor.stop()

# The project's own files never saw the paintings.
assert map_layer(project_dir, map_id) == before
assert glob.glob(index_files)

editor = Editor(project_file)
try:
    offer = wait_for(lambda: editor.app.child(roleName='alert', recursive=False), 20,
                     'the offer to restore')
    texts = [n.name for n in offer.findChildren(lambda n: n.roleName == 'label')]
    assert any(t.startswith('The editor did not end normally the last time this project was '
                            'open.') for t in texts), texts
    offer.child('Restore', roleName='push button').click()
    wait_for(lambda: not offer.showing, 10, 'the offer to close')
    wait_for(lambda: editor.frame.name.startswith('*'), 10, 'the restored unsaved changes')
    assert map_layer(project_dir, map_id) == before

    editor.menu('Map', 'Save')
    wait_for(lambda: all(map_layer(project_dir, map_id)[y][x] == tile for x, y in TARGETS), 10,
             'the restored paintings in the map file')
    wait_for(lambda: not glob.glob(index_files), 10, 'Save to remove the copies')
    assert not editor.frame.name.startswith('*')
finally:
    editor.stop()
    shutil.rmtree(os.path.dirname(project_dir))
print('ok')
