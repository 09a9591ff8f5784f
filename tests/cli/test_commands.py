"""The display-free command line on the bundled sample and on broken copies of it: what each
command prints, the files it writes (or, refusing, does not write) and its exit status."""
import os
import re
import shutil
import subprocess
import tempfile
import unittest

from cli_support import BINARY, SAMPLE, SOURCE_DIR, SampleCopyTest, png_size, run, snapshot

MAP_SIZES = {1: (40, 30), 2: (20, 15), 3: (20, 15), 4: (50, 40), 5: (30, 25), 6: (30, 20)}


class WithoutADisplay(unittest.TestCase):
    def test_version_help_and_bad_options(self):
        for args in (["--version"], ["-v"], ["-v", "x.rproject"]):
            self.assertEqual(run(*args), (0, "Orvendel Editor 0.1.0\n", ""), args)
        status, out, err = run("--help")
        self.assertEqual((status, err), (0, ""))
        for text in ("FILE - Orvendel Editor", "output version information and exit",
                     "--help-gtk", "check PROJECT", "render ", "export-tmx ", "import-tmx "):
            self.assertIn(text, out)
        self.assertEqual(run("--no-such-option"), (1, "", "Unknown option --no-such-option\n"))
        # In a C locale too, where the message cannot be converted to the locale's characters.
        self.assertEqual(run("--bögus", env=dict(os.environ, LC_ALL="C")),
                         (1, "", "Unknown option --bögus\n"))

    def test_the_window_says_in_one_line_that_it_needs_a_display(self):
        status, out, err = run(os.path.join(SAMPLE, "sample.rproject"))
        self.assertEqual((status, out), (1, ""))
        self.assertEqual(len(err.splitlines()), 1, err)
        self.assertIn("cannot open the display", err)

    def test_commands_need_no_window_module_and_the_window_says_it_is_missing(self):
        with tempfile.TemporaryDirectory(prefix="orv-cli-alone-") as alone:
            binary = os.path.join(alone, "orvendel-editor")
            shutil.copy(BINARY, binary)
            done = subprocess.run([binary, "check", os.path.join(SAMPLE, "sample.rproject")],
                                  capture_output=True, text=True, timeout=60)
            self.assertEqual(done.returncode, 0, done.stderr)
            done = subprocess.run([binary, "--version"], capture_output=True, text=True,
                                  timeout=60)
            self.assertEqual((done.returncode, done.stdout), (1, ""))
            self.assertEqual(len(done.stderr.splitlines()), 1, done.stderr)
            self.assertIn("orvendel-editor-window.so cannot be loaded", done.stderr)

    def test_usage_errors_exit_with_two(self):
        for args in (["check"], ["check", "a", "b"], ["render", "p"], ["render", "--zoom=5", "p", "o"],
                     ["render", "--zoom=x", "p", "o"],
                     ["render", "--layers=middle", "p", "o"], ["export-tmx", "--map=x", "p", "o"],
                     ["import-tmx", "p", "0", "f.tmx"], ["check", "--bogus", "p"]):
            status, out, err = run(*args)
            self.assertEqual(status, 2, args)
            self.assertIn("orvendel-editor " + args[0], err)

    def test_each_command_describes_itself(self):
        for command, text in (("check", "PROJECT"), ("render", "--zoom=PIXELS"),
                              ("export-tmx", "--map=ID"), ("import-tmx", "PROJECT ID FILE.tmx")):
            status, out, _ = run(command, "--help")
            self.assertEqual(status, 0)
            self.assertIn("orvendel-editor " + command, out)
            self.assertIn(text, out)


