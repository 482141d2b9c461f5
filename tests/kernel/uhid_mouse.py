"""The mouse as the kernel sees it, made with /dev/uhid.

Each HID interface of the mouse is one uhid device; the kernel gives each its
own hidraw node. The vendor interface answers feature reports (SET_REPORT) and
takes output reports as the mouse does, and records every one of them; event
reports go the other way. Interfaces that are not the vendor interface record
what reaches them too, so a test sees a plug-in that picked the wrong node.

The event layout is the kernel's uhid ABI (packed struct uhid_event).
"""

import os
import selectors
import struct
import threading
import time

# uhid event types.
DESTROY, START, STOP, OPEN, CLOSE, OUTPUT = 1, 2, 3, 4, 5, 6
GET_REPORT, GET_REPORT_REPLY, CREATE2, INPUT2, SET_REPORT, SET_REPORT_REPLY = 9, 10, 11, 12, 13, 14
FEATURE_REPORT, OUTPUT_REPORT, INPUT_REPORT = 0, 1, 2
EVENT_SIZE = 4 + 4372  # type + the largest member (create2)
BUS_USB = 3
EIO = 5

VENDOR_ID = 0x1017
PRODUCT_ID = 0x8003


def _items(*parts):
    return bytes(b for p in parts for b in p)


# A boot mouse: three buttons and relative X/Y, no report ids.
BOOT_MOUSE = _items(
    (0x05, 0x01, 0x09, 0x02, 0xA1, 0x01, 0x09, 0x01, 0xA1, 0x00),
    (0x05, 0x09, 0x19, 0x01, 0x29, 0x03, 0x15, 0x00, 0x25, 0x01, 0x95, 0x03, 0x75, 0x01, 0x81, 0x02),
    (0x95, 0x01, 0x75, 0x05, 0x81, 0x01),
    (0x05, 0x01, 0x09, 0x30, 0x09, 0x31, 0x15, 0x81, 0x25, 0x7F, 0x75, 0x08, 0x95, 0x02, 0x81, 0x06),
    (0xC0, 0xC0),
)

# The reports of the vendor interface: feature 1 (8 bytes), outputs 2, 3, 4
# (8, 24, 32 bytes), input 5 (4 bytes).
_VENDOR_REPORTS = _items(
    (0x15, 0x00, 0x26, 0xFF, 0x00, 0x75, 0x08),
    (0x85, 0x01, 0x09, 0x02, 0x95, 0x08, 0xB1, 0x02),
    (0x85, 0x02, 0x09, 0x03, 0x95, 0x08, 0x91, 0x02),
    (0x85, 0x03, 0x09, 0x04, 0x95, 0x18, 0x91, 0x02),
    (0x85, 0x04, 0x09, 0x05, 0x95, 0x20, 0x91, 0x02),
    (0x85, 0x05, 0x09, 0x06, 0x95, 0x04, 0x81, 0x02),
)

# The vendor interface: a top-level collection on page 0xFF00.
VENDOR = _items((0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01), _VENDOR_REPORTS, (0xC0,))

# The same reports, but the vendor page only on a collection nested in a
# generic-desktop one: not the vendor interface.
NESTED_VENDOR = _items((0x05, 0x01, 0x09, 0x02, 0xA1, 0x01, 0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x02),
                       _VENDOR_REPORTS, (0xC0, 0xC0))

OUTPUT_LENGTHS = {2: 8, 3: 24, 4: 32}


