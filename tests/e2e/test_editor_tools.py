"""The drawing tools through the real pointer on a project made here: each tool once on the
lower and once on the upper layer, Copy on one map and Paste on another, picking the stamp with
the right button, the Zoom tool; after Save the map files hold exactly the expected ids."""
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from dogtail import rawinput  # noqa
from editor_support import SAMPLE_DIR, Editor, click_at, map_layer, wait_for  # noqa

CELL = 32
WIDTH, HEIGHT = 12, 10


def key(*keys):
    for name in keys:
        subprocess.run(['xdotool', 'key', '--clearmodifiers', name], check=True)
        time.sleep(0.3)


def make_project():
    """Two 12 x 10 maps: map 1's lower layer is tile 19 with a wall of tile 20 in column 6 and
    its upper layer empty but for cell (10, 8); map 2 is tile 25 below and empty above."""
    base = tempfile.mkdtemp(prefix='orv-e2e-tools-')
    for folder in ('data/maps', 'graphics/tilesets'):
        os.makedirs(os.path.join(base, folder))
    shutil.copy(os.path.join(SAMPLE_DIR, 'data', 'game.xml'), os.path.join(base, 'data'))
    shutil.copy(os.path.join(SAMPLE_DIR, 'graphics', 'tilesets', 'village.png'),
                os.path.join(base, 'graphics', 'tilesets'))
    with open(os.path.join(base, 'tools.rproject'), 'w') as f:
        f.write('<?xml version="1.0" encoding="UTF-8" ?>\n<project>\n\t<current_map>0</current_map>'
                '\n\t<current_layer>0</current_layer>\n\t<current_scale>0</current_scale>\n'
                '</project>\n')
    with open(os.path.join(base, 'data', 'maps', 'maptree.xml'), 'w') as f:
        f.write('<?xml version="1.0" encoding="UTF-8" ?>\n<maptree>\n'
                '\t<map id="1" name="First" />\n\t<map id="2" name="Second" />\n</maptree>\n')
    lower1 = [[20 if x == 6 else 19 for x in range(WIDTH)] for _ in range(HEIGHT)]
    upper1 = [[0] * WIDTH for _ in range(HEIGHT)]
    upper1[8][10] = 30
    lower2 = [[25] * WIDTH for _ in range(HEIGHT)]
    upper2 = [[0] * WIDTH for _ in range(HEIGHT)]
    for map_id, name, lower, upper in ((1, 'First', lower1, upper1), (2, 'Second', lower2, upper2)):
        flat = lambda layer: ' '.join(str(v) for row in layer for v in row)  # noqa
        with open(os.path.join(base, 'data', 'maps', 'map%d.xml' % map_id), 'w') as f:
            f.write('<?xml version="1.0" encoding="UTF-8" ?>\n<map>\n\t<name>%s</name>\n'
                    '\t<width>%d</width>\n\t<height>%d</height>\n\t<tileset>village.png</tileset>\n'
                    '\t<layers>\n\t\t<lower>%s</lower>\n\t\t<upper>%s</upper>\n\t</layers>\n'
                    '</map>\n' % (name, WIDTH, HEIGHT, flat(lower), flat(upper)))
    return base, os.path.join(base, 'tools.rproject'), (lower1, upper1, lower2, upper2)


# The expected cells, worked out here on their own.
def put_rect(layer, a, b, stamp):
    """`stamp` (rows of ids) repeated from cell `a` over the rectangle from `a` to `b`."""
    for y in range(min(a[1], b[1]), max(a[1], b[1]) + 1):
        for x in range(min(a[0], b[0]), max(a[0], b[0]) + 1):
            layer[y][x] = stamp[(y - a[1]) % len(stamp)][(x - a[0]) % len(stamp[0])]


def put_ellipse(layer, a, b, tile):
    left, top = min(a[0], b[0]), min(a[1], b[1])
    w, h = abs(a[0] - b[0]) + 1, abs(a[1] - b[1]) + 1
    for y in range(top, top + h):
        for x in range(left, left + w):
            dx, dy = 2 * (x - left) + 1 - w, 2 * (y - top) + 1 - h
            if dx * dx * h * h + dy * dy * w * w <= w * w * h * h:
                layer[y][x] = tile


def put_fill(layer, start, tile):
    old = layer[start[1]][start[0]]
    pending, seen = [start], set()
    while pending:
        x, y = pending.pop()
        if (x, y) in seen or not (0 <= x < WIDTH and 0 <= y < HEIGHT) or layer[y][x] != old:
            continue
        seen.add((x, y))
        pending += [(x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)]
    for x, y in seen:
        layer[y][x] = tile


