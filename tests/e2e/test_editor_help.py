"""Help -> Content and F1 open the user guide's first page in the desktop's browser (here a
stand-in that notes the address it was given); started where no guide is found, the editor
says so in a message dialog."""
import os
import shutil
import stat
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from dogtail import rawinput  # noqa
from editor_support import REPO, Editor, wait_for  # noqa

# run.sh gives this run its own XDG folders; the stand-in browser is registered there.
data_home = os.environ['XDG_DATA_HOME']
config_home = os.environ['XDG_CONFIG_HOME']
opened_log = os.path.join(data_home, 'opened.txt')
browser = os.path.join(data_home, 'fake-browser')
with open(browser, 'w') as script:
    script.write('#!/bin/sh\nprintf "%%s\\n" "$1" >> "%s"\n' % opened_log)
os.chmod(browser, os.stat(browser).st_mode | stat.S_IXUSR)
os.makedirs(os.path.join(data_home, 'applications'), exist_ok=True)
with open(os.path.join(data_home, 'applications', 'orv-fake-browser.desktop'), 'w') as entry:
    entry.write('[Desktop Entry]\nType=Application\nName=Fake Browser\nExec=%s %%u\n'
                'MimeType=text/html;\n' % browser)
with open(os.path.join(config_home, 'mimeapps.list'), 'w') as defaults:
    defaults.write('[Default Applications]\ntext/html=orv-fake-browser.desktop\n')

INDEX = os.path.join(REPO, 'data', 'help', 'index.html')


def opened():
    """The pages the browser was given, as paths (it may get a file: address or a path)."""
    if not os.path.exists(opened_log):
        return []
    with open(opened_log) as log:
        return [line.strip().replace('file://', '', 1) for line in log if line.strip()]


editor = Editor()
try:
    editor.menu('Help', 'Content')
    wait_for(lambda: opened() == [INDEX], 10, 'the guide from Help -> Content')
    left, top = editor.frame.position
    rawinput.absoluteMotion(left + 50, top + 200)  # the keyboard goes to the window under it
    subprocess.run(['xdotool', 'key', 'F1'], check=True)
    wait_for(lambda: opened() == [INDEX, INDEX], 10, 'the guide from F1')
finally:
    editor.stop()

# Started elsewhere, the editor finds the installed guide; with none installed it says so.
elsewhere = tempfile.mkdtemp(prefix='orv-e2e-nohelp-')
editor = Editor(cwd=elsewhere)
try:
    editor.menu('Help', 'Content')

    def outcome():
        if len(opened()) == 3:
            return 'installed'
        alert = editor.app.child(roleName='alert', recursive=False)
        return alert
    found = wait_for(outcome, 10, 'the installed guide or a message that it is missing')
    if found != 'installed':
        texts = [n.name for n in found.findChildren(lambda n: n.roleName == 'label')]
        assert any('The user guide is not installed' in t for t in texts), texts
        found.child('OK', roleName='push button').click()
        wait_for(lambda: not found.showing, 5, 'the message to close')
        time.sleep(0.5)
        assert len(opened()) == 2
    else:
        assert opened()[2].endswith('/orvendel-editor/help/index.html'), opened()
finally:
    editor.stop()
    shutil.rmtree(elsewhere)
# Installed, and the installed tree moved elsewhere: the guide is found beside the binary.
build_dir = os.path.dirname(os.path.dirname(os.path.abspath(os.environ['ORV_BINARY'])))
staging = tempfile.mkdtemp(prefix='orv-e2e-install-')
try:
    subprocess.run(['cmake', '--install', build_dir, '--prefix', os.path.join(staging, 'first')],
                   check=True, stdout=subprocess.DEVNULL)
    moved = os.path.join(staging, 'moved')
    os.rename(os.path.join(staging, 'first'), moved)
    os.environ['ORV_BINARY'] = os.path.join(moved, 'bin', 'orvendel-editor')
    editor = Editor(cwd=staging)
    try:
        before = len(opened())
        editor.menu('Help', 'Content')
        wait_for(lambda: len(opened()) == before + 1, 10, 'the moved guide')
        assert opened()[-1] == os.path.join(moved, 'share', 'orvendel-editor', 'help',
                                            'index.html'), opened()
    finally:
        editor.stop()
finally:
    shutil.rmtree(staging)
print('ok')
