"""Key capture under sway: Option runs as a native Wayland program, its key
dialog is opened from a button's menu as a user does it, and keys typed
through the compositor's virtual keyboard (wtype) while the dialog has the
focus are recorded, sway's own bindings for them included, without sway
acting on them. Once the dialog is closed the same keys run sway's binding
again, so the dialog was what held them. Monitor names the inhibitor as what
serves key capture here.

Runs in the sway lane (run_lane.py, test_sway_lane.py's main) with a sway
session of its own, whose configuration binds Super+K and Alt+Tab to
commands that leave a marker file."""

import os
import re
import shutil
import subprocess
import unittest

import desktop_lane as dl
import harness as h
from test_sway_lane import Session, tree_windows

POINTER = os.path.join(dl.DIST, "tools", "lane-pointer")
SHORTCUT_TITLE = "Q.NIRA Shortcut Dialog"
PAGE_AT = (370, 66)  # the button page in Option's main window
KEY_COMBINATION_ENTRY = 9  # a slot menu's "Key Combination", counted with Down
VK_ESCAPE = 0x1B


class KeyCaptureLaneTest(dl.LaneTestCase):
    SANITIZED = "Option"

    @classmethod
    def setUpClass(cls):
        if shutil.which("wtype") is None:
            raise unittest.SkipTest("no wtype (scripts/install-deps.sh installs it)")
        if not os.access(POINTER, os.X_OK):
            raise unittest.SkipTest("no tools/lane-pointer in the program folder")
        s = cls.open_lane(("Option", "Monitor"), option=True)
        cls.markers = {"super+k": os.path.join(s.root, "sway-ran-super-k"),
                       "alt+tab": os.path.join(s.root, "sway-ran-alt-tab")}
        bindings = ("default_border none\ndefault_floating_border none\n"
                    "bindsym Mod4+k exec touch %s\nbindsym Mod1+Tab exec touch %s\n" %
                    (cls.markers["super+k"], cls.markers["alt+tab"]))
        cls.start_session(Session, extra_config=bindings)
        # Input devices for the seat, there for the whole class: a pointer
        # (sway's cursor commands are the clicks) and a keyboard that only
        # waits, so that the seat keeps a keyboard between two typings
        # (each wtype is a keyboard of its own, which comes and goes).
        cls.pointer = s.spawn([POINTER], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        cls.keyboard = s.spawn(["wtype", "-s", "3600000"])
        if cls.pointer.stdout.readline().strip() != "lane-pointer: ready":
            cls.tearDownClass()
            raise AssertionError("lane-pointer did not start")
        skins = os.path.join(s.folder, "Skins")
        cls.slots = h.placements(os.path.join(skins, "skin_Overlook.ini"), "BUTTONINFO")
        cls.shortcut = h.placements(os.path.join(skins, "skin_shortcut.ini"), "BUTTONPOS")

    @classmethod
    def tearDownClass(cls):
        if getattr(cls, "pointer", None) and cls.pointer.poll() is None:
            cls.pointer.stdin.close()
            cls.pointer.wait(timeout=10)
        if getattr(cls, "keyboard", None) and cls.keyboard.poll() is None:
            cls.keyboard.terminate()
            cls.keyboard.wait(timeout=10)
        super().tearDownClass()

    def setUp(self):
        env = dict(self.s.env, QT_QPA_PLATFORM="wayland",
                   # The hook writes each key it takes and the compositor's answers.
                   QT_LOGGING_RULES="morvath.option.keyhook.debug=true",
                   ASAN_OPTIONS="detect_leaks=1:strict_string_checks=0")
        self.option = self.s.start_option(env=env)
        self.addCleanup(self.end_option)

    def end_option(self):
        if self.option.poll() is None:
            self.option.terminate()
            self.option.wait(timeout=10)

    # --- the user's hands, through the compositor --------------------------------

    def swaymsg(self, *args):
        out = self.session.swaymsg(*args)
        self.assertEqual(out.returncode, 0, out.stdout + out.stderr)
        return out.stdout

    def window(self, title):
        """(x, y, focused) of the window with that title, or None."""
        nodes = tree_windows(self.session)
        self.assertIsNotNone(nodes, "swaymsg -t get_tree failed")
        for n in nodes:
            if n.get("name") == title:
                r = n.get("rect", {})
                return r.get("x", 0), r.get("y", 0), bool(n.get("focused"))
        return None

    def wait_window(self, title, timeout=15, fail=True):
        """The window once it is there and has the focus (None when it does
        not come and `fail` is off)."""
        try:
            h.wait_until(lambda: (self.window(title) or (0, 0, False))[2], timeout,
                         "the window %r in front" % title, interval=0.05)
        except AssertionError as e:
            if not fail:
                return None
            self.fail("%s\nsway's windows: %s\nOption's log:\n%s" %
                      (e, self.swaymsg("-t", "get_tree"), "\n".join(self.s.log_lines(self.option)[-30:])))
        return self.window(title)

    def click(self, window, at):
        self.swaymsg("seat", "seat0", "cursor", "set", str(window[0] + at[0]), str(window[1] + at[1]))
        self.swaymsg("seat", "seat0", "cursor", "press", "button1")
        self.swaymsg("seat", "seat0", "cursor", "release", "button1")

    def type_keys(self, *args):
        out = subprocess.run(["wtype"] + list(args), env=self.s.env, capture_output=True, text=True, timeout=10)
        self.assertEqual(out.returncode, 0, out.stderr)

    def keys_taken(self, vk=None):
        """The keys the hook has taken so far (of one virtual key)."""
        mark = "vkcode=" if vk is None else "vkcode=%x," % vk
        return sum(1 for line in self.s.log_lines(self.option) if line.startswith(mark))

    def open_key_dialog(self):
        main = self.wait_window(h.OPTION_TITLE)
        x, y = h.centre(self.slots[4])  # slot 3's menu
        # Nothing tells when the menu has the keyboard: keys typed before it
        # is mapped go to the main window. Then the dialog does not come, and
        # the menu (if it came late) is closed and opened again.
        for attempt in range(3):
            self.click(main, (PAGE_AT[0] + x, PAGE_AT[1] + y))
            self.type_keys(*(["-k", "Down"] * KEY_COMBINATION_ENTRY + ["-k", "Return"]))
            dialog = self.wait_window(SHORTCUT_TITLE, timeout=5, fail=attempt == 2)
            if dialog:
                return dialog
            self.type_keys("-k", "Escape")
            main = self.wait_window(h.OPTION_TITLE)
        return None

    # --- the test -----------------------------------------------------------------

    def test_the_dialog_records_the_compositor_shortcuts(self):
        dialog = self.open_key_dialog()
        self.s.wait_log(self.option, "shortcuts inhibitor: active", timeout=15)

        # wtype holds the modifier (a state, not a key) and types the key
        # through a keymap of its own whose first key sits at keycode 9, the
        # place of Esc on a PC keyboard. Keys are taken by their place (the
        # compositor's keycode less 8 is the evdev code, as on X11), so the
        # dialog records Esc for K and for Tab alike: proof that the place,
        # not the symbol, was read.
        combos = (("super+k", ["-M", "logo", "-k", "k", "-m", "logo"]),
                  ("alt+tab", ["-M", "alt", "-k", "Tab", "-m", "alt"]))
        for name, keys in combos:
            before = self.keys_taken()
            esc_before = self.keys_taken(VK_ESCAPE)
            self.type_keys(*keys)
            # The key's press and release reached the dialog: the compositor
            # passed it on instead of running its binding.
            h.wait_until(lambda: self.keys_taken() >= before + 2, 10, "%s recorded by the dialog" % name)
            self.assertEqual(self.keys_taken(VK_ESCAPE), esc_before + 2, "%s taken by its place" % name)
            self.assertFalse(os.path.exists(self.markers[name]), "sway ran its binding for " + name)
        self.assertTrue(self.window(SHORTCUT_TITLE)[2], "the dialog kept the focus")

        self.click(dialog, h.centre(self.shortcut[3]))  # Cancel
        self.s.wait_log(self.option, "UnHhook: Success")
        h.wait_until(lambda: self.window(SHORTCUT_TITLE) is None, 10, "the dialog to close")
        # The compositor's shortcuts are its own again.
        self.type_keys("-M", "logo", "-k", "k", "-m", "logo")
        h.wait_until(lambda: os.path.exists(self.markers["super+k"]), 10, "sway's binding for Super+K")

    def test_monitor_names_the_inhibitor_as_what_serves_key_capture(self):
        monitor = self.s.start_monitor()
        # Killed as the lane's other Monitor is: its end would also close Option.
        self.addCleanup(lambda: monitor.poll() is None and (monitor.kill(), monitor.wait(timeout=10)))
        self.s.wait_log(monitor, "monitor: on the session bus")
        out = dl.desktop_support(self.s.env)
        self.assertEqual(out.returncode, 0, out.stderr)
        self.assertEqual(re.findall(r"'keys': '([^']*)'", out.stdout), ["shortcuts-inhibit"], out.stdout)
