#!/usr/bin/env python3
"""scripts/bench.sh builds the benchmarks it runs: in the run command's tree
(benchmarks configured, none built), in a tree configured with the tests off
and their packages hidden (as scripts/test.sh first leaves it), and never in
a tree whose preset leaves the benchmarks out.

The script runs in a copy of the repository's scripts; cmake is a stand-in
on PATH that writes down how it was called, configures by editing the
tree's cache and "builds" a benchmark as a small program that prints a
comparison line.
Usage: bench_script_test.py SOURCE_DIR"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SOURCE_DIR = ""

BENCHMARKS = ["readings_bench", "update_bench", "heartbeat_soak"]

# Configure: the tests on, the hidden packages found again, the list of
# benchmarks written. Build: each target a program in bench/.
STAND_IN_CMAKE = r"""#!/usr/bin/env bash
echo "cmake $*" >>"$CALLS"
if [ "$1" = --build ]; then
  build=$2
  shift 2
  while [ $# -gt 0 ] && [ "$1" != --target ]; do shift; done
  shift
  mkdir -p "$build/bench"
  for t in "$@"; do
    printf '#!/bin/sh\necho "compare: %s 1 ms beside anchor 1 ms (1.00x)"\n' "$t" >"$build/bench/$t"
    chmod +x "$build/bench/$t"
  done
  exit 0
fi
while [ $# -gt 0 ] && [ "$1" != -B ]; do shift; done
build=$2
sed -i -e 's/^BUILD_TESTING:BOOL=.*/BUILD_TESTING:BOOL=ON/' -e '/^CMAKE_DISABLE_FIND_PACKAGE_/d' "$build/CMakeCache.txt"
mkdir -p "$build/bench"
printf '%s\n' $BENCHMARKS >"$build/bench/benchmarks.txt"
"""


class BenchScript(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="vt-bench-script-")
        self.addCleanup(shutil.rmtree, self.root, True)
        repo = os.path.join(self.root, "repo")
        os.makedirs(os.path.join(repo, "scripts"))
        shutil.copy(os.path.join(SOURCE_DIR, "scripts/bench.sh"), os.path.join(repo, "scripts/bench.sh"))
        self.script = os.path.join(repo, "scripts/bench.sh")
        self.tree = os.path.join(repo, "build/default")
        os.makedirs(self.tree)
        self.calls = os.path.join(self.root, "calls")
        stand_ins = os.path.join(self.root, "stand-ins")
        os.makedirs(stand_ins)
        cmake = os.path.join(stand_ins, "cmake")
        with open(cmake, "w") as f:
            f.write(STAND_IN_CMAKE)
        os.chmod(cmake, 0o755)
        self.env = {**os.environ, "PATH": stand_ins + os.pathsep + os.environ["PATH"], "CALLS": self.calls,
                    "BENCHMARKS": " ".join(BENCHMARKS), "XDG_RUNTIME_DIR": os.path.join(self.root, "run")}

    def make_tree(self, cache_lines, listed):
        """A tree with this cache, its benchmarks listed or not, none built."""
        shutil.rmtree(self.tree)
        os.makedirs(self.tree)
        if os.path.exists(self.calls):
            os.remove(self.calls)
        with open(os.path.join(self.tree, "CMakeCache.txt"), "w") as f:
            f.write("\n".join(cache_lines) + "\n")
        if listed:
            os.makedirs(os.path.join(self.tree, "bench"))
            with open(os.path.join(self.tree, "bench/benchmarks.txt"), "w") as f:
                f.write("\n".join(BENCHMARKS) + "\n")

    def run_script(self, *args):
        return subprocess.run(["bash", self.script, *args], env=self.env, capture_output=True, text=True,
                              timeout=60)

    def called(self):
        if not os.path.exists(self.calls):
            return []
        with open(self.calls) as f:
            return f.read().splitlines()

    def test_builds_what_it_runs_in_a_tree_without_benchmarks(self):
        run_command = ["BUILD_TESTING:BOOL=ON", "VT_BUILD_BENCH:BOOL=ON", "VT_FUZZ:BOOL=OFF"]
        tests_off = ["BUILD_TESTING:BOOL=OFF", "VT_BUILD_BENCH:BOOL=ON", "VT_FUZZ:BOOL=OFF",
                     "CMAKE_DISABLE_FIND_PACKAGE_GTest:UNINITIALIZED=ON",
                     "CMAKE_DISABLE_FIND_PACKAGE_Qt6Test:UNINITIALIZED=ON",
                     "CMAKE_DISABLE_FIND_PACKAGE_benchmark:UNINITIALIZED=ON"]
        cases = [
            # what, the tree's cache, benchmarks listed, configured again, names, built and run
            ("the run command's tree, one named", run_command, True, False, ["update"], ["update_bench"]),
            ("the run command's tree, all", run_command, True, False, [], BENCHMARKS),
            ("the tests off and their packages hidden", tests_off, False, True, ["heartbeat", "readings"],
             ["heartbeat_soak", "readings_bench"]),
        ]
        for what, cache, listed, configured, names, built in cases:
            with self.subTest(what):
                self.make_tree(cache, listed)
                result = self.run_script("--smoke", *names)
                self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
                calls = self.called()
                configures = [c for c in calls if not c.startswith("cmake --build")]
                if configured:
                    self.assertEqual(len(configures), 1, calls)
                    self.assertIn("-DBUILD_TESTING=ON", configures[0])
                    for package in ("GTest", "Qt6Test", "benchmark"):
                        self.assertIn(f"-U CMAKE_DISABLE_FIND_PACKAGE_{package}", configures[0])
                else:
                    self.assertEqual(configures, [])
                builds = [c for c in calls if c.startswith("cmake --build")]
                self.assertEqual(len(builds), 1, calls)
                self.assertTrue(builds[0].endswith("--target " + " ".join(built)), builds[0])
                for name in built:
                    self.assertIn(f"compare: {name} ", result.stdout)
                self.assertIn(f"=== bench: {len(built)} benchmarks ran", result.stdout)

    def test_refuses_without_building_anything(self):
        cases = [
            ("a preset without benchmarks", ["BUILD_TESTING:BOOL=ON", "VT_BUILD_BENCH:BOOL=OFF"], [],
             "configured without benchmarks; the default build has them: bash scripts/bench.sh"),
            ("a fuzz tree", ["BUILD_TESTING:BOOL=ON", "VT_BUILD_BENCH:BOOL=ON", "VT_FUZZ:BOOL=ON"], [],
             "configured without benchmarks"),
            ("a name no benchmark has", ["BUILD_TESTING:BOOL=ON", "VT_BUILD_BENCH:BOOL=ON"], ["nothing"],
             "no benchmark named nothing in build/default; there are: " + " ".join(BENCHMARKS)),
        ]
        for what, cache, names, said in cases:
            with self.subTest(what):
                self.make_tree(cache, True)
                result = self.run_script(*names)
                self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
                self.assertIn(said, result.stderr)
                self.assertEqual([c for c in self.called() if c.startswith("cmake --build")], [])


if __name__ == "__main__":
    SOURCE_DIR = os.path.abspath(sys.argv[1])
    unittest.main(argv=sys.argv[:1])
