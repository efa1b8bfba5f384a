#!/usr/bin/env python3
"""The HTTP test's own server on 127.0.0.1: a few fixed responses and an echo of the request.

    httpFixtureServer.py PORTFILE [--lifetime SECONDS]

Listens on a free port of 127.0.0.1, writes the port number to PORTFILE, serves until the lifetime ends (60 s
unless given). A connection stays open after its response unless the request asked for "Connection: close",
so a client that does not ask waits for the server's idle limit (30 s) before it sees the end."""
import socket
import sys
import threading
import time

CHUNKED_EXAMPLE = b"5\r\nab\ncd\r\n3\r\nef\n\r\n0\r\n\r\n"


def response(status, headers, body):
    head = "HTTP/1.1 %s\r\n" % status + "".join("%s: %s\r\n" % h for h in headers) + "\r\n"
    return head.encode("latin-1") + body


def route(method, target, headers, body):
    if target == "/plain":
        text = b"first line\r\nsecond line\nlast line without newline"
        return response("200 OK", [("Content-Type", "text/plain"), ("Content-Length", len(text))], text)
    if target == "/chunked":
        return response("200 OK", [("Transfer-Encoding", "chunked")], CHUNKED_EXAMPLE)
    if target == "/chunkedVariant":
        return response("200 OK", [("TRANSFER-ENCODING", "Chunked")], CHUNKED_EXAMPLE)
    if target == "/big":
        size = 5 * 1024 * 1024
        line = b"x" * 1023 + b"\n"
        return response("200 OK", [("Content-Length", size)], line * (size // 1024))
    if target == "/kb":
        line = b"y" * 1023 + b"\n"
        return response("200 OK", [("Content-Length", len(line))], line)
    # Anything else: the request as the server saw it, one line each.
    lines = [method + " " + target, "host=" + headers.get("host", ""),
             "connection=" + headers.get("connection", ""), "body=" + body.decode("latin-1")]
    text = "\n".join(lines).encode("latin-1") + b"\n"
    return response("200 OK", [("Content-Length", len(text))], text)


def serve(conn):
    conn.settimeout(30)
    data = b""
    try:
        while True:
            while b"\r\n\r\n" not in data:
                more = conn.recv(65536)
                if not more:
                    return
                data += more
            head, data = data.split(b"\r\n\r\n", 1)
            lines = head.decode("latin-1").split("\r\n")
            method, target = lines[0].split(" ")[:2]
            headers = {}
            for line in lines[1:]:
                name, _, value = line.partition(":")
                headers[name.strip().lower()] = value.strip()
            length = int(headers.get("content-length", "0"))
            while len(data) < length:
                more = conn.recv(65536)
                if not more:
                    return
                data += more
            body, data = data[:length], data[length:]
            conn.sendall(route(method, target, headers, body))
            if headers.get("connection", "").lower() == "close":
                return
    except (OSError, ValueError):
        pass
    finally:
        conn.close()


def main():
    port_file = sys.argv[1]
    lifetime = float(sys.argv[3]) if len(sys.argv) > 3 and sys.argv[2] == "--lifetime" else 60.0
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)
    listener.settimeout(0.5)
    with open(port_file + ".tmp", "w") as f:
        f.write(str(listener.getsockname()[1]))
    import os
    os.replace(port_file + ".tmp", port_file)
    end = time.monotonic() + lifetime
    while time.monotonic() < end:
        try:
            conn, _ = listener.accept()
        except socket.timeout:
            continue
        threading.Thread(target=serve, args=(conn,), daemon=True).start()


if __name__ == "__main__":
    main()
