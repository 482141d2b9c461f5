"""Monitor's virtual mouse for sideways scrolling (platform/uinput) against a
real kernel, inside the kernel lane's VM: the device made through /dev/uinput
sends the notches a reader of its event node gets (desktop_scroll_test's
real-device case, which is skipped where uinput cannot be opened), and the
package's udev rule tags /dev/uinput for the user at the seat.

Runs only inside that VM (MT_KERNEL_VM=1); in the VM a missing piece fails."""

import os
import subprocess
import unittest

from test_kernel_hid import HERE, IN_VM, Udev, missing  # first: it finds the harness

import gadget_mouse as gm  # noqa: E402

RULE = os.path.join(HERE, "..", "..", "packaging", "70-morvath-t60r-uinput.rules")
BUILD = os.environ.get("MT_BUILD_DIR", "")
SCROLL_TEST = os.path.join(BUILD, "tests", "desktop_backends", "desktop_scroll_test")


class UinputTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if not IN_VM:
            raise unittest.SkipTest("runs inside the kernel lane's VM (ctest -L kernel)")
        if os.geteuid() != 0 or not os.path.exists("/dev/uinput"):
            missing("needs root and /dev/uinput (the kernel lane's VM loads uinput)")
        Udev.start()
        with open(RULE) as src, open("/run/udev/rules.d/70-morvath-t60r-uinput.rules", "w") as dst:
            dst.write(src.read())
        subprocess.run(["udevadm", "control", "--reload"], check=False)
        subprocess.run(["udevadm", "trigger", "--action=change", "--subsystem-match=misc", "--sysname-match=uinput"],
                       check=False)
        Udev.settle()

    def test_the_device_sends_what_evdev_reads_and_goes_with_its_handle(self):
        if not os.access(SCROLL_TEST, os.X_OK):
            missing("no %s (build desktop_scroll_test)" % SCROLL_TEST)
        out = subprocess.run([SCROLL_TEST, "--gtest_filter=UinputPointer.RealDevice*"], capture_output=True,
                             text=True, timeout=120)
        self.assertEqual(out.returncode, 0, out.stdout + out.stderr)
        self.assertIn("[  PASSED  ] 1 test", out.stdout)
        self.assertNotIn("SKIPPED", out.stdout)

    def test_the_rule_gives_uinput_to_the_user_at_the_seat(self):
        self.assertIn(os.path.realpath("/sys/class/misc/uinput"), gm.tagged_uaccess().values())


if __name__ == "__main__":
    unittest.main()
