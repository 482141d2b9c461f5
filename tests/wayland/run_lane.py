#!/usr/bin/env python3
"""Runs a desktop lane (the sway lane, test_sway_lane.py, unless --lane names
another) inside a session bus of its own; programs named by --helper go with
it (MT_LANE_HELPERS lists them).

sway refuses to run as root. As root this script makes the test user
(mt-wayland) unless it is there, copies the program folder and the test
modules into a scratch folder the user owns (the build folder may be neither
readable by it nor linkable), runs the lane as that user, and then removes the
scratch folder and the user it made. As any other user, or with --root-ok (a
compositor that runs as root, such as KWin), it runs the lane directly. With
--shots, the pictures the lane takes ($MT_LANE_SHOTS) are kept in that folder.

Exit status: the lane's, or 77 (skipped) when this machine cannot run it; the
reason is printed."""

import argparse
import os
import pwd
import shutil
import subprocess
import sys
import signal
import tempfile
import time

SKIP = 77
USER = "mt-wayland"
HERE = os.path.dirname(os.path.abspath(__file__))
COMPONENT = os.path.join(os.path.dirname(HERE), "component")
SWAY_TOOLS = ("sway", "swaybar", "swaymsg", "foot", "Xwayland", "xterm", "dbus-run-session", "gdbus")
LANE_NAME = "sway"


def skip(reason):
    print("SKIP: the %s lane cannot run here: %s" % (LANE_NAME, reason), flush=True)
    return SKIP


def user_python():
    # The interpreter that ran us may live in root's home, which the test user
    # cannot enter; the system's is readable by everyone.
    return "/usr/bin/python3" if os.access("/usr/bin/python3", os.X_OK) else sys.executable


def ensure_user():
    """Returns (pw entry, made here)."""
    try:
        return pwd.getpwnam(USER), False
    except KeyError:
        pass
    out = subprocess.run(["useradd", "--system", "--no-create-home", "--home-dir", "/nonexistent",
                          "--shell", "/usr/sbin/nologin", USER], capture_output=True, text=True)
    if out.returncode != 0:
        return None, False
    return pwd.getpwnam(USER), True


def chown_tree(root, uid, gid):
    for base, dirs, files in os.walk(root):
        os.lchown(base, uid, gid)
        for name in dirs + files:
            os.lchown(os.path.join(base, name), uid, gid)


def user_processes(uid):
    pids = []
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                if os.stat("/proc/" + entry).st_uid == uid:
                    pids.append(int(entry))
            except OSError:
                pass  # ended meanwhile
    return pids


def end_user_processes(uid, ours, timeout=15.0):
    """What the session started ends with the session bus (XWayland, swaybar,
    the bus's services) a moment after it. When the user is ours, whatever
    is left then is ended by its pid, so the scratch folder and the user can
    go; a user made before may be running another lane."""
    deadline = time.monotonic() + timeout
    while user_processes(uid) and time.monotonic() < deadline:
        time.sleep(0.1)
    if not ours:
        return
    for pid in user_processes(uid):
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
    while user_processes(uid) and time.monotonic() < deadline + 5:
        time.sleep(0.05)


def lane_command(python, lane):
    return ["dbus-run-session", "--", python, os.path.basename(lane)]


# What the lane runs from the program folder.
LANE_FILES = ("Monitor", "hiddriver-sim.so", "Lang", "tools/virtual-mouse", "Option", "osd", "Skins",
              "tools/lane-pointer")


def copy_program_folder(dist, to):
    os.makedirs(os.path.join(to, "tools"))
    for name in LANE_FILES:
        src = os.path.join(dist, name)
        if os.path.isdir(src):
            shutil.copytree(src, os.path.join(to, name))
        elif os.path.exists(src):
            shutil.copy2(src, os.path.join(to, name))


def keep_shots(src, dest):
    if dest and os.path.isdir(src):
        os.makedirs(dest, exist_ok=True)
        for name in os.listdir(src):
            shutil.copyfile(os.path.join(src, name), os.path.join(dest, name))


