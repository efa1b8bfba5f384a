# The flooding peer: takes the engine's connection and sends 100,000 two-byte lines ("a\n" to "z\n", over and
# over) as fast as the connection takes them, then "END\n" and the end of its sending; then waits for the engine
# to close.
import os, socket, sys
sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import streamPeer

LINES = 100000
listener = streamPeer.listen(sys.argv[1], 1)
peer, _ = listener.accept()
peer.settimeout(60)
letters = b"".join(bytes([ord("a") + i]) + b"\n" for i in range(26))
flood = (letters * (LINES // 26 + 1))[: 2 * LINES] + b"END\n"
peer.sendall(flood)
peer.shutdown(socket.SHUT_WR)
print("peer: sent %d lines and END" % LINES)
_, ended = streamPeer.read(peer)
sys.exit(0 if ended else 1)
