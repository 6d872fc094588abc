#!/usr/bin/env python3
"""scripts/run.sh as a user meets it, over the simulator of this build: --help
answers before anything is installed or built, and a wrong argument is told
then, as the simulator tells it at its start; a simulator that cannot
listen stops the script with its message (and what to do when its port is
taken), and the program is not started; one that listens gets the program,
the same discovery port, and stops with it; nothing the script started
(program, xvfb-run and its X server, simulator) outlives it, however it ends,
and each ends in its turn, also on Ctrl+C and when its terminal is closed.

The script runs in a copy of the repository's few files it reads, with the
build's bin/ linked in; install-deps.sh beside it, cmake and xvfb-run on
PATH are stand-ins that write down how they were called (xvfb-run runs the
real one where a test asks for it). A terminal is a pseudo-terminal with an
interactive bash on it, into which the command is typed.
Usage: run_script_test.py SOURCE_DIR BIN_DIR"""
import concurrent.futures
import errno
import fcntl
import os
import re
import select
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import termios
import time
import unittest

SOURCE_DIR = BIN_DIR = ""

# Verdicts on a command's arguments besides what it says when it stops.
STARTS = "(starts)"
HELP = "(its usage, status 0)"

# The longest a run of the script may take: its wait for the simulator to
# listen (30 s), its graces for the program, its X server and the simulator
# to end (2 s each), and the rest.
SCRIPT_LIMIT = 30 + 3 * 2 + 8

STAND_INS = {
    # The build is done.
    "cmake": "exit 0",
    # The program "runs" and ends at once; told to, the real xvfb-run runs
    # it (PROGRAM below), or without one this stand-in does, as its parent.
    "xvfb-run": """echo "program VT_DISCOVERY_PORT=${VT_DISCOVERY_PORT:-}" >>"$VT_TEST_CALLS"
[ -n "${VT_TEST_PROGRAM_PID:-}" ] || exit 0
[ -z "${VT_TEST_XVFB_RUN:-}" ] || exec "$VT_TEST_XVFB_RUN" "$@"
eval program=\\${$#}
"$program"
""",
}

# What the stand-ins below share: whether a process runs (a zombie does
# not), whether a display's server is there (":N" an X server's socket, a
# path one of the test's own), and a note of what ended when, one line each.
SHARED = r"""
alive() {
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  stat=${stat##*") "}
  [ "${stat%% *}" != Z ]
}
display_there() {
  case "$1" in
    /*) [ -S "$1" ] ;;
    ?*) [ -S "/tmp/.X11-unix/X${1#:}" ] ;;
    *) return 1 ;;
  esac
}
yes_if() { if "$@"; then echo yes; else echo no; fi; }
note() { echo "$*" >>"$VT_TEST_ENDS"; }
"""

# The program: says where it runs (its process, its display), then stays
# until it is stopped, its output let go; SIGTERM ends it, noting whether
# its display and the simulator were still there. Told to, it takes no SIGTERM.
PROGRAM = """#!/bin/sh
""" + SHARED + """
echo "$$ ${DISPLAY:-}" >"$VT_TEST_PROGRAM_PID.new" && mv "$VT_TEST_PROGRAM_PID.new" "$VT_TEST_PROGRAM_PID"
if [ -n "${VT_TEST_PROGRAM_STUCK:-}" ]; then
  trap '' TERM
  exec sleep 60 </dev/null >/dev/null 2>&1
fi
sleep 60 </dev/null >/dev/null 2>&1 &
sleeper=$!
trap 'note "program TERM display=$(yes_if display_there "${DISPLAY:-}")" \
  "simulator=$(yes_if alive "$(cat "$VT_TEST_SIMULATOR_PID")")"; kill $sleeper; exit 0' TERM
wait $sleeper
"""

