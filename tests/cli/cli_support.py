"""Running the editor's display-free commands in tests: a copy of the bundled sample per test,
the binary run without a display, and a snapshot of a folder to show nothing was written."""
import os
import shutil
import struct
import subprocess
import tempfile
import unittest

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
