"""Sideways scrolling under sway: the mouse's tilt report reaches a native
Wayland window, which no X11 means can, through the compositor's virtual
pointer (zwlr_virtual_pointer_v1) that Monitor makes at start where it cannot
make a uinput device. The window is the lane's own client (scroll_client.c),
which writes the pointer events it gets to its output.

One sway session and one Monitor serve the class; Monitor is kept from
/dev/uinput by naming a node that does not exist. Run by run_lane.py
(--lane test_sway_scroll.py --helper <client>) inside dbus-run-session;
exits 77 when sway cannot start here."""

import os
import subprocess
import sys
import unittest

import desktop_lane as dl
import harness as h
from test_sway_lane import Session, helper, tree_windows

APP_ID = "mt-lane-scroll"
TILT_SPEED = 2
TILT_EVENT = 0x1000
TILT_RIGHT = 0x0001
TILT_LEFT = 0x00FF
HORIZONTAL = 1


def pointer_event(line):
    """('axis' | 'discrete' | 'value120', axis, number) of a client line, or None."""
    parts = line.split()
    if len(parts) == 3 and parts[0] in ("axis", "discrete", "value120"):
        return parts[0], int(parts[1]), float(parts[2])
    return None


class SwayScrollTest(dl.LaneTestCase):
    @classmethod
    def setUpClass(cls):
        cls.client = helper("mt-lane-scroll-client")
        if cls.client is None:
            raise unittest.SkipTest("no mt-lane-scroll-client among MT_LANE_HELPERS")
        s = cls.open_lane()
        s.env["ASAN_OPTIONS"] = "detect_leaks=1:strict_string_checks=0"
        # Even where this user may make input devices, the compositor's own
        # virtual pointer is what is tested here (the sandbox says so too).
        s.env[h.UINPUT_NODE_VAR] = os.path.join(s.root, "no-uinput")
        cls.start_session(Session)
        cls.start_lane_monitor(profiles={0: h.profile_values(0, TiltSpeed=TILT_SPEED)}, current_profile=0)

    def window_rect(self):
        for n in tree_windows(self.session) or ():
            if n.get("app_id") == APP_ID:
                return n.get("rect")
        return None

    def test_monitor_scrolls_through_the_virtual_pointer(self):
        log = self.monitor_log()
        self.assertIn("monitor: sideways scroll not through uinput: no uinput node", log)
        self.assertIn("monitor: sideways scroll through wlr-virtual-pointer", log)
        out = dl.desktop_support(self.s.env)
        self.assertEqual(out.returncode, 0, out.stderr)
        self.assertIn("'scroll': 'wlr-virtual-pointer'", out.stdout)

    def test_tilt_scrolls_a_native_window_sideways(self):
        p = self.s.spawn([self.client, APP_ID], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.addCleanup(self.close_window, p)
        client = h.LineReader(p)
        client.wait_line(lambda line: line == "mapped")
        rect = h.wait_until(self.window_rect, 10, "the client's window in sway's tree")
        # The pointer goes into the middle of the window.
        out = self.session.swaymsg("seat", "seat0", "cursor", "set", str(rect["x"] + rect["width"] // 2),
                                   str(rect["y"] + rect["height"] // 2))
        self.assertEqual(out.returncode, 0, out.stdout + out.stderr)
        client.wait_line(lambda line: line == "enter")

        # Each tilt report is TiltSpeed notches on the horizontal axis, to the
        # right for value 1, to the left for 0xFF. The left batch also marks
        # the end of the right one, so its count is exact.
        starts = []
        for value, sign in ((TILT_RIGHT, 1), (TILT_LEFT, -1)):
            start = len(client.lines)
            starts.append(start)
            self.vm.event(TILT_EVENT, value)
            try:
                h.wait_until(lambda: len(self.steps(client.lines[start:], sign)) >= TILT_SPEED, 15,
                             "%d horizontal steps of sign %+d" % (TILT_SPEED, sign))
            except AssertionError:
                self.fail("the window got no sideways scroll; its events:\n%s\nMonitor's log:\n%s" %
                          ("\n".join(client.lines[-30:]), self.monitor_log()))
        right = client.lines[starts[0]:starts[1]]
        left = client.lines[starts[1]:]
        self.assertEqual(len(self.steps(right, 1)), TILT_SPEED, right)
        self.assertEqual(self.steps(right, -1), [], right)
        self.assertEqual(self.steps(left, 1), [], left)
        for batch in (right, left):
            events = [e for e in map(pointer_event, batch) if e]
            # Nothing vertical; where notches are told, one per step.
            self.assertTrue(all(axis == HORIZONTAL for _, axis, _ in events), batch)
            self.assertTrue(all(abs(n) == 1 for kind, _, n in events if kind == "discrete"), batch)
            self.assertTrue(all(abs(n) == 120 for kind, _, n in events if kind == "value120"), batch)

    @staticmethod
    def steps(lines, sign):
        """The horizontal axis events of this sign among the client's lines."""
        return [e for e in map(pointer_event, lines)
                if e and e[0] == "axis" and e[1] == HORIZONTAL and e[2] * sign > 0]


def main():
    return dl.run_suite(SwayScrollTest)


if __name__ == "__main__":
    sys.exit(main())
