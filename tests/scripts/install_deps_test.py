#!/usr/bin/env python3
"""scripts/install-deps.sh as root, through sudo, and without either: as root
it installs what is missing with apt-get; otherwise through sudo; where
neither can, it names the missing packages and says to install them as root
(it used to say only "sudo: command not found").

The script runs from a copy, on a PATH of its own: dpkg-query, apt-get and
sudo are stand-ins that write down how they were called. Run as root, the
test runs the cases without root as an unprivileged user (setpriv).
Usage: install_deps_test.py SOURCE_DIR"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SOURCE_DIR = ""
NOBODY = 65534

STAND_INS = {
    # Installed: every package but those named in VT_TEST_MISSING, which
    # dpkg knows in the state VT_TEST_STATUS, or not at all.
    "dpkg-query": """for p; do :; done
case " $VT_TEST_MISSING " in
  *" $p "*)
    [ -n "$VT_TEST_STATUS" ] || exit 1
    printf '%s\\n' "$VT_TEST_STATUS"
    exit 0
    ;;
esac
printf 'install ok installed\\n'""",
    "apt-get": "exit 0",
}
SUDO = {
    "runs": 'exec "$@"',
    "refuses": 'echo "sudo: a password is required" >&2; exit 1',
}


class InstallDeps(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="vt-install-deps-")
        self.addCleanup(shutil.rmtree, self.root, True)
        # Read and run by an unprivileged user too.
        os.chmod(self.root, 0o755)
        self.script = os.path.join(self.root, "install-deps.sh")
        shutil.copy(os.path.join(SOURCE_DIR, "scripts/install-deps.sh"), self.script)
        os.chmod(self.script, 0o755)
        self.calls = os.path.join(self.root, "calls")
        self.tools = self.tool_dir("tools", STAND_INS)
        # The few system tools the script uses besides; no sudo among them.
        for name in ("id", "grep"):
            os.symlink(shutil.which(name), os.path.join(self.tools, name))

    def tool_dir(self, name, stand_ins):
        path = os.path.join(self.root, name)
        os.makedirs(path)
        os.chmod(path, 0o755)
        for tool, body in stand_ins.items():
            with open(os.path.join(path, tool), "w") as f:
                # printf: sh's echo would make a format's backslash-n the end of a line.
                f.write(f'#!/bin/sh\nprintf "%s\\n" "{tool} $*" >>"$VT_TEST_CALLS"\n{body}\n')
            os.chmod(os.path.join(path, tool), 0o755)
        return path

    def run_script(self, as_root, sudo, missing, status=""):
        path = [self.tools]
        if sudo:
            path.append(self.tool_dir(f"sudo-{sudo}", {"sudo": SUDO[sudo]}))
        with open(self.calls, "w"):
            pass
        os.chmod(self.calls, 0o666)
        command = [shutil.which("bash"), self.script]
        if not as_root and os.geteuid() == 0:
            command = [shutil.which("setpriv"), f"--reuid={NOBODY}", f"--regid={NOBODY}", "--clear-groups", *command]
        env = {"PATH": os.pathsep.join(path), "VT_TEST_CALLS": self.calls, "VT_TEST_MISSING": " ".join(missing),
               "VT_TEST_STATUS": status}
        result = subprocess.run(command, env=env, capture_output=True, text=True, timeout=30)
        with open(self.calls) as f:
            calls = [c for c in f.read().splitlines() if not c.startswith("dpkg-query")]
        return result, calls

    def test_missing_packages_are_installed_or_named(self):
        missing = ["xvfb", "xauth"]
        install = "apt-get install -y --no-install-recommends xvfb xauth"
        # Who runs it, which sudo it has, its status, the calls it makes,
        # whether it says what to install by hand.
        cases = [
            ("as root", True, None, 0, ["apt-get update", install], False),
            ("through sudo", False, "runs", 0,
             ["sudo apt-get update", "apt-get update", f"sudo {install}", install], False),
            ("without root or sudo", False, None, 1, [], True),
            ("with a sudo that refuses", False, "refuses", 1, ["sudo apt-get update"], True),
        ]
        for what, as_root, sudo, status, calls, told in cases:
            with self.subTest(what):
                if as_root and os.geteuid() != 0:
                    self.skipTest("the test does not run as root")
                result, called = self.run_script(as_root, sudo, missing)
                self.assertEqual(result.returncode, status, result.stderr)
                self.assertEqual(called, calls)
                self.assertNotIn("command not found", result.stderr)
                said = ("these packages are missing: xvfb xauth" in result.stderr
                        and "install them as root: apt-get update && apt-get install --no-install-recommends"
                            " xvfb xauth" in result.stderr)
                self.assertEqual(said, told, result.stderr)

    def test_a_package_counts_by_its_state_whatever_is_wanted_of_it(self):
        """dpkg's Status is "want flag state": one on hold or marked for
        removal is still installed; one whose state is any other is missing."""
        cases = [
            ("hold ok installed", True),
            ("deinstall ok installed", True),
            ("install ok half-installed", False),
            ("deinstall ok config-files", False),
        ]
        for status, installed in cases:
            with self.subTest(status):
                result, called = self.run_script(False, None, ["xauth"], status)
                if installed:
                    self.assertEqual((result.returncode, result.stderr, called), (0, "", []))
                else:
                    self.assertEqual(result.returncode, 1, result.stderr)
                    self.assertIn("these packages are missing: xauth\n", result.stderr)

    def test_nothing_missing_asks_for_nothing(self):
        result, called = self.run_script(False, None, [])
        self.assertEqual((result.returncode, result.stderr, called), (0, "", []))


if __name__ == "__main__":
    SOURCE_DIR = os.path.abspath(sys.argv[1])
    unittest.main(argv=sys.argv[:1])