def run_as_root(dist, lane, helpers, shots):
    if shutil.which("useradd") is None or shutil.which("setpriv") is None:
        return skip("as root it needs useradd and setpriv to run sway as a test user")
    pw, made = ensure_user()
    if pw is None:
        return skip("the test user %s could not be made" % USER)
    scratch = tempfile.mkdtemp(prefix="mt-wayland-")
    try:
        os.chmod(scratch, 0o700)
        copy_program_folder(dist, os.path.join(scratch, "dist"))
        tests = os.path.join(scratch, "tests")
        os.mkdir(tests)
        modules = [os.path.join(HERE, n) for n in sorted(os.listdir(HERE)) if n.startswith("lane_") and n.endswith(".py")]
        shared = [os.path.join(HERE, "test_sway_lane.py"), os.path.join(COMPONENT, "harness.py"),
                  os.path.join(COMPONENT, "desktop_lane.py")]
        for src in dict.fromkeys([lane] + shared + modules + helpers):
            shutil.copy2(src, tests)
        helpers = [os.path.join(tests, os.path.basename(src)) for src in helpers]
        shots_dir = os.path.join(scratch, "shots")
        os.mkdir(shots_dir)
        home = os.path.join(scratch, "home")
        os.mkdir(home, 0o700)
        chown_tree(scratch, pw.pw_uid, pw.pw_gid)
        env = dict(os.environ, HOME=home, USER=USER, LOGNAME=USER, TMPDIR=scratch,
                   MT_DIST=os.path.join(scratch, "dist"), PYTHONDONTWRITEBYTECODE="1",
                   MT_LANE_HELPERS=os.pathsep.join(helpers), MT_LANE_SHOTS=shots_dir)
        env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        cmd = ["setpriv", "--reuid=%d" % pw.pw_uid, "--regid=%d" % pw.pw_gid, "--init-groups"] + \
            lane_command(user_python(), lane)
        status = subprocess.run(cmd, cwd=tests, env=env).returncode
        keep_shots(shots_dir, shots)
        return status
    finally:
        end_user_processes(pw.pw_uid, made)
        shutil.rmtree(scratch, ignore_errors=True)
        if made:
            out = subprocess.run(["userdel", USER], capture_output=True, text=True)
            if out.returncode != 0:
                print("run_lane: the test user %s stays: %s" % (USER, out.stderr.strip()), flush=True)


def main():
    global LANE_NAME
    ap = argparse.ArgumentParser()
    ap.add_argument("--dist", required=True, help="the program folder (Monitor, tools/)")
    ap.add_argument("--lane", default=os.path.join(HERE, "test_sway_lane.py"), help="the lane's test module")
    ap.add_argument("--name", default="sway", help="the lane's name, for the skip message")
    ap.add_argument("--needs", default=",".join(SWAY_TOOLS), help="the programs it needs, comma-separated")
    ap.add_argument("--root-ok", action="store_true", help="as root, run the lane as root")
    ap.add_argument("--helper", action="append", default=[], help="a test program the lane runs")
    ap.add_argument("--shots", default="", help="a folder for the pictures the lane takes")
    args = ap.parse_args()
    LANE_NAME = args.name
    missing = [t for t in args.needs.split(",") if t and shutil.which(t) is None]
    if missing:
        return skip("missing %s (scripts/install-deps.sh installs them)" % ", ".join(missing))
    if not os.path.isfile(os.path.join(args.dist, "Monitor")):
        return skip("no Monitor in %s" % args.dist)
    if os.geteuid() == 0 and not args.root_ok:
        return run_as_root(args.dist, args.lane, args.helper, args.shots)
    env = dict(os.environ, MT_DIST=args.dist, PYTHONDONTWRITEBYTECODE="1", PYTHONPATH=COMPONENT,
               MT_LANE_HELPERS=os.pathsep.join(os.path.abspath(h) for h in args.helper))
    env.pop("DBUS_SESSION_BUS_ADDRESS", None)
    if args.shots:
        os.makedirs(args.shots, exist_ok=True)
        env["MT_LANE_SHOTS"] = os.path.abspath(args.shots)
    return subprocess.run(lane_command(sys.executable, args.lane), cwd=os.path.dirname(os.path.abspath(args.lane)),
                          env=env).returncode


if __name__ == "__main__":
    sys.exit(main())
