"""Boots Debian's kernel under qemu and runs one command inside it.

    vm.py --cache DIR --scratch DIR -- COMMAND...

The kernel comes from the package that linux-image-amd64 depends on,
downloaded with apt-get and unpacked with dpkg-deb into the cache folder (once;
it is never installed on this machine). A busybox initramfs written here loads
the modules the lane needs, mounts this machine's root read-only over 9p and
the scratch folder read-write at /run/kernel-lane (and each --keep folder under
/tmp or /run read-only at its own path), and runs COMMAND inside the
host's root (chroot) with fresh /dev, /proc, /sys, /tmp and /run. Nothing is
written outside the cache and the scratch folder.

Exit status: COMMAND's status; 77 when this machine cannot run the VM at all
(no qemu, no busybox-static, no kernel package to be had), with the reason on
standard error; 1 when the VM broke down (the console's tail is printed).
"""

import argparse
import glob
import gzip
import io
import lzma
import os
import re
import shlex
import shutil
import subprocess
import sys
import threading
import time

SKIP = 77
QEMU = "qemu-system-x86_64"
BUSYBOX = "/bin/busybox"
VM_SCRATCH = "/run/kernel-lane"
STATUS_FILE = "status"
# A kernel that boots with KVM reaches its init within a second or two.
KVM_PROBE_S = 8
# Settings of this run that the command inside sees too.
PASSED_ON = ("ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS")

# What the lane needs beyond the kernel image itself; dependencies are added
# from each module's own depends= list.
MODULES = [
    "virtio_pci", "9pnet_virtio", "9p",
    "uhid", "hid-generic", "usbhid",
    "dummy_hcd", "libcomposite", "usb_f_hid", "usb_f_fs",
    "uinput", "evdev",
]


# Two dummy USB controllers: one for the mouse, one for a device of other ids.
MODULE_PARAMETERS = {"dummy_hcd": "num=2"}


class Skip(Exception):
    pass


def log(text):
    print("vm: " + text, file=sys.stderr, flush=True)


# --- the kernel ----------------------------------------------------------------

def kernel_package():
    out = subprocess.run(["apt-cache", "depends", "linux-image-amd64"], capture_output=True, text=True)
    for line in out.stdout.splitlines():
        m = re.match(r"\s*Depends:\s*(linux-image-\S+)", line)
        if m:
            return m.group(1)
    raise Skip("apt-cache names no kernel package for linux-image-amd64")


def ensure_kernel(cache):
    """The unpacked kernel package in the cache: (vmlinuz, modules folder)."""
    root = os.path.join(cache, "root")
    found = glob.glob(os.path.join(root, "boot", "vmlinuz-*"))
    if found and os.path.exists(os.path.join(cache, "unpacked")):
        version = os.path.basename(found[0])[len("vmlinuz-"):]
        return found[0], os.path.join(root, "lib", "modules", version)
    package = kernel_package()
    download = os.path.join(cache, "download")
    shutil.rmtree(download, ignore_errors=True)
    os.makedirs(download)
    log("downloading %s" % package)
    got = subprocess.run(["apt-get", "download", package], cwd=download, capture_output=True, text=True)
    debs = glob.glob(os.path.join(download, "*.deb"))
    if got.returncode != 0 or not debs:
        raise Skip("apt-get download %s failed: %s" % (package, got.stderr.strip()[-400:]))
    shutil.rmtree(root, ignore_errors=True)
    subprocess.run(["dpkg-deb", "-x", debs[0], root], check=True)
    shutil.rmtree(download, ignore_errors=True)
    open(os.path.join(cache, "unpacked"), "w").close()
    return ensure_kernel(cache)


