"""Monitor's icon in a headless sway session whose bar starts after Monitor,
as panels often start after the programs of the autostart: the icon reaches
swaybar's StatusNotifierWatcher once the bar is there; the item's Activate
(what swaybar 1.7 sends on a click, having no menus) opens Option; and the
item's D-Bus menu, as hosts that draw menus read it, holds the icon's two
items, whose "clicked" event runs them.

Run by run_lane.py --lane test_sway_tray.py inside dbus-run-session; exits
77 when sway cannot start here."""

import os
import re
import subprocess
import sys

import desktop_lane as dl
import harness as h
import test_sway_lane as lane

# The bar is configured but not started with the session (swaybar_command
# ends at once); the test starts swaybar for it later.
LATE_BAR = "bar {\n  id late\n  mode dock\n  swaybar_command true\n  status_command echo lane\n}\n"
OPTION_APP_ID = "com.draveo.morvath_t60r"
NO_TRAY = "monitor: no notification area: running without the icon"
ITEM_PATH = "/StatusNotifierItem"


class SwayTrayTest(dl.LaneTestCase):
    SANITIZED = "Monitor or Option"

    @classmethod
    def setUpClass(cls):
        s = cls.open_lane(needs=("Monitor", "Option"), option=True)
        s.env["ASAN_OPTIONS"] = "detect_leaks=1:strict_string_checks=0:fast_unwind_on_malloc=0"
        # Qt's Wayland plug-in keeps its display's objects to the end (Option
        # on Wayland). The whole stack (slow unwinding) names its library, so
        # libwayland-client's objects of our own are still checked.
        suppressions = os.path.join(s.root, "lsan.supp")
        with open(suppressions, "w") as f:
            f.write("leak:libQt6WaylandClient.so\n")
        s.env["LSAN_OPTIONS"] = "suppressions=" + suppressions
        cls.bar = None
        cls.start_session(lane.Session, bar=LATE_BAR)
        cls.start_lane_monitor()

    # --- helpers -------------------------------------------------------------

    def gdbus(self, dest, path, method, *args):
        out = dl.run_gdbus(self.s.env, dest, path, method, "--", *args)
        self.gdbus_error = out.stderr.strip()
        return out.stdout if out.returncode == 0 else None

    def watcher_items(self):
        out = self.gdbus("org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher",
                         "org.freedesktop.DBus.Properties.Get", "org.kde.StatusNotifierWatcher",
                         "RegisteredStatusNotifierItems")
        return re.findall(r"'([^']+)'", out or "")

    def monitor_item(self):
        """(bus name, object path) of Monitor's item in the watcher, or None."""
        for item in self.watcher_items():
            name, _, path = item.partition("/")
            told = self.gdbus("org.freedesktop.DBus", "/org/freedesktop/DBus",
                              "org.freedesktop.DBus.GetConnectionUnixProcessID", name)
            m = re.search(r"uint32 (\d+)", told or "")
            if m and int(m.group(1)) == self.monitor.pid:
                return name, "/" + path if path else ITEM_PATH
        return None

    def start_bar(self):
        if SwayTrayTest.bar is None:
            SwayTrayTest.bar = self.s.spawn(["swaybar", "-b", "late"], stdout=subprocess.DEVNULL)

    def wait_item(self):
        self.start_bar()
        h.wait_until(lambda: self.monitor_item() is not None, 20, "Monitor's item in swaybar's watcher")
        return self.monitor_item()

    def option_windows(self):
        return sum(1 for n in lane.tree_windows(self.session) or () if n.get("app_id") == OPTION_APP_ID)

    def expect_option_opens(self, how):
        try:
            h.wait_until(lambda: self.option_windows() > 0, 30, "Option's window after " + how)
        except AssertionError:
            self.fail("no Option window after %s; Monitor's log:\n%s" % (how, self.s.monitor_output(self.monitor)))
        # Closed again for the next test, as Monitor closes it; Monitor stays.
        self.assertTrue(self.s.bus.post(h.OPTION_TITLE, h.WM_CLOSE, 0, 0), "Option's window is not on the bus")
        h.wait_until(lambda: self.option_windows() == 0 and not self.s.bus.exists(h.OPTION_TITLE), 20,
                     "Option to close")

    # --- tests ---------------------------------------------------------------

    def test_a_icon_comes_once_a_later_bar_is_there(self):
        if SwayTrayTest.bar is None:
            # The mouse is there, so the icon is wanted: without a bar it waits.
            h.wait_until(lambda: NO_TRAY in self.s.monitor_output(self.monitor), 20, "Monitor to find no tray")
            self.assertIsNone(self.gdbus("org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher",
                                         "org.freedesktop.DBus.Peer.Ping"), "a watcher before the bar")
        self.wait_item()
        self.assertIn("icon shown", self.s.monitor_output(self.monitor))
        self.assertIn("'tray': 'statusnotifier'", self.desktop_support())

    def test_b_activate_opens_option(self):
        name, path = self.wait_item()
        told = self.gdbus(name, path, "org.kde.StatusNotifierItem.Activate", "0", "0")
        self.assertIsNotNone(told, "Activate failed")
        self.expect_option_opens("Activate")

    def test_c_menu_is_exported_and_its_open_item_runs(self):
        name, path = self.wait_item()
        menu = self.gdbus(name, path, "org.freedesktop.DBus.Properties.Get", "org.kde.StatusNotifierItem", "Menu")
        m = re.search(r"objectpath '([^']+)'", menu or "")
        self.assertIsNotNone(m, "the item names no menu: %r" % menu)
        layout = self.gdbus(name, m.group(1), "com.canonical.dbusmenu.GetLayout", "0", "-1", "@as []")
        # (id, {... 'label': <'text'> ...}, children) for each item.
        labels = {label: int(i) for i, label in re.findall(r"\((\d+), \{[^}]*'label': <'([^']*)'>", layout or "")}
        self.assertIn("Open Settings", labels, layout or self.gdbus_error)
        self.assertIn("Exit", labels, layout)
        told = self.gdbus(name, m.group(1), "com.canonical.dbusmenu.Event", str(labels["Open Settings"]), "clicked",
                          "<0>", "0")
        self.assertIsNotNone(told, "the menu's clicked event failed")
        self.expect_option_opens("the menu's Open Settings")


def main():
    return dl.run_suite(SwayTrayTest, "sway")


if __name__ == "__main__":
    sys.exit(main())
