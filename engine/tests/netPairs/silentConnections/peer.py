#!/usr/bin/env python3
"""The stranger of the silent-connections test: peer.py <server port> <port file>

It listens on a free port of 127.0.0.1 (written to the port file) and relays the client's first connection, a
real player, to the server, keeping a copy of its connect request; once that player is in, it drops 30% of the
player's connection packets each way. It then makes 15 connections of its own from other ports of 127.0.0.1 with
the player's request (each with a challenge, sequence and digest of its own) and sends nothing after their
accepts: with the player they fill the server's 16 places for one address. It stops one second after the
player's goodbye, or after 40 s, and exits 0 when all 15 were accepted and each heard the server's goodbye."""
import random
import select
import socket
import struct
import sys
import time

SILENT = 15
ChallengeRequest, ChallengeResponse, ConnectRequest, ConnectAccept, Disconnect = 26, 30, 32, 36, 38

server = ("127.0.0.1", int(sys.argv[1]))


def udp():
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.bind(("127.0.0.1", 0))
    return sock


front, back = udp(), udp()
with open(sys.argv[2], "w") as f:
    f.write(str(front.getsockname()[1]))

loss = random.Random(4021)
player = None
request = None
player_in = False
goodbye_at = None


class Silent:
    def __init__(self, index):
        self.sock = udp()
        self.sequence = 1000 + 2 * index
        self.state = "new"  # new, challenged, requested, accepted, dropped
        self.sent_at = 0.0
        self.request = None

    def step(self, now):
        # A datagram the server's per-address answer limit left unanswered is sent again.
        if self.state in ("new", "challenged") and now - self.sent_at > 1.0:
            self.sock.sendto(bytes([ChallengeRequest]) + struct.pack("<I", self.sequence), server)
            self.state, self.sent_at = "challenged", now
        elif self.state == "requested" and now - self.sent_at > 1.0:
            self.sock.sendto(self.request, server)
            self.sent_at = now

    def receive(self, data, now):
        if data[0] == ChallengeResponse and self.state == "challenged" and data[1:5] == struct.pack("<I", self.sequence):
            # The response's sequence and digest, then the player's request from its class name on.
            self.request = bytes([ConnectRequest]) + data[1:21] + request[21:]
            self.sock.sendto(self.request, server)
            self.state, self.sent_at = "requested", now
        elif data[0] == ConnectAccept and self.state == "requested":
            self.state = "accepted"
        elif data[0] == Disconnect and self.state == "accepted":
            self.state = "dropped"
        # The server's data packets and pings go unanswered.


silent = []
deadline = time.time() + 40
while time.time() < deadline and (goodbye_at is None or time.time() < goodbye_at + 1):
    sockets = [front, back] + [s.sock for s in silent]
    ready, _, _ = select.select(sockets, [], [], 0.05)
    now = time.time()
    for sock in ready:
        data, source = sock.recvfrom(2048)
        if not data:
            continue
        if sock is front:
            player = source
            if data[0] == ConnectRequest:
                request = data
            if data[0] == Disconnect:
                goodbye_at = now
            if data[0] & 1 and player_in and loss.random() < 0.3:
                continue
            back.sendto(data, server)
        elif sock is back:
            if data[0] == ConnectAccept:
                player_in = True
            if data[0] & 1 and loss.random() < 0.3:
                continue
            if player:
                front.sendto(data, player)
        else:
            next(s for s in silent if s.sock is sock).receive(data, now)
    if player_in and request and not silent:
        silent = [Silent(i) for i in range(SILENT)]
    for s in silent:
        s.step(now)

states = [s.state for s in silent]
accepted = sum(1 for state in states if state in ("accepted", "dropped"))
dropped = states.count("dropped")
print("peer: %d silent connections accepted, %d of them heard the server's goodbye; the player %s" %
      (accepted, dropped, "said goodbye" if goodbye_at else "never said goodbye"))
sys.exit(0 if accepted == SILENT and dropped == SILENT and goodbye_at else 1)
