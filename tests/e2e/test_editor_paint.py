"""Painting a palette tile with the pen reaches the map file on Save; Undo takes it back."""
import os
import shutil
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from editor_support import (Editor, click_at, copy_sample, map_layer, map_record,  # noqa
                            maptree_maps, wait_for)

CELL = 32          # pixels per cell at zoom 1/1, and on the palette
SHEET = (2, 1)     # palette column and row: tile id 1 * 6 + 2 + 1
TILE_ID = 9
TARGET = (3, 2)    # map column and row

project_dir, project_file = copy_sample()
map_id = maptree_maps(project_dir)[0][0]
old_id = map_layer(project_dir, map_id)[TARGET[1]][TARGET[0]]
if old_id == TILE_ID:
    SHEET, TILE_ID = (3, 1), 10
editor = Editor(project_file)
try:
    editor.tree_cell(map_record(project_dir, map_id).find('name').text).click()
    palette = editor.drawing_area('Tile palette')
    canvas = editor.drawing_area('Map')
    wait_for(lambda: canvas.size[0] >= CELL * 4, 10, 'the map on the canvas')
    click_at(palette, SHEET[0] * CELL + CELL // 2, SHEET[1] * CELL + CELL // 2)
    click_at(canvas, TARGET[0] * CELL + CELL // 2, TARGET[1] * CELL + CELL // 2)
    wait_for(lambda: editor.tool_button('Undo').sensitive, 10, 'Undo to become usable')

    editor.menu('Map', 'Save')
    wait_for(lambda: map_layer(project_dir, map_id)[TARGET[1]][TARGET[0]] == TILE_ID, 10,
             'the painted tile in the map file')
    assert not editor.tool_button('Undo').sensitive

    # Saving ends the map's history, so Undo is tried on a second painting of the same cell:
    # undone before saving, it leaves the id of the first painting in the file.
    other = (SHEET[0] + 1, SHEET[1])
    click_at(palette, other[0] * CELL + CELL // 2, other[1] * CELL + CELL // 2)
    click_at(canvas, TARGET[0] * CELL + CELL // 2, TARGET[1] * CELL + CELL // 2)
    wait_for(lambda: editor.tool_button('Undo').sensitive, 10, 'Undo after the second painting')
    editor.tool_button('Undo').click()
    wait_for(lambda: editor.tool_button('Redo').sensitive, 10, 'Redo after Undo')
    editor.menu('Map', 'Save')
    time.sleep(1)
    layer = map_layer(project_dir, map_id)
    assert layer[TARGET[1]][TARGET[0]] == TILE_ID, layer
finally:
    editor.stop()
    shutil.rmtree(os.path.dirname(project_dir))
print('ok')
