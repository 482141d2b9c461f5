"""Monitor in a headless KWin session (kwin_wayland --virtual, with Xwayland)
with the virtual mouse: Monitor's focus script is loaded into KWin, the
window KWin activates reaches Focus.WindowActivated and switches the profile
(a native Wayland window by its app id, an X11 window under Xwayland by its
program), and the script is unloaded when Monitor ends; one left by a Monitor
that was killed is replaced by the next.

One KWin session serves the whole class; every window is bound to a profile
of its own. Run by tests/wayland/run_lane.py inside dbus-run-session; exits
77 when KWin cannot start here."""

import json
import os
import re
import shutil
import signal
import subprocess
import sys
import unittest

import desktop_lane as dl
import harness as h

HERE = os.path.dirname(os.path.abspath(__file__))
PLUGIN = "morvath-t60r-focus"

# The windows both lanes open, and the profiles bound to them.
from desktop_lane import APP_ID, BINDINGS, NEUTRAL_APP_ID, START_PROFILE, XTERM


# Activates the window of a class (KWin 6: windows, 5: clients).
ACTIVATE_SCRIPT = """
var wanted = %s;
var all = workspace.windowList ? workspace.windowList() : workspace.clientList();
for (var i = 0; i < all.length; ++i) {
  if (all[i].resourceClass == wanted) {
    if (workspace.windowList) workspace.activeWindow = all[i]; else workspace.activeClient = all[i];
  }
}
"""


class KWinUnavailable(unittest.SkipTest):
    pass


def runnable_kwin(scratch):
    """kwin_wayland, or a copy of it without its file capability. Debian gives
    the program cap_sys_resource; where the capability bounding set lacks it
    (containers), the kernel refuses to start it at all. A copy under the same
    name (KWin checks its own name) runs without the capability."""
    kwin = shutil.which("kwin_wayland")
    try:
        subprocess.run([kwin, "--version"], capture_output=True, timeout=30)
        return kwin
    except PermissionError:
        pass
    folder = os.path.join(scratch, "kwin-bin")
    os.mkdir(folder)
    copy = os.path.join(folder, "kwin_wayland")
    shutil.copy(kwin, copy)  # the mode, not the extended attributes
    return copy


class Session(dl.CompositorSession):
    """A KWin session on a virtual output, with Xwayland, in the sandbox's
    runtime folder. The program KWin starts writes KWin's environment for its
    clients (WAYLAND_DISPLAY, DISPLAY of Xwayland) to a file; that goes into
    the sandbox's environment with XDG_CURRENT_DESKTOP=KDE, so Monitor takes
    the session for a Plasma one."""

    NAME = "KWin"
    UNAVAILABLE = KWinUnavailable

    def __init__(self, sandbox):
        run = os.path.dirname(sandbox.runtime_dir)
        self.env_file = os.path.join(run, "kwin.env")
        starter = os.path.join(sandbox.root, "kwin-started.sh")
        with open(starter, "w") as f:
            f.write("#!/bin/sh\nenv > '%s.part' && mv '%s.part' '%s'\n" %
                    (self.env_file, self.env_file, self.env_file))
        os.chmod(starter, 0o755)
        # QPainter compositing: no GL needed, and less work on a shared machine.
        env = dict(sandbox.env, XDG_CURRENT_DESKTOP="KDE", KWIN_COMPOSE="Q")
        env.pop("QT_QPA_PLATFORM", None)
        kwin = runnable_kwin(sandbox.root)
        self.start(sandbox, [kwin, "--virtual", "--xwayland", "--no-lockscreen", "--socket", "mt-kwin", starter], env,
                   "kwin.log", lambda: os.path.exists(self.env_file), 30)
        told = dl.read_env_file(self.env_file)
        for key in ("WAYLAND_DISPLAY", "DISPLAY", "XAUTHORITY"):
            if told.get(key):
                sandbox.env[key] = told[key]
        sandbox.env["XDG_CURRENT_DESKTOP"] = "KDE"

    def load_script(self, name, text, run=True):
        """Loads a KWin script of the test's own under `name` (replacing one
        loaded before) and, with `run`, has KWin run it: through
        Scripting.start(), which runs every loaded script not running yet,
        whatever number KWin gave it."""
        path = os.path.join(self.sandbox.root, name + ".js")
        with open(path, "w") as f:
            f.write(text)
        self.unload_script(name)
        told = self.scripting("loadScript", path, name)
        m = re.match(r"\((-?\d+),\)", told or "")
        if not m or int(m.group(1)) < 0:
            raise AssertionError("KWin did not load %s: %s" % (name, told))
        if run and self.scripting("start") is None:
            raise AssertionError("KWin did not run %s" % name)

    def unload_script(self, name):
        self.scripting("unloadScript", name)

    def scripting(self, method, *args):
        return self.gdbus("org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting." + method, *args)

    def activate(self, resource_class):
        """Has KWin activate the open window of that class, as a click or
        Alt+Tab would."""
        self.load_script("mt-lane-activate", ACTIVATE_SCRIPT % json.dumps(resource_class))

    def gdbus(self, dest, path, method, *args):
        return dl.gdbus(self.sandbox.env, dest, path, method, *args)


