# What the stream tests' peers share: a listener on a free port of 127.0.0.1 whose port goes into the file the
# runner waits for, the 64 KB lines the engines send, reading a connection to its end, and the closing answer.
import os, socket, sys

PAD = b"y" * 65536


def lines(count):
    return b"".join(b"L%d:%s\n" % (i, PAD) for i in range(count))


def listen(port_file, backlog):
    listener = socket.socket()
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 65536)  # a small receive window, as a slow client has
    listener.bind(("127.0.0.1", 0))
    listener.listen(backlog)
    listener.settimeout(60)
    with open(port_file + ".tmp", "w") as f:
        f.write(str(listener.getsockname()[1]))
    os.rename(port_file + ".tmp", port_file)
    return listener


def read(sock, until=None, reset_is_end=False):
    """Reads until `until` has come, the stream ends or 20 s pass without a byte: (what came, whether it ended)."""
    sock.settimeout(20)
    buf = b""
    while until is None or until not in buf:
        try:
            d = sock.recv(1 << 20)
        except socket.timeout:
            return buf, False
        except ConnectionResetError:
            return buf, reset_is_end
        if not d:
            return buf, True
        buf += d
    return buf, False


def answer(sock, text, ok):
    """Sends the answer, waits until the engine closes (or 20 s), and exits with the verdict."""
    sock.settimeout(20)
    sock.sendall(text)
    try:
        while sock.recv(4096):
            pass
    except OSError:
        pass
    sys.exit(0 if ok else 1)
