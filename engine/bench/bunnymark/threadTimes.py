#!/usr/bin/env python3
"""Processor time a frame of each thread of a bunnymark program held at a fixed count. Usage:
threadTimes.py SETTLE WINDOW command...   (seconds; the program prints "frames N", its running count of frames)
Starts the command, lets it settle, reads every thread's processor time (the kernel's schedstat, in nanoseconds)
at the start and the end of the window and the frames drawn between, then ends the program. Prints one line:
"fps F main M raster R threads T other O": M is the main thread's processor milliseconds a frame, R those of
llvmpipe's rasteriser threads together, T their number and O the milliseconds of any other thread (sound mixing,
for one). The main thread's time is what a frame waits for on top of the rasteriser's share: the figure to
compare at one count across programs."""
import os
import subprocess
import sys
import threading
import time


def thread_times(pid):
    times = {}
    try:
        tids = os.listdir(f"/proc/{pid}/task")
    except OSError:
        return times
    for tid in tids:
        try:
            with open(f"/proc/{pid}/task/{tid}/schedstat") as f:
                ns = int(f.read().split()[0])
            with open(f"/proc/{pid}/task/{tid}/comm") as f:
                times[int(tid)] = (f.read().strip(), ns)
        except (OSError, ValueError, IndexError):
            pass  # the thread ended between the listing and the read
    return times


def main():
    if len(sys.argv) < 4:
        sys.exit("usage: threadTimes.py SETTLE WINDOW command...")
    settle, window = float(sys.argv[1]), float(sys.argv[2])
    program = subprocess.Popen(sys.argv[3:], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                               errors="replace")
    frames = [0]

    def read():
        for line in program.stdout:
            fields = line.split()
            if len(fields) == 2 and fields[0] == "frames" and fields[1].isdigit():
                frames[0] = int(fields[1])

    reader = threading.Thread(target=read, daemon=True)
    reader.start()
    time.sleep(settle)
    start_frames, start_times, start = frames[0], thread_times(program.pid), time.monotonic()
    time.sleep(window)
    end_frames, end_times, end = frames[0], thread_times(program.pid), time.monotonic()
    program.terminate()
    try:
        program.wait(10)
    except subprocess.TimeoutExpired:
        program.kill()
        program.wait()
    count = end_frames - start_frames
    if count <= 0 or program.pid not in end_times:
        sys.exit("threadTimes.py: the program drew no frame in the window")
    spent = {tid: (name, ns - start_times.get(tid, ("", 0))[1]) for tid, (name, ns) in end_times.items()}
    main_ms = spent[program.pid][1] / 1e6 / count
    raster = [ns for tid, (name, ns) in spent.items() if tid != program.pid and name.startswith("llvmpipe")]
    other = sum(ns for tid, (name, ns) in spent.items() if tid != program.pid and not name.startswith("llvmpipe"))
    print(f"fps {count / (end - start):.1f} main {main_ms:.2f} raster {sum(raster) / 1e6 / count:.2f} "
          f"threads {len(raster)} other {other / 1e6 / count:.2f}")


main()
