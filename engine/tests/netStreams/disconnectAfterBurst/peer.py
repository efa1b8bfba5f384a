# The peer of a connection closed right after a burst: takes the engine's data connection with a small receive
# window, then a second connection for its answer, reads nothing for a second (the engine meanwhile sends 120
# lines of 64 KB and "END", and closes), then reads the data connection to its end and answers how many lines
# came, in order, before "END" and the end of the stream.
import os, socket, sys, time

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
time.sleep(1)
data.settimeout(20)
buf = b""
ended = False
while True:
    try:
        d = data.recv(1 << 20)
    except socket.timeout:
        break
    except ConnectionResetError:
        break
    if not d:
        ended = True
        break
    buf += d
pad = b"y" * 65536
whole = b"".join(b"L%d:%s\n" % (i, pad) for i in range(120)) + b"END\n"
ok = buf == whole and ended
print("peer: read %d of %d bytes, %s, %s" % (len(buf), len(whole), "all in order" if buf == whole else "NOT all in order",
      "then the end" if ended else "and no end"))
control.settimeout(20)
control.sendall(b"GOT %s\n" % (b"ALL" if ok else b"PART"))
try:
    while control.recv(4096):
        pass
except OSError:
    pass
sys.exit(0 if ok else 1)
