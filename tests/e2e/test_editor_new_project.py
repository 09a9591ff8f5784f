"""New creates a project in an empty folder chosen in the dialog and opens it."""
import os
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from editor_support import Editor, wait_for  # noqa

base = tempfile.mkdtemp(prefix='orv-e2e-new-')
folder = os.path.join(base, 'quest')
os.mkdir(folder)
# The chooser's Home place is the folder that holds the new project's folder.
os.environ['HOME'] = base
editor = Editor()
try:
    editor.menu('Project', 'New')
    dialog = editor.dialog('New Project')
    dialog.child('Home', roleName='label').click()
    files = dialog.child('Files', roleName='table')
    wait_for(lambda: [c for c in files.findChildren(
        lambda n: n.roleName == 'table cell' and n.showing) if c.name == 'quest'], 10,
        'the folder in the chooser')[0].click()
    time.sleep(0.5)
    name = dialog.findChildren(lambda n: n.roleName == 'text' and n.showing)[0]
    name.text = 'My Quest'
    dialog.child('OK', roleName='push button').click()

    wait_for(lambda: os.path.exists(os.path.join(folder, 'quest.rproject')), 10,
             'the project file')
    with open(os.path.join(folder, 'data', 'game.xml')) as game:
        assert '<title>My Quest</title>' in game.read()
    assert os.path.isdir(os.path.join(folder, 'data', 'maps'))
    assert os.path.isdir(os.path.join(folder, 'graphics', 'tilesets'))
    editor.tree_cell('My Quest')

    editor.menu('Map', 'Save')
    wait_for(lambda: os.path.exists(os.path.join(folder, 'data', 'maps', 'maptree.xml')), 10,
             'the map tree file after Save')
finally:
    editor.stop()
    shutil.rmtree(base)
print('ok')
