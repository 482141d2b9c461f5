"""Monitor with the real plug-in (hiddriver.so: libudev + hidraw) against a
mouse made with uhid, inside the kernel lane's VM (tests/kernel/vm.py), with
systemd-udevd delivering the hotplug events as on a desktop.

Runs only inside that VM (MT_KERNEL_VM=1): it starts udevd and puts the rule
into /run, which is no business of a real machine; elsewhere it is skipped.
In the VM a missing piece fails: the lane never passes without testing."""

import os
import subprocess
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "component"))

import harness as h  # noqa: E402
import gadget_mouse as gm  # noqa: E402
import uhid_mouse as um  # noqa: E402

UDEVD = "/lib/systemd/systemd-udevd"
RULE = os.path.join(HERE, "..", "..", "hiddriver", "70-morvath-t60r.rules")
IN_VM = os.environ.get("MT_KERNEL_VM") == "1"


def missing(why):
    raise AssertionError("the VM lacks what the lane needs: " + why)


def as_reports(write):
    return [(t.kind, t.bytes) for t in write]


def uhid_node(name):
    """/dev/hidrawN of the uhid interface called `name`."""
    for node in sorted(os.listdir("/sys/class/hidraw")):
        with open("/sys/class/hidraw/%s/device/uevent" % node) as f:
            if "HID_NAME=%s\n" % name in f.read():
                return "/dev/" + node
    raise AssertionError("no hidraw node for %s" % name)


