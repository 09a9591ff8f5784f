"""play: the sample's route (its sign, the inn's door and chest, and the way back) as a string
of keys, traced line by line, and the statuses of a play that cannot start or go on."""
import unittest

from cli_support import SampleCopyTest, run, snapshot

# From the party's start: to the signpost and read it, up to the inn and in, open the chest,
# look into it again, and back out.
ROUTE = "L" * 11 + "UAA" + "R" * 11 + "U" * 8 + "R" * 7 + "U" + "R" * 7 + "UAAAA" + "L" * 7 + "D"


class Play(SampleCopyTest):
    def test_the_sample_route_gives_its_trace_and_writes_nothing(self):
        before = snapshot(self.project)
        status, out, err = run("play", "--input=" + ROUTE, self.project_file)
        self.assertEqual((status, err), (0, ""))
        lines = out.splitlines()
        self.assertEqual(lines[0], "start on map 1 at 19,17 facing down")
        events = [line for line in lines if not line.startswith("step ")]
        self.assertEqual(events, [
            "start on map 1 at 19,17 facing down",
            "blocked up at 8,17",
            'message "Greenvale Village.\\nThe Sleepy Boar Inn lies to the north-east."',
            "teleport to map 2 at 9,13 facing up",
            "blocked up at 16,13",
            'message "You open the chest and find 50 gold coins."',
            "switch 1 on",
            'message "The chest is empty."',
            "teleport to map 1 at 26,9 facing down",
            "end on map 1 at 26,9 facing down; switches on: 1",
        ])
        self.assertEqual(len(lines) - len(events), 11 + 11 + 8 + 7 + 1 + 7 + 7 + 1)
        # The same keys give the same lines on every run.
        self.assertEqual(run("play", "--input=" + ROUTE, self.project_file)[1], out)
        self.assertEqual(snapshot(self.project), before)

    def test_a_play_that_cannot_start_or_go_on_and_bad_keys(self):
        game = self.read("data/game.xml").decode()
        self.write("data/game.xml", game.replace("<map>1</map>", "<map>0</map>", 1))
        status, out, err = run("play", "--input=U", self.project_file)
        self.assertEqual((status, out), (1, ""))
        self.assertIn("no start position", err)
        self.write("data/game.xml", game)
        # The inn's way out leads to a map that is gone.
        inn = self.read("data/maps/map2.xml").decode()
        self.write("data/maps/map2.xml", inn.replace('map="1" x="26"', 'map="77" x="26"'))
        status, out, _ = run("play", "--input=" + ROUTE, self.project_file)
        self.assertEqual(status, 1)
        self.assertIn('error: event 1 "Way Out" on map 2: Teleport to map 77, which the project '
                      'does not hold', out)
        for args in (["--input=UX"], ["--input=U", "--ticks=-1"], []):
            self.assertEqual(run("play", *args, self.project_file)[0], 2 if args else 0, args)
        status, out, _ = run("play", "--input=" + ROUTE, "--ticks=100", self.project_file)
        self.assertIn("stopped after 100 ticks", out)


if __name__ == "__main__":
    unittest.main()