def uncompressed_kernel(vmlinuz, cache):
    """The ELF image inside the compressed kernel, cached. qemu boots it
    directly (PVH entry), which spares the self-decompression: that is slow
    under software emulation. None when it cannot be taken out."""
    path = os.path.join(cache, "vmlinux-" + os.path.basename(vmlinuz)[len("vmlinuz-"):])
    if os.path.exists(path):
        return path
    with open(vmlinuz, "rb") as f:
        data = f.read()
    at = data.find(b"\xfd7zXZ\x00")
    if at < 0:
        return None
    try:
        image = lzma.LZMADecompressor(format=lzma.FORMAT_XZ).decompress(data[at:])
    except lzma.LZMAError:
        return None
    if not image.startswith(b"\x7fELF"):
        return None
    with open(path + ".part", "wb") as f:
        f.write(image)
    os.rename(path + ".part", path)
    return path


def module_files(modules_dir):
    """name -> path of every module file (names with - and _ alike)."""
    files = {}
    for path in glob.glob(os.path.join(modules_dir, "kernel", "**", "*.ko"), recursive=True):
        files[os.path.basename(path)[:-3].replace("-", "_")] = path
    return files


def module_depends(path):
    with open(path, "rb") as f:
        data = f.read()
    m = re.search(rb"\0depends=([^\0]*)\0", data)
    return [d.decode().replace("-", "_") for d in m.group(1).split(b",") if d] if m else []


def load_order(modules_dir, wanted):
    """The modules to load, each after the ones it needs."""
    files = module_files(modules_dir)
    order, seen = [], set()

    def visit(name):
        name = name.replace("-", "_")
        if name in seen:
            return
        seen.add(name)
        if name not in files:
            return  # built into this kernel
        for dep in module_depends(files[name]):
            visit(dep)
        order.append((name, files[name]))

    for name in wanted:
        visit(name)
    return order


# --- the initramfs -----------------------------------------------------------

INIT = r"""#!/bin/sh
export PATH=/bin
mount -t proc proc /proc
mount -t sysfs sysfs /sys
mount -t devtmpfs devtmpfs /dev
while read m parameters; do
  insmod /modules/$m.ko $parameters 2>/dev/null || echo "vm-init: module $m not loaded"
done < /modules/order
fail() { echo "vm-init: $*"; poweroff -f; }
echo "vm-init: modules loaded"
mount -t 9p -o trans=virtio,version=9p2000.L,ro,msize=512000,cache=loose hostroot /host || fail "no host root"
mount -t tmpfs -o mode=1777 tmpfs /host/tmp
mount -t tmpfs -o mode=0755 tmpfs /host/run
@KEEP@mkdir -p /host/run/kernel-lane /host/run/udev/rules.d
mount -t 9p -o trans=virtio,version=9p2000.L,msize=512000 scratch /host/run/kernel-lane || fail "no scratch folder"
mount -t devtmpfs devtmpfs /host/dev
mkdir -p /host/dev/pts /host/dev/shm
mount -t devpts devpts /host/dev/pts
mount -t tmpfs -o mode=1777 tmpfs /host/dev/shm
mount -t proc proc /host/proc
mount -t sysfs sysfs /host/sys
mount -t configfs configfs /host/sys/kernel/config 2>/dev/null
echo "vm-init: running"
# The host's root becomes the root (not a chroot: udevadm refuses to work in one).
exec switch_root /host /bin/sh /run/kernel-lane/run.sh
"""


def cpio_entry(out, name, mode, data=b"", ino=[1]):
    ino[0] += 1
    header = "070701" + "".join("%08X" % v for v in (
        ino[0], mode, 0, 0, 1, 0, len(data), 0, 0, 0, 0, len(name) + 1, 0))
    out.write(header.encode() + name.encode() + b"\0")
    out.write(b"\0" * (-(110 + len(name) + 1) % 4))
    out.write(data)
    out.write(b"\0" * (-len(data) % 4))


# Folders the VM's fresh /tmp and /run would hide (a checkout or build under
# /tmp): each goes in as an export of its own, read-only, at its own path.
SHADOWED = ("/tmp", "/run")


