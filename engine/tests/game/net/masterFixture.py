#!/usr/bin/env python3
"""A master server for the heartbeat test, on 127.0.0.1.

  masterFixture.py <port file> <log file> [--lifetime SECONDS]

Binds a free UDP port and writes its number to the port file. Every heartbeat (type 22) is logged and answered as a
master answers one: with a master information request (type 10) under a key of its own. Every master information
response (type 12) is read field by field and logged, with whether its key matches the request's. Datagrams of
any other kind are logged by type. It stops by itself after the lifetime."""
import os
import socket
import struct
import sys
import time


def short_string(data, at):
    length = data[at]
    text = data[at + 1:at + 1 + length]
    if len(text) != length:
        raise ValueError("string past the end")
    return text.decode("latin-1"), at + 1 + length


def read_info_response(data):
    at = 6
    game_type, at = short_string(data, at)
    mission_type, at = short_string(data, at)
    max_players, region, version, status, bots, cpu, count = struct.unpack_from("<BIIBBIB", data, at)
    at += struct.calcsize("<BIIBBIB")
    guids = list(struct.unpack_from("<%dI" % count, data, at))
    at += 4 * count
    return (f"gameType={game_type} missionType={mission_type} maxPlayers={max_players} region={region} "
            f"status={status} bots={bots} guids={','.join(map(str, guids))} rest={len(data) - at} "
            f"version={'set' if version else 'zero'}")


def main():
    port_file, log_file = sys.argv[1], sys.argv[2]
    lifetime = float(sys.argv[sys.argv.index("--lifetime") + 1]) if "--lifetime" in sys.argv else 60.0
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.bind(("127.0.0.1", 0))
    sock.settimeout(0.2)
    with open(port_file + ".tmp", "w") as f:
        f.write(str(sock.getsockname()[1]))
    os.replace(port_file + ".tmp", port_file)
    key = 0x5A17
    deadline = time.monotonic() + lifetime
    with open(log_file, "w", buffering=1) as log:
        while time.monotonic() < deadline:
            try:
                data, sender = sock.recvfrom(2048)
            except socket.timeout:
                continue
            if len(data) < 6:
                log.write(f"short datagram of {len(data)} bytes\n")
                continue
            kind, flags, got_key = struct.unpack_from("<BBI", data, 0)
            if kind == 22:
                log.write(f"heartbeat flags={flags} key={got_key} length={len(data)}\n")
                key += 1
                sock.sendto(struct.pack("<BBI", 10, 0, key), sender)
            elif kind == 12:
                try:
                    fields = read_info_response(data)
                except (ValueError, struct.error) as error:
                    fields = f"unreadable ({error})"
                log.write(f"info response key={'matches' if got_key == key else got_key} {fields}\n")
            else:
                log.write(f"datagram of type {kind}\n")


if __name__ == "__main__":
    main()
