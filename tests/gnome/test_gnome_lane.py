"""Monitor in a headless GNOME Shell 43 session (gnome-shell --headless
--wayland, with Xwayland) with the virtual mouse and the package's Shell
extension (the 43-44 one), installed for the session's user and switched on
with gnome-extensions, as the guide tells a user:

- Monitor takes the window in front from the extension and says so in
  DesktopSupport; a native Wayland window (by its app id) and an X11 window
  under Xwayland (by its program) reach Focus.WindowActivated and switch the
  profile, also when the focus moves back to a window already open;
- with the extension off, Monitor logs its one line and serves the X11
  windows only;
- the display shows a profile change as one GNOME notification, and the next
  change replaces it;
- the pointer settings go to GNOME's mouse keys.

One GNOME Shell serves the whole class; every window is bound to a profile
of its own. Run by tests/wayland/run_lane.py inside dbus-run-session; exits
77 when GNOME Shell cannot start here."""

import glob
import os
import re
import shutil
import subprocess
import sys
import unittest

import desktop_lane as dl
import harness as h

HERE = os.path.dirname(os.path.abspath(__file__))
EXTENSIONS = os.environ.get("MT_GNOME_EXTENSIONS") or os.path.join(HERE, "..", "..", "packaging", "gnome-shell")
UUID = "morvath-t60r-focus-legacy@draveo.com"  # the one for GNOME 43-44
SHELL_SOCKET = "mt-gnome"
MOUSE_SCHEMA = "org.gnome.desktop.peripherals.mouse"

# The windows both lanes open, and the profiles bound to them.
from desktop_lane import APP_ID, BINDINGS, NEUTRAL_APP_ID, START_PROFILE, XTERM


class ShellUnavailable(unittest.SkipTest):
    pass


