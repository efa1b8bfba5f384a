# The peer of a connection closed right after a burst: takes the engine's data connection with a small receive
# window, then a second connection for its answer, reads nothing for a second (the engine meanwhile sends 120
# lines of 64 KB and "END", and closes), then reads the data connection to its end and answers how many lines
# came, in order, before "END" and the end of the stream.
import os, sys, time
sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import streamPeer

listener = streamPeer.listen(sys.argv[1], 2)
data, _ = listener.accept()
control, _ = listener.accept()
time.sleep(1)
buf, ended = streamPeer.read(data)
whole = streamPeer.lines(120) + b"END\n"
ok = buf == whole and ended
print("peer: read %d of %d bytes, %s, %s" % (len(buf), len(whole), "all in order" if buf == whole else "NOT all in order",
      "then the end" if ended else "and no end"))
streamPeer.answer(control, b"GOT %s\n" % (b"ALL" if ok else b"PART"), ok)
