#!/usr/bin/env python3
"""scripts/run.sh as a user meets it, over the simulator of this build: --help
answers before anything is installed or built; a simulator that cannot
listen stops the script with its message (and what to do when its port is
taken), and the program is not started; one that listens gets the program,
the same discovery port, and stops with it; nothing the script started
(program, xvfb-run and its X server, simulator) outlives it, however it ends.

The script runs in a copy of the repository's few files it reads, with the
build's bin/ linked in; cmake, the package tools and xvfb-run are stand-ins
on PATH that write down how they were called (xvfb-run runs the real one
where a test asks for it).
Usage: run_script_test.py SOURCE_DIR BIN_DIR"""
import errno
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import unittest

SOURCE_DIR = BIN_DIR = ""

# The longest a run of the script may take: its wait for the simulator to
# listen (30 s), its graces for the program, its X server and the simulator
# to end (2 s each), and the rest.
SCRIPT_LIMIT = 30 + 3 * 2 + 8

STAND_INS = {
    # The build is done; every package is installed.
    "cmake": "exit 0",
    "dpkg-query": "printf 'install ok installed'",
    "apt-get": "exit 1",
    "sudo": "exit 1",
    # The program "runs" and ends at once; told to, the real xvfb-run runs
    # it (PROGRAM below), or without one this stand-in does, as its parent.
    "xvfb-run": """echo "program VT_DISCOVERY_PORT=${VT_DISCOVERY_PORT:-}" >>"$VT_TEST_CALLS"
[ -n "${VT_TEST_PROGRAM_PID:-}" ] || exit 0
[ -z "${VT_TEST_XVFB_RUN:-}" ] || exec "$VT_TEST_XVFB_RUN" "$@"
eval program=\\${$#}
"$program"
""",
}

# The program: says where it runs (its process, its display), then stays
# until it is stopped, its output let go; SIGTERM ends it, noting whether
# its display was still there. Told to, it takes no SIGTERM.
PROGRAM = """#!/bin/sh
echo "$$ ${DISPLAY:-}" >"$VT_TEST_PROGRAM_PID.new" && mv "$VT_TEST_PROGRAM_PID.new" "$VT_TEST_PROGRAM_PID"
if [ -n "${VT_TEST_PROGRAM_STUCK:-}" ]; then
  trap '' TERM
  exec sleep 60 </dev/null >/dev/null 2>&1
fi
sleep 60 </dev/null >/dev/null 2>&1 &
sleeper=$!
display_there() { [ -z "${DISPLAY:-}" ] || [ -S "/tmp/.X11-unix/X${DISPLAY#:}" ]; }
trap 'display_there && echo "its display there" >"$VT_TEST_PROGRAM_PID.term"; kill $sleeper; exit 0' TERM
wait $sleeper
"""

# A simulator stuck on its way out: it says it listens, then takes no
# SIGTERM, its output (the script's) held open.
STUCK_SIMULATOR = """#!/bin/sh
trap '' TERM
echo $$ >"$VT_TEST_SIMULATOR_PID"
echo "varnis-sim: XML-RPC on 127.0.0.1:1"
exec sleep 60
"""


def command_line(pid):
    """The arguments of a running process; [] for one gone or ending."""
    try:
        with open(f"/proc/{pid}/cmdline", "rb") as f:
            return [a for a in f.read().split(b"\0") if a]
    except OSError:
        return []


def session_members(session):
    """The processes of a session still running (zombies left out)."""
    members = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/stat") as f:
                stat = f.read()
        except OSError:
            continue
        fields = stat[stat.rindex(")") + 2:].split()
        if int(fields[3]) == session and fields[0] != "Z":
            members.append((int(pid), command_line(pid)))
    return members


