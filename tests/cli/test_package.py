"""The package command: a game disk of the project as a zip archive, written only when complete."""
import os
import resource
import signal
import subprocess
import unittest
import zipfile

from cli_support import BINARY, SampleCopyTest, run, snapshot

MAP2 = "data/maps/map2.xml"


def archive_files(path):
    with zipfile.ZipFile(path) as archive:
        return {info.filename: archive.read(info) for info in archive.infolist()}


class Package(SampleCopyTest):
    def setUp(self):
        super().setUp()
        self.zip = os.path.join(self.out, "game.zip")

    def use_absolute_music(self, music):
        """Map 2 plays `music`, named by its absolute path."""
        text = self.read(MAP2).decode()
        start = text.index("<bgm>")
        end = text.index("</bgm>") + len("</bgm>")
        self.write(MAP2, text[:start] + "<bgm>\n\t\t<type>2</type>\n\t\t<filename>" + music +
                   "</filename>\n\t</bgm>" + text[end:])

    def test_the_archive_holds_the_project_files_and_nothing_of_the_editors_own(self):
        self.write("music/theme.mid", "MThd")
        self.write(".sample.rproject.lock", "1234\nhost\n")
        self.write("data/maps/.map1.xml.orvendel-tmp-AbC123", "half a map")
        self.write("notes.txt", "not the game's")
        expected = {"sample/" + name: data for name, data in snapshot(self.project).items()
                    if name.split("/")[0] in ("data", "graphics", "music", "sound")
                    and ".orvendel-tmp-" not in name}
        expected["sample/sample.rproject"] = self.read("sample.rproject")
        before = snapshot(self.project)

        status, out, err = run("package", self.project_file, self.zip)
        self.assertEqual(status, 0, err)
        self.assertIn(self.zip + ": %d files" % len(expected), out)
        self.assertEqual(archive_files(self.zip), expected)
        self.assertIn("sample/graphics/tilesets/village.png", expected)
        self.assertEqual(os.listdir(self.out), ["game.zip"])
        self.assertEqual(snapshot(self.project), before)

    def test_problems_stop_it_unless_forced_and_forcing_packs_absolute_files(self):
        music = os.path.join(self.out, "theme.ogg")
        with open(music, "wb") as f:
            f.write(b"OggS sound")
        self.use_absolute_music(music)
        before = snapshot(self.project)

        status, out, err = run("package", self.project_file, self.zip)
        self.assertEqual(status, 1)
        self.assertIn("map2.xml: The map “The Sleepy Boar Inn”: music “%s” is named by an absolute "
                      "path, outside the project" % music, out)
        self.assertIn("1 problem", out)
        self.assertIn("--force", err)
        self.assertFalse(os.path.exists(self.zip))

        status, out, err = run("package", "--force", self.project_file, self.zip)
        self.assertEqual(status, 0, err)
        files = archive_files(self.zip)
        self.assertEqual(files["sample/music/theme.ogg"], b"OggS sound")
        self.assertIn(b"<filename>music/theme.ogg</filename>", files["sample/" + MAP2])
        self.assertEqual(snapshot(self.project), before)

    def test_an_actors_face_named_by_an_absolute_path_is_packed_and_renamed(self):
        face = os.path.join(self.out, "heroes.png")
        with open(self.path("graphics/faces/heroes.png"), "rb") as f, open(face, "wb") as g:
            g.write(f.read())
        database = self.read("data/database.xml").decode()
        self.write("data/database.xml", database.replace(
            "<filename>graphics/faces/heroes.png</filename>", "<filename>%s</filename>" % face, 1))
        status, out, _ = run("package", self.project_file, self.zip)
        self.assertEqual(status, 1)
        self.assertIn("data/database.xml: Actor 1 “Rowan”: face “%s” is named by an absolute path"
                      % face, out)
        status, out, err = run("package", "--force", self.project_file, self.zip)
        self.assertEqual(status, 0, err)
        files = archive_files(self.zip)
        self.assertIn("sample/graphics/faces/heroes-2.png", files)
        packed = files["sample/data/database.xml"].decode()
        self.assertEqual(packed, database.replace("graphics/faces/heroes.png",
                                                  "graphics/faces/heroes-2.png", 1))

    def test_a_failed_write_leaves_no_archive_and_keeps_an_old_one(self):
        with open(self.zip, "wb") as f:
            f.write(b"the old disk")
        missing = os.path.join(self.out, "no-such-folder", "game.zip")
        status, _, err = run("package", self.project_file, missing)
        self.assertEqual(status, 1)
        self.assertIn(missing + ": No such file or directory", err)

        # A disk that fills up half way: files may not grow beyond 20 kB.
        def small_disk():
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (20000, 20000))

        env = dict(os.environ)
        env.pop("DISPLAY", None)
        done = subprocess.run([BINARY, "package", self.project_file, self.zip], env=env,
                              capture_output=True, text=True, timeout=60, preexec_fn=small_disk)
        self.assertEqual(done.returncode, 1)
        self.assertIn(self.zip + ": File too large", done.stderr)
        self.assertEqual(os.listdir(self.out), ["game.zip"])
        with open(self.zip, "rb") as f:
            self.assertEqual(f.read(), b"the old disk")

    def test_usage_errors_and_an_unreadable_project(self):
        self.assertEqual(run("package", self.project_file)[0], 2)
        self.assertEqual(run("package", "--bogus", self.project_file, self.zip)[0], 2)
        status, out, _ = run("package", os.path.join(self.out, "none.rproject"), self.zip)
        self.assertEqual(status, 2)
        self.assertFalse(os.path.exists(self.zip))


if __name__ == "__main__":
    unittest.main()
