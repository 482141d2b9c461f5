"""The settings window Option as a program: started by Monitor, its Apply
reaching the mouse, following the mouse's profile button, closing with the
mouse, one instance only, and a Monitor that dies or hangs in the middle of
an Apply. Monitor, the virtual mouse and Option run as real processes; Option
shows its window on a private Xvfb."""

import os
import re
import shutil
import signal
import subprocess
import time
import unittest

import harness as h


class OptionProgramTest(h.OptionTestCase):
    def start_all(self, **option_kw):
        mouse = self.mouse()
        monitor = self.start_monitor()
        mouse.wait_writes(1)
        option = self.start_option(**option_kw)
        return mouse, monitor, option

    def test_started_by_monitor_with_1_and_by_its_open_command(self):
        mouse = self.mouse()
        monitor = self.start_monitor("1")
        h.wait_until(lambda: self.bus.exists(h.OPTION_TITLE), 20, "Option's window")
        self.wait_log(monitor, "option: window shown")
        self.wait_log(monitor, "option: started, record from the shared block")
        mouse.wait_writes(1)

        # Closed, it comes back with the icon menu's open command.
        self.bus.post(h.OPTION_TITLE, h.WM_CLOSE)
        self.wait_log(monitor, "option: ended")
        h.wait_until(lambda: not self.bus.exists(h.OPTION_TITLE), 10, "Option's window to go")
        self.bus.post(h.MONITOR_TITLE, h.WM_COMMAND, h.ID_TRAY_OPEN_OPTION)
        self.wait_log(monitor, "option: window shown", count=2)
        self.assertTrue(self.bus.exists(h.OPTION_TITLE))

    def test_the_window_on_the_display(self):
        self.start_all()
        ids = self.xdotool("search", "--name", "^Morvath T60R Option$")
        self.assertTrue(ids, "no X window titled 'Morvath T60R Option'")
        geometry = self.xdotool("getwindowgeometry", ids[0])
        self.assertIn("1100x620", geometry)
        props = subprocess_out(self.env, ["xprop", "-id", ids[0], "_NET_WM_ICON"])
        self.assertIn("_NET_WM_ICON(CARDINAL)", props)
        # One class and instance for every window of Option: its desktop
        # entry's id, whatever name started it.
        wm_class = subprocess_out(self.env, ["xprop", "-id", ids[0], "WM_CLASS"])
        self.assertEqual(re.findall(r'"([^"]*)"', wm_class), [h.OPTION_DESKTOP_ID] * 2)

    def test_apply_reaches_the_mouse_and_enables_apply_again(self):
        mouse, monitor, option = self.start_all()
        self.press(h.ID_MAIN_APPLY)
        # A second press while the mouse is written is a press of a disabled
        # button: one write for both.
        self.press(h.ID_MAIN_APPLY2)
        self.wait_log(option, "option: apply (0): waiting for Monitor")
        writes = mouse.wait_writes(2)
        self.wait_log(option, "option: apply done")
        self.assertTrue(h.stays_false(lambda: len(mouse.complete_writes()) > 2, 1.0))
        self.assertEqual(len([l for l in self.log_lines(option) if l.startswith("option: apply (0)")]), 1)
        self.assertEqual(len(writes), 2)
        self.assertEqual(mouse.errors(), [])

        # Enabled again: a real click on Apply writes the mouse once more.
        ids = self.xdotool("search", "--name", "^Morvath T60R Option$")
        self.assertTrue(ids)
        x, y = h.APPLY_BUTTON_CENTRE
        self.xdotool("mousemove", "--window", ids[0], x, y, "click", 1)
        mouse.wait_writes(3)
        self.wait_log(option, "option: apply done", count=2)
        self.assert_files_whole()

    def test_the_mouses_profile_button_moves_the_current_row(self):
        mouse, monitor, option = self.start_all()
        self.press(h.ID_MAIN_TAB_PROFILES)
        self.wait_log(option, "option: profile panel: row 2 current")
        mouse.event(0x0803, 2)
        self.wait_log(option, "option: record from Monitor (1255), profile 3")
        self.wait_log(option, "option: profile panel: row 3 current")
        self.assertEqual(self.block().current_profile, 2)

    def test_unplugging_the_mouse_closes_option(self):
        mouse, monitor, option = self.start_all()
        mouse.command("unplug")
        self.assertEqual(self.wait_exit(option), 0)
        self.assertIn("option: closed by Monitor", self.log_lines(option))
        self.assertIsNone(monitor.poll())

    def test_a_language_chosen_from_the_menu_is_kept_by_the_next_start_and_by_monitor(self):
        mouse, monitor, option = self.start_all()
        self.wait_log(option, "option: started, record from the shared block, language 0")  # the sandbox's C locale
        self.press(3004)  # Italian, from the language menu
        h.wait_until(lambda: h.ini_int(self.config_path, "Setting", "LanguageChosen") == 1, 10, "the choice saved")
        self.assertEqual(h.ini_int(self.config_path, "Setting", "LanguageID"), 3)
        self.bus.post(h.OPTION_TITLE, h.WM_CLOSE)  # closed without Apply
        self.assertEqual(self.wait_exit(option), 0)

        again = self.start_option()
        self.wait_log(again, "option: started, record from the shared block, language 3")
        # Monitor's icon takes it at the next Apply at the latest.
        self.press(h.ID_MAIN_APPLY)
        self.wait_log(monitor, "monitor: icon language 3")

    def test_a_second_option_ends_at_once(self):
        mouse, monitor, first = self.start_all()
        t0 = time.monotonic()
        second = self.start_option(wait=False)
        self.assertEqual(self.wait_exit(second, timeout=10), 0)
        print("\n  the second Option ended after %.0f ms" % ((time.monotonic() - t0) * 1000))
        self.assertEqual(self.log_lines(second), ["option: already running: brought it to the front"])
        self.assertIsNone(first.poll())
        self.assertTrue(self.bus.exists(h.OPTION_TITLE))

    def test_monitor_killed_during_an_apply_leaves_option_usable(self):
        mouse, monitor, option = self.start_all()
        self.press(h.ID_MAIN_APPLY)
        self.wait_log(option, "option: apply (0): waiting for Monitor")
        monitor.send_signal(signal.SIGKILL)
        self.wait_exit(monitor)
        self.wait_log(option, "option: apply wait ended: Monitor's window is gone", timeout=10)
        # Usable: Apply works again, from the files alone.
        self.press(h.ID_MAIN_APPLY)
        self.wait_log(option, "option: apply (0): no Monitor, done at once")
        self.assertIsNone(option.poll())
        self.assert_files_whole()
        self.press(h.ID_MAIN_CLOSE)
        self.assertEqual(self.wait_exit(option), 0)

    def test_a_hung_monitor_releases_the_window_after_the_wait(self):
        env = dict(self.env)
        env[h.APPLY_WAIT_VAR] = "1500"
        mouse, monitor, option = self.start_all(env=env)
        os.kill(monitor.pid, signal.SIGSTOP)
        try:
            t0 = time.monotonic()
            self.press(h.ID_MAIN_APPLY)
            self.wait_log(option, "option: apply wait ended: no answer from Monitor in 1500 ms", timeout=15)
            self.assertGreaterEqual(time.monotonic() - t0, 1.4)
        finally:
            os.kill(monitor.pid, signal.SIGCONT)
        self.assertIsNone(option.poll())
    def test_a_start_while_another_option_ends_or_starts_waits_for_it(self):
        """An Option whose window has gone still holds its single-instance
        mutex until it has ended (and one just started has no window yet): a
        start in that moment waits for it, then shows its own window; after
        3 s it gives up."""
        for let_go in (True, False):
            with self.subTest(let_go=let_go):
                fd = hold_named_object(self.runtime_dir, OPTION_INSTANCE_MUTEX)
                try:
                    p = self.start_option(wait=False)
                    self.wait_log(p, "option: another Option without a window: waiting for it")
                finally:
                    if let_go:
                        os.close(fd)
                if let_go:
                    self.wait_log(p, "option: window shown")
                    self.press(h.ID_MAIN_CLOSE)
                    self.assertEqual(self.wait_exit(p), 0)
                else:
                    try:
                        self.assertEqual(self.wait_exit(p), 0)
                    finally:
                        os.close(fd)
                    self.assertEqual(self.log_lines(p)[-1], "option: already running")