def x_servers_on(display):
    """The Xvfb processes serving a display (":N")."""
    return [int(pid) for pid in filter(str.isdigit, os.listdir("/proc"))
            if (argv := command_line(pid)) and argv[0].endswith(b"Xvfb") and argv[1:2] == [display.encode()]]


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
        for name in ("scripts/run.sh", "scripts/process_tree.sh", "scripts/run_settings.py",
                     "scripts/install-deps.sh", "sim/usage.txt"):
            os.makedirs(os.path.dirname(os.path.join(repo, name)), exist_ok=True)
            shutil.copy(os.path.join(SOURCE_DIR, name), os.path.join(repo, name))
        os.makedirs(os.path.join(repo, "build/default"))
        self.bin = os.path.join(repo, "build/default/bin")
        os.symlink(BIN_DIR, self.bin)
        self.script = os.path.join(repo, "scripts/run.sh")
        self.settings = os.path.join(repo, "build/default/run-settings/Varnis/Tarvel 1.ini")
        self.calls = os.path.join(self.root, "calls")
        stand_ins = os.path.join(self.root, "stand-ins")
        os.makedirs(stand_ins)
        for name, body in STAND_INS.items():
            path = os.path.join(stand_ins, name)
            with open(path, "w") as f:
                f.write(f'#!/bin/sh\necho "{name} $*" >>"$VT_TEST_CALLS"\n{body}\n')
            os.chmod(path, 0o755)
        self.env = {k: v for k, v in os.environ.items()
                    if k not in ("DISPLAY", "WAYLAND_DISPLAY", "VT_DISCOVERY_PORT")}
        self.env["PATH"] = stand_ins + os.pathsep + os.environ["PATH"]
        self.env["VT_TEST_CALLS"] = self.calls

    def run_script(self, *args, env=None):
        return subprocess.run(["bash", self.script, *args], env={**self.env, **(env or {})},
                              capture_output=True, text=True, timeout=SCRIPT_LIMIT)

    def start_script(self, *args, env=None):
        """The script started, its own process group (a terminal's job): what
        is left of the group at the test's end (the stand-ins) is killed."""
        script = subprocess.Popen(["bash", self.script, *args], env={**self.env, **(env or {})},
                                  stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                                  start_new_session=True)

        def end_group():
            try:
                os.killpg(script.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            script.communicate()
        self.addCleanup(end_group)
        return script

    def wait_for_file(self, path, script, deadline):
        while not os.path.exists(path):
            self.assertIsNone(script.poll(), "the script ended first")
            self.assertLess(time.monotonic(), deadline, f"no {path}")
            time.sleep(0.05)

    def assertNoSimulatorOn(self, address):
        """No varnis-sim of this test's address runs (the script's end waits for it)."""
        left = [pid for pid in filter(str.isdigit, os.listdir("/proc"))
                if (argv := command_line(pid)) and argv[0].endswith(b"varnis-sim") and address.encode() in argv]
        self.assertEqual(left, [], f"a simulator on {address} outlived the script")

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
        place of the taken one (or added, when the default one is taken);
        after the last port, port 0 (a free one), never one past 65535."""
        address = loopback_address(0)
        others = ["--discovery-port", "0", "--live-port", "0"]
        cases = [
            ("the port given", 0,
             lambda port: ["--address", address, "--port", str(port), *others],
             lambda port: ["--address", address, "--port", str(port + 1), *others]),
            ("the default port", 8080,
             lambda port: ["--address", address, *others],
             lambda port: ["--address", address, *others, "--port", str(port + 1)]),
            # As the simulator reads it: decimal, not octal.
            ("a port with a leading zero", 0,
             lambda port: ["--address", address, "--port", f"0{port}", *others],
             lambda port: ["--address", address, "--port", str(port + 1), *others]),
            ("the last port", 65535,
             lambda port: ["--address", address, "--port", str(port), *others],
             lambda port: ["--address", address, "--port", "0", *others]),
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
                self.assertIn(f"another program holds port {port};", result.stderr)
                self.assertIn(f"bash scripts/run.sh {' '.join(retry(port))} (", result.stderr)
                self.assertNotIn("65536", result.stderr)
                self.assertFalse([c for c in self.called() if c.startswith("xvfb-run")])
                # Told at once, not after the program's connect gave up (about a minute).
                self.assertLess(time.monotonic() - started, 30)
                self.assertNoSimulatorOn(address)

    def test_a_bad_option_shows_the_simulators_answer_without_the_port_advice(self):
        cases = [
            (["--port", "70000"], "varnis-sim: not a port: 70000"),
            (["--address", "127.0.43.300"], "varnis-sim: not an IPv4 address: 127.0.43.300"),
        ]
        for args, answer in cases:
            with self.subTest(args=args):
                result = self.run_script(*args)
                self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
                self.assertIn(answer, result.stderr)
                self.assertIn("the program is not started", result.stderr)
                self.assertNotIn("holds port", result.stderr)
                self.assertNotIn("--port 8081", result.stderr)
                self.assertNotIn("--port 70001", result.stderr)
                self.assertFalse([c for c in self.called() if c.startswith("xvfb-run")])

    def test_a_listening_simulator_gets_the_program_and_stops_with_it(self):
        """Port 113 of discovery queries cannot be had (no root, or held
        here): the simulator gets a free one, the program queries that one,
        and its saved connection names the ports the simulator got."""
        address = loopback_address(1)
        with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as holder:
            try:
                holder.bind((address, 113))
            except PermissionError:
                pass
            result = self.run_script("--address", address, "--port", "0", "--live-port", "0",
                                     env={"CMAKE_BUILD_PARALLEL_LEVEL": "3"})
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertNoSimulatorOn(address)
        calls = self.called()
        self.assertIn("-j 3", next(c for c in calls if c.startswith("cmake --build")))
        program = [c for c in calls if c.startswith("xvfb-run")]
        self.assertEqual(len(program), 1, calls)
        self.assertTrue(program[0].endswith("build/default/bin/varnis-tarvel"), program[0])

        def announced(what):
            prefix = f"varnis-sim: {what} on {address}:"
            line = next((l for l in result.stdout.splitlines() if l.startswith(prefix)), None)
            self.assertIsNotNone(line, result.stdout + result.stderr)
            return int(line[len(prefix):])
        discovery = announced("discovery")
        self.assertNotEqual(discovery, 113)
        self.assertIn(f"program VT_DISCOVERY_PORT={discovery}", calls)
        with open(self.settings) as f:
            settings = f.read().splitlines()
        self.assertIn(f"Simulator\\XMLPort={announced('XML-RPC')}", settings)
        self.assertIn(f"Simulator\\VideoPort={announced('live image')}", settings)
        # The simulator ended with the script.
        with self.assertRaises(ConnectionRefusedError):
            socket.create_connection((address, announced("XML-RPC")), timeout=5).close()

    def use_bin(self, stuck_simulator):
        """The script's bin/: the build's simulator (or STUCK_SIMULATOR) and
        PROGRAM as the program."""
        target = os.path.join(self.root, f"bin-{len(os.listdir(self.root))}")
        os.makedirs(target)
        simulator = os.path.join(target, "varnis-sim")
        if stuck_simulator:
            with open(simulator, "w") as f:
                f.write(STUCK_SIMULATOR)
            os.chmod(simulator, 0o755)
        else:
            os.symlink(os.path.join(BIN_DIR, "varnis-sim"), simulator)
        program = os.path.join(target, "varnis-tarvel")
        with open(program, "w") as f:
            f.write(PROGRAM)
        os.chmod(program, 0o755)
        os.remove(self.bin)
        os.symlink(target, self.bin)

    def test_a_stopped_script_ends_all_it_started(self):
        """While the program runs under xvfb-run (the real one, where this
        machine has it): SIGTERM to the script alone, and Ctrl+C to the
        script's job. The program gets SIGTERM first, its display still there
        (SIGKILL after the grace when it takes none); then xvfb-run ends its
        X server and cleans up itself, and the simulator ends (killed after
        the grace when stuck). Nothing of the script's session is left, no X
        server holds the display."""
        real_xvfb_run = shutil.which("xvfb-run")
        if not (real_xvfb_run and shutil.which("Xvfb") and shutil.which("xauth")):
            real_xvfb_run = None
        sigterm = (lambda script: script.send_signal(signal.SIGTERM), -signal.SIGTERM)
        ctrl_c = (lambda script: os.killpg(script.pid, signal.SIGINT), -signal.SIGINT)
        # What is stopped, how and the script's end (a signal's as negative), what is stuck.
        cases = [("SIGTERM", *sigterm, "simulator"),
                 ("SIGTERM, the program stuck", *sigterm, "program"),
                 ("Ctrl+C", *ctrl_c, None)]
        for index, (what, stop, returncode, stuck) in enumerate(cases):
            with self.subTest(what):
                address = loopback_address(2 + index)
                program_pid = os.path.join(self.root, f"program-{index}.pid")
                env = {"VT_TEST_PROGRAM_PID": program_pid,
                       "VT_TEST_SIMULATOR_PID": os.path.join(self.root, f"simulator-{index}.pid"),
                       "VT_TEST_XVFB_RUN": real_xvfb_run or "",
                       "VT_TEST_PROGRAM_STUCK": "1" if stuck == "program" else ""}
                self.use_bin(stuck == "simulator")
                deadline = time.monotonic() + SCRIPT_LIMIT
                script = self.start_script("--address", address, "--port", "0", "--discovery-port", "0",
                                           "--live-port", "0", env=env)
                self.wait_for_file(program_pid, script, deadline)
                with open(program_pid) as f:
                    program, display = (f.read().split() + [""])[:2]
                x_servers = x_servers_on(display) if real_xvfb_run else []
                if real_xvfb_run:
                    self.assertTrue(display, "the program got no display")
                    self.assertEqual(len(x_servers), 1, display)
                    auth = command_line(x_servers[0])[-1].decode()
                stop(script)
                out, err = script.communicate(timeout=max(deadline - time.monotonic(), 0))
                self.assertEqual(script.returncode, returncode, out + err)
                self.assertEqual(session_members(script.pid), [], "left behind by the script")
                self.assertEqual(command_line(program), [], "the program outlived the script")
                self.assertNoSimulatorOn(address)
                if stuck == "program":
                    self.assertIn("run.sh: the program did not end on SIGTERM; it is killed.", err)
                else:
                    with open(program_pid + ".term") as f:
                        self.assertEqual(f.read(), "its display there\n")
                    self.assertNotIn("the program did not end", err)
                self.assertNotIn("X server did not end", err)
                if stuck == "simulator":
                    self.assertIn("run.sh: the simulator did not end on SIGTERM; it is killed.", err)
                    with open(env["VT_TEST_SIMULATOR_PID"]) as f:
                        self.assertEqual(command_line(f.read().strip()), [], "the simulator outlived the script")
                for x_server in x_servers:
                    self.assertEqual(command_line(x_server), [], "the X server outlived the script")
                    # Ended as it ends itself: its lock let go, and xvfb-run's own cleanup done.
                    try:
                        with open(f"/tmp/.X{display[1:]}-lock") as f:
                            self.assertNotEqual(int(f.read().strip() or 0), x_server, "the display is held")
                    except FileNotFoundError:
                        pass
                    self.assertFalse(os.path.exists(os.path.dirname(auth)), "xvfb-run did not clean up")

if __name__ == "__main__":
    SOURCE_DIR, BIN_DIR = (os.path.abspath(p) for p in sys.argv[1:3])
    unittest.main(argv=sys.argv[:1])
