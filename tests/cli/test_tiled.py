"""Interoperability with Tiled, an independent TMX editor: every map of the sample exported by
the editor opens in Tiled (`tiled --export-map` reads and writes it again), and importing
Tiled's file gives back the very same map file; Tiled draws the exported maps as the editor does.
Skipped when Tiled is not installed."""
import base64
import gzip
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib

from cli_support import SampleCopyTest, png_pixels, run, snapshot

TILED = shutil.which("tiled")


def run_tiled(program, *args):
    runtime = tempfile.mkdtemp(prefix="orv-tiled-runtime-")
    os.chmod(runtime, 0o700)
    try:
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen", XDG_RUNTIME_DIR=runtime)
        return subprocess.run([program, *args], env=env, capture_output=True, text=True,
                              timeout=120)
    finally:
        shutil.rmtree(runtime)


def tiled_export(source, target):
    return run_tiled(TILED, "--export-map", source, target)


class TiledRoundTrip(SampleCopyTest):
    def test_tiled_reads_every_exported_map_and_its_rewrite_imports_unchanged(self):
        exported = os.path.join(self.out, "exported")
        self.assertEqual(run("export-tmx", self.project_file, exported)[0], 0)
        before = snapshot(self.project)
        for map_id in range(1, 7):
            # Beside the sheets, which Tiled's file names by the same relative paths.
            target = os.path.join(exported, f"map{map_id}-tiled.tmx")
            done = tiled_export(os.path.join(exported, f"map{map_id}.tmx"), target)
            self.assertEqual(done.returncode, 0, done.stderr)
            with open(target) as f:
                self.assertIn('tiledversion="', f.read())
            status, _, err = run("import-tmx", self.project_file, str(map_id), target)
            self.assertEqual((status, err), (0, ""))
        self.assertEqual(snapshot(self.project), before)

    def test_events_come_back_through_tiled_unchanged(self):
        with open(self.path("data/maps/map1.xml")) as f:
            text = f.read()
        events = (
            '<events>'
            '<event id="3" name="Door &amp; &quot;bell&quot;" x="4" y="7"><page trigger="action_key" '
            'priority="same"><graphic tile="40" /><commands>'
            '<show_message><text><line>Who is there?</line><line></line><line>Say “hi”.</line>'
            '</text></show_message><teleport map="2" x="3" y="5" facing="1" />'
            '<set_switch switch="12" on="false" /><play_sound file="sound/bell.ogg" />'
            '<wait tenths="25" /><comment><text><line>a = "b" \\ c</line></text></comment>'
            '</commands></page><page trigger="autorun" priority="above"><condition switch="12" />'
            '<graphic sheet="graphics/charsets/people.png" character="5" facing="3" frame="0" />'
            '</page></event>'
            '<event id="11" name="Sign" x="39" y="29" /></events>')
        self.write("data/maps/map1.xml", text.replace("</map>", events + "</map>"))
        exported = os.path.join(self.out, "exported")
        os.makedirs(exported)
        source = os.path.join(exported, "map1.tmx")
        self.assertEqual(run("export-tmx", "--map=1", self.project_file, source)[0], 0)
        # The editor's own form of the map file, written by importing its own export.
        self.assertEqual(run("import-tmx", self.project_file, "1", source)[:2][0], 0)
        with open(self.path("data/maps/map1.xml")) as f:
            written = f.read()
        self.assertIn('<event id="3" name="Door &amp; &quot;bell&quot;" x="4" y="7">', written)
        before = snapshot(self.project)
        target = os.path.join(exported, "map1-tiled.tmx")
        done = tiled_export(source, target)
        self.assertEqual(done.returncode, 0, done.stderr)
        with open(target) as f:
            self.assertIn('name="events"', f.read())
        status, _, err = run("import-tmx", self.project_file, "1", target)
        self.assertEqual((status, err), (0, ""))
        self.assertEqual(snapshot(self.project), before)

    def test_tiled_writes_compressed_layers_that_import_unchanged(self):
        exported = os.path.join(self.out, "exported")
        self.assertEqual(run("export-tmx", self.project_file, exported)[0], 0)
        with open(os.path.join(exported, "map4.tmx")) as f:
            text = f.read()
        before = snapshot(self.project)
        for compression, pack in (("zlib", zlib.compress), ("gzip", gzip.compress)):
            # Tiled keeps the layer format a file was read in.
            def packed(match):
                cells = [int(cell) for cell in match.group(1).replace("\n", "").split(",")]
                data = pack(b"".join(struct.pack("<I", cell) for cell in cells))
                return (f'<data encoding="base64" compression="{compression}">\n   '
                        f"{base64.b64encode(data).decode()}\n  </data>")
            source = os.path.join(exported, f"map4-{compression}.tmx")
            with open(source, "w") as f:
                f.write(re.sub(r'<data encoding="csv">\n(.*?)\n</data>', packed, text, flags=re.S))
            target = os.path.join(exported, f"map4-{compression}-tiled.tmx")
            done = tiled_export(source, target)
            self.assertEqual(done.returncode, 0, done.stderr)
            with open(target) as f:
                self.assertIn(f'compression="{compression}"', f.read())
            status, _, err = run("import-tmx", self.project_file, "4", target)
            self.assertEqual((status, err), (0, ""), compression)
        self.assertEqual(snapshot(self.project), before)

    def test_tmxrasterizer_draws_the_lower_layer_as_the_render_command_does(self):
        """Terrain cells are exported as the tiles of their looks, so Tiled's picture of every
        sample map is the editor's, pixel for pixel (Tiled leaves empty cells transparent where
        the editor draws them black)."""
        exported = os.path.join(self.out, "exported")
        self.assertEqual(run("export-tmx", self.project_file, exported)[0], 0)
        rendered = os.path.join(self.out, "rendered")
        self.assertEqual(run("render", "--layers=lower", self.project_file, rendered)[0], 0)
        for map_id in range(1, 7):
            tiled_png = os.path.join(self.out, f"tiled{map_id}.png")
            done = run_tiled(shutil.which("tmxrasterizer"), "--tilesize", "16", "--no-smoothing",
                             "--show-layer", "lower", os.path.join(exported, f"map{map_id}.tmx"),
                             tiled_png)
            self.assertEqual(done.returncode, 0, done.stderr)
            width, height, theirs = png_pixels(tiled_png)
            size = png_pixels(os.path.join(rendered, f"map{map_id}.png"))
            self.assertEqual((width, height), size[:2])
            ours = size[2]
            for y in range(height):
                for x in range(width):
                    r, g, b, a = theirs[y][x]
                    if a == 0:
                        r = g = b = 0
                    if (r, g, b) != ours[y][x][:3]:
                        self.fail(f"map {map_id}: pixel ({x}, {y}) of cell ({x // 16}, "
                                  f"{y // 16}) is {ours[y][x][:3]}, Tiled draws {(r, g, b)}")

    def test_tiled_reads_the_map_images_as_written(self):
        """The image of map 1 (640 × 480 pixels: written in two parts compressed apart) shown
        by Tiled as an image layer at its own size comes out with the same pixels."""
        image = os.path.join(self.out, "map1.png")
        self.assertEqual(run("render", "--map=1", self.project_file, image)[0], 0)
        width, height, ours = png_pixels(image)
        tmx = os.path.join(self.out, "picture.tmx")
        with open(tmx, "w") as f:
            f.write('<?xml version="1.0" encoding="UTF-8"?>\n'
                    f'<map version="1.8" orientation="orthogonal" renderorder="right-down" '
                    f'width="{width // 16}" height="{height // 16}" tilewidth="16" '
                    f'tileheight="16" infinite="0" nextlayerid="2" nextobjectid="1">\n'
                    f' <imagelayer id="1" name="picture">\n'
                    f'  <image source="map1.png" width="{width}" height="{height}"/>\n'
                    f' </imagelayer>\n</map>\n')
        shown = os.path.join(self.out, "shown.png")
        done = run_tiled(shutil.which("tmxrasterizer"), "--no-smoothing", tmx, shown)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(png_pixels(shown), (width, height, ours))


if __name__ == "__main__":
    if TILED is None:
        print("tiled is not installed; skipped")
        sys.exit(77)
    unittest.main()