class Session(dl.CompositorSession):
    """GNOME Shell on a virtual monitor of its own, in the sandbox's runtime
    folder, with the sandbox's home and settings. GNOME Shell wants a system
    bus too (logind, accounts); the session bus stands in for it, so nothing
    of the machine's is touched. The bus starts its services (dconf, the
    Shell's notification and extension services) with the sandbox's home and
    settings folders as well."""

    NAME = "GNOME Shell"
    UNAVAILABLE = ShellUnavailable

    def __init__(self, sandbox):
        self.sandbox = sandbox
        bus = os.environ["DBUS_SESSION_BUS_ADDRESS"]
        sandbox.env["DBUS_SESSION_BUS_ADDRESS"] = bus
        sandbox.env["XDG_CURRENT_DESKTOP"] = "GNOME"
        run_base = os.path.dirname(sandbox.runtime_dir)
        activation = {"HOME": sandbox.env["HOME"], "XDG_CONFIG_HOME": sandbox.config_home,
                      "XDG_RUNTIME_DIR": run_base, "DBUS_SYSTEM_BUS_ADDRESS": bus}
        told = dl.gdbus(sandbox.env, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                     "org.freedesktop.DBus.UpdateActivationEnvironment",
                     "{%s}" % ", ".join("'%s': '%s'" % kv for kv in activation.items()))
        if told is None:
            raise ShellUnavailable("the session bus took no activation environment")
        self.install_extension()
        env = dict(sandbox.env, DBUS_SYSTEM_BUS_ADDRESS=bus)
        env.pop("QT_QPA_PLATFORM", None)
        self.start(sandbox, ["gnome-shell", "--headless", "--wayland", "--virtual-monitor", "1280x800",
                             "--wayland-display", SHELL_SOCKET], env,
                   "gnome-shell.log", lambda: "GNOME Shell started" in self.log_text(), 60)
        sandbox.env["WAYLAND_DISPLAY"] = SHELL_SOCKET
        m = re.search(r"Using public X11 display (:\d+)", self.log_text())
        if m:
            sandbox.env["DISPLAY"] = m.group(1)
            auth = glob.glob(os.path.join(run_base, ".mutter-Xwaylandauth.*"))
            if auth:
                sandbox.env["XAUTHORITY"] = auth[0]
        # What a session manager would hand the bus's services (the Shell's
        # own are GTK programs that open the display).
        display = {k: sandbox.env[k] for k in ("WAYLAND_DISPLAY", "DISPLAY", "XAUTHORITY") if k in sandbox.env}
        dl.gdbus(sandbox.env, "org.freedesktop.DBus", "/org/freedesktop/DBus",
              "org.freedesktop.DBus.UpdateActivationEnvironment",
              "{%s}" % ", ".join("'%s': '%s'" % kv for kv in display.items()))
        # GNOME Shell opens on the overview, which holds the focus until the
        # user leaves it; a window opened meanwhile gets none.
        self.shell_property_set("OverviewActive", "<false>")
        h.wait_until(lambda: self.shell_property("OverviewActive") == "(<false>,)", 15, "the overview to close")

    def shell_property(self, name):
        return dl.gdbus(self.sandbox.env, "org.gnome.Shell", "/org/gnome/Shell", "org.freedesktop.DBus.Properties.Get",
                     "org.gnome.Shell", name)

    def shell_property_set(self, name, value):
        return dl.gdbus(self.sandbox.env, "org.gnome.Shell", "/org/gnome/Shell", "org.freedesktop.DBus.Properties.Set",
                     "org.gnome.Shell", name, value)

    def install_extension(self):
        """Where a user's own extensions go; GNOME Shell reads them at its
        start."""
        data = os.path.join(self.sandbox.env["HOME"], ".local", "share")
        folder = os.path.join(data, "gnome-shell", "extensions", UUID)
        shutil.copytree(os.path.join(EXTENSIONS, "legacy"), folder)

    def extensions_tool(self, *args):
        out = subprocess.run(["gnome-extensions"] + list(args), env=self.sandbox.env, capture_output=True, text=True,
                             timeout=20)
        if out.returncode != 0:
            raise AssertionError("gnome-extensions %s: %s%s" % (" ".join(args), out.stdout, out.stderr))
        return out.stdout

    def extension_state(self):
        """The Shell's own state of the extension (1 enabled, 2 disabled)."""
        told = dl.gdbus(self.sandbox.env, "org.gnome.Shell", "/org/gnome/Shell",
                     "org.gnome.Shell.Extensions.GetExtensionInfo", UUID) or ""
        m = re.search(r"'state': <([0-9.]+)>", told)
        return float(m.group(1)) if m else None

    def set_extension(self, on):
        self.extensions_tool("enable" if on else "disable", UUID)
        want = 1.0 if on else 2.0
        h.wait_until(lambda: self.extension_state() == want, 15, "the extension %s" % ("on" if on else "off"))


class NotifyWatch:
    """The calls of org.freedesktop.Notifications.Notify on the bus and their
    answers, as dbus-monitor prints them."""

    def __init__(self, sandbox):
        self.path = os.path.join(sandbox.root, "notify-%d.log" % len(sandbox.procs))
        with open(self.path, "w") as out:
            self.proc = sandbox.spawn(["dbus-monitor", "--session",
                                       "type='method_call',interface='org.freedesktop.Notifications',member='Notify'",
                                       "type='method_return'"], stdout=out, stderr=subprocess.DEVNULL)

    def messages(self):
        with open(self.path, errors="replace") as f:
            text = f.read()
        blocks, current = [], None
        for line in text.splitlines():
            if line.startswith(("method call", "method return", "signal", "error")):
                current = {"head": line, "args": []}
                blocks.append(current)
            elif current is not None and line.startswith("   "):
                current["args"].append(line.strip())
        return blocks

    def notices(self, app_name):
        """[(replaces_id, icon, summary, body, id answered or None)] of the
        calls to the notification server's name made for `app_name`."""
        blocks = self.messages()
        answers = {}
        for b in blocks:
            m = re.match(r"method return .* destination=(\S+) serial=\d+ reply_serial=(\d+)", b["head"])
            if m and b["args"] and b["args"][0].startswith("uint32 "):
                answers[(m.group(1), m.group(2))] = int(b["args"][0].split()[1])
        out = []
        for b in blocks:
            m = re.match(r"method call .* sender=(\S+) -> destination=org\.freedesktop\.Notifications serial=(\d+)",
                         b["head"])
            if not m or len(b["args"]) < 5 or b["args"][0] != 'string "%s"' % app_name:
                continue
            replaces = int(b["args"][1].split()[1])
            text = [a[len('string "'):-1] for a in b["args"][2:5]]
            out.append((replaces, *text, answers.get((m.group(1), m.group(2)))))
        return out