class Udev:
    """systemd-udevd for the whole VM, with the product's rule in /run."""
    proc = None

    @classmethod
    def start(cls):
        os.makedirs("/run/udev/rules.d", exist_ok=True)
        with open(RULE) as src, open("/run/udev/rules.d/70-morvath-t60r.rules", "w") as dst:
            dst.write(src.read())
        if os.path.exists("/run/udev/control"):  # started by an earlier run in this VM
            subprocess.run(["udevadm", "control", "--reload"], check=False)
            return
        cls.proc = subprocess.Popen([UDEVD], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        h.wait_until(lambda: os.path.exists("/run/udev/control"), 30, "systemd-udevd to listen")

    @staticmethod
    def settle():
        subprocess.run(["udevadm", "settle", "--timeout=30"], check=False)


class KernelTestCase(h.MonitorTestCase):
    """A sandbox whose hiddriver.so is the real plug-in, and a mouse."""

    @classmethod
    def setUpClass(cls):
        if not IN_VM:
            raise unittest.SkipTest("runs inside the kernel lane's VM (ctest -L kernel)")
        super().setUpClass()
        if os.geteuid() != 0 or not os.path.exists("/dev/uhid") or not os.path.exists(UDEVD):
            missing("needs root, /dev/uhid and systemd-udevd (the kernel lane's VM)")
        Udev.start()

    def open_sandbox(self, dist, with_monitor=True):
        super().open_sandbox(dist, with_monitor)
        os.unlink(os.path.join(self.folder, "hiddriver.so"))
        h.place(os.path.join(dist, "hiddriver.so"), os.path.join(self.folder, "hiddriver.so"))
        self.mice = []

    def close_sandbox(self):
        reports = super().close_sandbox()
        for m in self.mice:
            m.unplug()
        Udev.settle()
        return reports

    def mouse(self, plugged=True, **kw):
        m = um.Mouse(**kw)
        self.mice.append(m)
        if plugged:
            m.plug()
            Udev.settle()
        return m

    # Waits.
    def writes(self, m):
        return h.split_writes([t for t in m.transfers()])

    def complete_writes(self, m):
        return [w for w in self.writes(m) if h.write_complete(w)]

    def wait_writes(self, m, count, timeout=60.0):
        try:
            return h.wait_until(lambda: len(self.complete_writes(m)) >= count and self.complete_writes(m),
                                timeout, "%d complete profile write(s)" % count, interval=0.05)
        except AssertionError as e:
            raise AssertionError("%s; the mouse got %s; faults %s" %
                                 (e, [t.shape() for t in m.transfers()][-20:], m.faults[-5:])) from None

    def assert_write_is_dump_of(self, write, profile_file):
        self.assertEqual(as_reports(write), h.report_dump(self.tool("report-dump"), profile_file))

    def assert_only_vendor(self, m):
        self.assertEqual({t.interface for t in m.transfers()} - {"vendor"}, set())
        self.assertEqual(m.faults, [])

    def plugin_lines(self, p):
        return [l for l in self.log_lines(p) if l.startswith("hiddriver:")]

    def wait_device(self, state, timeout=30.0):
        h.wait_until(lambda: self.device_state() == state, timeout, '"Device" = %d' % state)


class StartAndApplyTest(KernelTestCase):
    def test_start_up_write_and_apply_are_what_report_dump_makes_of_the_profile(self):
        m = self.mouse()
        option = self.listener(h.OPTION_TITLE)
        self.start_monitor()
        first = self.wait_writes(m, 1)[0]
        self.assert_write_is_dump_of(first, self.profile_path(1))
        self.assertEqual(self.device_state(), 1)

        # Option's side of an Apply: the changed profile saved, the same
        # record into the block, then 1224.
        changed = self.block().with_int(1, "CpiStep", 3).with_int(1, "PollingRate", 2)
        saved = os.path.join(self.root, "applied.gmp")
        h.write_profile_file(saved, h.profile_values(1, PollingRate=2, CpiStep=3))
        self.assertTrue(self.option_side.write_record(changed))
        self.apply()
        option.wait_for(h.WM_OPT_APPLY_DONE, timeout=60)
        writes = self.complete_writes(m)
        self.assertEqual(len(writes), 2)
        self.assert_write_is_dump_of(writes[1], saved)
        self.assertNotEqual(as_reports(writes[0]), as_reports(writes[1]))
        self.assert_only_vendor(m)


class MouseEventTest(KernelTestCase):
    def test_profile_change_from_the_mouse_reaches_the_settings_and_the_block(self):
        m = self.mouse()
        option = self.listener(h.OPTION_TITLE)
        self.start_monitor()
        self.wait_writes(m, 1)
        m.event(0x0803, 3)
        option.wait_for(h.WM_OPT_PROFILE_CHANGED, timeout=30)
        self.assertEqual(h.ini_int(self.config_path, "Setting", "CurrentProfile"), 3)
        self.assertEqual(self.block().current_profile, 3)
        # A report on the boot interface is no event.
        m.event(0x0802, 2, interface="boot")
        m.event(0x0804, 4)
        option.wait_for(h.WM_OPT_PROFILE_CHANGED, count=2, timeout=30)
        self.assertEqual([m for m in option.drain() if m[0] == h.WM_OPT_PROFILE_CHANGED],
                         [(h.WM_OPT_PROFILE_CHANGED, 0, 0)] * 2)
        self.assertEqual(self.block().current_profile, 4)
        self.assertEqual(len(self.writes(m)), 1, "a change the mouse made is not written back")


class HotplugTest(KernelTestCase):
    def test_unplug_and_plug_are_noticed_and_the_profile_written_again(self):
        m = self.mouse()
        # Another program holding the node open does not stand in the way.
        held = os.open(uhid_node("vendor"), os.O_RDWR)
        self.addCleanup(os.close, held)
        option = self.listener(h.OPTION_TITLE)
        p = self.start_monitor()
        self.wait_writes(m, 1)
        m.unplug()
        self.wait_device(0)
        option.wait_for(h.WM_CLOSE, timeout=30)
        m.plug()
        second = self.wait_writes(m, 2)[1]
        self.wait_device(1)
        self.assert_write_is_dump_of(second, self.profile_path(1))
        self.assertIsNone(p.poll())
        self.assert_only_vendor(m)

    def test_unplug_in_the_middle_of_a_write_then_plug_gives_the_whole_profile(self):
        # One Monitor, the mouse pulled during the start-up write and then
        # during each write its return starts: after the first transfer, in
        # the middle, and before the last.
        length = len(h.report_dump(self.tool("report-dump"), self.profile_path(1)))
        m = self.mouse(plugged=False)
        p = None
        for cut in (1, length // 2, length - 1):
            with self.subTest(cut=cut):
                m.after_transfers(m.count() + cut, m.unplug)
                m.plug()
                if p is None:
                    p = self.start_monitor()
                h.wait_until(lambda: not m.plugged, 60, "the mouse to be pulled")
                self.wait_device(0)
                self.assertIsNone(p.poll(), "Monitor ended")
        self.assertEqual(self.complete_writes(m), [])
        m.plug()
        writes = self.wait_writes(m, 1)
        self.assert_write_is_dump_of(writes[-1], self.profile_path(1))
        self.wait_device(1)
        self.assertIsNone(p.poll(), "Monitor ended")
        self.assert_only_vendor(m)
        self.assertLessEqual(len(self.plugin_lines(p)), 3, self.plugin_lines(p))

    def test_a_refused_feature_report_is_logged_once_then_plug_works(self):
        m = self.mouse()
        m.feature_error = um.EIO
        p = self.start_monitor()
        h.wait_until(lambda: len(m.faults) >= 3, 60, "refused feature reports")
        self.assertEqual(len(self.plugin_lines(p)), 1, self.log_lines(p))
        self.assertIn("Input/output error", self.plugin_lines(p)[0])
        m.unplug()
        self.wait_device(0)
        m.feature_error = 0
        m.plug()
        writes = self.wait_writes(m, 1)
        self.assert_write_is_dump_of(writes[-1], self.profile_path(1))
        self.assertIsNone(p.poll(), "Monitor ended")


class EnumerationTest(KernelTestCase):
    def test_only_the_vendor_interface_of_our_mouse_is_taken(self):
        # Made first, so their nodes come first: another mouse with the same
        # reports but other ids, then our boot interface and an interface
        # whose vendor page is only on a nested collection.
        other = self.mouse(interfaces=[("other", um.VENDOR)], product=0x8004)
        m = self.mouse(interfaces=[("boot", um.BOOT_MOUSE), ("nested", um.NESTED_VENDOR), ("vendor", um.VENDOR)])
        self.start_monitor()
        self.assert_write_is_dump_of(self.wait_writes(m, 1)[0], self.profile_path(1))
        self.assertEqual(other.transfers(), [])
        self.assertEqual(other.faults, [])
        self.assert_only_vendor(m)

    def test_a_mouse_without_a_vendor_interface_is_not_written(self):
        m = self.mouse(interfaces=[("boot", um.BOOT_MOUSE), ("nested", um.NESTED_VENDOR)])
        other = self.mouse(interfaces=[("vendor", um.VENDOR)], vendor=0x1018)
        p = self.start_monitor()
        self.assertEqual(self.device_state(), 0)
        self.assertEqual(m.transfers() + other.transfers(), [])
        self.assertIsNone(p.poll())


def usb_devices(vendor, product):
    found = []
    for name in os.listdir("/sys/bus/usb/devices"):
        path = os.path.realpath(os.path.join("/sys/bus/usb/devices", name))
        try:
            with open(path + "/idVendor") as v, open(path + "/idProduct") as p:
                if (int(v.read(), 16), int(p.read(), 16)) == (vendor, product):
                    found.append(path)
        except (OSError, ValueError):
            pass
    return found


def hidraw_nodes_under(device):
    """{"c<major>:<minor>": syspath} of the hidraw nodes below a USB device."""
    nodes = {}
    for name in os.listdir("/sys/class/hidraw"):
        path = os.path.realpath(os.path.join("/sys/class/hidraw", name))
        if path.startswith(device + "/"):
            with open(path + "/dev") as f:
                nodes["c" + f.read().strip()] = path
    return nodes


class GadgetTest(KernelTestCase):
    """The path of a real USB mouse: dummy_hcd, usbhid, the udev rule."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        if not gm.available() or len(gm.udcs()) < 2:
            missing("USB gadget support with two dummy controllers")

    def gadget(self, name, udc, **ids):
        g = gm.GadgetMouse(name, udc, **ids)
        self.addCleanup(g.remove)
        g.plug()
        return g

    def mouse_nodes(self, vendor=um.VENDOR_ID, product=um.PRODUCT_ID, count=2):
        def nodes():
            found = {}
            for dev in usb_devices(vendor, product):
                found.update(hidraw_nodes_under(dev))
            return found if len(found) >= count else None
        return h.wait_until(nodes, 30, "%d hidraw nodes of %04x:%04x" % (count, vendor, product))

    def test_usb_mouse_gets_its_profile_and_only_its_hidraw_nodes_are_for_the_user(self):
        udc_mouse, udc_other = gm.udcs()[:2]
        other = self.gadget("other", udc_other, product=0x8004)
        m = self.gadget("t60r", udc_mouse)
        ours = self.mouse_nodes()
        others = self.mouse_nodes(product=0x8004)
        Udev.settle()
        tagged = gm.tagged_uaccess()
        self.assertEqual({n for n in tagged if n in ours or n in others}, set(ours),
                         "uaccess: %s" % sorted(tagged))
        # Nothing else of either device (its USB node, its input nodes).
        below = usb_devices(um.VENDOR_ID, um.PRODUCT_ID) + usb_devices(um.VENDOR_ID, 0x8004)
        extra = {n: p for n, p in tagged.items() if n not in ours and any(p.startswith(d) for d in below)}
        self.assertEqual(extra, {})

        option = self.listener(h.OPTION_TITLE)
        p = self.start_monitor()
        self.assert_write_is_dump_of(self.wait_writes(m, 1)[0], self.profile_path(1))
        self.assertEqual(other.transfers(), [])
        m.event(0x0802, 2)
        option.wait_for(h.WM_OPT_PROFILE_CHANGED, timeout=30)
        self.assertEqual(self.block().current_profile, 2)

        m.unplug()
        self.wait_device(0)
        m.plug()
        self.assert_write_is_dump_of(self.wait_writes(m, 2)[1], self.profile_path(2))
        self.assertIsNone(p.poll())
        self.assertEqual(m.faults + other.faults, [])


if __name__ == "__main__":
    unittest.main(verbosity=2)
