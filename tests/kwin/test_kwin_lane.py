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

import harness as h

SKIP = 77
DIST = os.environ.get("MT_DIST", "")
HERE = os.path.dirname(os.path.abspath(__file__))
PLUGIN = "morvath-t60r-focus"

# Profile index (0-based, as config.ini stores it) -> what is bound to it.
APP_ID = "mt-lane-window"
BINDINGS = {
    1: APP_ID,            # a native Wayland window, by its app id
    2: "/usr/bin/xterm",  # an X11 program under Xwayland, by its path
}
START_PROFILE = 0
NEUTRAL_APP_ID = "mt-lane-unbound"  # bound to no profile
XTERM = ["xterm", "-class", "MtLaneXterm", "-e", "sleep", "300"]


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


class Session:
    """A KWin session on a virtual output, with Xwayland, in the sandbox's
    runtime folder. The program KWin starts writes KWin's environment for its
    clients (WAYLAND_DISPLAY, DISPLAY of Xwayland) to a file; that goes into
    the sandbox's environment with XDG_CURRENT_DESKTOP=KDE, so Monitor takes
    the session for a Plasma one."""

    def __init__(self, sandbox):
        self.sandbox = sandbox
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
        self.log = os.path.join(sandbox.root, "kwin.log")
        kwin = runnable_kwin(sandbox.root)
        with open(self.log, "w") as out:
            self.proc = subprocess.Popen([kwin, "--virtual", "--xwayland", "--no-lockscreen", "--socket", "mt-kwin",
                                          starter], env=env, cwd=sandbox.root,
                                         stdin=subprocess.DEVNULL, stdout=out, stderr=out)
        try:
            h.wait_until(lambda: self.proc.poll() is not None or os.path.exists(self.env_file), 30,
                         "KWin to start")
        except AssertionError:
            self.close()
            raise KWinUnavailable("KWin did not start in 30 s:\n" + self.log_tail())
        if self.proc.poll() is not None:
            raise KWinUnavailable("KWin ended at start (status %s):\n%s" % (self.proc.returncode, self.log_tail()))
        with open(self.env_file) as f:
            told = dict(line.split("=", 1) for line in f.read().splitlines() if "=" in line)
        for key in ("WAYLAND_DISPLAY", "DISPLAY", "XAUTHORITY"):
            if told.get(key):
                sandbox.env[key] = told[key]
        sandbox.env["XDG_CURRENT_DESKTOP"] = "KDE"

    def log_tail(self):
        with open(self.log, errors="replace") as f:
            return "\n".join(f.read().splitlines()[-20:])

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
        out = subprocess.run(["gdbus", "call", "--session", "--dest", dest, "--object-path", path, "--method", method]
                             + list(args), env=self.sandbox.env, capture_output=True, text=True, timeout=10)
        return out.stdout.strip() if out.returncode == 0 else None

    def close(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(timeout=15)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()


class KWinLaneTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if not DIST or not os.path.isfile(os.path.join(DIST, "Monitor")):
            raise unittest.SkipTest("MT_DIST does not name a program folder with Monitor")
        if not os.environ.get("DBUS_SESSION_BUS_ADDRESS"):
            raise unittest.SkipTest("no session bus (run through run_lane.py)")
        s = cls.s = h.Sandbox()
        s.open_sandbox(DIST)
        s.env["DBUS_SESSION_BUS_ADDRESS"] = os.environ["DBUS_SESSION_BUS_ADDRESS"]
        # Qt on X reads key maps through libxkbcommon, which hands over names
        # that strict string checks take for overflows; that is not ours.
        # Qt's Wayland client leaks at exit under KWin (qt_wayland_leaks.supp);
        # the full stacks let the suppression see Qt's frames.
        s.env["ASAN_OPTIONS"] = "detect_leaks=1:strict_string_checks=0:fast_unwind_on_malloc=0"
        s.env["LSAN_OPTIONS"] = "suppressions=" + os.path.join(HERE, "qt_wayland_leaks.supp")
        try:
            cls.session = Session(s)
        except BaseException:
            s.close_sandbox()
            raise
        try:
            for index, game in BINDINGS.items():
                h.write_profile_file(s.profile_path(index), h.profile_values(index, GameFile=game))
            s.write_config(current_profile=START_PROFILE)
            cls.vm = s.mouse()
            cls.monitor = s.start_monitor()
            cls.vm.wait_writes(1)
        except BaseException:
            cls.tearDownClass()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.session.close()
        reports = cls.s.close_sandbox()
        if reports:
            raise AssertionError("sanitizer report from Monitor:\n" + "\n".join(reports))

    def setUp(self):
        # Every test starts from the first profile, as a user would set it
        # (the bus), so each one sees its own switch. The windows of the test
        # before may still move the focus as they close: a window bound to no
        # profile comes first, and once its report is in, every earlier one
        # is (the script reports in order); it stays open under the test's own.
        reported = self.reports(NEUTRAL_APP_ID)
        self.open_window([self.s.tool("test-window"), NEUTRAL_APP_ID], QT_QPA_PLATFORM="wayland")
        self.wait_report(NEUTRAL_APP_ID, reported + 1)
        if self.current_profile() != START_PROFILE:
            told = self.gdbus("com.draveo.MorvathT60R", "/com/draveo/MorvathT60R",
                              "com.draveo.MorvathT60R.Device.SetCurrentProfile", str(START_PROFILE + 1))
            self.assertIsNotNone(told, "SetCurrentProfile failed")
            h.wait_until(lambda: self.current_profile() == START_PROFILE, 10, "the first profile again")

    # --- helpers -------------------------------------------------------------

    def gdbus(self, dest, path, method, *args):
        return self.session.gdbus(dest, path, method, *args)

    def script_loaded(self):
        return self.gdbus("org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting.isScriptLoaded", PLUGIN) == "(true,)"

    def current_profile(self):
        """The profile the running Monitor holds (the shared block; a switch
        by the window in front is not written to config.ini)."""
        return self.s.block().current_profile

    def selects_sent(self):
        return sum(1 for t in self.vm.transfers() if t.shape() == ("feature", 0x02))

    def monitor_log(self):
        return self.s.monitor_output(self.monitor)

    def open_window(self, args, **env):
        saved = self.s.env
        self.s.env = dict(saved, **env)
        try:
            p = self.s.spawn(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        finally:
            self.s.env = saved
        self.addCleanup(self.close_window, p)
        return p

    @staticmethod
    def close_window(p):
        if p.poll() is None:
            p.terminate()
            try:
                p.wait(timeout=10)
            except subprocess.TimeoutExpired:
                p.kill()
                p.wait()

    def wait_profile(self, index, what, selects_before, timeout=30):
        try:
            h.wait_until(lambda: self.monitor.poll() is not None or self.current_profile() == index, timeout,
                         "profile %d for %s" % (index + 1, what))
        except AssertionError:
            self.fail("no switch to profile %d for %s (now %s); Monitor's log:\n%s\nKWin's log:\n%s" %
                      (index + 1, what, self.current_profile(), self.monitor_log(), self.session.log_tail()))
        self.assertIsNone(self.monitor.poll(), "Monitor ended:\n" + self.monitor_log())
        # The mouse is told too.
        h.wait_until(lambda: self.selects_sent() > selects_before, 10, "the profile select on the mouse")

    def reports(self, text):
        return sum(1 for l in self.monitor_log().splitlines() if "bus: window in front: " in l and text in l)

    def wait_report(self, text, count=1):
        """Waits for Monitor's `count`th log line of a WindowActivated call
        containing `text`; only KWin's script makes that call here."""
        try:
            h.wait_until(lambda: self.reports(text) >= count, 10, "KWin's report of %s in Monitor's log" % text)
        except AssertionError:
            self.fail("KWin's script did not report %s (script loaded: %s); Monitor's log:\n%s\nKWin's log:\n%s" %
                      (text, self.script_loaded(), self.monitor_log(), self.session.log_tail()))

    def desktop_support(self):
        return self.gdbus("com.draveo.MorvathT60R", "/com/draveo/MorvathT60R", "org.freedesktop.DBus.Properties.Get",
                          "com.draveo.MorvathT60R.Device", "DesktopSupport")

    def wait_script_running(self):
        h.wait_until(lambda: self.monitor.poll() is not None or
                     "monitor: KWin's focus script is running" in self.monitor_log(), 10,
                     "Monitor to run its script")
        self.assertIsNone(self.monitor.poll(), "Monitor ended:\n" + self.monitor_log())

    # --- tests ---------------------------------------------------------------

    def test_monitor_runs_its_script_in_kwin(self):
        self.wait_script_running()
        log = self.monitor_log()
        self.assertIn("monitor: window in front from kwin", log)
        # KWin's input devices are libinput's; a virtual output has none (and
        # the virtual mouse is no kernel device), so this backend only starts.
        self.assertIn("monitor: pointer settings to kwin", log)
        # And the desktop status says so.
        h.wait_until(lambda: "'foreground': 'kwin-script'" in (self.desktop_support() or ""), 10,
                     "kwin-script in DesktopSupport")
        self.assertIn("'pointer': 'kwin'", self.desktop_support())
        self.assertTrue(self.script_loaded(), "KWin does not have %s loaded" % PLUGIN)

    def test_native_wayland_window_switches_by_its_app_id(self):
        # Monitor sees Xwayland's X server too; a native window is known to
        # it through the script alone.
        before = self.selects_sent()
        self.open_window([self.s.tool("test-window"), APP_ID, "lane window"], QT_QPA_PLATFORM="wayland")
        self.wait_profile(1, "a native window (app id %s)" % APP_ID, before)
        self.wait_report(APP_ID)

    def test_xwayland_window_switches_by_its_program(self):
        before = self.selects_sent()
        xterm = self.open_window(XTERM)
        self.wait_profile(2, "xterm under Xwayland", before)
        # The script hands over the window's pid, which names the program.
        self.wait_report("(pid %d)" % xterm.pid)

    def test_focus_moving_between_open_windows_switches(self):
        # Not only a new window: KWin activating another open one.
        self.open_window([self.s.tool("test-window"), APP_ID, "lane window"], QT_QPA_PLATFORM="wayland")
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
        self.open_window([self.s.tool("test-window"), APP_ID, "lane window"], QT_QPA_PLATFORM="wayland")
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
    suite = unittest.defaultTestLoader.loadTestsFromTestCase(KWinLaneTest)
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    if not result.wasSuccessful():
        return 1
    # Nothing that ran is nothing passed: say skipped, never passed.
    if len(result.skipped) >= result.testsRun:
        return SKIP
    return 0


if __name__ == "__main__":
    sys.exit(main())