class GnomeLaneTest(dl.ReportedWindowChecks, dl.LaneTestCase):
    REPORTER = "the extension"
    SANITIZED = "Monitor or the display"

    @classmethod
    def setUpClass(cls):
        if not os.path.isfile(os.path.join(EXTENSIONS, "legacy", "metadata.json")):
            raise unittest.SkipTest("no GNOME Shell extension at %s" % EXTENSIONS)
        s = cls.open_lane(show_profile_osd=1)
        # Qt on X reads key maps through libxkbcommon, which hands over names
        # that strict string checks take for overflows; that is not ours.
        # Qt's Wayland client leaks at exit (the KWin lane's suppressions);
        # the full stacks let the suppression see Qt's frames.
        s.env["ASAN_OPTIONS"] = "detect_leaks=1:strict_string_checks=0:fast_unwind_on_malloc=0"
        s.env["LSAN_OPTIONS"] = "suppressions=" + os.path.join(HERE, "..", "kwin", "qt_wayland_leaks.supp")
        cls.start_session(Session)
        with cls.starting():
            cls.session.set_extension(True)
        cls.start_lane_monitor(BINDINGS, current_profile=START_PROFILE)

    def setUp(self):
        # Every test starts from the first profile, as a user would set it
        # (the bus), so each one sees its own switch, once the windows of the
        # test before are settled (the Shell reports in order).
        if self.session.extension_state() == 1.0:
            self.settle_windows(NEUTRAL_APP_ID)
        self.reset_profile(START_PROFILE)

    # --- helpers -------------------------------------------------------------

    def restart_monitor(self):
        self.monitor.terminate()
        self.assertEqual(self.s.wait_exit(self.monitor), 0, self.monitor_log())
        self.monitor = type(self).monitor = self.s.start_monitor()

    def open_native_window(self):
        return self.open_test_window(APP_ID, "lane window")

    def reporter_state(self):
        return "its state: %s" % self.session.extension_state()

    def gsetting(self, key):
        out = subprocess.run(["gsettings", "get", MOUSE_SCHEMA, key], env=self.s.env, capture_output=True,
                             text=True, timeout=10)
        return out.stdout.strip()

    # --- tests ---------------------------------------------------------------

    def test_monitor_takes_the_window_in_front_from_the_extension(self):
        self.wait_monitor_log("monitor: GNOME Shell's extension reports the window in front")
        log = self.monitor_log()
        self.assertIn("monitor: window in front from gnome", log)
        self.assertNotIn("GNOME Shell extension", log)
        self.assertIn("monitor: pointer settings to gnome", log)
        self.wait_support("'foreground': 'gnome-extension'")
        self.assertIn("'pointer': 'gnome'", self.desktop_support())

    def test_focus_moving_between_open_windows_switches(self):
        # Not only a new window: the focus going back to the window open
        # before when the one in front closes, a native one and an X11 one.
        self.open_native_window()
        h.wait_until(lambda: self.current_profile() == 1, 30, "profile 2 for the native window")
        xterm = self.open_window(XTERM)
        self.wait_profile(2, "xterm opened after the native window", self.selects_sent())
        reported = self.reports(APP_ID)
        before = self.selects_sent()
        self.close_window(xterm)
        self.wait_profile(1, "the native window in front again", before)
        self.wait_report(APP_ID, reported + 1)

        xterm = self.open_window(XTERM)
        self.wait_profile(2, "a second xterm", self.selects_sent())
        native = self.open_native_window()
        self.wait_profile(1, "a second native window", self.selects_sent())
        reported = self.reports("(pid %d)" % xterm.pid)
        before = self.selects_sent()
        self.close_window(native)
        self.wait_profile(2, "the second xterm in front again", before)
        self.wait_report("(pid %d)" % xterm.pid, reported + 1)

    def test_without_the_extension_monitor_says_so_once(self):
        self.addCleanup(self.restart_monitor)
        self.addCleanup(self.session.set_extension, True)
        self.session.set_extension(False)
        self.restart_monitor()
        self.wait_monitor_log("monitor: the GNOME Shell extension ")
        # X11 windows still switch, through Xwayland's X server.
        self.wait_support("'foreground': 'xwayland'")
        before = self.selects_sent()
        xterm = self.open_window(XTERM)
        self.wait_profile(2, "xterm without the extension", before)
        self.assertEqual(self.reports("bus: window in front"), 0)
        lines = [l for l in self.monitor_log().splitlines() if "GNOME Shell extension" in l]
        self.assertEqual(len(lines), 1, self.monitor_log())
        self.assertIn("is not enabled", lines[0])
        # The command offered enables the extension GNOME 43 runs.
        self.assertIn("(gnome-extensions enable %s)" % UUID, lines[0])
        # Switched on while Monitor runs: its first report (the window in
        # front at once) tells Monitor, and the desktop status follows.
        self.session.set_extension(True)
        self.wait_report("(pid %d)" % xterm.pid)
        self.wait_support("'foreground': 'gnome-extension'")
        self.assertEqual(self.monitor_log().count("monitor: GNOME Shell's extension reports the window in front"), 1)

    def test_profile_changes_are_gnome_notifications_that_replace_each_other(self):
        if not os.path.isfile(os.path.join(dl.DIST, "osd")):
            self.skipTest("no osd in the program folder")
        watch = NotifyWatch(self.s)
        h.place(os.path.join(dl.DIST, "osd"), os.path.join(self.s.folder, "osd"))
        log = os.path.join(self.s.root, "osd.log")
        self.s.monitor_logs.append(log)  # sanitizer reports in it fail the class too
        with open(log, "w") as out:
            osd = self.s.spawn([os.path.join(self.s.folder, "osd")], stdout=out, stderr=out)
        self.addCleanup(self.close_window, osd)

        def osd_log():
            with open(log, errors="replace") as f:
                return f.read()

        h.wait_until(lambda: osd.poll() is not None or self.s.bus.exists(h.OSD_TITLE), 20, "the display's window")
        self.assertIsNone(osd.poll(), osd_log())
        self.assertIn("osd: GNOME: shown as desktop notifications", osd_log())

        # Two changes on the mouse: profile 3, then 4.
        for n, value in enumerate((2, 3), start=1):
            self.vm.event(0x0803, value)
            h.wait_until(lambda: sum(1 for x in watch.notices("Morvath T60R") if x[-1]) >= n, 15,
                         "notification %d (osd: %s)" % (n, osd_log()))
        first, second = watch.notices("Morvath T60R")[:2]
        self.assertEqual(first[:4], (0, "morvath-t60r", "Profile 3", "Test profile 3"))
        # The second replaces the first: it names the first one's id, and
        # GNOME Shell answers with that id again (one notice, not two).
        self.assertEqual(second[:4], (first[4], "morvath-t60r", "Profile 4", "Test profile 4"))
        self.assertEqual(second[4], first[4])

    def test_pointer_settings_reach_gnome_mouse_keys(self):
        profile = str(START_PROFILE + 1)
        for values, speed, accel in (("{'MouseSpeed': <20>, 'AccelerationFlag': <0>}", "1.0", "'flat'"),
                                     ("{'MouseSpeed': <1>, 'AccelerationFlag': <1>, 'Acceleration': <10>}", "-1.0",
                                      "'adaptive'")):
            self.assertIsNotNone(self.device_call("SetProfileValues", profile, values), values)
            h.wait_until(lambda: (self.gsetting("speed"), self.gsetting("accel-profile")) == (speed, accel), 10,
                         "speed %s, accel-profile %s (now %s, %s)" % (speed, accel, self.gsetting("speed"),
                                                                     self.gsetting("accel-profile")))


def main():
    return dl.run_suite(GnomeLaneTest)


if __name__ == "__main__":
    sys.exit(main())