class OptionComesToTheFrontTest(h.OptionTestCase):
    """A minimised Option comes back, restored and active, from every way of
    opening it, under a real window manager (openbox) on the private Xvfb."""

    def setUp(self):
        if not shutil.which("openbox"):
            self.skipTest("no openbox")
        super().setUp()
        wm = self.spawn(["openbox", "--sm-disable"])
        self.addCleanup(lambda: (wm.kill(), wm.wait(timeout=10)))
        h.wait_until(lambda: "window id" in subprocess_out(self.env, ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"]),
                     20, "openbox to manage the screen")

    def window_state(self, wid):
        out = subprocess_out(self.env, ["xprop", "-id", str(wid), "WM_STATE"])
        m = re.search(r"window state: (\w+)", out)
        return m.group(1) if m else None

    def active_window(self):
        m = re.search(r"window id # (0x[0-9a-f]+)", subprocess_out(self.env, ["xprop", "-root", "_NET_ACTIVE_WINDOW"]))
        return int(m.group(1), 16) if m else 0

    def test_every_way_of_opening_it_restores_and_activates_the_running_window(self):
        mouse = self.mouse()
        monitor = self.start_monitor()
        mouse.wait_writes(1)
        option = self.start_option()
        ids = self.xdotool("search", "--name", "^Morvath T60R Option$")
        self.assertTrue(ids, "no X window titled 'Morvath T60R Option'")
        wid = int(ids[0])
        h.wait_until(lambda: self.window_state(wid) == "Normal", 10, "openbox to show Option")

        def second_monitor():
            p = self.start_monitor("1", wait=False)
            self.assertEqual(self.wait_exit(p), 0)

        def second_option():
            p = self.start_option(wait=False)
            self.assertEqual(self.wait_exit(p), 0)
            self.assertEqual(self.log_lines(p), ["option: already running: brought it to the front"])

        ways = [
            ("the icon menu's Open Settings", lambda: self.bus.post(h.MONITOR_TITLE, h.WM_COMMAND, h.ID_TRAY_OPEN_OPTION)),
            ("a mouse button bound to opening Option", lambda: mouse.event(0x00A0, 0)),
            ("Monitor 1", second_monitor),
            ("a second start of Option", second_option),
            ("a script", lambda: self.assertEqual(
                subprocess.run([self.winmsg, "front", h.OPTION_TITLE], env=self.env, timeout=10).returncode, 0)),
        ]
        for n, (way, open_it) in enumerate(ways, start=1):
            with self.subTest(way):
                self.press(h.ID_MAIN_MINIMISE)
                h.wait_until(lambda: self.window_state(wid) == "Iconic", 10, "Option minimised")
                open_it()
                self.wait_log(option, "option: brought to the front", count=n)
                h.wait_until(lambda: self.window_state(wid) == "Normal", 10, "Option restored (%s)" % way)
                h.wait_until(lambda: self.active_window() == wid, 10, "Option active (%s)" % way)
        self.assertEqual(sum(1 for l in self.log_lines(monitor) if l == "monitor: open Option: brought to the front"), 3)
        self.assertIsNone(option.poll())


OPTION_INSTANCE_MUTEX = "Belvanto_550_28_Gaming_Mouse_Normal_configure"


def hold_named_object(runtime_dir, name):
    """Holds a named object of the platform layer as a live process does (a
    shared lock on its presence file, taken under the guard lock); closing
    the returned descriptor lets go."""
    import fcntl
    os.makedirs(runtime_dir, mode=0o700, exist_ok=True)
    guard = os.open(os.path.join(runtime_dir, h.GUARD_FILE), os.O_RDWR | os.O_CREAT | os.O_CLOEXEC, 0o600)
    try:
        fcntl.flock(guard, fcntl.LOCK_EX)
        fd = os.open(os.path.join(runtime_dir, name + ".obj"), os.O_RDWR | os.O_CREAT | os.O_NOFOLLOW | os.O_CLOEXEC,
                     0o600)
        fcntl.flock(fd, fcntl.LOCK_SH)
        return fd
    finally:
        os.close(guard)


def subprocess_out(env, args):
    import subprocess
    out = subprocess.run(args, env=env, capture_output=True, text=True, timeout=10)
    return out.stdout


if __name__ == "__main__":
    unittest.main()
