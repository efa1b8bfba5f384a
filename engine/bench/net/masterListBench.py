#!/usr/bin/env python3
"""The master-list benchmark: how long the longest main-loop pass of a client lasts while it takes in a master
server's list.

    masterListBench.py <vorant> [<peer vorant>] [seconds a run]

A fake master on 127.0.0.1 answers the client's list request (queryMasterServer) with the longest list the
datagrams carry: 255 packets of 248 servers, 63,240 addresses (127.64.0.1 onwards, port 9, where nobody listens),
in bursts of 60 packets 0.3 s apart; a packet asked for again is sent again. The client (masterList/main.cs)
measures its main loop with a beat every millisecond. Each engine runs twice, one run after the other: with the
whole list, and with a list of one packet (248 servers), the machine's own floor for the same client. A second
engine (another build, say the one before a change) runs the same pair beside it. Per run it prints the longest
pass, the passes longer than 50 ms and the time in them, the client's processor time (user + system, which a
loaded machine's waits do not inflate) and the servers listed."""
import os
import re
import resource
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def list_packet(flags, key, index, total):
    body = struct.pack("<BBIBBH", 8, flags, key, index, total, 248)
    for j in range(248):
        body += socket.inet_aton("127.%d.%d.%d" % (64 + index // 64, (index % 64) * 4 + j // 250, 1 + j % 250))
        body += struct.pack("<H", 9)
    return body


def master(sock, total, stop):
    """Answers list requests (type 6) until stop is set: packet index 255 asks for all, any other for that one."""
    sock.settimeout(0.2)
    while not stop.is_set():
        try:
            data, sender = sock.recvfrom(4096)
        except socket.timeout:
            continue
        if len(data) < 7 or data[0] != 6:
            continue
        _, flags, key, index = struct.unpack("<BBIB", data[:7])
        for i in (range(total) if index == 255 else [index]):
            if i >= total:
                break
            sock.sendto(list_packet(flags, key, i, total), sender)
            if i % 60 == 59:
                time.sleep(0.3)


def run(vorant, packets, seconds):
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.bind(("127.0.0.1", 0))
    stop = threading.Event()
    thread = threading.Thread(target=master, args=(sock, packets, stop))
    thread.start()
    used = resource.getrusage(resource.RUSAGE_CHILDREN)
    try:
        with tempfile.TemporaryDirectory() as home:
            env = dict(os.environ, HOME=home, XDG_DATA_HOME=os.path.join(home, "data"), VORANT_HEADLESS="1",
                       SDL_VIDEODRIVER="offscreen", ALSOFT_DRIVERS="null")
            done = subprocess.run([vorant, "-project", os.path.join(HERE, "masterList"), "main.cs",
                                   str(sock.getsockname()[1]), str(seconds)],
                                  env=env, stdin=subprocess.DEVNULL, capture_output=True, text=True,
                                  errors="replace", timeout=seconds + 60)
    finally:
        stop.set()
        thread.join()
        sock.close()
    now = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (now.ru_utime - used.ru_utime) + (now.ru_stime - used.ru_stime)
    m = re.search(r"^BENCH longest (\d+) over50 (\d+) (\d+) listed (\d+)", done.stdout, re.M)
    if not m:
        sys.exit("the client printed no result:\n" + done.stdout + done.stderr)
    return [int(x) for x in m.groups()] + [cpu]


def main(argv):
    if not argv:
        sys.exit(__doc__)
    engines = [argv[0]]
    seconds = 15
    for arg in argv[1:]:
        if arg.isdigit():
            seconds = int(arg)
        else:
            engines.append(arg)
    print("%-36s %-13s %11s %12s %12s %8s %8s" % ("engine", "list", "longest ms", "passes > 50", "ms in those",
                                                  "cpu s", "listed"))
    for packets in (255, 1):
        for vorant in engines:
            longest, slow, slow_ms, listed, cpu = run(vorant, packets, seconds)
            print("%-36s %-13s %11d %12d %12d %8.2f %8d" % (vorant[-36:], "%d servers" % (packets * 248), longest,
                                                             slow, slow_ms, cpu, listed))
            sys.stdout.flush()


if __name__ == "__main__":
    main(sys.argv[1:])
