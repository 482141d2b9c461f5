"""The steps every desktop lane shares (the sway, KWin and GNOME Shell lanes
under tests/wayland, tests/kwin and tests/gnome): a sandbox on the lane's
session bus, a compositor session that closes the sandbox when it cannot
start, Monitor with the virtual mouse, and at the end the session and the
sandbox closed with any sanitizer report failing the class. Beside them the
helpers the lanes' checks use: profile switches, Monitor's log and its
DesktopSupport property.

A lane's class derives from LaneTestCase and, in its setUpClass, calls
open_lane(), start_session() and start_lane_monitor() (or its own steps
inside `with cls.starting():`)."""

import contextlib
import os
import subprocess
import unittest

import harness as h

SKIP = 77
DIST = os.environ.get("MT_DIST", "")
DEVICE_DEST = "com.draveo.MorvathT60R"
DEVICE_PATH = "/com/draveo/MorvathT60R"
DEVICE_INTERFACE = "com.draveo.MorvathT60R.Device"

# The KWin and GNOME lanes' windows. Profile index (0-based, as config.ini
# stores it) -> what is bound to it.
APP_ID = "mt-lane-window"
BINDINGS = {
    1: APP_ID,            # a native Wayland window, by its app id
    2: "/usr/bin/xterm",  # an X11 program under Xwayland, by its path
}
START_PROFILE = 0
NEUTRAL_APP_ID = "mt-lane-unbound"  # bound to no profile
XTERM = ["xterm", "-class", "MtLaneXterm", "-e", "sleep", "300"]


def run_gdbus(env, dest, path, method, *args):
    """gdbus call on the session bus of `env`; the finished process."""
    return subprocess.run(["gdbus", "call", "--session", "--dest", dest, "--object-path", path, "--method", method]
                          + list(args), env=env, capture_output=True, text=True, timeout=10)


def gdbus(env, dest, path, method, *args):
    """The answer of a method call on the session bus, or None when it failed."""
    out = run_gdbus(env, dest, path, method, *args)
    return out.stdout.strip() if out.returncode == 0 else None


def desktop_support(env):
    """Monitor's DesktopSupport property read over the bus (the finished gdbus)."""
    return run_gdbus(env, DEVICE_DEST, DEVICE_PATH, "org.freedesktop.DBus.Properties.Get", DEVICE_INTERFACE,
                     "DesktopSupport")


def close_process(p, timeout=10):
    """Terminates `p` unless it has ended; killed when it does not end in time."""
    if p.poll() is None:
        p.terminate()
        try:
            p.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            p.kill()
            p.wait()


def read_env_file(path):
    """{name: value} of a file that `env` wrote."""
    with open(path) as f:
        return dict(line.split("=", 1) for line in f.read().splitlines() if "=" in line)


class CompositorSession:
    """A compositor the lane starts in the sandbox, its output in a log of
    its own there. A lane's session calls start() and adds what it learns
    of the compositor to the sandbox's environment."""

    NAME = "the compositor"
    # Raised when the compositor cannot run here (the lane is skipped).
    UNAVAILABLE = unittest.SkipTest

    def start(self, sandbox, args, env, log_name, ready, timeout):
        """Runs `args` and waits until `ready()` is true; raises UNAVAILABLE
        with the log's tail when the compositor ends first or does not get
        ready in `timeout` s."""
        self.sandbox = sandbox
        self.log = os.path.join(sandbox.root, log_name)
        with open(self.log, "w") as out:
            self.proc = subprocess.Popen(args, env=env, cwd=sandbox.root,
                                         stdin=subprocess.DEVNULL, stdout=out, stderr=out)
        try:
            h.wait_until(lambda: self.proc.poll() is not None or ready(), timeout, "%s to start" % self.NAME)
        except AssertionError:
            self.close()
            raise self.UNAVAILABLE("%s did not start in %d s:\n%s" % (self.NAME, timeout, self.log_tail()))
        if self.proc.poll() is not None:
            raise self.UNAVAILABLE("%s ended at start (status %s):\n%s" %
                                   (self.NAME, self.proc.returncode, self.log_tail()))

    def log_text(self):
        with open(self.log, errors="replace") as f:
            return f.read()

    def log_tail(self):
        return "\n".join(self.log_text().splitlines()[-20:])

    def close(self):
        close_process(self.proc, timeout=15)


