#!/usr/bin/env python3
"""Runs the network benchmark: the engine's game connection beside ENet, both echoing the same messages.

    netBench.py <vorant> <enetBench> [seconds]

Each side is a server and a client process on 127.0.0.1 with the UDP proxy of tools/udpProxy.py between them,
which drops each datagram, in either direction, with the run's loss rate (0 % and 5 %, from one seeded generator per run). The
client keeps a number of reliable, ordered messages in flight (the window), each a sequence number and one of 64
payload texts of 32 characters; the server echoes each one back; every echo sends the next message. Window 1 gives
the round trip of a lone message, window 64 the throughput of a loaded link. Both sides have the same byte-rate
cap: the engine's packets are $benchPacketSize bytes at 32 a second each way (its highest rate), and ENet's
incoming and outgoing bandwidth is set to the same bytes a second. Both loops wait 1 ms when idle.

Per run it prints messages a second, round-trip p50 and p99 in ms, processor time (server + client, user +
system, read from /proc at the client's "measure-start" and "measure-end" lines) per 10,000 messages, and the
client-to-server bytes a second the proxy saw, against the configured rate."""
import os
import random
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools"))
from udpProxy import Proxy  # noqa: E402

PACKET_SIZE = 450
PACKETS_PER_SECOND = 1000.0 / (1024 // 32)  # the engine's packet delay is whole milliseconds of 1024 / rate
BYTE_RATE = int(PACKET_SIZE * PACKETS_PER_SECOND)
TICKS = os.sysconf("SC_CLK_TCK")


def cpu(pid):
    try:
        fields = open("/proc/%d/stat" % pid).read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / TICKS
    except (OSError, IndexError):
        return 0.0


def run_pair(server_cmd, client_cmd, port_of_server, loss, seed, env, cwds):
    server = subprocess.Popen(server_cmd, cwd=cwds[0], env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                              text=True, errors="replace")
    try:
        port = port_of_server(server)
        proxy = Proxy(port, loss, seed)
        proxy.start()
        client = subprocess.Popen(client_cmd(proxy.port), cwd=cwds[1], env=env, stdout=subprocess.PIPE,
                                  stderr=subprocess.STDOUT, text=True, errors="replace")
        start = end = None
        result = None
        log = []
        for line in client.stdout:
            log.append(line)
            line = line.strip()
            if line == "measure-start":
                start = (time.monotonic(), cpu(server.pid) + cpu(client.pid), proxy.bytes_up)
            elif line == "measure-end":
                end = (time.monotonic(), cpu(server.pid) + cpu(client.pid), proxy.bytes_up)
            elif line.startswith("result "):
                result = dict(kv.split("=") for kv in line.split()[1:])
        client.wait(timeout=60)
        proxy.stopped = True
        if not (start and end and result):
            sys.exit("bench: the client gave no result:\n" + "".join(log[-40:]))
        seconds = end[0] - start[0]
        msgs = int(result["msgs"])
        return {
            "msgs_per_s": msgs / seconds,
            "p50": int(result["p50"]),
            "p99": int(result["p99"]),
            "cpu_per_10k": (end[1] - start[1]) / max(msgs, 1) * 10000,
            "bytes_up_per_s": (end[2] - start[2]) / seconds,
        }
    finally:
        server.kill()
        server.wait()


def engine_port(server):
    for line in server.stdout:
        match = re.match(r"UDP initialized on port (\d+)", line)
        if match:
            # Keep reading the server's output so that it never blocks on a full pipe.
            threading.Thread(target=lambda: [None for _ in server.stdout], daemon=True).start()
            return int(match.group(1))
    sys.exit("bench: the engine's server opened no port")


def free_port():
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as sock:
        sock.bind(("127.0.0.1", 0))
        return sock.getsockname()[1]


def main():
    vorant, enet = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    seconds = int(sys.argv[3]) if len(sys.argv) > 3 else 10
    here = os.path.dirname(os.path.abspath(__file__))
    work = tempfile.mkdtemp()
    try:
        gen = random.Random(7)
        alphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
        payloads = "".join("".join(gen.choice(alphabet) for _ in range(32)) + "\n" for _ in range(64))
        env = dict(os.environ, SDL_VIDEODRIVER="offscreen", ALSOFT_DRIVERS="null", VORANT_HEADLESS="1")
        print("network benchmark: %d s a run, byte-rate cap %d B/s each way, 32-character payloads" %
              (seconds, BYTE_RATE))
        print("%-7s %5s %6s %10s %7s %7s %14s %12s" %
              ("side", "loss", "window", "msgs/s", "p50 ms", "p99 ms", "cpu s/10k msg", "up B/s"))
        for loss in (0.0, 0.05):
            for window in (1, 64):
                for side in ("engine", "enet"):
                    folders = []
                    for role in ("server", "client"):
                        folder = os.path.join(work, side + "-" + role)
                        shutil.rmtree(folder, ignore_errors=True)
                        os.makedirs(folder)
                        folders.append(folder)
                        with open(os.path.join(folder, "payloads.txt"), "w") as f:
                            f.write(payloads)
                        if side == "engine":
                            shutil.copy(os.path.join(here, "engine", role + ".cs"), os.path.join(folder, "main.cs"))
                            with open(os.path.join(folder, "bench.cs"), "w") as f:
                                f.write("$benchPacketSize = %d;\n$benchWindow = %d;\n$benchSeconds = %d;\n"
                                        "$benchServerPort = 0;\n" % (PACKET_SIZE, window, seconds))
                    seed = int(loss * 1000) + window
                    if side == "engine":
                        env["XDG_DATA_HOME"] = os.path.join(work, "userdata")
                        def engine_client(proxy_port, folder=folders[1]):
                            with open(os.path.join(folder, "port.cs"), "w") as f:
                                f.write("$benchProxyPort = %d;\n" % proxy_port)
                            return [vorant, "-project", folder]
                        r = run_pair([vorant, "-project", folders[0]], engine_client, engine_port, loss, seed, env,
                                     folders)
                    else:
                        port = free_port()
                        srv = [enet, "server", str(port), str(BYTE_RATE)]

                        def enet_port(server, port=port):
                            threading.Thread(target=lambda: [None for _ in server.stdout], daemon=True).start()
                            time.sleep(0.2)
                            return port
                        r = run_pair(srv, lambda p: [enet, "client", str(p), str(BYTE_RATE), str(window), str(seconds),
                                                     "payloads.txt"], enet_port, loss, seed, env, folders)
                    print("%-7s %4d%% %6d %10.1f %7d %7d %14.3f %12.0f" %
                          (side, loss * 100, window, r["msgs_per_s"], r["p50"], r["p99"], r["cpu_per_10k"],
                           r["bytes_up_per_s"]), flush=True)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
