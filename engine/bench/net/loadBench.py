#!/usr/bin/env python3
"""The load benchmark: one engine server and N engine clients on 127.0.0.1, guaranteed-ordered remote commands.

    loadBench.py <vorant> [clients ...]        (default: 4 8 16 clients; 16 is the handshake's limit per address)

Every client sends 500 "D" commands (a sequence number and a 100-byte payload) as soon as it is accepted, then
"Done"; the server checks each client's sequence and answers every 10th command. Each client count runs twice:
without faults, and with the engine's own fault injection on every process (netFaultInjection 10 % loss, 5 %
duplicates, reordering within 4, 0-20 ms delay). Per run it prints the commands a second the server ran (from its
first accepted client to the last "Done"), the round trip of the answered commands (p50 and p99, ms; a client
queues all 500 at once, so this includes the wait behind the commands before it at the packet rate), the
server's processor time (user + system) and peak resident memory, and the counts of lost, repeated and
out-of-order commands, which must be 0. Exits non-zero when any of those counts is not 0."""
import os
import re
import subprocess
import sys
import tempfile
import time

COMMANDS = 500
TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    fields = open("/proc/%d/stat" % pid).read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS


def peak_kib(pid):
    for line in open("/proc/%d/status" % pid):
        if line.startswith("VmHWM:"):
            return int(line.split()[1])
    return 0


def percentile(values, share):
    if not values:
        return 0
    values = sorted(values)
    return values[min(len(values) - 1, max(0, int(len(values) * share + 0.999999) - 1))]


def run(vorant, project, clients, faults, work):
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", ALSOFT_DRIVERS="null", VORANT_HEADLESS="1",
               HOME=work, XDG_DATA_HOME=os.path.join(work, "data"))
    deadline = 60000
    server = subprocess.Popen([vorant, "-project", project, "main.cs", "server", str(clients), str(COMMANDS),
                               str(int(faults)), str(deadline)], env=env, stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT, text=True, errors="replace")
    port = None
    for line in server.stdout:
        match = re.match(r"UDP initialized on port (\d+)", line)
        if match:
            port = int(match.group(1))
            break
    if port is None:
        sys.exit("load bench: the server opened no port")
    procs = []
    for cid in range(1, clients + 1):
        procs.append(subprocess.Popen([vorant, "-project", project, "main.cs", "client", str(port), str(cid),
                                       str(COMMANDS), str(int(faults)), str(deadline + 5000)], env=env,
                                      stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, errors="replace"))
    summary = None
    cpu = peak = 0
    for line in server.stdout:
        if line.startswith("SRV SUMMARY"):
            summary = dict(zip(*[iter(line.split()[2:])] * 2))
            # The server waits a second before it quits: read its processor time and peak memory now.
            cpu, peak = cpu_seconds(server.pid), peak_kib(server.pid)
    server.wait(timeout=30)
    rtts = []
    finished = 0
    for proc in procs:
        out, _ = proc.communicate(timeout=90)
        for line in out.splitlines():
            if line.startswith("CLI rtt "):
                rtts.append(int(line.split()[2]))
            elif line.endswith(" finished"):
                finished += 1
    if summary is None:
        sys.exit("load bench: the server printed no summary")
    ms = max(int(summary["ms"]), 1)
    return {
        "cmds_per_s": int(summary["cmds"]) * 1000.0 / ms,
        "p50": percentile(rtts, 0.5),
        "p99": percentile(rtts, 0.99),
        "cpu": cpu,
        "peak_mib": peak / 1024.0,
        "lost": int(summary["lost"]),
        "repeated": int(summary["repeated"]),
        "out_of_order": int(summary["outOfOrder"]) + int(summary["corrupt"]),
        "finished": finished,
    }


def main():
    vorant = os.path.abspath(sys.argv[1])
    counts = [int(a) for a in sys.argv[2:]] or [4, 8, 16]
    project = os.path.join(os.path.dirname(os.path.abspath(__file__)), "load")
    cpu_name = next((l.split(":", 1)[1].strip() for l in open("/proc/cpuinfo") if l.startswith("model name")), "?")
    print("load benchmark: %d ordered commands a client, 100-byte payloads, 127.0.0.1" % COMMANDS)
    print("processor: %s, %d cores, load average %.2f" % (cpu_name, os.cpu_count(), os.getloadavg()[0]))
    print("%7s %6s %10s %7s %7s %12s %10s %5s %8s %12s %9s" % ("clients", "faults", "cmds/s", "p50 ms", "p99 ms",
          "server cpu s", "peak MiB", "lost", "repeated", "out-of-order", "finished"))
    bad = 0
    with tempfile.TemporaryDirectory() as work:
        for clients in counts:
            for faults in (False, True):
                r = run(vorant, project, clients, faults, work)
                bad += r["lost"] + r["repeated"] + r["out_of_order"]
                print("%7d %6s %10.0f %7d %7d %12.2f %10.1f %5d %8d %12d %6d/%-2d" %
                      (clients, "on" if faults else "off", r["cmds_per_s"], r["p50"], r["p99"], r["cpu"],
                       r["peak_mib"], r["lost"], r["repeated"], r["out_of_order"], r["finished"], clients),
                      flush=True)
                time.sleep(0.5)
    print("load average after: %.2f" % os.getloadavg()[0])
    sys.exit(1 if bad else 0)


if __name__ == "__main__":
    main()
