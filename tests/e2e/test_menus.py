"""The menus of a fresh editor window: their items in order, which are usable without a
project, every tool bar button named by its action, and Quit ending the program cleanly."""
import os
import subprocess
import sys
import time

from dogtail import tree
from dogtail.config import config

config.searchCutoffCount = 5
config.actionDelay = 0.2

# The expected menus, separators as "-", sub-menus as (title, items).
MENUS = [
    ("Project", ["New", "Open", "Close", "-", "Quit"]),
    ("Map", ["Save", "Revert", "-",
             ("Edit", ["Lower Layer", "Upper Layer", "Event Layer"]),
             ("Scale", ["Zoom 1/1", "Zoom 1/2", "Zoom 1/4", "Zoom 1/8"])]),
    ("Tools", ["Database", "Material", "Music"]),
    ("Test", ["Play test", "-", "Full Screen", "Show Title"]),
    ("Help", ["Content", "-", "About"]),
]
SENSITIVE_WITHOUT_PROJECT = {"New", "Open", "Quit", "Content", "About"}
MAIN_TOOL_BAR = ["New", "Open", "Close", "Create Game Disk", "Save", "Revert", "Lower Layer",
                 "Upper Layer", "Event Layer", "Zoom 1/1", "Zoom 1/2", "Zoom 1/4", "Zoom 1/8",
                 "Database", "Material", "Music", "Play test", "Full Screen", "Show Title",
                 "Content"]
DRAWING_TOOL_BAR = ["Undo", "Redo", "Select", "Zoom", "Pen", "Eraser (Normal)", "Rectangle",
                    "Circle", "Fill"]


def wait_for(what, probe, timeout=30.0):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        try:
            found = probe()
        except Exception:  # the accessibility bus may not know the application yet
            found = None
        if found:
            return found
        time.sleep(0.25)
    raise AssertionError(f"timed out waiting for {what}")


def find_app():
    return next((a for a in tree.root.applications() if a.name == "orvendel-editor"), None)


def describe(node):
    """The menu's items as in MENUS, with the nodes of the leaf items collected on the side."""
    items, leaves = [], []
    for child in node.children:
        if child.roleName == "separator":
            items.append("-")
        elif child.roleName == "menu":
            sub_items, sub_leaves = describe(child)
            items.append((child.name, sub_items))
            leaves += sub_leaves
        else:
            items.append(child.name)
            leaves.append(child)
    return items, leaves


def button_names(toolbar):
    return [button.name for panel in toolbar.children for button in panel.children]


def check_window(app):
    frame = wait_for("the main window", lambda: app.child(roleName="frame", retry=False))
    menubar = frame.child(roleName="menu bar")
    menus = [child for child in menubar.children if child.roleName == "menu"]
    assert [m.name for m in menus] == [title for title, _ in MENUS], [m.name for m in menus]

    for menu, (title, expected) in zip(menus, MENUS):
        items, leaves = describe(menu)
        assert items == expected, f"menu {title}: {items}"
        for leaf in leaves:
            assert leaf.sensitive == (leaf.name in SENSITIVE_WITHOUT_PROJECT), \
                f"{title} > {leaf.name}: sensitive={leaf.sensitive}"

    toolbars = frame.findChildren(lambda n: n.roleName == "tool bar")
    names = [button_names(t) for t in toolbars]
    assert names == [MAIN_TOOL_BAR, DRAWING_TOOL_BAR], names
    return menus


def quit_from_menu(menus, proc):
    project = menus[0]
    project.click()
    quit_item = wait_for("the Quit item",
                         lambda: project.child(name="Quit", roleName="menu item", retry=False))
    wait_for("the Project menu to open", lambda: quit_item.showing, timeout=10)
    quit_item.click()
    status = proc.wait(timeout=15)
    assert status == 0, f"exit status {status}"


def main():
    binary = os.environ["ORV_BINARY"]
    proc = subprocess.Popen([binary])
    try:
        app = wait_for("orvendel-editor on the accessibility bus", find_app)
        menus = check_window(app)
        quit_from_menu(menus, proc)
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
    print("menus: ok")


if __name__ == "__main__":
    try:
        main()
    except AssertionError as error:
        print(f"FAIL: {error}", file=sys.stderr)
        sys.exit(1)
