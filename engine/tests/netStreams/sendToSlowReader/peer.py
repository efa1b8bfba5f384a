# The slow reader: takes the engine's connection with a small receive window, reads nothing for a second (the
# engine meanwhile sends 120 lines of 64 KB, 7.7 MB, far more than the systems' buffers hold), then reads
# everything until the line "TAIL", and answers how many lines came in order.
import os, socket, sys, time

listener = socket.socket()
listener.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 65536)  # a small receive window, as a slow client has
listener.bind(("127.0.0.1", 0))
listener.listen(1)
listener.settimeout(60)
with open(sys.argv[1] + ".tmp", "w") as f:
    f.write(str(listener.getsockname()[1]))
os.rename(sys.argv[1] + ".tmp", sys.argv[1])

peer, _ = listener.accept()
time.sleep(1)
peer.settimeout(20)
buf = b""
while b"TAIL\n" not in buf:
    try:
        d = peer.recv(1 << 20)
    except socket.timeout:
        break
    if not d:
        break
    buf += d
lines = buf.split(b"\n")[:-1]
nums = [int(l[1:l.index(b":")]) for l in lines if l.startswith(b"L")]
whole = all(len(l) == len(b"L%d:" % n) + 65536 for l, n in zip(lines, nums))
ok = nums == list(range(120)) and whole and lines[-1:] == [b"TAIL"]
print("peer: %d bytes, %d of 120 lines in order, TAIL %s" % (len(buf), len(nums), "arrived" if b"TAIL" in buf else "missing"))
peer.sendall(b"GOT %d %s\n" % (len(nums) if ok else -1, b"TAIL" if lines[-1:] == [b"TAIL"] else b"none"))
peer.settimeout(10)
try:
    while peer.recv(4096):
        pass
except OSError:
    pass
sys.exit(0 if ok else 1)
