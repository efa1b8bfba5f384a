#!/usr/bin/env python3
"""Runs the HTTP benchmark: the engine's HTTPObject beside libcurl, both fetching from the same local server.

    httpBench.py <vorant> <curlClient> <fixture server script> [runs]

Each side is one process per run, measured from outside with the same meter (wall time, and the process's own
user + system time from wait4): 500 sequential 1 KB GETs, each on a new connection ("Connection: close" on both
sides), and a 5 MB body (fetched BIG_COUNT times in a row, each on a new connection, given per MB). The same
process doing no request is measured beside each run and subtracted, so the figures are the requests' own cost,
not start-up. The server is a separate process, not counted. The sides take turns run by run; each side's best
run less its best start-up counts. Both sides must read the same number of body bytes."""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

KB_COUNT = 500
# The 5 MB body is fetched this many times in a row, so that its figures stand well above the start-up's noise.
BIG_COUNT = 20


def measure(command, cwd=None):
    start = time.monotonic()
    proc = subprocess.Popen(command, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    out = proc.stdout.read().decode("latin-1")
    _, status, usage = os.wait4(proc.pid, 0)
    proc.returncode = status
    wall = time.monotonic() - start
    # "bytes=N", or "bytes=<K>k<R>" (K kilobytes and R bytes)
    match = re.findall(r"^bytes=(\d+)(?:k(\d+))?$", out, re.M)
    if status != 0 or not match:
        sys.exit("bench: %s failed:\n%s" % (" ".join(command), out[-2000:]))
    kilo, rest = match[-1]
    got = int(kilo) * 1024 + int(rest) if rest else int(kilo)
    return wall, usage.ru_utime + usage.ru_stime, got


def build_type(vorant):
    """The CMake build type of the tree the engine was built in, or "unknown"."""
    cache = os.path.join(os.path.dirname(os.path.abspath(vorant)), "CMakeCache.txt")
    try:
        for line in open(cache):
            if line.startswith("CMAKE_BUILD_TYPE:"):
                return line.split("=", 1)[1].strip() or "unknown"
    except OSError:
        pass
    return "unknown"


def main():
    vorant, curl_client, server_script = sys.argv[1:4]
    runs = int(sys.argv[4]) if len(sys.argv) > 4 else 3
    work = tempfile.mkdtemp()
    server = None
    try:
        port_file = os.path.join(work, "port")
        server = subprocess.Popen([sys.executable, server_script, port_file, "--lifetime", "3600"])
        for _ in range(200):
            if os.path.exists(port_file):
                break
            time.sleep(0.05)
        port = open(port_file).read().strip()

        project = os.path.join(work, "engine")
        shutil.copytree(os.path.join(os.path.dirname(os.path.abspath(__file__)), "engine"), project)
        env = dict(os.environ, SDL_VIDEODRIVER="offscreen", ALSOFT_DRIVERS="null", VORANT_HEADLESS="1")
        os.environ.update(env)

        def count(mode):
            return BIG_COUNT if mode == "big" else KB_COUNT

        def engine(mode):
            with open(os.path.join(project, "bench.cs"), "w") as f:
                f.write('$benchPort = %s; $benchMode = "%s"; $benchCount = %d;\n' % (port, mode, count(mode)))
            return measure([vorant, "-project", project])

        def curl(mode):
            return measure([curl_client, port, mode, str(count(mode))])

        # The two sides take turns, run by run, so that both see the machine as it is at the time: the load of a
        # shared machine drifts within seconds, and measuring one side's runs after the other's let that drift
        # into the ratio. The best request run less the best start-up run is each side's figure: the best of the
        # differences would pick the run whose start-up happened to be slowest (a start-up 100 ms slower than
        # usual made libcurl's 5 MB figure a tenth of its usual one).
        best = {}
        for mode in ("kb", "big"):
            for _ in range(runs):
                for side, run in (("vorant", engine), ("libcurl", curl)):
                    for what, (wall, cpu, got) in (("none", run("none")), (mode, run(mode))):
                        old = best.get((side, mode, what))
                        best[(side, mode, what)] = (min(wall, old[0]), min(cpu, old[1]), got) if old else (wall, cpu, got)
        results = {}
        for side in ("vorant", "libcurl"):
            for mode in ("kb", "big"):
                start, work = best[(side, mode, "none")], best[(side, mode, mode)]
                results[(side, mode)] = (max(work[0] - start[0], 0.0), max(work[1] - start[1], 0.0), work[2])

        for mode in ("kb", "big"):
            if results[("vorant", mode)][2] != results[("libcurl", mode)][2]:
                sys.exit("bench: the two sides read different byte counts for %s: %d and %d" %
                         (mode, results[("vorant", mode)][2], results[("libcurl", mode)][2]))

        kind = build_type(vorant)
        print("HTTP over 127.0.0.1, one connection per request, same server for both sides (best of %d runs)" % runs)
        print("engine: %s (%s build)%s" % (vorant, kind, "" if kind == "Release" else
                                           "  -- not a release build: its figures are not the engine's"))
        print("%-8s %-30s %12s %12s %10s" % ("side", "work", "wall", "processor", "bytes"))
        for side in ("vorant", "libcurl"):
            wall, cpu, got = results[(side, "kb")]
            print("%-8s %-30s %9.3f ms %9.3f ms %10d" % (side, "per 1 KB GET (of %d)" % KB_COUNT,
                                                          wall / KB_COUNT * 1e3, cpu / KB_COUNT * 1e3, got))
            wall, cpu, got = results[(side, "big")]
            mb = got / (1024.0 * 1024.0)
            print("%-8s %-30s %9.3f ms %9.3f ms %10d" % (side, "per MB of a 5 MB body (x%d)" % BIG_COUNT,
                                                          wall / mb * 1e3, cpu / mb * 1e3, got))
        for mode, label in (("kb", "1 KB GETs"), ("big", "5 MB body")):
            v, c = results[("vorant", mode)], results[("libcurl", mode)]
            print("ratio vorant/libcurl, %s: wall %.2f, processor %.2f" %
                  (label, v[0] / c[0] if c[0] else float("inf"), v[1] / c[1] if c[1] else float("inf")))
    finally:
        if server:
            server.kill()
            server.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
