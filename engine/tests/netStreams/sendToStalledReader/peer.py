# The stalled reader: takes the engine's data connection with a small receive window and reads nothing from it
# until the engine says, on a second connection, how many lines it handed to sends that were taken. Then it reads
# the data connection to its end: what arrived must be a prefix of those lines (no line missing, none after a
# gap, nothing refused arriving), and the connection must end. It answers on the second connection with the
# number of whole lines read.
import os, re, sys
sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import streamPeer

listener = streamPeer.listen(sys.argv[1], 2)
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

buf, ended = streamPeer.read(data, reset_is_end=True)
prefix = streamPeer.lines(max(taken, 0)).startswith(buf)
whole = buf.count(b"\n")
print("peer: %d lines taken by the engine; read %d bytes, %d whole lines, %s, %s" % (
    taken, len(buf), whole, "a prefix of them" if prefix else "NOT a prefix of them",
    "then the end" if ended else "and no end"))
ok = prefix and ended and taken > 0
streamPeer.answer(control, b"PREFIX %d\n" % whole if ok else b"BAD\n", ok)
