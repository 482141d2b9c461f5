"""Monitor in a headless sway session with the virtual mouse: the window in
front switches the profile for a native Wayland window (foot, by its app id,
and by its program through the pid sway's IPC tells), an XWayland window
(xterm) and a Windows program under Wine (notepad), and again as the focus
moves between open windows; the tray icon registers with swaybar's
StatusNotifierWatcher.

One sway session and one Monitor serve the whole class; every window is bound
to a profile of its own, so each test waits for its own profile. Run by
run_lane.py inside dbus-run-session; exits 77 when sway cannot start here."""

import json
import os
import re
import shutil
import subprocess
import sys
import unittest

import desktop_lane as dl
import harness as h

# Profile index (0-based, as config.ini stores it) -> what is bound to it.
FOOT_APP_ID = "mt-lane-foot"
UNBOUND_APP_ID = "mt-lane-unbound"
BINDINGS = {
    1: FOOT_APP_ID,                        # a native window, by its app id
    2: "/usr/bin/xterm",                   # an X11 program, by its path
    3: "C:\\windows\\system32\\NOTEPAD.EXE",  # a Windows program, by its Windows path
    4: "foot",                             # a native window's program: its pid comes from sway's IPC
}
START_PROFILE = 0
FOOT = ["foot", "--app-id=" + FOOT_APP_ID, "sleep", "300"]
FOOT_UNBOUND = ["foot", "--app-id=" + UNBOUND_APP_ID, "sleep", "300"]
XTERM = ["xterm", "-class", "MtLaneXterm", "-e", "sleep", "300"]


def helper(name):
    """A program run_lane.py passed with --helper, by its file name; None without it."""
    for path in os.environ.get("MT_LANE_HELPERS", "").split(os.pathsep):
        if os.path.basename(path) == name and os.access(path, os.X_OK):
            return path
    return None
# swaybar, started with the session; it is the StatusNotifierWatcher too.
BAR_AT_START = "bar {\n  mode dock\n  status_command echo lane\n}\n"


class SwayUnavailable(unittest.SkipTest):
    pass


class Session(dl.CompositorSession):
    """A sway session in the sandbox's runtime folder, with swaybar; its
    environment (WAYLAND_DISPLAY, DISPLAY of XWayland, SWAYSOCK) goes into the
    sandbox's, so Monitor, the virtual mouse and the clients share one runtime
    folder and one session bus."""

    NAME = "sway"
    UNAVAILABLE = SwayUnavailable

    def __init__(self, sandbox, extra_config="", bar=BAR_AT_START):
        run = os.path.dirname(sandbox.runtime_dir)
        self.env_file = os.path.join(run, "sway.env")
        config = os.path.join(sandbox.root, "sway.config")
        with open(config, "w") as f:
            f.write("exec env > %s.part && mv %s.part %s\n" % (self.env_file, self.env_file, self.env_file))
            f.write(bar)
            f.write(extra_config)
        env = dict(sandbox.env, WLR_BACKENDS="headless", WLR_LIBINPUT_NO_DEVICES="1", WLR_RENDERER="pixman")
        self.start(sandbox, ["sway", "-c", config], env, "sway.log", lambda: os.path.exists(self.env_file), 20)
        told = dl.read_env_file(self.env_file)
        for key in ("WAYLAND_DISPLAY", "DISPLAY", "SWAYSOCK", "I3SOCK"):
            if key in told:
                sandbox.env[key] = told[key]

    def swaymsg(self, *args):
        return subprocess.run(["swaymsg"] + list(args), env=self.sandbox.env, capture_output=True, text=True,
                              timeout=10)

    def close(self):
        if self.proc.poll() is None:
            self.swaymsg("exit")
            try:
                self.proc.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()


def tree_windows(session):
    """The windows in sway's tree (its nodes of a client, with a pid), or
    None when swaymsg fails."""
    out = session.swaymsg("-t", "get_tree")
    if out.returncode != 0:
        return None
    stack, found = [json.loads(out.stdout)], []
    while stack:
        n = stack.pop()
        if n.get("pid"):
            found.append(n)
        stack.extend(n.get("nodes", []) + n.get("floating_nodes", []))
    return found


