#!/usr/bin/env python3
"""scripts/run.sh as a user meets it, over the simulator of this build: --help
answers before anything is installed or built; a simulator that cannot
listen stops the script with its message and what to do, and the program is
not started; one that listens gets the program, and stops with it.

The script runs in a copy of the repository's few files it reads, with the
build's bin/ linked in; cmake, the package tools and xvfb-run are stand-ins
on PATH that write down how they were called.
Usage: run_script_test.py SOURCE_DIR BIN_DIR"""
import errno
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import unittest

SOURCE_DIR = BIN_DIR = ""

STAND_INS = {
    # The build is done; every package is installed.
    "cmake": "exit 0",
    "dpkg-query": "printf 'install ok installed'",
    "apt-get": "exit 1",
    "sudo": "exit 1",
    # The program "runs" and ends at once.
    "xvfb-run": "exit 0",
}


def loopback_address(index):
    """A loopback address of this process's own, never 127.0.0.1 (as the
    C++ tests pick theirs)."""
    pid = os.getpid()
    second = (pid >> 8) & 0xFF or 0xFF
    return f"127.{second}.{pid & 0xFF}.{16 * index + 1}"


class RunScript(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="vt-run-script-")
        self.addCleanup(shutil.rmtree, self.root, True)
        repo = os.path.join(self.root, "repo")
        for name in ("scripts/run.sh", "scripts/run_settings.py", "scripts/install-deps.sh", "sim/usage.txt"):
            os.makedirs(os.path.dirname(os.path.join(repo, name)), exist_ok=True)
            shutil.copy(os.path.join(SOURCE_DIR, name), os.path.join(repo, name))
        os.makedirs(os.path.join(repo, "build/default"))
        os.symlink(BIN_DIR, os.path.join(repo, "build/default/bin"))
        self.script = os.path.join(repo, "scripts/run.sh")
        self.calls = os.path.join(self.root, "calls")
        stand_ins = os.path.join(self.root, "stand-ins")
        os.makedirs(stand_ins)
        for name, body in STAND_INS.items():
            path = os.path.join(stand_ins, name)
            with open(path, "w") as f:
                f.write(f'#!/bin/sh\necho "{name} $*" >>"{self.calls}"\n{body}\n')
            os.chmod(path, 0o755)
        self.env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        self.env["PATH"] = stand_ins + os.pathsep + os.environ["PATH"]

    def run_script(self, *args, env=None):
        return subprocess.run(["bash", self.script, *args], env={**self.env, **(env or {})},
                              capture_output=True, text=True, timeout=120)

    def called(self):
        if not os.path.exists(self.calls):
            return []
        with open(self.calls) as f:
            return f.read().splitlines()

    def test_help_answers_before_any_install_or_build(self):
        for option in ("--help", "-h"):
            with self.subTest(option=option):
                result = self.run_script("--port", "9000", option)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertTrue(result.stdout.startswith("usage: bash scripts/run.sh"), result.stdout)
                with open(os.path.join(SOURCE_DIR, "sim/usage.txt")) as f:
                    self.assertIn(f.read(), result.stdout)
                self.assertEqual(self.called(), [])

    def test_a_simulator_that_cannot_listen_stops_the_script(self):
        """The hint gives the command back as typed, with the next port in
        place of the taken one (or added, when the default one is taken)."""
        address = loopback_address(0)
        others = ["--discovery-port", "0", "--live-port", "0"]
        cases = [
            ("the port given", 0,
             lambda port: ["--address", address, "--port", str(port), *others],
             lambda port: ["--address", address, "--port", str(port + 1), *others]),
            ("the default port", 8080,
             lambda port: ["--address", address, *others],
             lambda port: ["--address", address, *others, "--port", str(port + 1)]),
        ]
        for what, wanted, args, retry in cases:
            with self.subTest(what), socket.socket() as holder:
                try:
                    holder.bind((address, wanted))
                    holder.listen()
                except OSError as e:
                    # Taken by another program already: as good a holder.
                    self.assertEqual(e.errno, errno.EADDRINUSE, e)
                port = holder.getsockname()[1] or wanted
                started = time.monotonic()
                result = self.run_script(*args(port))
                self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
                self.assertIn(f"varnis-sim: cannot listen on {address}:{port}: Address already in use",
                              result.stderr)
                self.assertIn("the program is not started", result.stderr)
                self.assertIn(f"bash scripts/run.sh {' '.join(retry(port))} (", result.stderr)
                self.assertFalse([c for c in self.called() if c.startswith("xvfb-run")])
                # Told at once, not after the program's connect gave up (about a minute).
                self.assertLess(time.monotonic() - started, 30)

    def test_a_bad_option_shows_the_simulators_answer_without_the_port_advice(self):
        result = self.run_script("--port", "70000")
        self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
        self.assertIn("varnis-sim: not a port: 70000", result.stderr)
        self.assertNotIn("--port 70001", result.stderr)
        self.assertFalse([c for c in self.called() if c.startswith("xvfb-run")])

    def test_a_listening_simulator_gets_the_program_and_stops_with_it(self):
        address = loopback_address(1)
        result = self.run_script("--address", address, "--port", "0", "--discovery-port", "0", "--live-port",
                                 "0", env={"CMAKE_BUILD_PARALLEL_LEVEL": "3"})
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        calls = self.called()
        self.assertIn("-j 3", next(c for c in calls if c.startswith("cmake --build")))
        program = [c for c in calls if c.startswith("xvfb-run")]
        self.assertEqual(len(program), 1, calls)
        self.assertTrue(program[0].endswith("build/default/bin/varnis-tarvel"), program[0])
        prefix = f"varnis-sim: XML-RPC on {address}:"
        line = next((l for l in result.stdout.splitlines() if l.startswith(prefix)), None)
        self.assertIsNotNone(line, result.stdout)
        port = int(line[len(prefix):])
        # The simulator ends with the script: its port refuses soon after.
        deadline = time.monotonic() + 20
        while True:
            try:
                socket.create_connection((address, port), timeout=1).close()
            except ConnectionRefusedError:
                break
            self.assertLess(time.monotonic(), deadline, "the simulator outlived the script")
            time.sleep(0.1)


if __name__ == "__main__":
    SOURCE_DIR, BIN_DIR = (os.path.abspath(p) for p in sys.argv[1:3])
    unittest.main(argv=sys.argv[:1])
