"""morvath-t60r-try from the build's program folder. The Monitor the sandbox
starts stands in for the installed suite of the session: the command stops
it, runs a private copy with the virtual mouse on its standard input (a
terminal for a user, a pipe here), and on "quit" starts the stopped Monitor
again from where it ran. No display: Monitor alone."""

import os
import threading
import unittest

import harness as h

TRY = os.path.join(h.DIST, "tools", "morvath-t60r-try")


def read(path):
    with open(path, "rb") as f:
        return f.read()


def processes_running(path):
    """Pids whose program file is `path`."""
    pids = []
    for name in os.listdir("/proc"):
        if name.isdigit():
            try:
                if os.readlink("/proc/%s/exe" % name) == path:
                    pids.append(int(name))
            except OSError:
                pass
    return pids


class TryCommandTest(h.MonitorTestCase):
    def setUp(self):
        super().setUp()
        if not os.path.isfile(TRY):
            self.skipTest("no morvath-t60r-try in the build's tools/")
        self.copy = os.path.join(self.root, "try")
        self.env["MORVATH_T60R_TRY_FOLDER"] = self.copy
        self.lines = []
        self.restarted = []

    def tearDown(self):
        # The Monitor started again belongs to no test process: ended here.
        for pid in self.restarted:
            if os.path.exists("/proc/%d" % pid):
                self.bus.post(h.MONITOR_TITLE, h.WM_CLOSE)
                h.wait_until(lambda: not os.path.exists("/proc/%d" % pid), 15, "the restarted Monitor to end")
        super().tearDown()

    def start_try(self):
        p = self.spawn([TRY], stdin=h.subprocess.PIPE, stdout=h.subprocess.PIPE, stderr=h.subprocess.STDOUT)

        def read():
            for line in p.stdout:
                self.lines.append(line.rstrip("\n"))

        threading.Thread(target=read, daemon=True).start()
        return p

    def said(self, text):
        return any(text in line for line in self.lines)

    def test_stops_the_suite_runs_a_copy_with_the_mouse_and_restores_the_suite_on_quit(self):
        profiles = [read(self.profile_path(p)) for p in range(5)]
        installed = self.start_monitor()
        installed_exe = os.path.join(self.folder, "Monitor")

        t = self.start_try()
        h.wait_until(lambda: self.said("Type commands") or t.poll() is not None, 60,
                     "the copy to run:\n" + "\n".join(self.lines))
        self.assertIsNone(t.poll(), "\n".join(self.lines))
        self.monitor_logs.append(os.path.join(self.copy, "monitor.log"))  # sanitizer reports fail the test
        self.assertEqual(self.wait_exit(installed), 0, "the running Monitor was asked to end")
        self.assertTrue(self.bus.exists(h.MONITOR_TITLE))
        self.assertEqual(len(processes_running(os.path.join(self.copy, "Monitor"))), 1)
        # The copy has the virtual mouse and its own settings.
        copy_ini = os.path.join(self.copy, "config.ini")
        h.wait_until(lambda: os.path.exists(copy_ini) and h.ini_int(copy_ini, "Setting", "Device") == 1, 20,
                     "the copy's Monitor to find the virtual mouse")

        # The mouse takes what is typed: a profile chosen on it reaches the copy.
        t.stdin.write("event 0x0803 3\n")
        t.stdin.flush()
        h.wait_until(lambda: h.ini_int(copy_ini, "Setting", "CurrentProfile") == 3, 20, "profile 4 in the copy")

        t.stdin.write("quit\n")
        t.stdin.flush()
        self.assertEqual(self.wait_exit(t, 60), 0, "\n".join(self.lines))
        self.assertTrue(self.said("Monitor of %s started again" % self.folder.rstrip("/")), "\n".join(self.lines))
        self.assertEqual(processes_running(os.path.join(self.copy, "Monitor")), [])
        self.restarted = processes_running(installed_exe)
        self.assertEqual(len(self.restarted), 1, "the stopped Monitor runs again, from its own folder")
        self.assertTrue(self.bus.exists(h.MONITOR_TITLE))
        # The suite's own settings were never touched by the copy.
        self.assertEqual([read(self.profile_path(p)) for p in range(5)], profiles)
        self.assertEqual(h.ini_int(self.config_path, "Setting", "CurrentProfile"), 1)

    def test_an_open_settings_window_is_left_alone(self):
        installed = self.start_monitor()
        option = h.PyWindow(self.runtime_dir, h.OPTION_TITLE)
        try:
            t = self.start_try()
            self.assertEqual(self.wait_exit(t, 30), 1)
        finally:
            option.close()
        self.assertTrue(self.said("close it first"), "\n".join(self.lines))
        self.assertIsNone(installed.poll(), "Monitor still runs")
        self.assertFalse(os.path.exists(os.path.join(self.copy, "Monitor")))


if __name__ == "__main__":
    unittest.main()
