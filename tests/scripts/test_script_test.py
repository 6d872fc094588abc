#!/usr/bin/env python3
"""scripts/test.sh reads its arguments before its long work: --help answers
at once (it used to install, check the format and then fail in CMake), an
unknown option or a name that is no preset stops it with the usage, and a
preset's name goes on to the work.

The script runs from a copy beside the repository's CMakePresets.json; the
scripts it calls first (install-deps.sh, check-format.sh), cmake and ctest
are stand-ins that write down that they were called and fail, so a run that
goes too far ends at once.
Usage: test_script_test.py SOURCE_DIR"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SOURCE_DIR = ""


class TestScript(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="vt-test-script-")
        self.addCleanup(shutil.rmtree, self.root, True)
        os.makedirs(os.path.join(self.root, "scripts"))
        os.makedirs(os.path.join(self.root, "tools"))
        shutil.copy(os.path.join(SOURCE_DIR, "scripts/test.sh"), os.path.join(self.root, "scripts"))
        shutil.copy(os.path.join(SOURCE_DIR, "CMakePresets.json"), self.root)
        self.calls = os.path.join(self.root, "calls")
        stand_ins = {"scripts/install-deps.sh": "install-deps", "scripts/check-format.sh": "check-format",
                     "tools/cmake": "cmake", "tools/ctest": "ctest"}
        for path, name in stand_ins.items():
            with open(os.path.join(self.root, path), "w") as f:
                f.write(f'#!/bin/sh\necho {name} >>"{self.calls}"\nexit 1\n')
            os.chmod(os.path.join(self.root, path), 0o755)

    def run_script(self, *args):
        env = {**os.environ, "PATH": os.path.join(self.root, "tools") + os.pathsep + os.environ["PATH"]}
        result = subprocess.run(["bash", os.path.join(self.root, "scripts/test.sh"), *args], env=env,
                                capture_output=True, text=True, timeout=30)
        calls = []
        if os.path.exists(self.calls):
            with open(self.calls) as f:
                calls = f.read().splitlines()
            os.remove(self.calls)
        return result, calls

    def test_arguments_are_read_before_any_work(self):
        usage = "usage: bash scripts/test.sh [preset...]"
        # The arguments, the status, what it says on which stream, what it calls.
        cases = [
            (["--help"], 0, "stdout", usage, []),
            (["-h"], 0, "stdout", usage, []),
            (["default", "--help"], 0, "stdout", usage, []),
            (["--preset", "default"], 2, "stderr", "test.sh: unknown option: --preset\n" + usage, []),
            (["defualt"], 2, "stderr", 'test.sh: no preset named "defualt" in CMakePresets.json\n' + usage, []),
            # A name only in part, or as a pattern, is none.
            (["asan"], 2, "stderr", 'no preset named "asan"', []),
            (["de.*"], 2, "stderr", 'no preset named "de.*"', []),
            (["default", "tsan"], 1, "stderr", "", ["install-deps"]),
        ]
        for args, status, stream, said, calls in cases:
            with self.subTest(args=args):
                result, called = self.run_script(*args)
                self.assertEqual(result.returncode, status, result.stdout + result.stderr)
                self.assertIn(said, getattr(result, stream))
                self.assertEqual(called, calls)
                if status == 0:
                    self.assertEqual(result.stderr, "")


if __name__ == "__main__":
    SOURCE_DIR = os.path.abspath(sys.argv[1])
    unittest.main(argv=sys.argv[:1])
