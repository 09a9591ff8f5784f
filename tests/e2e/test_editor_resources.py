"""Material, Music and Create Game Disk on a copy of the sample, as a person uses them: the
pictures' preview, a sound's, and the game disk written beside the project. (Playing a sound
needs an audio output; the GUI tests play to a fake one.)"""
import os
import shutil
import sys
import zipfile

from editor_support import Editor, copy_sample, wait_for


def cells(node):
    return [c.name for c in node.findChildren(lambda n: n.roleName == 'table cell' and n.name)]


def main():
    directory, project_file = copy_sample()
    editor = Editor(project_file)
    try:
        editor.menu('Tools', 'Material')
        dialog = editor.dialog('Material')
        kinds = dialog.child('Kinds', roleName='table')
        assert cells(kinds) == ['Tilesets', 'Character Sheets', 'Faces', 'Panoramas',
                                'Battle Backgrounds'], cells(kinds)
        files = dialog.child('Files', roleName='table')
        wait_for(lambda: files.child('village.png', roleName='table cell'), 10,
                 'the tileset').click()
        wait_for(lambda: dialog.child('480 × 256', roleName='label'), 10, 'the size')
        dialog.child('Close', roleName='push button').click()
        wait_for(lambda: not editor.app.findChildren(
            lambda n: n.roleName == 'dialog' and n.name == 'Material'), 10, 'Material closed')

        editor.menu('Tools', 'Music')
        dialog = editor.dialog('Music')
        dialog.child('Kinds', roleName='table').child('Sound Effects', roleName='table cell').click()
        files = dialog.child('Files', roleName='table')
        wait_for(lambda: files.child('chime.wav', roleName='table cell'), 10, 'the chime').click()
        wait_for(lambda: dialog.child('WAV · length shown when played', roleName='label'), 10,
                 'the sound preview')
        dialog.child('Close', roleName='push button').click()

        editor.tool_button('Create Game Disk').click()
        chooser = wait_for(lambda: editor.app.child('Create Game Disk', roleName='file chooser',
                                                     recursive=False), 10, 'the chooser')
        name = chooser.findChildren(lambda n: n.roleName == 'text' and n.showing)[0]
        assert name.text == 'Greenvale Chronicles.zip', name.text
        chooser.child('Create', roleName='push button').click()
        archive = os.path.join(os.path.dirname(directory), 'Greenvale Chronicles.zip')
        wait_for(lambda: os.path.exists(archive), 20, 'the game disk')
        with zipfile.ZipFile(archive) as disk:
            names = disk.namelist()
        for expected in ('sample/sample.rproject', 'sample/data/maps/map1.xml',
                         'sample/music/greenvale.mid', 'sample/sound/chime.wav'):
            assert expected in names, (expected, names)
        said = 'The game disk was written to %s.' % archive
        wait_for(lambda: said in [n.name for n in editor.frame.findChildren(
            lambda n: n.roleName == 'status bar')], 10, 'the status bar message')
    finally:
        editor.stop()
        shutil.rmtree(os.path.dirname(directory))
    print('1 passed, 0 failed')


if __name__ == '__main__':
    sys.exit(main())