project_dir, project_file, (lower1, upper1, lower2, upper2) = make_project()
editor = Editor(project_file)
try:
    editor.tree_cell('First').click()
    canvas = editor.drawing_area('Map')
    palette = editor.drawing_area('Tile palette')
    wait_for(lambda: canvas.size[0] >= WIDTH * CELL, 10, 'the map at zoom 1/1')

    def at(cell):
        left, top = canvas.position
        return left + cell[0] * CELL + CELL // 2, top + cell[1] * CELL + CELL // 2

    def drag(a, b, button=1):
        rawinput.absoluteMotion(*at(a))
        rawinput.press(*at(a), button=button)
        time.sleep(0.2)
        rawinput.absoluteMotion(*at(b))  # one jump: the tools fill in what it skipped
        time.sleep(0.2)
        rawinput.release(*at(b), button=button)
        time.sleep(0.4)

    def click(cell, button=1):
        drag(cell, cell, button)

    def tool(name):
        editor.frame.child(name, roleName='toggle button').click()
        wait_for(lambda: editor.frame.child(name, roleName='toggle button').checked, 5, name)

    def pick_palette(a, b=None):
        b = b or a
        left, top = palette.position
        rawinput.drag((left + a[0] * CELL + 8, top + a[1] * CELL + 8),
                      (left + b[0] * CELL + 8, top + b[1] * CELL + 8))
        time.sleep(0.4)

    # Lower layer of map 1.
    pick_palette((1, 0), (2, 0))  # tiles 2 and 3
    tool('Rectangle')
    drag((1, 1), (4, 2))
    put_rect(lower1, (1, 1), (4, 2), [[2, 3]])
    pick_palette((3, 0))  # tile 4
    tool('Circle')
    drag((0, 4), (4, 6))
    put_ellipse(lower1, (0, 4), (4, 6), 4)
    pick_palette((4, 0))  # tile 5
    tool('Fill')
    click((9, 3))  # the tile-19 part right of the wall
    put_fill(lower1, (9, 3), 5)
    tool('Eraser (Normal)')
    drag((0, 9), (5, 9))
    put_rect(lower1, (0, 9), (5, 9), [[0]])

    # Upper layer of map 1.
    tool('Upper Layer')
    pick_palette((0, 1))  # tile 7
    tool('Rectangle')
    drag((8, 1), (9, 2))
    put_rect(upper1, (8, 1), (9, 2), [[7]])
    pick_palette((1, 1))  # tile 8
    tool('Circle')
    drag((2, 0), (2, 2))  # one cell wide: the whole line
    put_ellipse(upper1, (2, 0), (2, 2), 8)
    pick_palette((2, 1))  # tile 9
    tool('Fill')
    click((0, 9))
    put_fill(upper1, (0, 9), 9)
    tool('Eraser (Normal)')
    drag((3, 5), (6, 5))
    put_rect(upper1, (3, 5), (6, 5), [[0]])

    # Copy a block of map 1's lower layer, paste it on map 2.
    tool('Lower Layer')
    tool('Select')
    drag((1, 1), (2, 2))
    key('ctrl+c')
    copied = [row[1:3] for row in lower1[1:3]]
    editor.tree_cell('Second').click()
    wait_for(lambda: canvas.size[0] >= WIDTH * CELL, 10, 'map 2')
    click((11, 9))  # the map takes the focus; a click clears the selection
    key('ctrl+v')
    rawinput.absoluteMotion(*at((5, 6)))
    time.sleep(0.3)
    click((5, 5))
    put_rect(lower2, (5, 5), (6, 6), copied)

    # Picking with the right button, then painting the picked stamp with the pen.
    tool('Pen')
    click((5, 5), 3)  # one tile
    click((0, 0))
    lower2[0][0] = lower2[5][5]
    drag((5, 5), (6, 6), 3)  # a block
    click((8, 7))
    put_rect(lower2, (8, 7), (9, 8), [row[5:7] for row in lower2[5:7]])

    # The Zoom tool: right click out, left click in; the zoom buttons follow.
    tool('Zoom')
    click((1, 1), 3)
    wait_for(lambda: editor.frame.child('Zoom 1/2', roleName='toggle button').checked, 5,
             'zoom 1/2')
    left, top = canvas.position
    rawinput.click(left + 20, top + 20)
    wait_for(lambda: editor.frame.child('Zoom 1/1', roleName='toggle button').checked, 5,
             'zoom 1/1')

    key('ctrl+s')
    for map_id, layer, expected in ((1, 'lower', lower1), (1, 'upper', upper1),
                                    (2, 'lower', lower2), (2, 'upper', upper2)):
        wait_for(lambda: map_layer(project_dir, map_id, layer) == expected, 10,
                 'map %d %s layer as expected' % (map_id, layer))
finally:
    editor.stop()
for map_id, layer, expected in ((1, 'lower', lower1), (1, 'upper', upper1),
                                (2, 'lower', lower2), (2, 'upper', upper2)):
    found = map_layer(project_dir, map_id, layer)
    assert found == expected, 'map %d %s:\n%s\nexpected\n%s' % (map_id, layer, found, expected)
shutil.rmtree(project_dir)
print('ok')
