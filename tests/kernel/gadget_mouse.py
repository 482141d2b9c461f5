"""The mouse as a USB device: a configfs gadget on a dummy_hcd controller,
so the host side of the same kernel sees it through usbhid as it sees a real
mouse. Two interfaces, the boot mouse first (the kernel's HID gadget
function), then the vendor interface.

The vendor interface is a FunctionFS function answered here: every control
request on it comes to this program, and the host's SET_REPORT is not
finished until its data has been read, so each feature and output report is
taken one at a time, as the mouse takes them (the kernel's HID function
keeps only the latest SET_REPORT, so a report followed at once by the next
could be lost before it is read). Event reports go out on its interrupt IN
endpoint. Layouts: the kernel's FunctionFS ABI and the USB HID class.
"""

import os
import select
import struct
import subprocess
import threading

import uhid_mouse as um

GADGETS = "/sys/kernel/config/usb_gadget"

# FunctionFS.
DESCRIPTORS_MAGIC_V2, STRINGS_MAGIC = 3, 2
HAS_FS_DESC, HAS_HS_DESC = 1, 2
BIND, UNBIND, ENABLE, DISABLE, SETUP, SUSPEND, RESUME = range(7)
EVENT_SIZE = 12  # struct usb_ctrlrequest (8), type, 3 bytes padding

# USB requests.
GET_DESCRIPTOR = 6
HID_GET_REPORT, HID_GET_IDLE, HID_SET_REPORT, HID_SET_IDLE = 1, 2, 9, 10
REPORT_DESCRIPTOR = 0x22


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


def _descriptors(report_descriptor, interval):
    interface = struct.pack("<BBBBBBBBB", 9, 4, 0, 0, 1, 3, 0, 0, 0)
    hid = struct.pack("<BBHBBBH", 9, 0x21, 0x0111, 0, 1, REPORT_DESCRIPTOR, len(report_descriptor))
    endpoint = struct.pack("<BBBBHB", 7, 5, 0x81, 3, 64, interval)
    return interface + hid + endpoint


class VendorFunction:
    """The vendor interface over FunctionFS; `record(kind, data)` gets every
    report the host sends (report id first)."""

    def __init__(self, gadget_root, name, record):
        self.record = record
        self.path = "%s/functions/ffs.%s" % (gadget_root, name)
        os.mkdir(self.path)
        self.mount = "/run/kernel-lane-ffs-" + name
        os.makedirs(self.mount, exist_ok=True)
        subprocess.run(["mount", "-t", "functionfs", name, self.mount], check=True)
        self.ep0 = os.open(self.mount + "/ep0", os.O_RDWR | os.O_CLOEXEC)
        fs, hs = _descriptors(um.VENDOR, 1), _descriptors(um.VENDOR, 4)
        body = struct.pack("<III", HAS_FS_DESC | HAS_HS_DESC, 3, 3) + fs + hs
        os.write(self.ep0, struct.pack("<II", DESCRIPTORS_MAGIC_V2, 8 + len(body)) + body)
        os.write(self.ep0, struct.pack("<IIII", STRINGS_MAGIC, 16, 0, 0))
        self.ep1 = -1
        self.enabled = threading.Event()
        self._stop_r, self._stop_w = os.pipe()
        self._thread = threading.Thread(target=self._run, daemon=True)
        self._thread.start()

    def close(self):
        os.write(self._stop_w, b"x")
        self._thread.join(10)
        for fd in (self.ep1, self.ep0, self._stop_r, self._stop_w):
            if fd >= 0:
                os.close(fd)
        subprocess.run(["umount", self.mount], check=False)
        os.rmdir(self.mount)
        os.rmdir(self.path)

    def send(self, report):
        self.enabled.wait(10)
        os.write(self.ep1, report)

    def _run(self):
        while True:
            ready, _, _ = select.select([self.ep0, self._stop_r], [], [])
            if self._stop_r in ready:
                return
            try:
                events = os.read(self.ep0, EVENT_SIZE * 4)
            except OSError:
                continue
            for at in range(0, len(events) - EVENT_SIZE + 1, EVENT_SIZE):
                kind = events[at + 8]
                if kind == ENABLE:
                    if self.ep1 < 0:
                        self.ep1 = os.open(self.mount + "/ep1", os.O_RDWR | os.O_CLOEXEC)
                    self.enabled.set()
                elif kind in (DISABLE, UNBIND):
                    self.enabled.clear()
                    if self.ep1 >= 0:
                        os.close(self.ep1)
                        self.ep1 = -1
                elif kind == SETUP:
                    self._setup(*struct.unpack_from("<BBHHH", events, at))

    def _setup(self, request_type, request, value, index, length):
        incoming = not request_type & 0x80
        try:
            if request_type == 0x81 and request == GET_DESCRIPTOR and value >> 8 == REPORT_DESCRIPTOR:
                os.write(self.ep0, um.VENDOR[:length])
            elif request_type == 0x21 and request == HID_SET_REPORT:
                data = os.read(self.ep0, length)
                self.record(value >> 8, data)
            elif request_type == 0x21 and request == HID_SET_IDLE:
                os.read(self.ep0, 0)
            elif incoming:  # anything else is stalled: answered the wrong way round
                os.write(self.ep0, b"")
            else:
                os.read(self.ep0, 0)
        except OSError:
            pass  # a stall answers with an error; a reset drops the request