class Check(SampleCopyTest):
    def test_the_sample_has_no_problems_and_nothing_is_written(self):
        self.assertEqual(run("check", "data/sample/sample.rproject", cwd=SOURCE_DIR),
                         (0, "data/sample/sample.rproject: 6 maps, no problems\n", ""))
        # What a Save cut short left behind stays too: opening in the window tidies it, Check not.
        self.write("data/maps/.map1.xml.orvendel-tmp-Ab12Cd", "<map>")
        before = snapshot(self.project)
        status, out, _ = run("check", "sample.rproject", cwd=self.project)
        self.assertEqual((status, out), (0, "sample.rproject: 6 maps, no problems\n"))
        self.assertEqual(snapshot(self.project), before)

    def test_problems_of_several_files_are_listed_in_one_run(self):
        self.write("data/maps/map3.xml", "<map><name>Cut")
        os.remove(self.path("data/maps/map5.xml"))
        self.write("graphics/tilesets/village.png", "GIF89a")
        status, out, _ = run("check", "sample.rproject", cwd=self.project)
        self.assertEqual(status, 1)
        lines = out.splitlines()
        self.assertTrue(any(re.match(r"data/maps/map3\.xml: The map “Mill Cellar” could not be "
                                     r"loaded: .*ended unexpectedly", line) for line in lines), out)
        self.assertIn("data/maps/map5.xml: The map “Hollow Cave” could not be loaded: its file "
                      "data/maps/map5.xml is missing.", lines)
        # The tileset named as the project was given, in the line and in its message.
        tileset_line = ('graphics/tilesets/village.png: The tileset image '
                        '"graphics/tilesets/village.png" is not a PNG image.')
        self.assertEqual(lines.count(tileset_line), 1, out)
        self.assertEqual(lines[-1], "sample.rproject: 6 maps, 3 problems")
        _, _, err = run("render", "--map=1", "sample.rproject", os.path.join(self.out, "1.png"),
                        cwd=self.project)
        self.assertIn(tileset_line + " Its tiles are left transparent.", err.splitlines())

    def test_the_database_and_the_pictures_it_names(self):
        os.makedirs(self.path("graphics/charsets"), exist_ok=True)
        shutil.copy(self.path("graphics/tilesets/village.png"), self.path("graphics/charsets/big.png"))
        actor = ("<actor id=\"{}\"><initial_level>{}</initial_level><face><filename>{}</filename>"
                 "</face><map_graphic><filename>{}</filename></map_graphic></actor>")
        self.write("data/database.xml", "<database><actors>" +
                   actor.format(1, 0, "graphics/faces/gone.png", "") +
                   actor.format(2, 1, "../outside.png", "graphics/charsets/big.png") +
                   "</actors></database>")
        status, out, _ = run("check", "sample/sample.rproject", cwd=self.tmp)
        self.assertEqual(status, 1)
        self.assertEqual(out.splitlines(), [
            "sample/data/database.xml: Actor 1: the initial level 0 lies outside 1 to 99; "
            "1 is used.",
            "sample/data/database.xml: Actor 1: the face sheet “graphics/faces/gone.png” is "
            "missing.",
            "sample/data/database.xml: Actor 2: the face sheet “../outside.png” names no file "
            "inside the project folder.",
            "sample/data/database.xml: Actor 2: the character sheet “graphics/charsets/big.png” "
            "is 480 × 256 pixels; a character sheet is 288 × 256.",
            "sample/sample.rproject: 6 maps, 4 problems"])
        self.write("data/database.xml", "<database><actors>")
        status, out, _ = run("check", "sample.rproject", cwd=self.project)
        self.assertEqual(status, 1)
        self.assertTrue(out.startswith("data/database.xml: The database (data/database.xml) could "
                                       "not be read: "), out)

    def test_events_and_start_positions_that_cannot_work_are_listed(self):
        with open(self.path("data/maps/map2.xml")) as f:
            text = f.read()
        self.write("graphics/charsets/small.png",
                   b"\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR\x00\x00\x00\x20\x00\x00\x00\x10")
        events = (
            '<events>'
            '<event id="1" name="Door" x="1" y="1"><page><commands>'
            '<teleport map="9" x="0" y="0" facing="2" />'
            '<teleport map="3" x="20" y="3" facing="2" />'
            '<wait tenths="12000" /></commands></page></event>'
            '<event id="2" name="Guard" x="2" y="1"><page>'
            '<graphic sheet="graphics/charsets/none.png" character="0" facing="2" frame="1" />'
            '</page><page><graphic sheet="graphics/charsets/small.png" character="9" facing="2" '
            'frame="1" /></page></event>'
            '<event id="3" name="Lost" x="99" y="1" />'
            '<event id="4" name="Twin" x="2" y="1" />'
            '</events>')
        self.write("data/maps/map2.xml", text.replace("</map>", events + "</map>"))
        with open(self.path("data/game.xml")) as f:
            game = f.read()
        self.write("data/game.xml", game.replace("<map>0</map>", "<map>7</map>")
                   .replace("<x_coordinate>36</x_coordinate>", "<x_coordinate>99</x_coordinate>"))
        status, out, _ = run("check", "sample.rproject", cwd=self.project)
        self.assertEqual(status, 1)
        lines = out.splitlines()
        map2 = "data/maps/map2.xml: "
        expected = [
            map2 + "The map “The Sleepy Boar Inn” held event data that could not be kept, left out: 2 "
            "events (event 3: its cell (99, 1) lies outside the map; event 4: an earlier event "
            "stands on its cell (2, 1)). The next Save writes the map without them.",
            map2 + "Event 1 “Door”: a Teleport to map 9, which the project does not have.",
            map2 + "Event 1 “Door”: a Teleport to the cell (20, 3), outside the map “Mill "
            "Cellar” (20 × 15 cells).",
            map2 + "Event 1 “Door”: a Wait command whose Tenths of a second is 12000 (it must "
            "be 0 to 9999).",
            map2 + "Event 2 “Guard” (page 1): the character sheet “graphics/charsets/none.png” "
            "is missing.",
            map2 + "Event 2 “Guard” (page 2): the character 9 (it must be 0 to 7).",
            map2 + "Event 2 “Guard” (page 2): the character sheet “graphics/charsets/small.png” "
            "is 32 × 16 pixels; a character sheet is 288 × 256.",
            "data/game.xml: The ship's start position lies on map 7, which the project does "
            "not have.",
            "data/game.xml: The airship's start position lies on the cell (99, 17), outside the "
            "map “Whisperwood” (50 × 40 cells).",
        ]
        self.assertEqual([l for l in lines if "event" in l.lower() or "start" in l], expected)
        self.assertEqual(lines[-1], "sample.rproject: 6 maps, 9 problems")

    def test_tile_ids_beyond_their_sheets_are_told_once_per_map_as_export_tmx_refuses_them(self):
        text = self.read("data/maps/map2.xml").decode()
        layers = re.search(r"<lower>([^<]*)</lower>\s*<upper>([^<]*)</upper>", text)
        lower, upper = layers.group(1).split(), layers.group(2).split()
        # Cells (1, 1) and (0, 2) of the 20 cells wide lower layer; terrain ids and the sheets'
        # last tiles are tiles.
        lower[21], lower[40], lower[41], lower[42] = "99999", "163", "162", "7"
        upper[5], upper[6] = "145", "144"
        self.write("data/maps/map2.xml", text.replace(layers.group(1), " ".join(lower))
                   .replace(layers.group(2), " ".join(upper)))
        before = snapshot(self.project)
        status, out, _ = run("check", "sample.rproject", cwd=self.project)
        first = ("The lower layer holds the tile id 99999 at cell (1, 1), which names no tile of "
                 "its sheet (1 to 162).")
        self.assertEqual((status, out.splitlines()), (1, [
            "data/maps/map2.xml: " + first + " 3 cells of the map hold ids beyond their sheets.",
            "sample.rproject: 6 maps, 1 problem"]))
        self.assertEqual(snapshot(self.project), before)
        status, _, err = run("export-tmx", "--map=2", "sample.rproject",
                             os.path.join(self.tmp, "inn.tmx"), cwd=self.project)
        self.assertEqual((status, err), (1, "data/maps/map2.xml: " + first +
                                         " The map is not exported.\n"))

    def test_an_unreadable_project_file_exits_with_two_and_a_broken_game_file_with_one(self):
        status, out, _ = run("check", os.path.join(self.project, "missing.rproject"))
        self.assertEqual(status, 2)
        self.assertIn("missing.rproject: ", out)
        self.write("data/game.xml", "<game><title>")
        status, out, _ = run("check", "sample.rproject", cwd=self.project)
        self.assertEqual(status, 1)
        self.assertTrue(out.startswith("data/game.xml: The game file"), out)

    def test_a_mended_map_tree_is_told_on_one_line(self):
        tree = self.read("data/maps/maptree.xml").decode()
        self.write("data/maps/maptree.xml", tree.replace(
            '<map id="6"', '<map id="zero" name="Bad" /><map id="2" name="Again" /><map id="6"'))
        status, out, err = run("check", "sample.rproject", cwd=self.project)
        self.assertEqual((status, err), (1, ""))
        self.assertEqual(out.splitlines(), [
            "data/maps/maptree.xml: The map tree file maptree.xml had to be mended: • 1 map "
            "element without a valid id (“zero”) left out; its sub-maps moved up a level. • 1 map "
            "element repeating the id of an earlier map (2) left out; its sub-maps moved up a "
            "level. Every other map is in the tree. The next Save writes the mended tree.",
            "sample.rproject: 6 maps, 1 problem"])

    def test_a_tileset_file_name_that_is_not_utf8_is_told_with_the_tileset_folder(self):
        shutil.copy(self.path("graphics/tilesets/village.png"),
                    os.path.join(self.project.encode(), b"graphics/tilesets/caf\xe9.png"))
        status, out, _ = run("check", "sample.rproject", cwd=self.project)
        self.assertEqual(status, 1)
        self.assertEqual(out.splitlines(), [
            'graphics/tilesets: the tileset file name "caf\\351.png" is not UTF-8 and is not '
            'offered', "sample.rproject: 6 maps, 1 problem"])

    def test_render_and_export_tell_a_file_that_cannot_be_read_as_check_does(self):
        for relative, status in (("sample.rproject", 2), ("data/game.xml", 1),
                                 ("data/maps/maptree.xml", 1)):
            original = self.read(relative)
            self.write(relative, "<cut")
            checked, out, _ = run("check", "sample.rproject", cwd=self.project)
            self.assertEqual(checked, status, relative)
            told = out.splitlines()[0]
            self.assertTrue(told.startswith(relative + ": "), told)
            for command in (["render"], ["render", "--map=1"], ["export-tmx"],
                            ["export-tmx", "--map=1"]):
                output = os.path.join(self.out, "written")
                self.assertEqual(run(*command, "sample.rproject", output, cwd=self.project),
                                 (status, "", told + "\n"), (relative, command))
                self.assertFalse(os.path.exists(output))
            self.write(relative, original)


