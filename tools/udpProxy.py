#!/usr/bin/env python3
"""A UDP proxy on 127.0.0.1 between one client and one server, for tests and benchmarks of the network code.

    udpProxy.py <server port> <port file> [--loss P] [--seed N] [--record DIR]

It listens on a free port of its own, writes that port to <port file>, and forwards every datagram from the client
(whoever sent last to the proxy's port) to the server and every datagram from the server back to that client. Each
datagram, in either direction, is dropped with probability P (default 0), drawn from one generator seeded with N, so
a run's losses repeat. With --record every forwarded datagram is also written to DIR as <n>-up (client to server)
or <n>-down (server to client). It runs until it is killed.

netBench.py imports the Proxy class and runs it as a thread."""
import os
import random
import select
import socket
import sys
import threading


class Proxy(threading.Thread):
    def __init__(self, server_port, loss=0.0, seed=1, record=None):
        super().__init__(daemon=True)
        self.front = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.front.bind(("127.0.0.1", 0))
        self.port = self.front.getsockname()[1]
        self.back = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.back.bind(("127.0.0.1", 0))
        self.server = ("127.0.0.1", server_port)
        self.loss = loss
        self.random = random.Random(seed)
        self.record = record
        self.recorded = 0
        self.client = None
        self.bytes_up = 0
        self.stopped = False

    def keep(self, data, direction):
        if self.record:
            with open(os.path.join(self.record, "%05d-%s" % (self.recorded, direction)), "wb") as f:
                f.write(data)
            self.recorded += 1

    def run(self):
        while not self.stopped:
            ready, _, _ = select.select([self.front, self.back], [], [], 0.1)
            for sock in ready:
                data, source = sock.recvfrom(65536)
                if self.random.random() < self.loss:
                    continue
                if sock is self.front:
                    self.client = source
                    self.bytes_up += len(data)
                    self.keep(data, "up")
                    self.back.sendto(data, self.server)
                elif self.client:
                    self.keep(data, "down")
                    self.front.sendto(data, self.client)


def main():
    args = sys.argv[1:]
    options = {"--loss": "0", "--seed": "1", "--record": None}
    positional = []
    while args:
        arg = args.pop(0)
        if arg in options:
            options[arg] = args.pop(0)
        else:
            positional.append(arg)
    if len(positional) != 2:
        sys.exit(__doc__)
    if options["--record"]:
        os.makedirs(options["--record"], exist_ok=True)
    proxy = Proxy(int(positional[0]), float(options["--loss"]), int(options["--seed"]), options["--record"])
    with open(positional[1] + ".tmp", "w") as f:
        f.write("%d\n" % proxy.port)
    os.replace(positional[1] + ".tmp", positional[1])
    proxy.run()


if __name__ == "__main__":
    main()