def kept_folders(paths):
    kept = []
    for p in sorted({os.path.realpath(p) for p in paths}):
        if any(p == s or p.startswith(s + "/") for s in SHADOWED) and \
                not any(p.startswith(k + "/") for k in kept):
            kept.append(p)
    return kept


def keep_mounts(kept):
    return "".join('mkdir -p %s && mount -t 9p -o trans=virtio,version=9p2000.L,ro,msize=512000 keep%d %s '
                   '|| fail "no %s"\n' % (shlex.quote("/host" + p), i, shlex.quote("/host" + p), p)
                   for i, p in enumerate(kept))


def build_initramfs(path, modules_dir, kept=()):
    buf = io.BytesIO()
    for d in ("bin", "proc", "sys", "dev", "host", "modules"):
        cpio_entry(buf, d, 0o040755)
    with open(BUSYBOX, "rb") as f:
        cpio_entry(buf, "bin/busybox", 0o100755, f.read())
    for applet in ("sh", "mount", "mkdir", "insmod", "echo", "switch_root", "poweroff"):
        cpio_entry(buf, "bin/" + applet, 0o120777, b"busybox")
    cpio_entry(buf, "init", 0o100755, INIT.replace("@KEEP@", keep_mounts(kept)).encode())
    order = load_order(modules_dir, MODULES)
    for name, file in order:
        with open(file, "rb") as f:
            cpio_entry(buf, "modules/%s.ko" % name, 0o100644, f.read())
    cpio_entry(buf, "modules/order", 0o100644, "".join("%s %s\n" % (n, MODULE_PARAMETERS.get(n, "")) for n, _ in order).encode())
    cpio_entry(buf, "TRAILER!!!", 0)
    with open(path, "wb") as f:
        f.write(gzip.compress(buf.getvalue(), compresslevel=1))


# --- running -----------------------------------------------------------------

def kvm_usable(kernel, initramfs, cache):
    """Whether KVM boots this kernel here: MT_KERNEL_KVM=1 or 0 decides;
    otherwise a short boot with KVM is tried once and the verdict kept in the
    cache (KVM may open but never run a guest, as on nested machines)."""
    forced = os.environ.get("MT_KERNEL_KVM")
    if forced in ("0", "1"):
        return forced == "1"
    try:
        os.close(os.open("/dev/kvm", os.O_RDWR))
    except OSError:
        return False
    verdict = os.path.join(cache, "kvm-verdict")
    if os.path.exists(verdict):
        with open(verdict) as f:
            return f.read().strip() == "works"
    probe = [QEMU, "-accel", "kvm", "-m", "256", "-nodefaults", "-no-reboot", "-display", "none",
             "-serial", "stdio", "-monitor", "none", "-kernel", kernel, "-initrd", initramfs,
             "-append", "console=ttyS0 panic=-1 rdinit=/bin/poweroff"]
    try:
        out = subprocess.run(probe, stdin=subprocess.DEVNULL, capture_output=True, timeout=KVM_PROBE_S).stdout
        works = b"Linux version" in out
    except subprocess.TimeoutExpired:
        works = False
    log("KVM %s here" % ("works" if works else "does not work"))
    with open(verdict, "w") as f:
        f.write("works\n" if works else "fails\n")
    return works


