"""The profile panel used by clicks at the places its skin gives, with Monitor,
the virtual mouse and a session bus of the test's own."""
import os
import shutil
import subprocess
import unittest

import harness as h

PANEL_IN_WINDOW = "21"  # skin_main.ini: where the profile panel sits in the main window
FOCUS = "com.draveo.MorvathT60R.Focus"
NAME = "com.draveo.MorvathT60R"
PATH = "/com/draveo/MorvathT60R"


def placements(path, section):
    """{key: (x, y, w, h)} of a skin description's section (plain text)."""
    out, current = {}, None
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if line.startswith("["):
                current = line[1:-1].lower()
            elif current == section.lower() and "=" in line and not line.startswith(";"):
                key, value = line.split("=", 1)
                fields = value.split(",")
                out[key.strip()] = tuple(int(v) for v in fields[1:5])
    return out


class ProfilePanelTest(h.OptionTestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        for tool in ("dbus-daemon", "gdbus", "xdotool"):
            if shutil.which(tool) is None:
                raise unittest.SkipTest("no %s" % tool)

    def setUp(self):
        super().setUp()
        self.session = h.SessionBus(self)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = self.session.address
        skins = os.path.join(self.dist, "Skins")
        self.panel = placements(os.path.join(skins, "skin_main.ini"), "BUTTONINFO")[PANEL_IN_WINDOW]
        self.keys = placements(os.path.join(skins, "skin_profile.ini"), "BUTTONPOS")

    def centre(self, key):
        x, y, w, hgt = self.keys[str(key)]
        return self.panel[0] + x + w // 2, self.panel[1] + y + hgt // 2

    def click(self, key):
        x, y = self.centre(key)
        self.assertIsNotNone(self.xdotool("mousemove", "--window", self.window, x, y, "click", 1))

    def test_select_name_and_bind_by_clicks_then_the_watch_follows_and_returns(self):
        mouse = self.mouse()
        monitor = self.start_monitor()
        mouse.wait_writes(1)
        option = self.start_option()
        ids = self.xdotool("search", "--name", "^Morvath T60R Option$")
        self.assertTrue(ids)
        self.window = ids[0]
        self.press(h.ID_MAIN_TAB_PROFILES)
        self.wait_log(option, "option: profile panel: row 2 current")

        # Select in row 5: profile 5 current, written whole to the mouse.
        self.click(20)
        self.wait_log(option, "option: profile panel: row 5 current")
        self.wait_log(option, "option: apply done")
        writes = mouse.wait_writes(2)
        self.assertEqual(self.block().current_profile, 4)
        self.assertEqual(h.ini_int(self.config_path, "Setting", "CurrentProfile"), 4)
        self.assertEqual(mouse.errors(), [])
        # Whole: every report of profile 5 as its saved file makes them.
        expected = h.report_dump(self.tool("report-dump"), self.profile_path(4))
        self.assertEqual([(t.kind, t.bytes) for t in writes[1]], expected)

        # A name typed into row 2, a program typed into row 3's chooser.
        self.click(32)
        self.xdotool("key", "--clearmodifiers", "ctrl+a")
        self.xdotool("type", "--delay", "20", "Racing")
        self.xdotool("key", "Return")
        self.wait_log(option, "option: profile panel: profile 2 named")
        self.click(53)
        h.wait_until(lambda: len(self.xdotool("search", "--name", "^Program for the Profile$") or []) > 0, 10,
                     "the chooser")
        chooser = self.xdotool("search", "--name", "^Program for the Profile$")[0]
        # The keys go where the pointer is (no window manager): into the
        # chooser's field, which has the focus as it opens.
        self.xdotool("mousemove", "--window", chooser, 210, 119)
        self.xdotool("type", "--delay", "20", "quake3.x86")
        self.xdotool("key", "Return")
        self.wait_log(option, "option: profile panel: profile 3 bound to a program")
        # The way back, to profile 1: its check box, then the number.
        x, y, w, hgt = self.keys["60"]
        self.xdotool("mousemove", "--window", self.window, self.panel[0] + x + 12, self.panel[1] + y + hgt // 2,
                     "click", 1)
        self.wait_log(option, "option: profile panel: return to profile")
        first_number = x + w - (5 * hgt + 4 * 4)
        self.xdotool("mousemove", "--window", self.window, self.panel[0] + first_number + hgt // 2,
                     self.panel[1] + y + hgt // 2, "click", 1)
        self.wait_log(option, "option: profile panel: return to profile 1", count=2)

        # Apply: both reach the profile files and Monitor.
        x, y = h.APPLY_BUTTON_CENTRE
        self.xdotool("mousemove", "--window", self.window, x, y, "click", 1)
        self.wait_log(option, "option: apply done", count=2)
        self.assertEqual(h.check_profile_file(self.profile_path(1))["ProFileName"], "Racing")
        self.assertEqual(h.check_profile_file(self.profile_path(2))["GameFile"], "quake3.x86")
        self.assertEqual(h.ini_int(self.config_path, "ProgramWatch", "ReturnWhenUnbound"), 1)
        self.assertEqual(h.ini_int(self.config_path, "ProgramWatch", "ReturnProfile"), 1)

        # The program watch switches to profile 3 when that program is in front.
        game = os.path.join(self.root, "quake3.x86")
        shutil.copy("/bin/sleep", game)
        running = self.spawn([game, "60"])
        out = subprocess.run(["gdbus", "call", "--session", "--dest", NAME, "--object-path", PATH, "--method",
                              FOCUS + ".WindowActivated", "quake3", str(running.pid), "Quake III Arena"],
                             env=self.env, capture_output=True, text=True, timeout=10)
        self.assertEqual(out.returncode, 0, out.stderr)
        self.wait_log(option, "option: profile panel: row 3 current")
        self.assertEqual(self.block().current_profile, 2)

        # Leaving it for a window of no bound program: back to profile 1.
        other = self.spawn(["/bin/sleep", "60"])
        out = subprocess.run(["gdbus", "call", "--session", "--dest", NAME, "--object-path", PATH, "--method",
                              FOCUS + ".WindowActivated", "xterm", str(other.pid), "a terminal"],
                             env=self.env, capture_output=True, text=True, timeout=10)
        self.assertEqual(out.returncode, 0, out.stderr)
        self.wait_log(option, "option: profile panel: row 1 current")
        self.assertEqual(self.block().current_profile, 0)


if __name__ == "__main__":
    unittest.main()
