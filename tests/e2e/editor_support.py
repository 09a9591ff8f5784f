"""Helpers for the end-to-end tests that drive the editor's projects and maps."""
import os
import shutil
import subprocess
import tempfile
import time
import xml.etree.ElementTree as ET

from dogtail import config, rawinput, tree

config.searchShowingOnly = False
config.defaultDelay = 0.3
config.actionDelay = 0.3

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SAMPLE_DIR = os.path.join(REPO, 'data', 'sample')


def wait_for(predicate, timeout=10.0, what='condition'):
    deadline = time.time() + timeout
    while time.time() < deadline:
        try:
            value = predicate()
        except Exception:  # nodes come and go while the window changes
            value = None
        if value:
            return value
        time.sleep(0.2)
    raise AssertionError('timed out waiting for ' + what)


class Editor:
    """The real binary, started from the source tree's root so that data/icons is found."""

    def __init__(self, *args, cwd=REPO, stderr=None):
        binary = os.path.abspath(os.environ['ORV_BINARY'])
        self.process = subprocess.Popen([binary, *args], cwd=cwd, stderr=stderr)
        self.app = wait_for(lambda: tree.root.application('orvendel-editor'), 20,
                            'the editor on the accessibility bus')
        self.frame = wait_for(lambda: self.app.child(roleName='frame'), 10, 'the main window')

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()

    def menu(self, *path):
        """Chooses a menu item by its labels, for example menu('Map', 'Save')."""
        node = self.frame.child(path[0], roleName='menu')
        node.click()
        for label in path[1:]:
            node = wait_for(lambda: node.child(label, showingOnly=True), 5, label)
            node.click()
        time.sleep(0.5)

    def tool_button(self, name):
        return self.frame.child(name, roleName='push button')

    def dialog(self, title):
        return wait_for(lambda: self.app.child(title, roleName='dialog', recursive=False), 10,
                        'dialog ' + title)

    def tree_cell(self, label):
        maps = self.frame.child('Maps')
        return wait_for(lambda: maps.child(label, roleName='table cell'), 10, 'row ' + label)

    def tree_labels(self):
        maps = self.frame.child('Maps')
        return [cell.name for cell in maps.findChildren(
            lambda n: n.roleName == 'table cell' and n.showing and n.name)]

    def drawing_area(self, name):
        return self.frame.child(name, roleName='drawing area')


def click_at(node, x, y, button=1):
    """Clicks `button` at pixel (x, y) of `node`."""
    left, top = node.position
    rawinput.click(left + x, top + y, button)
    time.sleep(0.4)


def copy_sample():
    """A copy of the sample project in a fresh directory; returns (directory, project file)."""
    base = tempfile.mkdtemp(prefix='orv-e2e-')
    target = os.path.join(base, 'sample')
    shutil.copytree(SAMPLE_DIR, target)
    project = [name for name in os.listdir(target) if name.endswith('.rproject')][0]
    return target, os.path.join(target, project)


def sample_title(project_dir):
    return ET.parse(os.path.join(project_dir, 'data', 'game.xml')).getroot().find('title').text


def maptree_maps(project_dir):
    """(id, name, depth) of every map of the map tree file, in document order."""
    root = ET.parse(os.path.join(project_dir, 'data', 'maps', 'maptree.xml')).getroot()
    found = []

    def walk(element, depth):
        for child in element:
            found.append((int(child.get('id')), child.get('name'), depth))
            walk(child, depth + 1)
    walk(root, 1)
    return found


def map_record(project_dir, map_id):
    """The root element of a map file."""
    return ET.parse(os.path.join(project_dir, 'data', 'maps', 'map%d.xml' % map_id)).getroot()


def map_layer(project_dir, map_id, layer='lower'):
    """A map file's layer as rows of tile ids."""
    root = map_record(project_dir, map_id)
    width = int(root.find('width').text)
    cells = [int(v) for v in root.find('layers/' + layer).text.split()]
    return [cells[i:i + width] for i in range(0, len(cells), width)]