def run(args):
    if shutil.which(QEMU) is None:
        raise Skip("%s is not installed (scripts/install-deps.sh installs qemu-system-x86)" % QEMU)
    if not os.path.isfile(BUSYBOX):
        raise Skip("%s is missing (busybox-static)" % BUSYBOX)
    os.makedirs(args.cache, exist_ok=True)
    vmlinuz, modules_dir = ensure_kernel(args.cache)
    kernel = uncompressed_kernel(vmlinuz, args.cache) or vmlinuz
    scratch = os.path.abspath(args.scratch)
    os.makedirs(scratch, exist_ok=True)
    initramfs = os.path.join(scratch, "initramfs.gz")
    kept = kept_folders(args.keep + [args.cwd])
    build_initramfs(initramfs, modules_dir, kept)
    status_path = os.path.join(scratch, STATUS_FILE)
    if os.path.exists(status_path):
        os.unlink(status_path)
    with open(os.path.join(scratch, "run.sh"), "w") as f:
        f.write("export PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/tmp TMPDIR=/tmp\n")
        for name in PASSED_ON:
            if name in os.environ:
                f.write("export %s=%s\n" % (name, shlex.quote(os.environ[name])))
        f.write(
                "cd %s || exit 1\n%s\necho $? > %s/%s\nsync\necho 'vm-init: finished'\n%s poweroff -f\n" % (
            shlex.quote(args.cwd), " ".join(shlex.quote(a) for a in args.command), VM_SCRATCH, STATUS_FILE,
            BUSYBOX))
    accel = ["-accel", "kvm"] if kvm_usable(kernel, initramfs, args.cache) else ["-accel", "tcg"]
    cmd = [QEMU] + accel + [
        "-cpu", "max", "-smp", str(args.cpus), "-m", "1536", "-nodefaults", "-no-reboot",
        "-display", "none", "-serial", "stdio", "-monitor", "none",
        "-kernel", kernel, "-initrd", initramfs,
        "-append", "console=ttyS0 panic=-1 quiet loglevel=3",
        "-virtfs", "local,path=/,mount_tag=hostroot,security_model=none,readonly=on,multidevs=remap",
        "-virtfs", "local,path=%s,mount_tag=scratch,security_model=none" % scratch,
    ]
    for i, folder in enumerate(kept):
        cmd += ["-virtfs", "local,path=%s,mount_tag=keep%d,security_model=none,readonly=on,multidevs=remap" % (folder, i)]
    console_path = os.path.join(scratch, "console.log")
    started = time.monotonic()
    with open(console_path, "wb") as console:
        proc = subprocess.Popen(cmd, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)

        def pump():
            for line in proc.stdout:
                console.write(line)
                console.flush()
                if args.echo:
                    sys.stderr.buffer.write(line)
                    sys.stderr.flush()

        t = threading.Thread(target=pump, daemon=True)
        t.start()
        try:
            proc.wait(timeout=args.timeout)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
            log("the VM did not finish within %d s" % args.timeout)
        t.join(5)
    log("VM ran %.1f s" % (time.monotonic() - started))
    with open(console_path, "rb") as f:
        text = f.read().decode(errors="replace")
    if "vm-init: running" not in text:
        tail = text[-3000:]
        if proc.returncode not in (0, None) and text.lstrip().startswith(QEMU + ":"):
            raise Skip("qemu could not start here: %s" % text.strip()[-400:])
        print(tail, file=sys.stderr)
        log("the VM did not reach its test command")
        return 1
    try:
        with open(status_path) as f:
            status = int(f.read().strip())
    except (OSError, ValueError):
        print(text[-3000:], file=sys.stderr)
        log("the test command left no status")
        return 1
    if not args.echo and status != 0:
        print(text[-6000:], file=sys.stderr)
    return status


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--cache", required=True)
    p.add_argument("--scratch", required=True)
    p.add_argument("--cwd", default="/")
    p.add_argument("--keep", action="append", default=[],
                   help="a folder the command needs; kept visible where the VM's /tmp or /run would hide it")
    p.add_argument("--cpus", type=int, default=2)
    p.add_argument("--timeout", type=int, default=170)
    p.add_argument("--echo", action="store_true", help="copy the console to standard error")
    p.add_argument("command", nargs="+")
    args = p.parse_args()
    try:
        sys.exit(run(args))
    except Skip as e:
        log("skipped: %s" % e)
        sys.exit(SKIP)


if __name__ == "__main__":
    main()
