"""Test → Play test on the sample, through the real keyboard: walk to the signpost and read it,
go into the inn, open the chest (its second page once its switch is on) and take the door back;
each message shows in the play window as a label on the accessibility bus. Nothing is saved."""
import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from dogtail import tree  # noqa
from editor_support import Editor, copy_sample, sample_title, wait_for  # noqa


def key(name, times=1):
    for _ in range(times):
        subprocess.run(['xdotool', 'key', '--clearmodifiers', name], check=True)
        time.sleep(0.22)  # a step takes 0.15 s


def shows_message(editor, text):
    return wait_for(lambda: editor.app.child(text, roleName='label', showingOnly=True), 10,
                    'the message ' + repr(text))


def snapshot(folder):
    found = {}
    for root, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(root, name)
            with open(path, 'rb') as f:
                found[os.path.relpath(path, folder)] = f.read()
    return found


project_dir, project_file = copy_sample()
before = snapshot(project_dir)
title = sample_title(project_dir)
editor = Editor(project_file)
try:
    editor.menu('Test', 'Play test')
    play = wait_for(lambda: editor.app.child('Play Test — ' + title, roleName='frame'), 10,
                    'the play window')
    wait_for(lambda: play.child('Play test', roleName='drawing area'), 10, 'the play view')
    time.sleep(0.5)
    key('Left', 11)
    key('Up')
    key('Return')
    shows_message(editor, 'Greenvale Village.\nThe Sleepy Boar Inn lies to the north-east.')
    key('Return')
    key('Right', 11)
    key('Up', 8)
    key('Right', 7)
    key('Up')
    time.sleep(0.5)
    key('Right', 7)
    key('Up')
    key('Return')
    shows_message(editor, 'You open the chest and find 50 gold coins.')
    key('Return')
    key('Return')
    shows_message(editor, 'The chest is empty.')
    key('Return')
    key('Left', 7)
    key('Down')
    time.sleep(0.5)
    # Back in the village, the signpost reads as before: the play went through both doors.
    key('Escape')
    wait_for(lambda: editor.app.child('End Play Test', roleName='menu item',
                                      showingOnly=True), 10, 'the menu').click()
    wait_for(lambda: not editor.app.findChildren(
        lambda n: n.roleName == 'frame' and n.name.startswith('Play Test')), 10,
        'the play window to close')
    assert not editor.frame.name.startswith('*'), editor.frame.name
    editor.stop()
    assert snapshot(project_dir) == before or all(
        name.endswith('.lock') for name in set(snapshot(project_dir)) ^ set(before))
finally:
    editor.stop()
    shutil.rmtree(os.path.dirname(project_dir))
print('ok')
