"""Running the editor's display-free commands in tests: a copy of the bundled sample per test,
the binary run without a display, and a snapshot of a folder to show nothing was written."""
import os
import shutil
import struct
import subprocess
import tempfile
import unittest
import zlib

BINARY = os.environ["ORV_BINARY"]
SOURCE_DIR = os.environ["ORV_SOURCE_DIR"]
SAMPLE = os.path.join(SOURCE_DIR, "data", "sample")


def run(*args, cwd=None, env=None):
    """Runs the binary without a display; returns (status, stdout, stderr)."""
    environment = dict(os.environ if env is None else env)
    environment.pop("DISPLAY", None)
    environment.pop("WAYLAND_DISPLAY", None)
    done = subprocess.run([BINARY, *args], cwd=cwd, env=environment, capture_output=True,
                          text=True, timeout=60)
    return done.returncode, done.stdout, done.stderr


def snapshot(folder):
    """Every file below `folder` with its bytes."""
    files = {}
    for root, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(root, name)
            with open(path, "rb") as f:
                files[os.path.relpath(path, folder)] = f.read()
    return files


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    assert head[:8] == b"\x89PNG\r\n\x1a\n", path
    return struct.unpack(">II", head[16:24])


def png_pixels(path):
    """(width, height, rows) of an 8-bit, non-interlaced RGB or RGBA PNG; each row a list of
    (r, g, b, a) tuples."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    offset, idat, header = 8, b"", None
    while offset < len(data):
        length, kind = struct.unpack(">I4s", data[offset:offset + 8])
        body = data[offset + 8:offset + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        offset += 12 + length
    width, height, depth, colour, _, _, interlace = header
    assert depth == 8 and colour in (2, 6) and interlace == 0, (path, header)
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 0xff
            elif kind == 2:
                line[i] = (line[i] + b) & 0xff
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xff
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xff
        rows.append([tuple(line[x * channels:(x + 1) * channels]) + ((255,) if channels == 3
                                                                     else ())
                     for x in range(width)])
        previous = line
    return width, height, rows


class SampleCopyTest(unittest.TestCase):
    """Each test gets its own copy of the sample project in `self.project` (the folder) with
    `self.project_file`, and a scratch folder `self.out`."""

    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="orv-cli-")
        self.project = os.path.join(self.tmp, "sample")
        shutil.copytree(SAMPLE, self.project)
        self.project_file = os.path.join(self.project, "sample.rproject")
        self.out = os.path.join(self.tmp, "out")
        os.mkdir(self.out)

    def tearDown(self):
        shutil.rmtree(self.tmp)

    def path(self, relative):
        return os.path.join(self.project, relative)

    def read(self, relative):
        with open(self.path(relative), "rb") as f:
            return f.read()

    def write(self, relative, text):
        os.makedirs(os.path.dirname(self.path(relative)), exist_ok=True)
        with open(self.path(relative), "wb" if isinstance(text, bytes) else "w") as f:
            f.write(text)
