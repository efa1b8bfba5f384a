# The stalled reader: takes the engine's data connection with a small receive window and reads nothing from it
# until the engine says, on a second connection, how many lines it handed to sends that were taken. Then it reads
# the data connection to its end: what arrived must be a prefix of those lines (no line missing, none after a
# gap, nothing refused arriving), and the connection must end. It answers on the second connection with the
# number of whole lines read.
import os, re, socket, sys

listener = socket.socket()
listener.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 65536)
listener.bind(("127.0.0.1", 0))
listener.listen(2)
listener.settimeout(60)
with open(sys.argv[1] + ".tmp", "w") as f:
    f.write(str(listener.getsockname()[1]))
os.rename(sys.argv[1] + ".tmp", sys.argv[1])

data, _ = listener.accept()
control, _ = listener.accept()
control.settimeout(30)
said = b""
while b"\n" not in said:
    d = control.recv(4096)
    if not d:
        break
    said += d
m = re.match(rb"TAKEN (\d+)\n", said)
taken = int(m.group(1)) if m else -1

pad = b"y" * 65536
data.settimeout(20)
buf = b""
ended = False
while True:
    try:
        d = data.recv(1 << 20)
    except socket.timeout:
        break
    except ConnectionResetError:
        ended = True
        break
    if not d:
        ended = True
        break
    buf += d
sent = b"".join(b"L%d:%s\n" % (i, pad) for i in range(max(taken, 0)))
prefix = sent.startswith(buf)
whole = buf.count(b"\n")
print("peer: %d lines taken by the engine; read %d bytes, %d whole lines, %s, %s" % (
    taken, len(buf), whole, "a prefix of them" if prefix else "NOT a prefix of them",
    "then the end" if ended else "and no end"))
control.sendall(b"PREFIX %d\n" % whole if prefix and ended and taken > 0 else b"BAD\n")
try:
    while control.recv(4096):
        pass
except OSError:
    pass
sys.exit(0 if prefix and ended and taken > 0 else 1)
