"""The mouse as a USB device: a configfs gadget with two HID functions (the
boot mouse, then the vendor interface) on a dummy_hcd controller, so the
host side of the same kernel sees it through usbhid as it sees a real mouse.

The vendor function has no OUT endpoint: feature and output reports both
arrive as SET_REPORT requests and are read from its /dev/hidgN with the
report id in front, which tells them apart. Event reports are written to it.
"""

import os
import select
import threading

import uhid_mouse as um

GADGETS = "/sys/kernel/config/usb_gadget"


def udcs():
    try:
        return sorted(os.listdir("/sys/class/udc"))
    except FileNotFoundError:
        return []


def available():
    return os.path.isdir(GADGETS) and bool(udcs())


def _put(path, value):
    with open(path, "wb") as f:
        f.write(value if isinstance(value, bytes) else str(value).encode())


class GadgetMouse:
    """`udc`: the dummy controller to bind to (one gadget each)."""

    def __init__(self, name, udc, vendor=um.VENDOR_ID, product=um.PRODUCT_ID):
        self.udc = udc
        self.root = os.path.join(GADGETS, name)
        self.cond = threading.Condition()
        self.log = []
        self.faults = []
        self.functions = []
        self._stop_r, self._stop_w = os.pipe()
        self._thread = None
        os.mkdir(self.root)
        _put(self.root + "/idVendor", "0x%04x" % vendor)
        _put(self.root + "/idProduct", "0x%04x" % product)
        os.mkdir(self.root + "/strings/0x409")
        _put(self.root + "/strings/0x409/manufacturer", "kernel-lane")
        _put(self.root + "/strings/0x409/product", name)
        os.mkdir(self.root + "/configs/c.1")
        for fn, subclass, protocol, length, desc, no_out in (
                ("boot", 1, 2, 3, um.BOOT_MOUSE, 0), ("vendor", 0, 0, 33, um.VENDOR, 1)):
            path = "%s/functions/hid.%s" % (self.root, fn)
            os.mkdir(path)
            _put(path + "/subclass", subclass)
            _put(path + "/protocol", protocol)
            _put(path + "/report_length", length)
            _put(path + "/no_out_endpoint", no_out)
            _put(path + "/report_desc", desc)
            os.symlink(path, "%s/configs/c.1/hid.%s" % (self.root, fn))
            self.functions.append(fn)

    def char_device(self, fn):
        with open("%s/functions/hid.%s/dev" % (self.root, fn)) as f:
            major, minor = f.read().strip().split(":")
        for name in os.listdir("/dev"):
            if name.startswith("hidg"):
                st = os.stat("/dev/" + name)
                if os.major(st.st_rdev) == int(major) and os.minor(st.st_rdev) == int(minor):
                    return "/dev/" + name
        raise FileNotFoundError("no /dev/hidg node for hid.%s" % fn)

    @property
    def plugged(self):
        return self._thread is not None

    def plug(self):
        # The functions' nodes exist once the gadget is bound to a controller.
        _put(self.root + "/UDC", self.udc)
        self.vendor_fd = os.open(self.char_device("vendor"), os.O_RDWR | os.O_CLOEXEC)
        self._thread = threading.Thread(target=self._run, daemon=True)
        self._thread.start()

    def unplug(self):
        _put(self.root + "/UDC", "\n")
        os.write(self._stop_w, b"x")
        self._thread.join(10)
        self._thread = None
        os.read(self._stop_r, 1)
        os.close(self.vendor_fd)

    def remove(self):
        for fn in self.functions:
            os.unlink("%s/configs/c.1/hid.%s" % (self.root, fn))
            os.rmdir("%s/functions/hid.%s" % (self.root, fn))
        os.rmdir(self.root + "/configs/c.1")
        os.rmdir(self.root + "/strings/0x409")
        os.rmdir(self.root)

    def _run(self):
        while True:
            ready, _, _ = select.select([self.vendor_fd, self._stop_r], [], [])
            if self._stop_r in ready:
                return
            try:
                data = os.read(self.vendor_fd, 64)
            except OSError:
                continue
            with self.cond:
                if len(data) == 9 and data[0] == 1:
                    self.log.append(um.Transfer("feature", data[1:], "vendor"))
                elif data and um.OUTPUT_LENGTHS.get(data[0]) == len(data) - 1:
                    self.log.append(um.Transfer("data", data[1:], "vendor"))
                else:
                    self.faults.append("report %s" % data.hex())
                self.cond.notify_all()

    def event(self, type_, value):
        os.write(self.vendor_fd, bytes([5]) + type_.to_bytes(2, "little") + value.to_bytes(2, "little"))

    def transfers(self):
        with self.cond:
            return list(self.log)


def usb_device_of(syspath):
    """The USB device folder above a sysfs path (the one with idVendor)."""
    path = os.path.realpath(syspath)
    while path != "/":
        if os.path.exists(os.path.join(path, "idVendor")):
            return path
        path = os.path.dirname(path)
    return None


def tagged_uaccess():
    """Every device udev has tagged uaccess: {devnode or syspath: syspath}."""
    out = {}
    data = "/run/udev/data"
    for name in os.listdir(data):
        try:
            with open(os.path.join(data, name)) as f:
                lines = f.read().splitlines()
        except OSError:
            continue
        if "G:uaccess" not in lines:
            continue
        if name[0] in "cb" and ":" in name:
            major, minor = name[1:].split(":")
            kind = "char" if name[0] == "c" else "block"
            out[name] = os.path.realpath("/sys/dev/%s/%s:%s" % (kind, major, minor))
        else:
            out[name] = name
    return out

