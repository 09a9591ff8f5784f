"""generate-dungeon: a dungeon written into a map file from a seed, the same on every run, and
refused while an editor holds the project."""
import os
import re
import socket
import unittest

from cli_support import SampleCopyTest, run, snapshot

ROOMS = ["generate-dungeon", "--map=2", "--seed=5"]


class GenerateDungeon(SampleCopyTest):
    def test_the_map_file_gets_the_dungeon_and_the_same_seed_gives_the_same_file(self):
        before = snapshot(self.project)
        status, out, err = run(*ROOMS, "--rooms=4", "--floor=32", "--wall=44", self.project_file)
        self.assertEqual((status, err), (0, ""))
        self.assertIn("map2.xml: a dungeon of rooms with seed 5 written into map 2", out)
        after = snapshot(self.project)
        self.assertEqual(sorted(k for k in after if after[k] != before.get(k)),
                         ["data/maps/map2.xml"])
        lower = re.search(rb"<lower>([^<]*)</lower>", after["data/maps/map2.xml"])
        ids = set(lower.group(1).split())
        self.assertEqual(ids, {b"32", b"44"})
        # Again from the saved sample: the same bytes.
        self.write("data/maps/map2.xml", before["data/maps/map2.xml"].decode())
        self.assertEqual(run(*ROOMS, "--rooms=4", self.project_file)[0], 0)
        self.assertEqual(self.read("data/maps/map2.xml"), after["data/maps/map2.xml"])
        status, _, _ = run("generate-dungeon", "--map=2", "--style=caves", "--seed=5",
                           "--decoration=60", self.project_file)
        self.assertEqual(status, 0)
        self.assertNotEqual(self.read("data/maps/map2.xml"), after["data/maps/map2.xml"])

    def test_refusals_write_nothing(self):
        before = snapshot(self.project)
        for args, status, text in (
                (["--map=99"], 1, "The project has no map 99."),
                (["--map=2", "--rooms=40"], 1, "The map is too small for 40 rooms"),
                (["--map=2", "--style=caves", "--density=95"], 1, "density"),
                (["--map=2", "--floor=163"], 1, "lower-layer tile ids up to 162"),
                (["--map=2", "--decoration=145"], 1, "upper-layer tile id up to 144"),
                (["--map=2", "--style=halls"], 2, "--style rooms or caves"),
                (["--map=2", "--seed=-1"], 2, "--seed"),
                ([], 2, "--map")):
            got, out, err = run("generate-dungeon", *args, self.project_file)
            self.assertEqual(got, status, (args, err))
            self.assertIn(text, err, args)
            self.assertEqual(snapshot(self.project), before, args)

    def test_a_project_open_in_an_editor_is_refused(self):
        # A lock naming a living process on this machine: the test itself.
        with open("/proc/sys/kernel/random/boot_id") as f:
            boot = f.read().strip()
        lock = os.path.join(self.project, ".sample.rproject.lock")
        with open(lock, "w") as f:
            f.write("%d\n%s\n%s\n" % (os.getpid(), socket.gethostname(), boot))
        before = snapshot(self.project)
        status, out, err = run(*ROOMS, self.project_file)
        self.assertEqual(status, 1)
        self.assertIn("The project is open in an editor", err)
        self.assertEqual(snapshot(self.project), before)


if __name__ == "__main__":
    unittest.main()
