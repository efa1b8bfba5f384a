# The slow reader: takes the engine's connection with a small receive window, reads nothing for a second (the
# engine meanwhile sends 120 lines of 64 KB, 7.7 MB, far more than the systems' buffers hold), then reads
# everything until the line "TAIL", and answers how many lines came in order.
import os, sys, time
sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import streamPeer

listener = streamPeer.listen(sys.argv[1], 1)
peer, _ = listener.accept()
time.sleep(1)
buf, _ = streamPeer.read(peer, until=b"TAIL\n")
lines = buf.split(b"\n")[:-1]
nums = [int(l[1:l.index(b":")]) for l in lines if l.startswith(b"L")]
whole = all(len(l) == len(b"L%d:" % n) + 65536 for l, n in zip(lines, nums))
ok = nums == list(range(120)) and whole and lines[-1:] == [b"TAIL"]
print("peer: %d bytes, %d of 120 lines in order, TAIL %s" % (len(buf), len(nums), "arrived" if b"TAIL" in buf else "missing"))
streamPeer.answer(peer, b"GOT %d %s\n" % (len(nums) if ok else -1, b"TAIL" if lines[-1:] == [b"TAIL"] else b"none"), ok)