class Render(SampleCopyTest):
    def test_every_map_to_a_folder_at_the_default_zoom(self):
        target = os.path.join(self.out, "images")
        status, out, _ = run("render", self.project_file, target)
        self.assertEqual(status, 0)
        self.assertEqual(sorted(os.listdir(target)), [f"map{i}.png" for i in range(1, 7)])
        for map_id, (width, height) in MAP_SIZES.items():
            self.assertEqual(png_size(os.path.join(target, f"map{map_id}.png")),
                             (width * 16, height * 16))
        self.assertEqual(len(out.splitlines()), 6)

    def test_one_map_at_each_zoom_and_layer_choice(self):
        for zoom in (32, 16, 8, 4):
            for layers in ("lower", "upper", "both", "game"):
                image = os.path.join(self.out, f"m{zoom}{layers}.png")
                status, _, err = run("render", f"--map=4", f"--zoom={zoom}", f"--layers={layers}",
                                     self.project_file, image)
                self.assertEqual((status, err), (0, ""))
                self.assertEqual(png_size(image), (50 * zoom, 40 * zoom))

    def test_the_default_is_the_map_as_the_game_shows_it(self):
        images = {}
        for layers in (None, "game", "both"):
            image = os.path.join(self.out, f"{layers}.png")
            option = [f"--layers={layers}"] if layers else []
            self.assertEqual(run("render", "--map=1", *option, self.project_file, image)[0], 0)
            with open(image, "rb") as f:
                images[layers] = f.read()
        self.assertEqual(images[None], images["game"])
        # The village has roofs and trees on its upper layer, which "both" shows at half opacity.
        self.assertNotEqual(images["game"], images["both"])

    def test_events_and_start_flags_are_drawn_only_when_asked_for(self):
        def image(map_id, *options):
            path = os.path.join(self.out, f"m{map_id}{''.join(options)}.png")
            self.assertEqual(run("render", f"--map={map_id}", *options, self.project_file,
                                 path)[0], 0)
            with open(path, "rb") as f:
                return f.read()
        # Map 6 has neither events nor starts, map 1 the party's and the boat's start.
        self.assertEqual(image(6, "--events"), image(6))
        self.assertNotEqual(image(1, "--events"), image(1))
        with open(self.path("data/maps/map6.xml")) as f:
            text = f.read()
        self.write("data/maps/map6.xml",
                   text.replace("</map>", '<events><event id="1" x="2" y="2" /></events></map>'))
        self.assertNotEqual(image(6, "--events", "--zoom=8"), image(6, "--zoom=8"))

    def test_a_map_that_is_not_there_writes_nothing(self):
        image = os.path.join(self.out, "none.png")
        status, _, err = run("render", "--map=9", self.project_file, image)
        self.assertEqual(status, 1)
        self.assertIn("map9.xml: The project has no map 9.", err)
        self.assertFalse(os.path.exists(image))
        self.write("data/maps/map2.xml", "<map>")
        status, out, err = run("render", self.project_file, os.path.join(self.out, "all"))
        self.assertEqual(status, 1)
        self.assertIn("could not be loaded", err)
        self.assertEqual(len(os.listdir(os.path.join(self.out, "all"))), 5)