class SwayLaneTest(dl.LaneTestCase):
    @classmethod
    def setUpClass(cls):
        s = cls.open_lane()
        # Qt on X reads key maps through libxkbcommon, which hands over names
        # that strict string checks take for overflows; that is not ours.
        s.env["ASAN_OPTIONS"] = "detect_leaks=1:strict_string_checks=0"
        s.env["WINEPREFIX"] = os.path.join(s.root, "wine")
        s.env["WINEDEBUG"] = "-all"
        s.env["WINEDLLOVERRIDES"] = "mscoree,mshtml="  # no Mono or Gecko installer dialogs
        s.env["TMPDIR"] = s.root  # wine's server folder goes with the sandbox
        cls.start_session(Session)
        cls.start_lane_monitor(BINDINGS, current_profile=START_PROFILE)

    @classmethod
    def tearDownClass(cls):
        s = cls.s
        if shutil.which("wineserver") and os.path.isdir(s.env["WINEPREFIX"]):
            subprocess.run(["wineserver", "-k"], env=s.env, capture_output=True, timeout=30)
        super().tearDownClass()

    def setUp(self):
        # Every test starts from the first profile with no window open, as a
        # user would set it (the bus), so each one sees its own switch. The
        # windows of the test before are gone from the compositor first.
        h.wait_until(lambda: self.focused() is None, 10, "no window in front")
        self.reset_profile(START_PROFILE)

    # --- helpers -------------------------------------------------------------

    def focused(self):
        """(app id, X11 class) of sway's focused window, or None."""
        for n in tree_windows(self.session) or ():
            if n.get("focused"):
                return n.get("app_id"), (n.get("window_properties") or {}).get("class")
        return None

    def lane_notes(self):
        return "focused: %s\n%s" % (self.focused(), super().lane_notes())

    # --- tests ---------------------------------------------------------------

    def test_monitor_takes_the_window_in_front_from_wlroots(self):
        told = self.s.monitor_output(self.monitor)
        self.assertIn("monitor: window in front from wlroots", told)
        self.assertIn("monitor: pids of native windows from sway's IPC", told)

    def test_native_wayland_window_switches_by_its_app_id(self):
        before = self.selects_sent()
        self.open_window(FOOT)
        self.wait_profile(1, "foot (app id %s)" % FOOT_APP_ID, before)

    def test_native_wayland_window_switches_by_its_program(self):
        # Its app id is bound nowhere: only its process, which the toplevel
        # protocol does not name, can match "foot".
        before = self.selects_sent()
        self.open_window(FOOT_UNBOUND)
        self.wait_profile(4, "foot (app id %s) by its program" % UNBOUND_APP_ID, before)

    def test_xwayland_window_switches_by_its_program(self):
        before = self.selects_sent()
        self.open_window(XTERM)
        self.wait_profile(2, "xterm under XWayland", before)

    def test_focus_moving_between_open_windows_switches(self):
        # Not only a new window: the compositor activating another open one.
        self.open_window(XTERM)
        h.wait_until(lambda: self.current_profile() == 2, 30, "profile 3 for xterm")
        before = self.selects_sent()
        self.open_window(FOOT)
        self.wait_profile(1, "foot opened after xterm", before)
        for index, criteria, what in ((2, "[class=MtLaneXterm]", "xterm"), (1, "[app_id=%s]" % FOOT_APP_ID, "foot")):
            before = self.selects_sent()
            out = self.session.swaymsg(criteria, "focus")
            self.assertEqual(out.returncode, 0, out.stdout + out.stderr)
            self.wait_profile(index, what + " focused again", before)

    def test_wine_program_switches_by_its_windows_path(self):
        if shutil.which("wine") is None:
            self.skipTest("no wine")
        # The first start of wine makes its prefix (some 20 s).
        before = self.selects_sent()
        self.open_window(["wine", "notepad"])
        self.wait_profile(3, "notepad under wine", before, timeout=90)

    def registered_item_pids(self):
        """The pids of the programs whose items swaybar's watcher holds."""
        out = self.gdbus("org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher",
                         "org.freedesktop.DBus.Properties.Get", "org.kde.StatusNotifierWatcher",
                         "RegisteredStatusNotifierItems")
        pids = []
        # An item is "<bus name>/<path>" or a bus name alone.
        for item in re.findall(r"'([^']+)'", out or ""):
            name = item.split("/", 1)[0]
            told = self.gdbus("org.freedesktop.DBus", "/org/freedesktop/DBus",
                              "org.freedesktop.DBus.GetConnectionUnixProcessID", name)
            m = re.search(r"uint32 (\d+)", told or "")
            if m:
                pids.append(int(m.group(1)))
        return pids

    def test_tray_icon_registers_with_swaybar(self):
        h.wait_until(lambda: self.monitor.pid in self.registered_item_pids(), 20,
                     "Monitor's item in swaybar's StatusNotifierWatcher")


def main():
    suite = unittest.defaultTestLoader.loadTestsFromTestCase(SwayLaneTest)
    # The lane's other modules (lane_*.py beside this one), each with sessions of its own.
    here = os.path.dirname(os.path.abspath(__file__))
    suite.addTests(unittest.defaultTestLoader.discover(here, pattern="lane_*.py", top_level_dir=here))
    return dl.run_suite(suite, "sway")


if __name__ == "__main__":
    sys.exit(main())