# The build's simulator under a stand-in that notes each signal that would
# end it (Ctrl+C, a hang-up, SIGTERM) and whether the program and its
# display were still there then; SIGTERM it passes on.
NOTING_SIMULATOR = """#!/bin/sh
""" + SHARED + """
echo $$ >"$VT_TEST_SIMULATOR_PID"
"$VT_TEST_REAL_SIMULATOR" "$@" &
sim=$!
ended() {
  read -r program display <"$VT_TEST_PROGRAM_PID" 2>/dev/null
  note "simulator $1 program=$(yes_if alive "$program") display=$(yes_if display_there "$display")"
}
trap 'ended INT' INT
trap 'ended HUP' HUP
trap 'ended TERM; kill -TERM $sim' TERM
status=0
while alive $sim; do
  wait $sim
  status=$?
done
exit $status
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


def bindable(address):
    """Whether a socket can be bound to the address: one of this machine."""
    with socket.socket() as s:
        try:
            s.bind((address, 0))
            return True
        except OSError as e:
            if e.errno != errno.EADDRNOTAVAIL:
                raise
            return False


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
        for name in ("scripts/run.sh", "scripts/process_tree.sh", "scripts/run_settings.py", "sim/usage.txt"):
            os.makedirs(os.path.dirname(os.path.join(repo, name)), exist_ok=True)
            shutil.copy(os.path.join(SOURCE_DIR, name), os.path.join(repo, name))
        # Every package is installed (install_deps_test.py tries the script
        # itself; its many package queries took a second of each run here).
        with open(os.path.join(repo, "scripts/install-deps.sh"), "w") as f:
            f.write('echo "install-deps $*" >>"$VT_TEST_CALLS"\n')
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
        """The script started in a session of its own: what is left of the
        session at the test's end (the stand-ins) is killed."""
        script = subprocess.Popen(["bash", self.script, *args], env={**self.env, **(env or {})},
                                  stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                                  start_new_session=True)

        def end_group():
            for pid, _ in session_members(script.pid):
                try:
                    os.kill(pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
            script.communicate()
        self.addCleanup(end_group)
        return script

    def assertNoSimulatorOn(self, address):
        """No varnis-sim of this test's address runs (the script's end waits for it)."""
        left = [pid for pid in filter(str.isdigit, os.listdir("/proc"))
                if (argv := command_line(pid)) and argv[0].endswith(b"varnis-sim") and address.encode() in argv]
        self.assertEqual(left, [], f"a simulator on {address} outlived the script")

    def called(self, calls=None):
        calls = calls or self.calls
        if not os.path.exists(calls):
            return []
        with open(calls) as f:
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

    def test_a_users_build_leaves_warnings_as_warnings(self):
        """A fresh tree is configured without -Werror; a tree the test
        command configured (its cache says ON) keeps it, so that switching
        between the two commands does not rebuild the whole tree."""
        cache = os.path.join(os.path.dirname(self.bin), "CMakeCache.txt")
        for cached, expected in ((None, "OFF"), ("OFF", "OFF"), ("ON", "ON")):
            with self.subTest(cached=cached):
                if cached is not None:
                    with open(cache, "w") as f:
                        f.write(f"VT_WERROR:BOOL={cached}\n")
                if os.path.exists(self.calls):
                    os.remove(self.calls)
                result = self.run_script("--build-only")
                self.assertEqual(result.returncode, 0, result.stderr)
                configure = next(c for c in self.called() if c.startswith("cmake --preset"))
                self.assertIn(f"-DVT_WERROR={expected}", configure.split())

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

    def script_verdict(self, *args, env=None):
        """What the script's check makes of the arguments (the build done by
        the stand-ins, nothing started): STARTS, HELP or what it says. Its
        calls are written down in a file of its own: checks run side by side."""
        descriptor, calls = tempfile.mkstemp(dir=self.root)
        os.close(descriptor)
        result = self.run_script("--build-only", *args, env={**(env or {}), "VT_TEST_CALLS": calls})
        called = self.called(calls)
        if result.returncode == 0 and result.stdout.startswith("usage: bash scripts/run.sh"):
            self.assertEqual(called, [])
            return HELP
        if result.returncode == 0:
            self.assertEqual([c.split()[0] for c in called], ["install-deps", "cmake", "cmake"], called)
            return STARTS
        self.assertEqual(result.returncode, 2, result.stdout + result.stderr)
        self.assertEqual(called, [], "installed or built after a wrong argument")
        said, _, rest = result.stderr.partition("\n")
        self.assertTrue(said.startswith("run.sh: ") and rest.startswith("usage: bash scripts/run.sh"),
                        result.stderr)
        return said[len("run.sh: "):]

    def simulator_verdict(self, *args):
        """What the build's simulator makes of the arguments: STARTS once it
        listens (then it is stopped), HELP, or what it says as it ends with
        status 2 ("" for its usage alone)."""
        simulator = subprocess.Popen([os.path.join(BIN_DIR, "varnis-sim"), *args], stdin=subprocess.DEVNULL,
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        first = simulator.stdout.readline()
        if first.startswith("varnis-sim: XML-RPC on "):
            simulator.terminate()
        out, err = simulator.communicate(timeout=SCRIPT_LIMIT)
        if first.startswith("varnis-sim: XML-RPC on "):
            self.assertEqual(simulator.returncode, 0, err)
            return STARTS
        if simulator.returncode == 0 and first.startswith("usage: varnis-sim"):
            return HELP
        self.assertEqual(simulator.returncode, 2, first + out + err)
        if err.startswith("usage: varnis-sim"):
            return ""
        said, _, rest = err.partition("\n")
        self.assertTrue(said.startswith("varnis-sim: not ") and rest == "", err)
        return said[len("varnis-sim: "):]

    def test_arguments_are_judged_before_the_build_as_the_simulator_judges_them(self):
        """One table through both: the script's check, before anything is
        installed or built, and the simulator at its start. Each argument
        list after the same start (its own address, free ports); the
        simulator answers "" (its usage alone) where the script names what
        is wrong (the third column)."""
        address = loopback_address(8)
        start = ["--address", address, "--port", "0", "--discovery-port", "0", "--live-port", "0"]
        cases = [
            ([], STARTS),
            (["--plausible", "--reading-period-ms", "3600000", "--image-memory", "20", "--poll-hold-ms", "19000",
              "--answer-late", "xmlGetState=600000", "--answer-late", "m=0", "--port", "65535"], STARTS),
            # As strtol reads a number: white space and a sign before it, leading zeros.
            (["--discovery-port", " \t+0080", "--live-port", "-0", "--image-memory", "000000000000020"], STARTS),
            (["--address", loopback_address(9)], STARTS),
            (["--port", "65536"], "not a port: 65536"),
            (["--port", "-1"], "not a port: -1"),
            (["--port", "99999999999999999999"], "not a port: 99999999999999999999"),
            (["--live-port", "0x50"], "not a port: 0x50"),
            (["--discovery-port", "80 "], "not a port: 80 "),
            (["--port", ""], "not a port: "),
            (["--port", "+-1"], "not a port: +-1"),
            (["--reading-period-ms", "3600001"], "not a period: 3600001"),
            (["--image-memory", "21"], "not a size in MB: 21"),
            (["--poll-hold-ms", "19001"], "not a hold in ms: 19001"),
            (["--answer-late", "m=600001"], "not a delay in ms: 600001"),
            (["--answer-late", "m=5=5"], "not a delay in ms: 5=5"),
            (["--answer-late", "m="], "not a delay in ms: "),
            (["--answer-late", "=5"], "not METHOD=MS: =5"),
            (["--answer-late", "m"], "not METHOD=MS: m"),
            (["--address", "nohost"], "not an IPv4 address: nohost"),
            (["--address", "127.0.43.300"], "not an IPv4 address: 127.0.43.300"),
            (["--address", "127.0.0.01"], "not an IPv4 address: 127.0.0.01"),
            (["--address", "127.0.1"], "not an IPv4 address: 127.0.1"),
            (["--address", "127.0.0.1."], "not an IPv4 address: 127.0.0.1."),
            (["--address", " 127.0.0.1"], "not an IPv4 address:  127.0.0.1"),
            (["--address", "--help"], "not an IPv4 address: --help"),
            (["--bogus-option"], "", "unknown option: --bogus-option"),
            (["--port=8080"], "", "unknown option: --port=8080"),
            (["stray"], "", "unknown option: stray"),
            (["--plausible", "--answer-late"], "", "--answer-late needs a value"),
            # In their order: what comes first is answered.
            (["--port", "70000", "--help"], "not a port: 70000"),
            (["--bogus-option", "--help"], "", "unknown option: --bogus-option"),
            (["--help", "--bogus-option"], HELP),
        ]
        # Side by side, a few at a time: each is a few processes' start.
        with concurrent.futures.ThreadPoolExecutor(4) as pool:
            verdicts = [(pool.submit(self.simulator_verdict, *start, *args),
                         pool.submit(self.script_verdict, *start, *args)) for args, *_ in cases]
        for (args, simulator, *script), (simulator_said, script_said) in zip(cases, verdicts):
            with self.subTest(args=args):
                self.assertEqual(simulator_said.result(), simulator)
                self.assertEqual(script_said.result(), script[0] if script else simulator)
        self.assertNoSimulatorOn(address)

    def test_an_address_not_of_this_machine_is_told_before_the_build(self):
        """Only a bind tells it: the script tries one before its build (with
        perl, part of every Debian system); without perl, the simulator
        tells it at its start, its message shown without the port advice,
        and the program is not started."""
        address = next((a for a in ("192.0.2.1", "198.51.100.1", "203.0.113.1") if not bindable(a)), None)
        if address is None:
            self.skipTest("this machine has every documentation address")
        self.assertEqual(self.script_verdict("--address", address),
                         f"not an address of this machine: {address} (Cannot assign requested address)")
        result = self.run_script("--address", address, "--discovery-port", "0",
                                 env={"PATH": self.path_without("perl")})
        self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
        self.assertIn(f"varnis-sim: cannot listen on {address}:8080: Cannot assign requested address",
                      result.stderr)
        self.assertIn("the program is not started", result.stderr)
        self.assertNotIn("holds port", result.stderr)
        self.assertNotIn("--port 8081", result.stderr)
        calls = self.called()
        self.assertIn("install-deps ", calls)
        self.assertFalse([c for c in calls if c.startswith("xvfb-run")])

    def path_without(self, tool):
        """The test's PATH with each folder that holds `tool` replaced by
        one that links to all the rest it holds."""
        folders = []
        for index, folder in enumerate(self.env["PATH"].split(os.pathsep)):
            if os.path.exists(os.path.join(folder, tool)):
                copy = os.path.join(self.root, f"path-{index}")
                os.makedirs(copy)
                for name in os.listdir(folder):
                    if name != tool:
                        os.symlink(os.path.join(folder, name), os.path.join(copy, name))
                folder = copy
            folders.append(folder)
        return os.pathsep.join(folders)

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
        """The script's bin/: the build's simulator under NOTING_SIMULATOR (or
        STUCK_SIMULATOR) and PROGRAM as the program."""
        target = os.path.join(self.root, f"bin-{len(os.listdir(self.root))}")
        os.makedirs(target)
        for name, body in (("varnis-sim", STUCK_SIMULATOR if stuck_simulator else NOTING_SIMULATOR),
                           ("varnis-tarvel", PROGRAM)):
            with open(os.path.join(target, name), "w") as f:
                f.write(body)
            os.chmod(os.path.join(target, name), 0o755)
        os.remove(self.bin)
        os.symlink(target, self.bin)

    def stop_case(self, index, stuck, display=None):
        """A case of stopping the script: its bin/ (use_bin), the stand-ins'
        files, a temporary folder of its own, and the program's display: the
        real xvfb-run's where this machine has it and no display is given,
        else `display`, a socket of the test's own."""
        self.use_bin(stuck == "simulator")
        real_xvfb_run = shutil.which("xvfb-run")
        if display or not (real_xvfb_run and shutil.which("Xvfb") and shutil.which("xauth")):
            real_xvfb_run = None
        files = os.path.join(self.root, f"case-{index}")
        os.makedirs(os.path.join(files, "tmp"))
        env = {"VT_TEST_PROGRAM_PID": os.path.join(files, "program.pid"),
               "VT_TEST_SIMULATOR_PID": os.path.join(files, "simulator.pid"),
               "VT_TEST_REAL_SIMULATOR": os.path.join(BIN_DIR, "varnis-sim"),
               "VT_TEST_ENDS": os.path.join(files, "ends"),
               "VT_TEST_XVFB_RUN": real_xvfb_run or "",
               "VT_TEST_PROGRAM_STUCK": "1" if stuck == "program" else "",
               "TMPDIR": os.path.join(files, "tmp")}
        if display:
            env["DISPLAY"] = display
        return env, bool(real_xvfb_run or display)

    def program_started(self, env, wait, deadline):
        """Waits for the program (`wait()` waits a moment, false once the
        script has ended); its process, its display and the X server serving
        that display under xvfb-run."""
        while not os.path.exists(env["VT_TEST_PROGRAM_PID"]):
            self.assertTrue(wait(), "the script ended first")
            self.assertLess(time.monotonic(), deadline, "the program did not start")
        with open(env["VT_TEST_PROGRAM_PID"]) as f:
            program, display = (f.read().split() + [""])[:2]
        x_servers = x_servers_on(display) if env["VT_TEST_XVFB_RUN"] else []
        if env["VT_TEST_XVFB_RUN"]:
            self.assertTrue(display, "the program got no display")
            self.assertEqual(len(x_servers), 1, display)
        return program, display, x_servers

    def assertEndedInOrder(self, env, has_display, started, stuck, err):
        """The program ended first, by SIGTERM while its display and the
        simulator were there (killed after the grace when it takes none),
        then xvfb-run's X server, by xvfb-run as it ends it; the simulator
        last, by SIGTERM alone (killed after the grace when stuck), its
        output copy with it. Nothing of the script's is left: no process,
        no temporary file, no X server on the display. `err`: what the
        script said, None when it had nowhere to say it."""
        program, display, x_servers = started
        self.assertEqual(command_line(program), [], "the program outlived the script")
        with open(env["VT_TEST_SIMULATOR_PID"]) as f:
            self.assertEqual(command_line(f.read().strip()), [], "the simulator outlived the script")
        ends = []
        if os.path.exists(env["VT_TEST_ENDS"]):
            with open(env["VT_TEST_ENDS"]) as f:
                ends = f.read().splitlines()
        # The user's display stays; xvfb-run's goes with the program.
        display_after = "yes" if has_display and not env["VT_TEST_XVFB_RUN"] else "no"
        wanted = [] if stuck == "program" else [f"program TERM display={'yes' if has_display else 'no'} simulator=yes"]
        if stuck != "simulator":
            wanted.append(f"simulator TERM program=no display={display_after}")
        self.assertEqual(ends, wanted, err)
        if err is not None and stuck:
            self.assertIn(f"run.sh: the {stuck} did not end on SIGTERM; it is killed.", err)
        elif err is not None:
            self.assertNotIn("did not end", err)
        self.assertEqual(os.listdir(env["TMPDIR"]), [], "temporary files left")
        for x_server in x_servers:
            self.assertEqual(command_line(x_server), [], "the X server outlived the script")
            # Ended as it ends itself: its lock let go.
            try:
                with open(f"/tmp/.X{display[1:]}-lock") as f:
                    self.assertNotEqual(int(f.read().strip() or 0), x_server, "the display is held")
            except FileNotFoundError:
                pass

    def test_a_stopped_script_ends_all_it_started(self):
        """SIGTERM to the script alone while the program runs under xvfb-run
        (the real one, where this machine has it), with the simulator or the
        program stuck (a terminal's signals: the next test)."""
        for index, stuck in enumerate(("simulator", "program")):
            with self.subTest(stuck=stuck):
                address = loopback_address(2 + index)
                env, has_display = self.stop_case(index, stuck)
                deadline = time.monotonic() + SCRIPT_LIMIT
                script = self.start_script("--address", address, "--port", "0", "--discovery-port", "0",
                                           "--live-port", "0", env=env)

                def wait():
                    time.sleep(0.05)
                    return script.poll() is None
                started = self.program_started(env, wait, deadline)
                script.send_signal(signal.SIGTERM)
                out, err = script.communicate(timeout=max(deadline - time.monotonic(), 0))
                self.assertEqual(script.returncode, -signal.SIGTERM, out + err)
                self.assertEqual(session_members(script.pid), [], "left behind by the script")
                self.assertNoSimulatorOn(address)
                self.assertEndedInOrder(env, has_display, started, stuck, err)

    def test_ctrl_c_and_a_closed_terminal_end_all_in_order(self):
        """The script typed into an interactive shell on a terminal, as a
        user starts it; then Ctrl+C, or the terminal closed (the shell hangs
        up its job and ends; the script's messages can no longer be shown).
        Only the script hears either: the program ends first, the simulator
        last, each in its turn. With the program under xvfb-run and on a
        display of the user's; a program that takes no SIGTERM is killed
        after the grace also when its message has no terminal to go to (the
        message failed, and the script ended there, leaving the program,
        xvfb-run and its X server)."""
        user_display = os.path.join(self.root, "X0")
        with socket.socket(socket.AF_UNIX) as display:
            display.bind(user_display)
            # How it is stopped, on which display, what is stuck.
            cases = [("Ctrl+C", None, None), ("closed", None, "program"), ("closed", user_display, None)]
            for index, (how, own_display, stuck) in enumerate(cases):
                with self.subTest(how=how, display=own_display or "xvfb-run", stuck=stuck):
                    address = loopback_address(4 + index)
                    env, has_display = self.stop_case(4 + index, stuck, own_display)
                    deadline = time.monotonic() + SCRIPT_LIMIT
                    terminal = Terminal({**self.env, **env})
                    self.addCleanup(terminal.end)
                    terminal.type(" ".join(["bash", self.script, "--address", address, "--port", "0",
                                            "--discovery-port", "0", "--live-port", "0"]) + "\n")
                    started = self.program_started(env, terminal.wait, deadline)
                    if how == "Ctrl+C":
                        terminal.type("\x03")
                        # Typed ahead; the shell reads it once the script has ended.
                        terminal.type("echo status=$?\n")
                        status = terminal.read_until(rb"status=(\d+)\r?\n", deadline)
                        self.assertEqual(status, b"130", terminal.text())
                        self.assertEqual(terminal.left_behind(), [], terminal.text())
                        err = terminal.text()
                    else:
                        terminal.close()
                        while terminal.left_behind():
                            self.assertLess(time.monotonic(), deadline, terminal.left_behind())
                            time.sleep(0.05)
                        err = None
                    terminal.end()
                    self.assertNoSimulatorOn(address)
                    self.assertEndedInOrder(env, has_display, started, stuck, err)


class Terminal:
    """An interactive shell on a pseudo-terminal of its own, as a terminal
    window holds one: its controlling terminal, whose foreground job is the
    command typed; what the terminal shows is kept."""

    def __init__(self, env):
        self.master, slave = os.openpty()
        self.shell = subprocess.Popen(["bash", "--norc", "--noprofile", "-i"], stdin=slave, stdout=slave,
                                      stderr=slave, env={**env, "PS1": "$ ", "HISTFILE": ""},
                                      start_new_session=True,
                                      preexec_fn=lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0))
        os.close(slave)
        self.screen = bytearray()

    def type(self, text):
        os.write(self.master, text.encode())

    def wait(self):
        """Shows what comes for a moment; false once the terminal is closed."""
        if self.master is None:
            return False
        if select.select([self.master], [], [], 0.05)[0]:
            try:
                self.screen += os.read(self.master, 65536)
            except OSError:
                pass  # no program holds the terminal (EIO)
        return True

    def read_until(self, pattern, deadline):
        """The first group of the pattern once the terminal shows it; None after the deadline."""
        while not (match := re.search(pattern, self.screen)):
            if time.monotonic() > deadline or not self.wait():
                return None
        return match.group(1)

    def text(self):
        return self.screen.decode(errors="replace")

    def left_behind(self):
        """The processes of the terminal's session but its shell."""
        return [m for m in session_members(self.shell.pid) if m[0] != self.shell.pid]

    def close(self):
        """The terminal window closed: the shell is hung up."""
        if self.master is not None:
            os.close(self.master)
            self.master = None

    def end(self):
        """Closes the terminal and kills what is left of its session."""
        self.close()
        if self.shell.returncode is not None:
            return
        for pid, _ in session_members(self.shell.pid):
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        self.shell.wait()

if __name__ == "__main__":
    SOURCE_DIR, BIN_DIR = (os.path.abspath(p) for p in sys.argv[1:3])
    unittest.main(argv=sys.argv[:1])