class UnwritableOutput(SampleCopyTest):
    def test_a_file_that_cannot_be_written_is_named_and_the_command_fails(self):
        missing = os.path.join(self.out, "no-such-folder")
        # A folder where the map file of map 7 would go.
        os.mkdir(self.path("data/maps/map7.xml"))
        tmx = os.path.join(self.out, "map2.tmx")
        self.assertEqual(run("export-tmx", "--map=2", self.project_file, tmx)[0], 0)
        before = snapshot(self.project)
        for args, file in ((["render", "--map=1", self.project_file, missing + "/1.png"], "1.png"),
                           (["export-tmx", "--map=1", self.project_file, missing + "/1.tmx"],
                            "1.tmx"),
                           (["import-tmx", self.project_file, "7", tmx], "map7.xml")):
            status, _, err = run(*args)
            self.assertEqual(status, 1, args)
            self.assertIn(file + ": ", err, args)
            self.assertEqual(len(err.splitlines()), 1, err)
        self.assertFalse(os.path.exists(missing))
        self.assertEqual(snapshot(self.project), before)


class ExportAndImport(SampleCopyTest):
    def export(self, map_id):
        tmx = os.path.join(self.out, f"map{map_id}.tmx")
        self.assertEqual(run("export-tmx", f"--map={map_id}", self.project_file, tmx)[0], 0)
        with open(tmx) as f:
            return tmx, f.read()

    def test_every_map_with_its_tilesets_sheets_written_once(self):
        shutil.copy(self.path("graphics/tilesets/village.png"), self.path("graphics/tilesets/cave.png"))
        shutil.copy(self.path("graphics/tilesets/village.png"), self.path("graphics/tilesets/village"))
        tileset = {3: "cave.png", 5: "village", 6: ""}
        for map_id, name in tileset.items():
            text = self.read(f"data/maps/map{map_id}.xml").decode()
            self.write(f"data/maps/map{map_id}.xml",
                       text.replace("<tileset>village.png</tileset>", f"<tileset>{name}</tileset>"))
        folder = os.path.join(self.out, "tmx")
        status, out, err = run("export-tmx", self.project_file, folder)
        # "village" would share the sheets of "village.png": that map alone is refused.
        self.assertEqual(status, 1)
        self.assertEqual(len(err.splitlines()), 1, err)
        self.assertIn("map5.tmx: the sheets village-lower.png, village-upper.png and "
                      "village-terrain.png of another tileset have that name", err)
        sheets = [f"{stem}-{layer}.png" for stem in ("cave", "no-tileset", "village")
                  for layer in ("lower", "upper", "terrain")]
        self.assertEqual(sorted(os.listdir(folder)),
                         sorted(sheets + [f"map{i}.tmx" for i in (1, 2, 3, 4, 6)]))
        for map_id, (width, height) in MAP_SIZES.items():
            if map_id == 5:
                continue
            with open(os.path.join(folder, f"map{map_id}.tmx")) as f:
                text = f.read()
            stem = {3: "cave", 6: "no-tileset"}.get(map_id, "village")
            self.assertIn(f'width="{width}" height="{height}" tilewidth="16" tileheight="16"', text)
            self.assertIn(f'<image source="{stem}-lower.png" width="96" height="432"/>', text)
            self.assertIn(f'<image source="{stem}-upper.png" width="96" height="384"/>', text)
            self.assertIn(f'<image source="{stem}-terrain.png" width="752" height="240"/>', text)
        self.assertEqual(png_size(os.path.join(folder, "village-upper.png")), (96, 384))
        self.assertEqual(png_size(os.path.join(folder, "village-terrain.png")), (752, 240))
        # One map beside its own file names the sheets after the tileset as well.
        self.assertEqual(run("export-tmx", "--map=3", self.project_file,
                             os.path.join(self.out, "one.tmx"))[0], 0)
        self.assertEqual(sorted(os.listdir(self.out)),
                         ["cave-lower.png", "cave-terrain.png", "cave-upper.png", "one.tmx", "tmx"])

    def test_exporting_and_importing_gives_the_same_map_file(self):
        before = snapshot(self.project)
        for map_id in MAP_SIZES:
            tmx, _ = self.export(map_id)
            status, out, err = run("import-tmx", self.project_file, str(map_id), tmx)
            self.assertEqual((status, err), (0, ""))
        self.assertEqual(snapshot(self.project), before)

    def test_a_new_id_creates_the_map_file_and_its_tree_row(self):
        tmx, _ = self.export(3)
        status, out, _ = run("import-tmx", self.project_file, "7", tmx)
        self.assertEqual(status, 0)
        self.assertIn("added to the map tree", out)
        self.assertEqual(self.read("data/maps/map7.xml"), self.read("data/maps/map3.xml"))
        self.assertIn(b'<map id="7" name="Mill Cellar" />', self.read("data/maps/maptree.xml"))
        self.assertEqual(run("check", self.project_file)[1].splitlines()[-1],
                         self.project_file + ": 7 maps, no problems")

    def test_adding_a_map_to_a_tree_that_had_to_be_mended_says_what_was_left_out(self):
        tmx, _ = self.export(3)
        tree = self.read("data/maps/maptree.xml").decode()
        self.write("data/maps/maptree.xml",
                   tree.replace('<map id="6"', '<map id="zero" name="Bad" /><map id="6"'))
        status, _, err = run("import-tmx", self.project_file, "7", tmx)
        self.assertEqual(status, 0)
        self.assertIn("maptree.xml: The map tree file maptree.xml had to be mended", err)
        self.assertIn("(“zero”) left out", err)
        self.assertNotIn(b"zero", self.read("data/maps/maptree.xml"))

    def test_a_new_id_with_a_read_only_tree_writes_nothing(self):
        tmx, _ = self.export(3)
        os.chmod(self.path("data/maps/maptree.xml"), 0o444)
        before = snapshot(self.project)
        status, out, err = run("import-tmx", self.project_file, "7", tmx)
        self.assertEqual(status, 1)
        self.assertIn("maptree.xml: ", err)
        self.assertIn("is read-only and was not replaced. Nothing was written.", err)
        self.assertEqual(snapshot(self.project), before)

    def test_a_tmx_that_does_not_fit_is_refused_and_nothing_is_written(self):
        tmx, text = self.export(2)
        lower = text[text.index('<data encoding="csv">'):]
        flipped = lower.replace(",", ",2147483649,", 1)
        spoilings = {
            "cut off": (text[:len(text) // 2], "not a well-formed"),
            "tiles of 32 pixels": (text.replace('tilewidth="16"', 'tilewidth="32"', 1), "16 × 16"),
            "flipped tile": (text.replace(lower, flipped, 1), "cells"),
            "one cell too few": (text.replace("47,47,", "47,", 1), "cells"),
            "width 500": (text.replace('width="20"', 'width="500"', 1), "2 to 499"),
            "three layers": (text.replace("</map>", '<layer id="9" name="x" width="20" '
                                          'height="15"><data encoding="csv">0</data></layer></map>'),
                             "more than two tile layers"),
            "image outside": (text.replace('source="village-lower.png"', 'source="../../x.png"'),
                              "not a path inside"),
            "entity": (text.replace("<map ", '<!DOCTYPE map [<!ENTITY e SYSTEM "/etc/passwd">]>'
                                    "<map ", 1).replace('"The Sleepy Boar Inn"', '"&e;"'), "not a well-formed"),
            "unsafe tileset property": (text.replace('value="village.png"', 'value="../x.png"'),
                                        "names no file of graphics/tilesets"),
            "name of 5000 apostrophes": (text.replace('"The Sleepy Boar Inn"', '"' + "&apos;" * 5000
                                                      + '"'), "is 5000 bytes long; at most 4096"),
        }
        before = snapshot(self.project)
        for what, (spoiled, message) in spoilings.items():
            with open(tmx, "w") as f:
                f.write(spoiled)
            for map_id in ("2", "8"):
                status, out, err = run("import-tmx", self.project_file, map_id, tmx)
                self.assertEqual(status, 1, what)
                self.assertIn(message, err, what)
                self.assertIn("Nothing was written.", err, what)
            self.assertEqual(snapshot(self.project), before, what)


if __name__ == "__main__":
    unittest.main()
