"""Option and the on-screen display as native Wayland clients of a headless
sway (QT_QPA_PLATFORM=wayland), checked from the compositor's side: its tree
(app ids, rects, focus), grim's pictures of the output, and pointer clicks
from the seat.

- Option: its corners show the desktop under them, its app id is the desktop
  entry's id, a dialog is a child toplevel placed over the main window that
  takes the focus back from it, and a menu is a popup placed at its button.
- The display: a layer-shell panel at the configured place (all seven),
  the window in front keeps the focus while it shows, a click at the panel's
  place reaches the window under it, and nothing is said about window
  opacity.
- An output of scale 1.5: both draw at twice their size (the double-size
  pictures), the panel keeps its place, Option's corners stay clear.
- Option through XWayland: the same corners, its X11 class the desktop
  entry's id.

One sway session, one Monitor with the virtual mouse, one Option and one
display serve the whole module (the last tests start the two anew);
lane-pointer puts a pointer on the seat. Pictures and logs go to
$MT_LANE_SHOTS when set. Run by run_lane.py --lane test_sway_windows.py;
exits 77 when sway cannot start here."""

import glob
import json
import os
import re
import shutil
import subprocess
import sys
import unittest

import desktop_lane as dl
import harness as h
import test_sway_lane as lane

SHOTS = os.environ.get("MT_LANE_SHOTS", "")

# What lies under the windows: the output's background, and the terminals'.
DESKTOP = (0x2B, 0x5D, 0x8C)
TERMINAL = (0x6A, 0x2C, 0x4E)
TERMINAL_HEX = "%02x%02x%02x" % TERMINAL
# Terminals that show nothing but their background (no cursor either).
LEFT_APP_ID = "mt-lane-left"
RIGHT_APP_ID = "mt-lane-right"
BLANK = ["sh", "-c", "printf '\\033[?25l'; exec sleep 300"]

# Option's main window: its restore button's command.
ID_MAIN_RESTORE = 5012

# The display's places (OsdPlace) and its panel's margin from the edges.
OSD_BOTTOM_CENTRE, OSD_BOTTOM_RIGHT, OSD_BOTTOM_LEFT, OSD_TOP_RIGHT, OSD_TOP_LEFT, OSD_TOP_CENTRE, OSD_CENTRE = range(7)
PLACE_SHOTS = {OSD_TOP_LEFT: "osd_top_left_wayland", OSD_BOTTOM_RIGHT: "osd_bottom_right_wayland"}
OSD_MARGIN = 48
OSD_SIZE = (320, 96)  # osd_normal.jpg
OSD_HOLD_TENTHS = 600  # one minute: each test hides the panel itself


def foot(app_id):
    return ["foot", "--app-id=" + app_id, "-o", "colors.background=" + TERMINAL_HEX] + BLANK


class Picture:
    """One grim picture of the whole output (binary PPM)."""

    def __init__(self, data):
        fields = []
        at = 0
        while len(fields) < 4:
            while data[at:at + 1].isspace():
                at += 1
            if data[at:at + 1] == b"#":
                at = data.index(b"\n", at)
                continue
            end = at
            while not data[end:end + 1].isspace():
                end += 1
            fields.append(data[at:end])
            at = end
        if fields[0] != b"P6" or fields[3] != b"255":
            raise AssertionError("grim wrote no 8-bit PPM: %r" % fields)
        self.width, self.height = int(fields[1]), int(fields[2])
        self.pixels = data[at + 1:]

    def at(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.pixels[i:i + 3])

    def bounds_unlike(self, colour, box):
        """(left, top, right, bottom) of the pixels in box (x, y, w, h) that
        are not `colour`, or None."""
        x0, y0, w, h_ = box
        xs, ys = [], []
        for y in range(y0, y0 + h_):
            row = self.pixels[(y * self.width + x0) * 3:(y * self.width + x0 + w) * 3]
            for x in range(w):
                if tuple(row[x * 3:x * 3 + 3]) != colour:
                    xs.append(x0 + x)
                    ys.append(y)
        if not xs:
            return None
        return min(xs), min(ys), max(xs) + 1, max(ys) + 1


