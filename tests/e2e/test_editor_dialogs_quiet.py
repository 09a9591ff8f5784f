"""Every dialog of the editor opened, read through the accessibility bus as a screen reader
reads it, and closed: the editor writes nothing to its standard error meanwhile."""
import os
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from dogtail import rawinput  # noqa
from editor_support import Editor, copy_sample, wait_for  # noqa


def read_all(node, depth=0):
    """Visits every accessible below `node` and asks what a screen reader asks of each."""
    if depth > 40:
        return
    try:
        _ = (node.name, node.roleName, node.description, node.getState())
        children = node.children
    except Exception:  # a node may go while it is read
        return
    for child in children:
        read_all(child, depth + 1)


def context_menu(editor, label, item):
    cell = editor.tree_cell(label)
    x, y = cell.position
    w, h = cell.size
    rawinput.click(x + w // 2, y + h // 2, 3)
    wait_for(lambda: editor.app.child(item, roleName='menu item', showingOnly=True), 10,
             'menu item ' + item).click()


def read_and_close(editor, title, button='Cancel', closes=True):
    """Reads the dialog called `title` (None: the message dialog shown) and presses `button`."""
    dialog = wait_for(lambda: editor.app.findChild(
        lambda n: (n.name == title and n.roleName in ('dialog', 'file chooser')) or
        (title is None and n.roleName == 'alert' and n.showing),
        recursive=False, retry=False), 10, 'dialog ' + str(title))
    time.sleep(0.5)
    read_all(dialog)
    # Every page of a notebook, as a reader walking its tabs does.
    for tab in dialog.findChildren(lambda n: n.roleName == 'page tab'):
        tab.select() if hasattr(tab, 'select') else None
        read_all(tab)
    dialog.child(button, roleName='push button').click()
    if closes:
        wait_for(lambda: not dialog.showing, 10, str(title) + ' to close')
    time.sleep(0.5)


project_dir, project_file = copy_sample()
log = tempfile.NamedTemporaryFile(prefix='orv-e2e-stderr-', delete=False)
editor = Editor(project_file, stderr=log)
try:
    first = editor.frame.child('Maps').findChildren(
        lambda n: n.roleName == 'table cell' and n.showing and n.name)[1].name
    context_menu(editor, first, 'Map Properties')
    read_and_close(editor, 'Map Properties')
    context_menu(editor, first, 'Shift Map')
    read_and_close(editor, 'Map Shift')
    context_menu(editor, first, 'Delete Map')
    read_and_close(editor, 'Delete Map?')
    context_menu(editor, first, 'New Map')
    read_and_close(editor, 'Map Properties')
    editor.menu('Tools', 'Database')
    read_and_close(editor, 'Database')
    editor.menu('Help', 'About')
    read_and_close(editor, 'About Orvendel Editor', 'Close')
    editor.menu('Tools', 'Material')
    read_and_close(editor, 'Material', 'Close')
    editor.menu('Tools', 'Music')
    read_and_close(editor, 'Music', 'Close')
    # The Event dialog on an empty cell of the map, a page added and deleted, and a command's
    # dialog.
    editor.tree_cell(first).click()
    editor.frame.child('Event Layer', roleName='toggle button').click()
    canvas = editor.drawing_area('Map')
    wait_for(lambda: canvas.size[0] > 32, 10, 'the map shown')
    left, top = canvas.position
    rawinput.doubleClick(left + 16, top + 16)
    event = editor.dialog('New Event')
    event.child('New Page', roleName='push button').click()
    event.child('Delete Page', roleName='push button').click()
    event.child('Add…', roleName='push button').click()
    read_and_close(editor, 'Show Message')
    read_and_close(editor, 'New Event')
    # The questions about unsaved changes.
    context_menu(editor, first, 'New Map')
    read_and_close(editor, 'Map Properties', 'OK')
    editor.menu('Map', 'Revert')
    read_and_close(editor, None, 'Cancel')
    editor.menu('Project', 'Close')
    read_and_close(editor, None, 'Close without Saving')
    editor.menu('Project', 'Open')
    read_and_close(editor, 'Open Project')
    # OK without a folder: the error, then the dialog again.
    editor.menu('Project', 'New')
    read_and_close(editor, 'New Project', 'OK', closes=False)
    error = wait_for(lambda: editor.app.findChild(
        lambda n: n.roleName == 'alert' and n.showing, recursive=False, retry=False), 10,
        'the error')
    assert error.findChild(lambda n: n.name == 'Project path is not a directory!',
                           retry=False), 'the error names no folder'
    read_and_close(editor, None, 'OK')
    read_and_close(editor, 'New Project')
finally:
    editor.stop()
    log.close()
    with open(log.name, encoding='utf-8', errors='replace') as f:
        errors = f.read()
    os.unlink(log.name)
    shutil.rmtree(os.path.dirname(project_dir))
assert errors == '', errors
print('ok')
