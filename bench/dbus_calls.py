#!/usr/bin/env python3
"""Monitor's session-bus service without a mouse, on a private bus:
- SetCurrentProfile until the PropertiesChanged showing it arrives, median
  over N calls (default 100; bench-tools/dbus_round_trip, no process start
  in the figure), and until its reply (after the files are saved);
- `morvath-t60r status` as a whole process, median over M runs (default 20).

usage: bench/dbus_calls.py PROGRAM_FOLDER [N] [M]
"""

import os
import shutil
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "component"))
import harness as h  # noqa: E402


def summary(values):
    values = sorted(values)
    return "median %.2f ms   p90 %.2f ms   min %.2f ms   max %.2f ms" % (
        statistics.median(values), values[int(0.9 * (len(values) - 1))], values[0], values[-1])


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    dist = os.path.abspath(sys.argv[1])
    n = int(sys.argv[2]) if len(sys.argv) > 2 else 100
    m = int(sys.argv[3]) if len(sys.argv) > 3 else 20
    client = os.path.join(os.path.dirname(dist), "bench-tools", "dbus_round_trip")
    tool = os.path.join(dist, "tools", "morvath-t60r")
    if not os.path.isfile(client) or not os.path.isfile(tool) or shutil.which("dbus-daemon") is None:
        print("dbus_calls: skipped (needs %s, %s and dbus-daemon)" % (client, tool))
        return
    sb = h.Sandbox()
    sb.open_sandbox(dist)
    try:
        bus = h.SessionBus(sb)
        sb.env["DBUS_SESSION_BUS_ADDRESS"] = bus.address
        monitor = sb.start_monitor()
        h.wait_until(lambda: "on the session bus" in sb.monitor_output(monitor), 20, "Monitor on the session bus")
        out = subprocess.run([client, str(n)], env=sb.env, capture_output=True, text=True, timeout=600)
        if out.returncode != 0:
            sys.exit("dbus_round_trip: %s" % out.stderr.strip())
        lines = out.stdout.splitlines()
        trips = [float(v) for v in lines[0].split()[1:]]
        replies = [float(v) for v in lines[1].split()[1:]]
        runs = []
        for _ in range(m):
            t0 = time.perf_counter()
            r = subprocess.run([tool, "status"], env=sb.env, capture_output=True, timeout=30)
            runs.append((time.perf_counter() - t0) * 1000)
            if r.returncode != 0:
                sys.exit("morvath-t60r status: %s" % r.stderr.decode().strip())
    finally:
        sb.close_sandbox()
    print("dbus_calls: SetCurrentProfile -> PropertiesChanged without a mouse, %d calls" % len(trips))
    print("  %s   (target: median < 10 ms)" % summary(trips))
    print("dbus_calls: its reply, sent once the settings files are saved")
    print("  %s" % summary(replies))
    print("dbus_calls: morvath-t60r status as a whole process, %d runs" % len(runs))
    print("  %s   (target: median < 50 ms)" % summary(runs))


if __name__ == "__main__":
    main()
