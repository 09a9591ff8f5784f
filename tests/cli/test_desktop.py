"""What the desktop learns of the editor from its installed files (the project files' type, the
menu entry, the software centre's entry, the thumbnailer) and the thumbnail command that file
managers run on any project file they meet."""
import os
import shutil
import subprocess
import tempfile
import unittest

from cli_support import BINARY, SOURCE_DIR, SampleCopyTest, png_size, run, snapshot

BUILD_DIR = os.path.dirname(os.path.dirname(BINARY))


def tool(*args, env=None):
    done = subprocess.run(args, capture_output=True, text=True, timeout=60, env=env)
    return done.returncode, done.stdout + done.stderr


class InstalledFiles(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="orv-install-")
        status, out = tool("cmake", "--install", BUILD_DIR, "--prefix", cls.tmp)
        assert status == 0, out
        cls.share = os.path.join(cls.tmp, "share")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp)

    def installed(self, *parts):
        path = os.path.join(self.share, *parts)
        self.assertTrue(os.path.isfile(path), path)
        return path

    def test_the_menu_entry_and_the_software_centre_entry_validate(self):
        status, out = tool("desktop-file-validate",
                           self.installed("applications", "orvendel-editor.desktop"))
        self.assertEqual(status, 0, out)
        self.assertNotIn("error", out)
        status, out = tool("appstreamcli", "validate", "--no-net", self.installed(
            "metainfo", "orvendel.editor.OrvendelEditor.metainfo.xml"))
        self.assertEqual(status, 0, out)
        with open(self.installed("applications", "orvendel-editor.desktop")) as f:
            entry = f.read()
        self.assertIn("MimeType=application/x-orvendel-project;", entry)
        self.assertIn("Exec=orvendel-editor %f", entry)

    def test_project_files_are_known_by_name_and_by_their_root_element(self):
        mime = os.path.join(self.share, "mime")
        status, out = tool("update-mime-database", mime)
        self.assertEqual(status, 0, out)
        self.assertNotIn("Error", out)
        files = os.path.join(self.tmp, "files")
        os.mkdir(files)
        with open(os.path.join(SOURCE_DIR, "data", "sample", "sample.rproject"), "rb") as f:
            project = f.read()
        for name, content, expected in (
                ("game.rproject", project, "application/x-orvendel-project"),
                ("game-without-extension", project, "application/x-orvendel-project"),
                ("notes", b"<?xml version=\"1.0\"?>\n<notes/>\n", "application/xml")):
            with open(os.path.join(files, name), "wb") as f:
                f.write(content)
            env = dict(os.environ, XDG_DATA_DIRS=self.share + ":/usr/share",
                       XDG_DATA_HOME=os.path.join(self.tmp, "no-home"))
            status, out = tool("gio", "info", "-a", "standard::content-type",
                               os.path.join(files, name), env=env)
            self.assertEqual(status, 0, out)
            self.assertIn("standard::content-type: " + expected, out, name)

    def test_the_thumbnailer_runs_the_thumbnail_command(self):
        with open(self.installed("thumbnailers", "orvendel-editor.thumbnailer")) as f:
            entry = f.read()
        self.assertIn("Exec=orvendel-editor thumbnail --size=%s %i %o", entry)
        self.assertIn("MimeType=application/x-orvendel-project;", entry)


class Thumbnail(SampleCopyTest):
    def test_the_current_map_fitted_into_each_size(self):
        before = snapshot(self.project)
        for size, expected in ((128, (128, 96)), (256, (256, 192)), (16, (16, 12))):
            output = os.path.join(self.out, "%d.png" % size)
            self.assertEqual(run("thumbnail", "--size=%d" % size, self.project_file, output),
                             (0, "", ""))
            self.assertEqual(png_size(output), expected)
        self.assertEqual(snapshot(self.project), before)
        self.assertEqual(sorted(os.listdir(self.out)), ["128.png", "16.png", "256.png"])

    def test_without_a_current_map_the_first_map_is_shown(self):
        text = self.read("sample.rproject").decode()
        self.write("sample.rproject", text.replace("<current_map>0</current_map>",
                                                   "<current_map>999</current_map>"))
        output = os.path.join(self.out, "t.png")
        self.assertEqual(run("thumbnail", self.project_file, output)[0], 0)
        # The first map of the sample is 40 × 30 cells.
        self.assertEqual(png_size(output), (128, 96))

    def test_bad_input_writes_nothing(self):
        def empty_tree():
            self.write("data/maps/maptree.xml", "<maptree/>")

        def broken_tree():
            self.write("data/maps/maptree.xml", "<maptree><map id=")

        def missing_map():
            os.remove(self.path("data/maps/map1.xml"))

        def garbage_map():
            with open(self.path("data/maps/map1.xml"), "wb") as f:
                f.write(os.urandom(4096))

        def endless_map():
            os.remove(self.path("data/maps/map1.xml"))
            os.symlink("/dev/zero", self.path("data/maps/map1.xml"))

        def huge_tileset_claim():
            # A PNG header that claims 100,000 × 100,000 pixels.
            with open(os.path.join(SOURCE_DIR, "data", "sample", "graphics", "tilesets",
                                   os.listdir(os.path.join(SOURCE_DIR, "data", "sample",
                                                           "graphics", "tilesets"))[0]), "rb") as f:
                png = bytearray(f.read())
            png[16:24] = (100000).to_bytes(4, "big") * 2
            for name in os.listdir(self.path("graphics/tilesets")):
                with open(self.path("graphics/tilesets/" + name), "wb") as f:
                    f.write(png)

        for damage, status in ((empty_tree, 1), (broken_tree, 1), (missing_map, 1),
                               (garbage_map, 1), (endless_map, 1), (huge_tileset_claim, 0)):
            with self.subTest(damage.__name__):
                shutil.rmtree(self.project)
                shutil.copytree(os.path.join(SOURCE_DIR, "data", "sample"), self.project)
                damage()
                before = snapshot(self.project) if damage is not endless_map else None
                output = os.path.join(self.out, "t.png")
                got, out, err = run("thumbnail", self.project_file, output)
                self.assertEqual(got, status, err)
                if before is not None:
                    self.assertEqual(snapshot(self.project), before)
                self.assertEqual(os.listdir(self.out), ["t.png"] if status == 0 else [])
                if status == 0:
                    os.remove(output)
                else:
                    self.assertNotEqual(err, "")

    def test_usage_errors(self):
        for args in (["thumbnail", "p"], ["thumbnail", "--size=8", "p", "o.png"],
                     ["thumbnail", "--size=x", "p", "o.png"], ["thumbnail", "--size=5000", "p", "o"]):
            status, _, err = run(*args)
            self.assertEqual(status, 2, args)
            self.assertIn("orvendel-editor thumbnail", err)
        self.assertEqual(run("thumbnail", os.path.join(self.tmp, "none.rproject"),
                             os.path.join(self.out, "t.png"))[0], 1)
        self.assertEqual(os.listdir(self.out), [])


if __name__ == "__main__":
    unittest.main()