def close_enough(a, b, slack=2):
    return all(abs(p - q) <= slack for p, q in zip(a, b))


class SwayWindowsTest(dl.LaneTestCase):
    SANITIZED = "Monitor, Option or the display"

    @classmethod
    def setUpClass(cls):
        if shutil.which("grim") is None:
            raise unittest.SkipTest("no grim (scripts/install-deps.sh installs it)")
        if not glob.glob("/usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so"):
            raise unittest.SkipTest("no Qt Wayland plug-in (qt6-wayland; scripts/install-deps.sh installs it)")
        if not os.path.exists(os.path.join(dl.DIST, "tools", "lane-pointer")):
            raise unittest.SkipTest("no tools/lane-pointer in the program folder")
        s = cls.open_lane(("Monitor", "Option", "osd", "Skins"), option=True)
        s.env["ASAN_OPTIONS"] = "detect_leaks=1:strict_string_checks=0"
        # As sway's own session says: the programs pick their desktop's ways.
        s.env["XDG_CURRENT_DESKTOP"] = "sway"
        # No bar: the whole output is free, and no bar's space comes and goes
        # while the pictures are taken.
        cls.start_session(lane.Session, bar="")
        with cls.starting():
            cls.setup_desktop()
            cls.add_pointer()
        cls.start_lane_monitor(current_profile=0, show_profile_osd=1)
        with cls.starting():
            cls.option = s.start_option(env=dict(cls.native_env(), WAYLAND_DEBUG="client"))
            cls.osd = cls.start_osd(cls.native_env())

    @classmethod
    def close_lane_sandbox(cls):
        # The programs' logs beside the pictures, to read what they saw.
        for path in cls.s.monitor_logs if SHOTS else ():
            if os.path.exists(path):
                shutil.copyfile(path, os.path.join(SHOTS, os.path.basename(path)))
        return super().close_lane_sandbox()

    @classmethod
    def setup_desktop(cls):
        for command in ("output * bg #%02x%02x%02x solid_color" % DESKTOP,
                        "default_border none", "default_floating_border none",
                        "focus_follows_mouse no",
                        # A window that asks to be activated gets the focus
                        # when it is on the output (sway's default marks it
                        # urgent only).
                        "focus_on_window_activation smart",
                        "seat seat0 hide_cursor 100"):  # out of the pictures
            out = cls.session.swaymsg(command)
            if out.returncode != 0:
                raise AssertionError("swaymsg %s: %s" % (command, out.stdout + out.stderr))
        outputs = json.loads(cls.session.swaymsg("-t", "get_outputs").stdout)
        rect = outputs[0]["rect"]
        cls.screen = (rect["x"], rect["y"], rect["width"], rect["height"])
        # swaybg paints the background once it is up.
        h.wait_until(lambda: cls.picture().at(cls.screen[2] // 2, cls.screen[3] // 2) == DESKTOP, 20,
                     "the desktop's colour on the output")

    @classmethod
    def native_env(cls):
        env = dict(cls.s.env, QT_QPA_PLATFORM="wayland")
        # Qt 6.4's Wayland plug-in leaves a dozen of its proxies behind at
        # exit. Our own Wayland connections are checked for leaks against
        # the test compositor (tests/desktop), the programs on X11 by the
        # component tests.
        env["ASAN_OPTIONS"] = "detect_leaks=0:strict_string_checks=0"
        return env

    @classmethod
    def add_pointer(cls):
        """A pointer on the seat (headless sway has none), so the clients
        get the clicks of the seat's cursor commands."""
        cls.pointer = cls.s.spawn([os.path.join(cls.s.dist, "tools", "lane-pointer")], stdin=subprocess.PIPE,
                                  stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        said = cls.pointer.stdout.readline()
        if "lane-pointer: ready" not in said:
            raise AssertionError("no pointer on the seat: %s" % said)

    @classmethod
    def start_osd(cls, env):
        s = cls.s
        if not os.path.exists(os.path.join(s.folder, "osd")):
            h.place(os.path.join(s.dist, "osd"), os.path.join(s.folder, "osd"))
        log = os.path.join(s.root, "osd-%d.log" % len(s.monitor_logs))
        s.monitor_logs.append(log)
        with open(log, "w") as out:
            p = subprocess.Popen([os.path.join(s.folder, "osd")], env=env, cwd=s.root,
                                 stdin=subprocess.DEVNULL, stdout=out, stderr=out)
        s.procs.append(p)
        p.log_path = log
        s.wait_log(p, "osd: started")
        return p

    # --- helpers -------------------------------------------------------------

    @classmethod
    def picture(cls, name=None):
        out = subprocess.run(["grim", "-t", "ppm", "-"], env=cls.s.env, capture_output=True, timeout=20)
        if out.returncode != 0:
            raise AssertionError("grim: %s" % out.stderr.decode(errors="replace"))
        if name and SHOTS:
            subprocess.run(["grim", os.path.join(SHOTS, name + ".png")], env=cls.s.env, timeout=20)
        return Picture(out.stdout)

    def tree_nodes(self):
        nodes = lane.tree_windows(self.session)
        self.assertIsNotNone(nodes, "swaymsg -t get_tree failed")
        return nodes

    def windows_of(self, pid):
        return [n for n in self.tree_nodes() if n["pid"] == pid]

    def window(self, app_id):
        found = [n for n in self.tree_nodes() if n.get("app_id") == app_id]
        return found[0] if found else None

    def focused_app_id(self):
        for n in self.tree_nodes():
            if n.get("focused"):
                return n.get("app_id")
        return None

    @staticmethod
    def content(node):
        """The window's own surface on the output: x, y, width, height."""
        r, w = node["rect"], node["window_rect"]
        return r["x"] + w["x"], r["y"] + w["y"], w["width"], w["height"]

    def click(self, x, y):
        # One batch: the cursor hides (and leaves the window) a moment after
        # the last command, never between these.
        out = self.session.swaymsg("seat seat0 cursor set %d %d, seat seat0 cursor press button1, "
                                   "seat seat0 cursor release button1" % (x, y))
        self.assertEqual(out.returncode, 0, out.stdout + out.stderr)

    def post(self, title, msg, wparam=0, lparam=0):
        self.assertTrue(self.s.bus.post(title, msg, wparam, lparam), "%s is not on the bus" % title)

    def option_log(self):
        return self.s.log_lines(self.option)

    def open_terminal(self, app_id):
        p = self.s.spawn(foot(app_id), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(self.close_window, p)
        h.wait_until(lambda: self.window(app_id) is not None, 20, "the terminal %s" % app_id)
        return p

    # --- Option ----------------------------------------------------------------

    def option_main(self):
        h.wait_until(lambda: self.windows_of(self.option.pid), 20, "Option's window in sway's tree")
        return self.windows_of(self.option.pid)[0]

    def option_drawn_with_clear_corners(self, name):
        """Waits until Option's main window is on the output, saves its
        picture as `name` and checks that its corners show the desktop and
        its minimise button is neither there nor drawn (sway keeps no
        minimised windows). Returns sway's node of the window."""
        main = self.option_main()
        x, y, w, hh = self.content(main)
        self.assertGreater(w, 100)
        h.wait_until(lambda: not close_enough(self.picture().at(x + w // 2, y + hh // 2), DESKTOP), 20,
                     "Option drawn on the output")
        picture = self.picture(name)
        corners = {"top left": (x, y), "top right": (x + w - 1, y), "bottom left": (x, y + hh - 1),
                   "bottom right": (x + w - 1, y + hh - 1)}
        for corner, (px, py) in corners.items():
            with self.subTest(corner=corner):
                self.assertTrue(close_enough(picture.at(px, py), DESKTOP),
                                "the %s corner shows %s, not the desktop under it" % (corner, picture.at(px, py)))
        bx, by, bw, bh = self.skin_button(8)
        drawn = [(px, py) for py in range(y + by, y + by + bh) for px in range(x + bx, x + bx + bw)
                 if picture.at(px, py) != picture.at(x + bx - 2, py)]
        self.assertEqual(drawn, [], "the minimise button shows on a desktop without minimise")
        return main

    def test_option_is_one_app_with_see_through_corners(self):
        main = self.option_drawn_with_clear_corners("option_main_wayland")
        self.assertEqual(main.get("app_id"), h.OPTION_DESKTOP_ID)
        self.assertEqual(main.get("shell"), "xdg_shell", "Option runs as a native Wayland client")

    def test_option_dialog_is_a_child_over_its_window(self):
        main = self.option_main()
        toplevels_before = len(re.findall(r"xdg_surface@\d+\.get_toplevel", "\n".join(self.option_log())))
        before = self.picture()
        self.post(h.OPTION_TITLE, h.WM_COMMAND, ID_MAIN_RESTORE)
        h.wait_until(lambda: len(self.windows_of(self.option.pid)) == 2, 20, "the confirmation beside the window")
        dialog = [n for n in self.windows_of(self.option.pid) if n["id"] != main["id"]][0]
        self.addCleanup(self.close_dialog, dialog)
        self.assertEqual(dialog.get("app_id"), h.OPTION_DESKTOP_ID)
        mx, my, mw, mh = self.content(main)
        dx, dy, dw, dh = self.content(dialog)
        self.assertTrue(mx <= dx and my <= dy and dx + dw <= mx + mw and dy + dh <= my + mh,
                        "the dialog %s lies over the window %s" % ((dx, dy, dw, dh), (mx, my, mw, mh)))
        h.wait_until(lambda: [n["id"] for n in self.tree_nodes() if n.get("focused")] == [dialog["id"]], 10,
                     "the dialog in front with the focus")
        centre = (dx + dw // 2, dy + dh // 2)
        h.wait_until(lambda: self.picture().at(*centre) != before.at(*centre), 20, "the dialog drawn over the window")
        self.picture("option_dialog_wayland")
        # A click on the window it blocks: sway focuses and raises that
        # window; Option hands the focus back to the dialog (an activation
        # request, which sway grants as configured above but does not raise:
        # sway keeps no dialog over its parent).
        self.click(mx + 20, my + mh - 20)
        h.wait_until(lambda: [n["id"] for n in self.tree_nodes() if n.get("focused")] == [dialog["id"]], 10,
                     "the dialog with the focus again")
        self.picture("option_dialog_wayland_after_click")
        # The dialog's toplevel names the main window's as its parent.
        log = "\n".join(self.option_log())
        made = re.findall(r"xdg_surface@\d+\.get_toplevel\(new id xdg_toplevel@(\d+)\)", log)
        self.assertEqual(len(made), toplevels_before + 1, "one more toplevel for the dialog")
        parents = re.findall(r"xdg_toplevel@%s\.set_parent\(xdg_toplevel@(\d+)\)" % made[-1], log)
        self.assertTrue(parents, "the dialog's toplevel has no parent")
        self.assertEqual(parents[-1], made[0], "the dialog's parent is the main window")
        # The focus came back through an activation of the dialog's surface.
        xdg = re.findall(r"xdg_surface@(\d+)\.get_toplevel\(new id xdg_toplevel@%s\)" % made[-1], log)[-1]
        surface = re.findall(r"get_xdg_surface\(new id xdg_surface@%s, wl_surface@(\d+)\)" % xdg, log)[-1]
        self.assertRegex(log, r"xdg_activation_v1@\d+\.activate\(\"[^\"]*\", wl_surface@%s\)" % surface)

    def close_dialog(self, dialog):
        # Escape is the dialog's own; the compositor's close ends it as "no".
        self.session.swaymsg("[con_id=%d] kill" % dialog["id"])
        h.wait_until(lambda: len(self.windows_of(self.option.pid)) == 1, 20, "the confirmation gone")

    def test_option_menu_is_a_popup_at_its_button(self):
        x, y, w, hh = self.content(self.option_main())
        # A click, as a user opens it: a popup grabs the pointer with the
        # click's serial.
        bx, by, bw, bh = self.skin_button(13)
        before = self.picture()
        self.click(x + bx + bw // 2, y + by + bh // 2)

        def popup_made():
            return re.findall(r"xdg_surface@\d+\.get_popup\(new id xdg_popup@(\d+), xdg_surface@(\d+), "
                              r"xdg_positioner@(\d+)\)", "\n".join(self.option_log()))
        h.wait_until(popup_made, 20, "the language menu as a popup")
        popup, parent, positioner = popup_made()[-1]
        log = "\n".join(self.option_log())
        main_surface = re.findall(r"xdg_surface@(\d+)\.get_toplevel", log)[0]
        self.assertEqual(parent, main_surface, "the menu's parent is the main window")
        anchor = re.findall(r"xdg_positioner@%s\.set_anchor_rect\((-?\d+), (-?\d+), (\d+), (\d+)\)" % positioner, log)
        self.assertTrue(anchor, "the menu has an anchor")
        ax, ay, _, _ = map(int, anchor[-1])
        button = self.skin_button(13)
        # The menu opens under its button, in the window's own coordinates.
        self.assertTrue(button[0] - 2 <= ax <= button[0] + 2 and abs(ay - (button[1] + button[3])) <= 2,
                        "anchor %s, button %s" % ((ax, ay), button))
        below = (x + ax + 20, y + ay + 20)  # inside the menu
        h.wait_until(lambda: self.picture().at(*below) != before.at(*below), 20, "the menu drawn")
        self.picture("option_menu_wayland")
        # A click outside the menu closes it.
        self.click(x + 500, y + 30)  # the empty title bar
        h.wait_until(lambda: re.search(r"xdg_popup@%s\.destroy\(\)" % popup, "\n".join(self.option_log())), 20,
                     "the menu gone")

    def skin_button(self, key):
        """(left, top, width, height) of a main window's button, from the skin."""
        desc = os.path.join(self.s.folder, "Skins")
        for base, _, files in os.walk(desc):
            for name in files:
                if name.lower() == "skin_main.ini":
                    text = open(os.path.join(base, name), "rb").read()
                    text = text.decode("utf-16") if text[:2] in (b"\xff\xfe", b"\xfe\xff") else text.decode("latin-1")
                    m = re.search(r"^\s*%d\s*=\s*[^,]*,\s*(\d+)\s*,\s*(\d+)\s*,\s*(\d+)\s*,\s*(\d+)" % key, text, re.M)
                    if m:
                        return tuple(map(int, m.groups()))
        self.fail("no button %d in skin_main.ini" % key)

    # --- the display -----------------------------------------------------------

    def show_panel(self, place):
        before = sum(1 for l in self.s.log_lines(self.osd) if l.startswith("osd: shown profile"))
        self.post(h.OSD_TITLE, h.WM_OSD_CONFIG, 0, (place << 16) | OSD_HOLD_TENTHS)
        self.post(h.OSD_TITLE, h.WM_OSD_SHOW, 40, 2 << 16)
        self.s.wait_log(self.osd, "osd: shown profile", count=before + 1)

    def hide_panel(self):
        before = sum(1 for l in self.s.log_lines(self.osd) if l.startswith("osd: hidden"))
        # Off hides what shows at once; on again for the next.
        self.post(h.OSD_TITLE, h.WM_OSD_CONFIG, 0, 0x8000 << 16)
        self.s.wait_log(self.osd, "osd: hidden", count=before + 1)
        self.post(h.OSD_TITLE, h.WM_OSD_CONFIG, 0, 0)

    def panel_bounds(self, name):
        """Where the panel shows over the two terminals (left, top, right,
        bottom), once it does."""
        found = [None]

        def shown():
            # The cursor hides a moment after the last click.
            found[0] = self.picture().bounds_unlike(TERMINAL, self.screen)
            return found[0] is not None and (found[0][2] - found[0][0], found[0][3] - found[0][1]) == OSD_SIZE
        try:
            h.wait_until(shown, 20, "the panel on the output")
        except AssertionError:
            self.fail("no panel of %s on the output; what differs from the terminals: %s" % (OSD_SIZE, found[0]))
        self.picture(name)
        return found[0]

    def test_display_panel_at_its_place_passes_focus_and_clicks(self):
        self.assertIn("osd: the panel is a layer-shell surface", self.s.log_lines(self.osd))
        sx, sy, sw, sh = self.screen
        # A workspace of their own, clear of Option's windows.
        self.session.swaymsg("workspace mt-lane-display")
        self.addCleanup(self.session.swaymsg, "workspace 1")
        # Two terminals side by side over the whole output; the left one in front.
        self.open_terminal(LEFT_APP_ID)
        self.open_terminal(RIGHT_APP_ID)
        self.session.swaymsg("[app_id=%s] focus" % LEFT_APP_ID)
        h.wait_until(lambda: self.focused_app_id() == LEFT_APP_ID, 10, "the left terminal in front")
        seen = [None]

        def only_terminals():
            seen[0] = self.picture().bounds_unlike(TERMINAL, self.screen)
            return seen[0] is None
        try:
            h.wait_until(only_terminals, 20, "only the terminals on the output")
        except AssertionError:
            self.picture("osd_terminals_wayland")
            self.fail("more than the terminals at %s; windows: %s" %
                      (seen[0], [(n.get("app_id"), n["rect"]) for n in self.tree_nodes()]))
        pw, ph = OSD_SIZE
        middle, m = sx + (sw - pw) // 2, OSD_MARGIN
        # place: where its top-left corner goes, and whether a click there
        # tells the two terminals apart (not across their border).
        cases = (
            (OSD_TOP_LEFT, (sx + m, sy + m), True),
            (OSD_BOTTOM_RIGHT, (sx + sw - m - pw, sy + sh - m - ph), True),
            (OSD_BOTTOM_CENTRE, (middle, sy + sh - m - ph), False),
            (OSD_BOTTOM_LEFT, (sx + m, sy + sh - m - ph), True),
            (OSD_TOP_RIGHT, (sx + sw - m - pw, sy + m), True),
            (OSD_TOP_CENTRE, (middle, sy + m), False),
            (OSD_CENTRE, (middle, sy + (sh - ph) // 2), False),
        )
        for place, (left, top), click in cases:
            with self.subTest(place=place):
                self.show_panel(place)
                try:
                    bounds = self.panel_bounds(PLACE_SHOTS.get(place))
                    self.assertEqual(bounds, (left, top, left + pw, top + ph), "the panel's place on %s" % (self.screen,))
                    self.assertEqual(self.focused_app_id(), LEFT_APP_ID, "the window in front keeps the focus")
                    if not click:
                        continue
                    # A click on the panel lands on the terminal under it.
                    under = LEFT_APP_ID if bounds[0] < sx + sw // 2 else RIGHT_APP_ID
                    other = RIGHT_APP_ID if under == LEFT_APP_ID else LEFT_APP_ID
                    self.session.swaymsg("[app_id=%s] focus" % other)
                    h.wait_until(lambda: self.focused_app_id() == other, 10, "%s in front" % other)
                    self.click((bounds[0] + bounds[2]) // 2, (bounds[1] + bounds[3]) // 2)
                    h.wait_until(lambda: self.focused_app_id() == under, 10,
                                 "the click on the panel reaching %s" % under)
                    self.session.swaymsg("[app_id=%s] focus" % LEFT_APP_ID)
                    h.wait_until(lambda: self.focused_app_id() == LEFT_APP_ID, 10, "the left terminal in front")
                finally:
                    self.hide_panel()
        log = "\n".join(self.s.log_lines(self.osd))
        self.assertNotIn("window opacity", log)
        self.assertNotIn("osd: the layer-shell panel failed", log)

    # --- a dense output ----------------------------------------------------------

    def restart(self, which, start):
        """Ends the running program `which` (attribute of the class) over the
        bus and starts it anew with `start`, so it meets the output as it is
        now."""
        old = getattr(type(self), which)
        self.post(h.OPTION_TITLE if which == "option" else h.OSD_TITLE, h.WM_CLOSE)
        self.s.wait_exit(old)
        setattr(type(self), which, start())
        return getattr(type(self), which)

    def test_scaled_output_takes_double_size_pictures(self):
        # A fractional scale: Qt's Wayland plug-in is told 2 and draws at 2,
        # the compositor shrinks it to 1.5.
        # 1920 x 1080 at 1.5 leaves 1280 x 720 for the windows.
        out = self.session.swaymsg("output * mode --custom 1920x1080 scale 1.5")
        self.assertEqual(out.returncode, 0, out.stdout + out.stderr)
        self.addCleanup(self.session.swaymsg, "output * mode --custom %dx%d scale 1" % self.screen[2:])
        self.session.swaymsg("workspace mt-lane-dense")
        self.addCleanup(self.session.swaymsg, "workspace 1")
        debug = dict(self.native_env(), WAYLAND_DEBUG="client")
        osd = self.restart("osd", lambda: self.start_osd(debug))
        self.show_panel(OSD_TOP_LEFT)
        try:
            found = [None]

            def shown():
                found[0] = self.picture().bounds_unlike(DESKTOP, (0, 0, 800, 400))  # its corner
                return found[0] is not None and found[0][2] - found[0][0] >= OSD_SIZE[0] * 3 // 2
            try:
                h.wait_until(shown, 20, "the panel on the dense output")
            except AssertionError:
                self.fail("no panel one and a half times its size: %s" % (found[0],))
            self.picture("osd_top_left_wayland_scale1.5")
            margin, (w, hh) = OSD_MARGIN * 3 // 2, (OSD_SIZE[0] * 3 // 2, OSD_SIZE[1] * 3 // 2)
            self.assertEqual(found[0], (margin, margin, margin + w, margin + hh))
            # Drawn at twice its size (the double-size picture), not enlarged.
            log = "\n".join(self.s.log_lines(osd))
            self.assertRegex(log, r"wl_surface@\d+\.set_buffer_scale\(2\)")
            self.assertRegex(log, r"create_buffer\(new id wl_buffer@\d+, 0, %d, %d, " % (OSD_SIZE[0] * 2, OSD_SIZE[1] * 2))
        finally:
            self.hide_panel()

        option = self.restart("option", lambda: self.s.start_option(env=debug))
        main = self.option_main()
        x, y, w, hh = self.content(main)
        log = "\n".join(self.s.log_lines(option))
        self.assertRegex(log, r"create_buffer\(new id wl_buffer@\d+, 0, %d, %d, " % (w * 2, hh * 2))
        centre = (int((x + w / 2) * 1.5), int((y + hh / 2) * 1.5))
        h.wait_until(lambda: not close_enough(self.picture().at(*centre), DESKTOP), 20, "Option drawn on the output")
        picture = self.picture("option_main_wayland_scale1.5")
        # The corners (two pixels in, on the output's own pixels) still show
        # what lies under the window.
        left, top = int(x * 1.5) + 2, int(y * 1.5) + 2
        right, bottom = int((x + w) * 1.5) - 3, int((y + hh) * 1.5) - 3
        for name, at in {"top left": (left, top), "top right": (right, top), "bottom left": (left, bottom),
                         "bottom right": (right, bottom)}.items():
            with self.subTest(corner=name):
                self.assertTrue(close_enough(picture.at(*at), DESKTOP), "%s: %s" % (name, picture.at(*at)))

    # --- through XWayland --------------------------------------------------------

    def test_xwayland_option_has_the_same_corners_and_class(self):
        # An X11 program inside the session: an ARGB window that sway composes.
        self.restart("option", lambda: self.s.start_option(env=dict(self.s.env, QT_QPA_PLATFORM="xcb")))
        main = self.option_drawn_with_clear_corners("option_main_xwayland")
        self.assertEqual(main.get("shell"), "xwayland")
        self.assertEqual((main.get("window_properties") or {}).get("class"), h.OPTION_DESKTOP_ID)


def main():
    return dl.run_suite(SwayWindowsTest, "sway")


if __name__ == "__main__":
    sys.exit(main())