def run_suite(case, unavailable_mark=None):
    """Runs the test class (and what else the suite holds); the lane's exit
    status: 1 on a failure, SKIP when nothing ran (or the desktop named by
    `unavailable_mark` in a skip reason could not start), else 0."""
    suite = case if isinstance(case, unittest.TestSuite) else unittest.defaultTestLoader.loadTestsFromTestCase(case)
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    if not result.wasSuccessful():
        return 1
    # Nothing that ran is nothing passed: say skipped, never passed.
    unavailable = [reason for _, reason in result.skipped if unavailable_mark and unavailable_mark in reason]
    if unavailable or len(result.skipped) >= result.testsRun:
        return SKIP
    return 0


class LaneTestCase(unittest.TestCase):
    """One sandbox, one compositor session (a CompositorSession) and
    (mostly) one Monitor with the virtual mouse for the whole class."""

    # Who writes into the sandbox's logs, for the sanitizer report's message.
    SANITIZED = "Monitor"
    # What in the compositor reports the window in front to Monitor's bus,
    # for failure messages.
    REPORTER = "the desktop"

    # --- the class's start and end --------------------------------------------

    @classmethod
    def open_lane(cls, needs=("Monitor",), option=False, show_profile_osd=None):
        """Skips the class unless the program folder holds `needs` and a
        session bus is there; opens the sandbox (with Option and its skins
        installed when `option`) on that bus."""
        if not DIST or not all(os.path.exists(os.path.join(DIST, n)) for n in needs):
            names = list(needs)
            listed = names[0] if len(names) == 1 else ", ".join(names[:-1]) + " and " + names[-1]
            raise unittest.SkipTest("MT_DIST does not name a program folder with " + listed)
        if not os.environ.get("DBUS_SESSION_BUS_ADDRESS"):
            raise unittest.SkipTest("no session bus (run through run_lane.py)")
        s = cls.s = h.Sandbox()
        if show_profile_osd is not None:
            s.show_profile_osd = show_profile_osd
        s.open_sandbox(DIST)
        if option:
            s.install_option()
        s.env["DBUS_SESSION_BUS_ADDRESS"] = os.environ["DBUS_SESSION_BUS_ADDRESS"]
        return s

    @classmethod
    def start_session(cls, make, *args, **kw):
        """cls.session = make(sandbox, ...); the sandbox is closed when the
        session does not start."""
        try:
            cls.session = make(cls.s, *args, **kw)
        except BaseException:
            cls.s.close_sandbox()
            raise
        return cls.session

    @classmethod
    @contextlib.contextmanager
    def starting(cls):
        """The steps after the session's start: on any failure the class is
        closed as at its end, and the failure passed on."""
        try:
            yield
        except BaseException:
            cls.tearDownClass()
            raise

    @classmethod
    def start_lane_monitor(cls, bindings=None, profiles=None, **config):
        """Profile files of `bindings` ({profile index: bound program}) and
        of `profiles` ({profile index: its values}), config.ini of `config`
        (the seeded one without), the virtual mouse and Monitor, once Monitor
        has written to the mouse."""
        s = cls.s
        with cls.starting():
            for index, game in (bindings or {}).items():
                h.write_profile_file(s.profile_path(index), h.profile_values(index, GameFile=game))
            for index, values in (profiles or {}).items():
                h.write_profile_file(s.profile_path(index), values)
            if config:
                s.write_config(**config)
            cls.vm = s.mouse()
            cls.monitor = s.start_monitor()
            cls.vm.wait_writes(1)

    @classmethod
    def tearDownClass(cls):
        cls.session.close()
        reports = cls.close_lane_sandbox()
        if reports:
            raise AssertionError("sanitizer report from %s:\n" % cls.SANITIZED + "\n".join(reports))

    @classmethod
    def close_lane_sandbox(cls):
        return cls.s.close_sandbox()

    # --- Monitor --------------------------------------------------------------

    def current_profile(self):
        """The profile the running Monitor holds (the shared block; a switch
        by the window in front is not written to config.ini)."""
        return self.s.block().current_profile

    def selects_sent(self):
        return sum(1 for t in self.vm.transfers() if t.shape() == ("feature", 0x02))

    def monitor_log(self):
        return self.s.monitor_output(self.monitor)

    def lane_notes(self):
        """What the compositor said, for failure messages."""
        return "%s's log:\n%s" % (self.session.NAME, self.session.log_tail())

    def wait_profile(self, index, what, selects_before, timeout=30):
        """Waits until Monitor holds profile `index` (for the window `what`)
        and has told the mouse after `selects_before` profile selects."""
        try:
            h.wait_until(lambda: self.monitor.poll() is not None or self.current_profile() == index, timeout,
                         "profile %d for %s" % (index + 1, what))
        except AssertionError:
            self.fail("no switch to profile %d for %s (now %s); Monitor's log:\n%s\n%s" %
                      (index + 1, what, self.current_profile(), self.monitor_log(), self.lane_notes()))
        self.assertIsNone(self.monitor.poll(), "Monitor ended:\n" + self.monitor_log())
        # The mouse is told too.
        h.wait_until(lambda: self.selects_sent() > selects_before, 10, "the profile select on the mouse")

    def wait_monitor_log(self, text, what=None, timeout=10):
        """Waits for `text` in Monitor's log; Monitor is still running then."""
        h.wait_until(lambda: self.monitor.poll() is not None or text in self.monitor_log(), timeout,
                     what or "%r in Monitor's log" % text)
        self.assertIsNone(self.monitor.poll(), "Monitor ended:\n" + self.monitor_log())
        self.assertIn(text, self.monitor_log())

    def reports(self, text):
        """Monitor's log lines of a WindowActivated call containing `text`."""
        return sum(1 for l in self.monitor_log().splitlines() if "bus: window in front: " in l and text in l)

    def reporter_state(self):
        """The state of what reports the window in front (REPORTER), for failure messages."""
        return ""

    def wait_report(self, text, count=1):
        """Waits for Monitor's `count`th log line of a WindowActivated call
        containing `text`."""
        try:
            h.wait_until(lambda: self.reports(text) >= count, 10,
                         "%s reporting %s in Monitor's log" % (self.REPORTER, text))
        except AssertionError:
            self.fail("%s did not report %s (%s); Monitor's log:\n%s\n%s" %
                      (self.REPORTER, text, self.reporter_state(), self.monitor_log(), self.lane_notes()))

    # --- the bus --------------------------------------------------------------

    def gdbus(self, dest, path, method, *args):
        return gdbus(self.s.env, dest, path, method, *args)

    def device_call(self, method, *args):
        return self.gdbus(DEVICE_DEST, DEVICE_PATH, DEVICE_INTERFACE + "." + method, *args)

    def reset_profile(self, index):
        """Back to profile `index` as a user sets it (the bus), unless Monitor holds it."""
        if self.current_profile() != index:
            self.assertIsNotNone(self.device_call("SetCurrentProfile", str(index + 1)), "SetCurrentProfile failed")
            h.wait_until(lambda: self.current_profile() == index, 10, "the first profile again")

    def desktop_support(self):
        """Monitor's DesktopSupport as gdbus prints it ("" when the call failed)."""
        out = desktop_support(self.s.env)
        return out.stdout.strip() if out.returncode == 0 else ""

    def wait_support(self, entry):
        h.wait_until(lambda: entry in self.desktop_support(), 10,
                     "%s in DesktopSupport (%s)" % (entry, self.desktop_support()))

    # --- windows --------------------------------------------------------------

    def open_window(self, args, **env):
        """Starts a window's program (with `env` added to the sandbox's
        environment); it is closed at the test's end."""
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
        close_process(p)

    def open_test_window(self, app_id, *title):
        """tools/test-window (a plain Qt window) with that app id, as a native
        Wayland client; closed at the test's end."""
        return self.open_window([self.s.tool("test-window"), app_id] + list(title), QT_QPA_PLATFORM="wayland")

    def settle_windows(self, unbound_app_id):
        """Where the desktop reports the windows in order: the windows of the
        test before may still move the focus as they close, so a window bound
        to no profile comes first, and once its report is in, every earlier
        one is. It stays open under the test's own."""
        reported = self.reports(unbound_app_id)
        self.open_test_window(unbound_app_id)
        self.wait_report(unbound_app_id, reported + 1)


class ReportedWindowChecks:
    """The checks of a desktop whose own reporter (the KWin script, the GNOME
    Shell extension) tells Monitor the window in front over the bus: mixed
    into its LaneTestCase, with BINDINGS given to start_lane_monitor.
    Monitor sees Xwayland's X server too; a native window is known to it
    through the reporter alone, and the reporter hands over an X11 window's
    pid, which names the program."""

    def test_native_wayland_window_switches_by_its_app_id(self):
        before = self.selects_sent()
        self.open_test_window(APP_ID, "lane window")
        self.wait_profile(1, "a native window (app id %s)" % APP_ID, before)
        self.wait_report(APP_ID)

    def test_xwayland_window_switches_by_its_program(self):
        before = self.selects_sent()
        xterm = self.open_window(XTERM)
        self.wait_profile(2, "xterm under Xwayland", before)
        self.wait_report("(pid %d)" % xterm.pid)