class KWinLaneTest(dl.ReportedWindowChecks, dl.LaneTestCase):
    REPORTER = "KWin's script"

    @classmethod
    def setUpClass(cls):
        s = cls.open_lane()
        # Qt on X reads key maps through libxkbcommon, which hands over names
        # that strict string checks take for overflows; that is not ours.
        # Qt's Wayland client leaks at exit under KWin (qt_wayland_leaks.supp);
        # the full stacks let the suppression see Qt's frames.
        s.env["ASAN_OPTIONS"] = "detect_leaks=1:strict_string_checks=0:fast_unwind_on_malloc=0"
        s.env["LSAN_OPTIONS"] = "suppressions=" + os.path.join(HERE, "qt_wayland_leaks.supp")
        cls.start_session(Session)
        cls.start_lane_monitor(BINDINGS, current_profile=START_PROFILE)

    def setUp(self):
        # Every test starts from the first profile, as a user would set it
        # (the bus), so each one sees its own switch, once the windows of the
        # test before are settled (the script reports in order).
        self.settle_windows(NEUTRAL_APP_ID)
        self.reset_profile(START_PROFILE)

    # --- helpers -------------------------------------------------------------

    def gdbus(self, dest, path, method, *args):
        return self.session.gdbus(dest, path, method, *args)

    def script_loaded(self):
        return self.gdbus("org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting.isScriptLoaded", PLUGIN) == "(true,)"

    def reporter_state(self):
        return "script loaded: %s" % self.script_loaded()

    def wait_script_running(self):
        self.wait_monitor_log("monitor: KWin's focus script is running", "Monitor to run its script")

    # --- tests ---------------------------------------------------------------

    def test_monitor_runs_its_script_in_kwin(self):
        self.wait_script_running()
        log = self.monitor_log()
        self.assertIn("monitor: window in front from kwin", log)
        # KWin's input devices are libinput's; a virtual output has none (and
        # the virtual mouse is no kernel device), so this backend only starts.
        self.assertIn("monitor: pointer settings to kwin", log)
        # And the desktop status says so.
        self.wait_support("'foreground': 'kwin-script'")
        self.assertIn("'pointer': 'kwin'", self.desktop_support())
        self.assertTrue(self.script_loaded(), "KWin does not have %s loaded" % PLUGIN)

    def test_focus_moving_between_open_windows_switches(self):
        # Not only a new window: KWin activating another open one.
        self.open_test_window(APP_ID, "lane window")
        h.wait_until(lambda: self.current_profile() == 1, 30, "profile 2 for the native window")
        before = self.selects_sent()
        self.open_window(XTERM)
        self.wait_profile(2, "xterm opened after the native window", before)
        for index, resource_class, what in ((1, APP_ID, "the native window"), (2, "mtlanexterm", "xterm")):
            before = self.selects_sent()
            self.session.activate(resource_class)
            self.wait_profile(index, what + " activated again", before)

    def test_script_leaves_with_monitor(self):
        s = self.s
        # A script loaded after Monitor's: once Monitor's is unloaded, KWin 5
        # gives the next script loaded the number this one has.
        self.session.load_script("mt-lane-later", "// loaded after Monitor's script\n", run=False)
        self.addCleanup(self.session.unload_script, "mt-lane-later")
        # An orderly end unloads it.
        self.monitor.terminate()
        self.assertEqual(s.wait_exit(self.monitor), 0, self.monitor_log())
        self.assertFalse(self.script_loaded(), "the script stayed loaded after Monitor ended")
        # The next Monitor's script runs and reports.
        self.monitor = type(self).monitor = s.start_monitor()
        self.wait_script_running()
        self.assertTrue(self.script_loaded())
        self.open_test_window(APP_ID, "lane window")
        self.wait_report(APP_ID)
        # A killed Monitor leaves it behind; the next one replaces it.
        self.monitor.send_signal(signal.SIGKILL)
        s.wait_exit(self.monitor)
        self.assertTrue(self.script_loaded(), "KWin unloaded the script of a killed Monitor itself")
        self.monitor = type(self).monitor = s.start_monitor()
        self.wait_script_running()
        self.assertTrue(self.script_loaded())
        xterm = self.open_window(XTERM)
        self.wait_report("(pid %d)" % xterm.pid)

def main():
    return dl.run_suite(KWinLaneTest)


if __name__ == "__main__":
    sys.exit(main())