class Interface:
    """One uhid device. `on_set_report(rtype, data)` returns the error to
    answer with (0: taken); `on_output(rtype, data)` records."""

    def __init__(self, name, descriptor, vendor, product, on_set_report, on_output):
        self.name = name
        self.fd = os.open("/dev/uhid", os.O_RDWR | os.O_CLOEXEC)
        self.on_set_report = on_set_report
        self.on_output = on_output
        self._wake_r, self._wake_w = os.pipe()
        self._lock = threading.Lock()
        body = struct.pack("<128s64s64sHHIIII", name.encode(), b"kernel-lane/" + name.encode(), b"",
                           len(descriptor), BUS_USB, vendor, product, 0x0100, 0)
        self._write(struct.pack("<I", CREATE2) + body + descriptor)
        self._thread = threading.Thread(target=self._run, daemon=True)
        self._thread.start()

    def _write(self, event):
        with self._lock:
            os.write(self.fd, event.ljust(EVENT_SIZE, b"\0"))

    def input(self, data):
        self._write(struct.pack("<IH", INPUT2, len(data)) + data)

    def destroy(self):
        if self.fd < 0:
            return
        try:
            self._write(struct.pack("<I", DESTROY))
        except OSError:
            pass
        os.write(self._wake_w, b"x")
        self._thread.join(10)
        os.close(self.fd)
        os.close(self._wake_r)
        os.close(self._wake_w)
        self.fd = -1

    def _run(self):
        sel = selectors.DefaultSelector()
        sel.register(self.fd, selectors.EVENT_READ)
        sel.register(self._wake_r, selectors.EVENT_READ)
        while True:
            ready = [key.fd for key, _ in sel.select()]
            if self._wake_r in ready:
                return
            try:
                ev = os.read(self.fd, EVENT_SIZE)
            except OSError:
                return
            try:
                self._answer(ev)
            except OSError:
                return  # destroyed while answering

    def _answer(self, ev):
        kind = struct.unpack_from("<I", ev)[0]
        if kind == OUTPUT:
            size, rtype = struct.unpack_from("<HB", ev, 4 + 4096)
            self.on_output(rtype, bytes(ev[4:4 + size]))
        elif kind == SET_REPORT:
            rid, rnum, rtype, size = struct.unpack_from("<IBBH", ev, 4)
            err = self.on_set_report(rtype, bytes(ev[12:12 + size]))
            self._write(struct.pack("<IIH", SET_REPORT_REPLY, rid, err))
        elif kind == GET_REPORT:
            rid = struct.unpack_from("<I", ev, 4)[0]
            self._write(struct.pack("<IIHH", GET_REPORT_REPLY, rid, EIO, 0))


class Transfer:
    """What the vendor interface took: kind "feature" or "data", the bytes
    after the report id, the time, and which interface got it."""

    def __init__(self, kind, data, interface):
        self.ms = time.monotonic() * 1000.0
        self.kind = kind
        self.bytes = data
        self.interface = interface

    def shape(self):
        return (self.kind, self.bytes[0] if self.kind == "feature" else len(self.bytes))

    def __repr__(self):
        return "%s@%s:%s" % (self.kind, self.interface, self.bytes.hex().upper())


class Mouse:
    """A mouse of several interfaces, made in the order given: a list of
    (name, descriptor). Ids default to the product's."""

    def __init__(self, interfaces=(("boot", BOOT_MOUSE), ("vendor", VENDOR)), vendor=VENDOR_ID, product=PRODUCT_ID):
        self.layout = list(interfaces)
        self.vendor, self.product = vendor, product
        self.cond = threading.Condition()
        self.log = []          # Transfer, in arrival order
        self.faults = []       # reports the mouse could not take
        self.devices = {}
        self.feature_error = 0
        self._after = None     # (count, action): run action once count transfers are in

    # Plugging.
    def plug(self):
        for name, descriptor in self.layout:
            self.devices[name] = Interface(name, descriptor, self.vendor, self.product,
                                           lambda rt, d, n=name: self._set_report(n, rt, d),
                                           lambda rt, d, n=name: self._output(n, rt, d))

    def unplug(self):
        for dev in self.devices.values():
            dev.destroy()
        self.devices = {}

    @property
    def plugged(self):
        return bool(self.devices)

    # What the host does.
    def _record(self, kind, data, name):
        with self.cond:
            self.log.append(Transfer(kind, data, name))
            self.cond.notify_all()
            after = self._after
            if after and len(self.log) >= after[0]:
                self._after = None
                threading.Thread(target=after[1], daemon=True).start()

    def _set_report(self, name, rtype, data):
        if rtype == FEATURE_REPORT and len(data) == 9 and data[0] == 1:
            if self.feature_error:
                with self.cond:
                    self.faults.append("feature refused with error %d" % self.feature_error)
                return self.feature_error
            self._record("feature", data[1:], name)
            return 0
        if rtype == OUTPUT_REPORT and data and OUTPUT_LENGTHS.get(data[0]) == len(data) - 1:
            self._record("data", data[1:], name)
            return 0
        with self.cond:
            self.faults.append("SET_REPORT type %d on %s: %s" % (rtype, name, data.hex()))
        return EIO

    def _output(self, name, rtype, data):
        if rtype == OUTPUT_REPORT and data and OUTPUT_LENGTHS.get(data[0]) == len(data) - 1:
            self._record("data", data[1:], name)
        else:
            with self.cond:
                self.faults.append("output type %d on %s: %s" % (rtype, name, data.hex()))

    def after_transfers(self, count, action):
        """Runs `action` (on a thread of its own) once `count` transfers in all
        have arrived."""
        with self.cond:
            self._after = (count, action)

    # What the mouse does.
    def event(self, type_, value, interface="vendor"):
        self.devices[interface].input(struct.pack("<BHH", 5, type_, value))

    # The record.
    def transfers(self):
        with self.cond:
            return list(self.log)

    def count(self):
        with self.cond:
            return len(self.log)
