"""Opening the sample project from the command line shows its title and maps in the tree."""
import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from editor_support import Editor, copy_sample, map_record, maptree_maps, sample_title  # noqa

project_dir, project_file = copy_sample()
editor = Editor(project_file)
try:
    title = sample_title(project_dir)
    top_level = [map_record(project_dir, map_id).find('name').text
                 for map_id, _, depth in maptree_maps(project_dir) if depth == 1]
    assert top_level, 'the sample has top-level maps'
    editor.tree_cell(title)
    for name in top_level:
        editor.tree_cell(name)
    # The project row comes first and is open: the top-level maps show, in file order.
    labels = editor.tree_labels()
    assert labels[0] == title, labels
    shown = [label for label in labels if label in top_level]
    assert shown == top_level, (shown, top_level)
    assert editor.tool_button('Save').sensitive
    assert not editor.tool_button('Undo').sensitive
finally:
    editor.stop()
    shutil.rmtree(os.path.dirname(project_dir))
print('ok')