class GadgetMouse:
    """`udc`: the dummy controller to bind to (one gadget each)."""

    def __init__(self, name, udc, vendor=um.VENDOR_ID, product=um.PRODUCT_ID):
        self.udc = udc
        self.root = os.path.join(GADGETS, name)
        self.cond = threading.Condition()
        self.log = []
        self.faults = []
        self.links = []
        self.bound = False
        os.mkdir(self.root)
        _put(self.root + "/idVendor", "0x%04x" % vendor)
        _put(self.root + "/idProduct", "0x%04x" % product)
        os.mkdir(self.root + "/strings/0x409")
        _put(self.root + "/strings/0x409/manufacturer", "kernel-lane")
        _put(self.root + "/strings/0x409/product", name)
        os.mkdir(self.root + "/configs/c.1")
        boot = self.root + "/functions/hid.boot"
        os.mkdir(boot)
        _put(boot + "/subclass", 1)
        _put(boot + "/protocol", 2)
        _put(boot + "/report_length", 3)
        _put(boot + "/report_desc", um.BOOT_MOUSE)
        self._link(boot)
        self.vendor = VendorFunction(self.root, name, self._record)
        self._link(self.vendor.path)

    def _link(self, function):
        link = "%s/configs/c.1/%s" % (self.root, os.path.basename(function))
        os.symlink(function, link)
        self.links.append(link)

    @property
    def plugged(self):
        return self.bound

    def plug(self):
        _put(self.root + "/UDC", self.udc)
        self.bound = True

    def unplug(self):
        _put(self.root + "/UDC", "\n")
        self.bound = False

    def remove(self):
        if self.bound:
            self.unplug()
        for link in reversed(self.links):
            os.unlink(link)
        self.vendor.close()
        os.rmdir(self.root + "/functions/hid.boot")
        os.rmdir(self.root + "/configs/c.1")
        os.rmdir(self.root + "/strings/0x409")
        os.rmdir(self.root)

    def _record(self, report_type, data):
        with self.cond:
            if report_type == 3 and len(data) == 9 and data[0] == 1:
                self.log.append(um.Transfer("feature", data[1:], "vendor"))
            elif report_type == 2 and data and um.OUTPUT_LENGTHS.get(data[0]) == len(data) - 1:
                self.log.append(um.Transfer("data", data[1:], "vendor"))
            else:
                self.faults.append("SET_REPORT type %d: %s" % (report_type, data.hex()))
            self.cond.notify_all()

    def event(self, type_, value):
        self.vendor.send(struct.pack("<BHH", 5, type_, value))

    def transfers(self):
        with self.cond:
            return list(self.log)


def tagged_uaccess():
    """Every device udev has tagged uaccess: {data file name: syspath}."""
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
