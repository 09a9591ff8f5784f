"""Terrain on the screen: painting a road cell with the pen beside the sample village's road
redraws the road's edge around it, and Undo brings the edge back. The screen's pixels of the
cells around the painting are compared with the render command's image of the same map."""
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from dogtail import rawinput  # noqa: E402
from editor_support import (Editor, click_at, copy_sample, map_layer, map_record,  # noqa
                            wait_for)

CELL = 32            # pixels per cell at zoom 1/1, and on the palette
ROAD = 13            # the path terrain: palette column 0, row 2
SHEET = (0, 2)
MAP_ID = 1           # Greenvale Village, whose road runs across row 15
TARGET = (5, 14)     # the cell above the road that becomes road
AREA = (TARGET[0] - 1, TARGET[1] - 1, 3, 3)  # the target and its neighbours, in cells


def region_of_png(path):
    """The RGB bytes of AREA in a PNG of the whole map at 32 pixels per cell."""
    x, y, w, h = (v * CELL for v in AREA)
    return subprocess.run(['convert', path, '-crop', f'{w}x{h}+{x}+{y}', '-depth', '8', 'rgb:-'],
                          capture_output=True, check=True).stdout


def region_on_screen(canvas):
    left, top = canvas.position
    x, y, w, h = (v * CELL for v in AREA)
    return subprocess.run(['import', '-window', 'root', '-crop', f'{w}x{h}+{left + x}+{top + y}',
                           '-depth', '8', 'rgb:-'], capture_output=True, check=True).stdout


def rendered(project_file, out):
    """The render command's image of the map as the lower-layer view shows it."""
    done = subprocess.run([os.environ['ORV_BINARY'], 'render', f'--map={MAP_ID}', '--zoom=32',
                           '--layers=both', project_file, out], capture_output=True, text=True)
    assert done.returncode == 0, done.stderr
    return region_of_png(out)


project_dir, project_file = copy_sample()
scratch = tempfile.mkdtemp(prefix='orv-e2e-terrain-')
assert map_layer(project_dir, MAP_ID)[TARGET[1] + 1][TARGET[0]] == ROAD
assert map_layer(project_dir, MAP_ID)[TARGET[1]][TARGET[0]] != ROAD
before = rendered(project_file, os.path.join(scratch, 'before.png'))
# The same map with the road cell painted, in a copy of the project.
painted_dir = os.path.join(scratch, 'painted')
shutil.copytree(project_dir, painted_dir)
map_file = os.path.join(painted_dir, 'data', 'maps', f'map{MAP_ID}.xml')
with open(map_file) as f:
    text = f.read()
width = int(map_record(painted_dir, MAP_ID).find('width').text)
lower = re.search(r'<lower>([^<]*)</lower>', text)
cells = lower.group(1).split()
cells[TARGET[1] * width + TARGET[0]] = str(ROAD)
with open(map_file, 'w') as f:
    f.write(text[:lower.start(1)] + ' '.join(cells) + text[lower.end(1):])
assert map_layer(painted_dir, MAP_ID)[TARGET[1]][TARGET[0]] == ROAD
after = rendered(os.path.join(painted_dir, os.path.basename(project_file)),
                 os.path.join(scratch, 'after.png'))
assert after != before, 'painting the road cell changes its neighbours'

editor = Editor(project_file)
try:
    editor.tree_cell(map_record(project_dir, MAP_ID).find('name').text).click()
    palette = editor.drawing_area('Tile palette')
    canvas = editor.drawing_area('Map')
    wait_for(lambda: canvas.size[0] >= CELL * (AREA[0] + AREA[2]), 10, 'the map on the canvas')
    tree_left, tree_top = editor.frame.child('Maps').position

    def away():
        """The pointer off the map, so that no hover frame covers the cells."""
        rawinput.absoluteMotion(tree_left + 10, tree_top + 10)

    away()
    wait_for(lambda: region_on_screen(canvas) == before, 10, 'the village on the screen')
    click_at(palette, SHEET[0] * CELL + CELL // 2, SHEET[1] * CELL + CELL // 2)
    click_at(canvas, TARGET[0] * CELL + CELL // 2, TARGET[1] * CELL + CELL // 2)
    wait_for(lambda: editor.tool_button('Undo').sensitive, 10, 'Undo to become usable')
    away()
    wait_for(lambda: region_on_screen(canvas) == after, 10,
             'the road joined to the painted cell on the screen')
    editor.tool_button('Undo').click()
    away()
    wait_for(lambda: region_on_screen(canvas) == before, 10, 'the road edge back after Undo')
finally:
    editor.stop()
    shutil.rmtree(os.path.dirname(project_dir))
    shutil.rmtree(scratch)
print('ok')
