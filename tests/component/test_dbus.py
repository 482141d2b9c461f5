"""Monitor's service on a private session bus, driven by real clients
(gdbus, busctl) with the virtual mouse: every call that changes the mouse is
checked against report-dump of the saved profile file; bad input is refused
with an error and changes no file and nothing on the mouse; PropertiesChanged
and MouseEvent reach a listener."""

import json
import os
import re
import shutil
import subprocess
import unittest

import harness as h

NAME = "com.draveo.MorvathT60R"
PATH = "/com/draveo/MorvathT60R"
DEVICE = NAME + ".Device"
FOCUS = NAME + ".Focus"
INVALID = NAME + ".Error.InvalidArgument"
FILE_ERROR = NAME + ".Error.FileError"


class BusTestCase(h.MonitorTestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        for tool in ("dbus-daemon", "gdbus", "busctl"):
            if shutil.which(tool) is None:
                raise unittest.SkipTest("no %s" % tool)

    def setUp(self):
        super().setUp()
        self.start_bus()

    def start_bus(self):
        self.session = h.SessionBus(self)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = self.session.address

    def start_with_mouse(self):
        self.vm = self.mouse()
        self.option = self.listener(h.OPTION_TITLE)
        self.monitor = self.start_monitor()
        self.wait_service()
        self.vm.wait_writes(1)

    def wait_service(self):
        h.wait_until(lambda: self.monitor.poll() is not None or "on the session bus" in self.monitor_output(self.monitor),
                     20, "Monitor on the session bus")
        if self.monitor.poll() is not None:
            raise AssertionError(self.monitor_output(self.monitor))

    # Real clients.
    def run_client(self, args, cwd=None):
        return subprocess.run(args, env=self.env, capture_output=True, text=True, timeout=30, cwd=cwd)

    def tool_run(self, *args, cwd=None):
        return self.run_client([self.tool("morvath-t60r")] + [str(a) for a in args], cwd=cwd)

    def tool_json(self, *args, cwd=None):
        out = self.tool_run("--json", *args, cwd=cwd)
        self.assertEqual(out.returncode, 0, out.stderr)
        self.assertEqual(out.stderr, "")
        return json.loads(out.stdout)

    def gdbus(self, method, *args, interface=DEVICE):
        return self.run_client(["gdbus", "call", "--session", "--dest", NAME, "--object-path", PATH,
                                "--method", "%s.%s" % (interface, method)] + [str(a) for a in args])

    def gdbus_ok(self, method, *args, interface=DEVICE):
        out = self.gdbus(method, *args, interface=interface)
        self.assertEqual(out.returncode, 0, out.stderr)
        return out.stdout

    def busctl(self, *args):
        return self.run_client(["busctl", "--user"] + [str(a) for a in args])

    def prop(self, name):
        out = self.busctl("get-property", NAME, PATH, DEVICE, name)
        self.assertEqual(out.returncode, 0, out.stderr)
        return out.stdout.strip()

    def watch_signals(self):
        p = self.spawn(["gdbus", "monitor", "--session", "--dest", NAME, "--object-path", PATH], stdout=subprocess.PIPE)
        reader = h.LineReader(p)
        reader.wait_line(lambda l: "is owned by" in l)
        return reader

    # The mouse and the files.
    def wait_write_of(self, profile_index, count):
        """Waits for the `count`th complete write and checks that it is what
        report-dump makes of the saved profile file."""
        writes = self.vm.wait_writes(count)
        expected = h.report_dump(self.tool("report-dump"), self.profile_path(profile_index))
        self.assertEqual([(t.kind, t.bytes) for t in writes[count - 1]], expected)
        return writes

    def files(self):
        out = {}
        for path in [self.config_path] + [self.profile_path(p) for p in range(5)]:
            with open(path, "rb") as f:
                out[path] = f.read()
        return out


class PropertiesTest(BusTestCase):
    def test_properties_and_introspection_through_busctl_and_gdbus(self):
        self.write_profile_game(3, "C:\\Games\\Quake3.exe")
        self.start_with_mouse()
        self.assertEqual(self.prop("Connected"), "b true")
        self.assertEqual(self.prop("CurrentProfile"), "u 2")
        self.assertEqual(self.prop("CpiLevel"), "u 2")        # CpiStep 1 of the seeded profile 1
        self.assertEqual(self.prop("ReportRate"), "u 250")    # PollingRate 1
        self.assertEqual(self.prop("ProfileNames"),
                         'as 5 "Test profile 1" "Test profile 2" "Test profile 3" "Test profile 4" "Test profile 5"')
        self.assertEqual(self.prop("BoundPrograms"), 'as 5 "" "" "" "C:\\\\Games\\\\Quake3.exe" ""')

        all_props = self.gdbus_ok("GetAll", DEVICE, interface="org.freedesktop.DBus.Properties")
        for expected in ("'Connected': <true>", "'CurrentProfile': <uint32 2>", "'ReportRate': <uint32 250>"):
            self.assertIn(expected, all_props)

        members = self.busctl("introspect", NAME, PATH).stdout
        for member in (".SetCurrentProfile", ".GetProfile", ".SetProfileValues", ".ImportProfile", ".ExportProfile",
                       ".MouseEvent", ".WindowActivated", ".RecentPrograms", ".CurrentProfile", "org.freedesktop.DBus.Properties"):
            self.assertIn(member, members)
        # The object's description is the shipped file.
        out = self.gdbus_ok("Introspect", interface="org.freedesktop.DBus.Introspectable")
        self.assertIn('<method name="SetProfileValues">', out.replace("\\n", "\n"))

    def test_without_the_mouse(self):
        self.vm = self.mouse(unplugged=True)
        self.monitor = self.start_monitor()
        self.wait_service()
        self.assertEqual(self.prop("Connected"), "b false")
        # A profile can be chosen and set; the mouse gets it when it comes.
        self.busctl("call", NAME, PATH, DEVICE, "SetCurrentProfile", "u", 5)
        self.assertEqual(h.ini_int(self.config_path, "Setting", "CurrentProfile"), 4)
        self.vm.command("plug")
        self.wait_write_of(4, 1)
        h.wait_until(lambda: self.prop("Connected") == "b true", 10, "Connected to become true")

    def write_profile_game(self, p, game):
        h.write_profile_file(self.profile_path(p), h.profile_values(p, PollingRate=p % 4, CpiStep=p % 5, GameFile=game))


class CallsTest(BusTestCase):
    def test_set_current_profile_writes_the_whole_profile(self):
        self.write_config(current_profile=1, show_profile_osd=1)
        osd = self.listener(h.OSD_TITLE)
        self.start_with_mouse()
        signals = self.watch_signals()
        out = self.busctl("call", NAME, PATH, DEVICE, "SetCurrentProfile", "u", 4)
        self.assertEqual(out.returncode, 0, out.stderr)
        self.assertEqual(h.ini_int(self.config_path, "Setting", "CurrentProfile"), 3)
        self.assertEqual(self.block().current_profile, 3)
        self.option.wait_for(h.WM_OPT_PROFILE_CHANGED)
        self.assertIn((h.WM_OSD_SHOW, 40, 3 << 16), osd.wait_for(h.WM_OSD_SHOW))
        signals.wait_line(lambda l: "PropertiesChanged" in l and "'CurrentProfile': <uint32 4>" in l)
        self.wait_write_of(3, 2)
        self.assertEqual(self.prop("ReportRate"), "u 1000")  # profile 4's PollingRate 3
        self.assert_files_whole()

    def test_set_profile_values_current_and_other(self):
        self.start_with_mouse()
        out = self.gdbus_ok("SetProfileValues", 2,
                            "{'PollingRate': <3>, 'CpiLevel_X': <[1, 3, 5, 7, 9]>, 'cpilevel_y4': <uint32 12>,"
                            " 'LightColor': <0x00FF8000>, 'ProFileName': <'Shooter'>}")
        self.assertEqual(out.strip(), "()")
        saved = h.check_profile_file(self.profile_path(1))
        self.assertEqual((saved["PollingRate"], saved["CpiLevel_X2"], saved["CpiLevel_Y4"], saved["LightColor"],
                          saved["ProFileName"]), (3, 5, 12, 0xFF8000, "Shooter"))
        self.option.wait_for(h.WM_OPT_PROFILE_CHANGED)
        self.wait_write_of(1, 2)
        self.assertEqual(self.block().int(1, "PollingRate"), 3)

        # Another profile: saved, and the mouse (which holds the current one) gets nothing.
        self.gdbus_ok("SetProfileValues", 5, "{'Brightness': <2>, 'GameFile': <'/usr/bin/foot'>}")
        saved = h.check_profile_file(self.profile_path(4))
        self.assertEqual((saved["Brightness"], saved["GameFile"]), (2, "/usr/bin/foot"))
        self.assertIn('"/usr/bin/foot"', self.prop("BoundPrograms"))
        # The next write is the one this call asks for, not one for profile 5.
        self.gdbus_ok("SetProfileValues", 2, "{'Brightness': <1>}")
        self.wait_write_of(1, 3)
        self.assertEqual(len(self.vm.complete_writes()), 3)

    def test_get_profile_gives_every_field(self):
        self.start_with_mouse()
        out = self.gdbus_ok("GetProfile", 3)
        for expected in ("'ProFileName': <'Test profile 3'>", "'PollingRate': <2>", "'CpiLevel_X': <[2, 4, 6, 8, 10]>",
                         "'dpiIndicator': <[byte 0x01, 0x02, 0x03, 0x04, 0x05]>", "'MacroKeyInfo': <[["):
            self.assertIn(expected, out)
        self.assertNotIn("CpiLevel_X0", out)

    def test_calls_while_a_write_is_under_way_are_queued(self):
        self.start_with_mouse()
        # Three changes in a row, each while the previous write still runs:
        # the mouse ends up with the last, nothing is lost in between.
        for rate in (0, 2, 3):
            self.gdbus_ok("SetProfileValues", 2, "{'PollingRate': <%d>}" % rate)
        self.wait_write_of(1, 4)


class BadInputTest(BusTestCase):
    def test_bad_input_is_refused_and_changes_nothing(self):
        self.start_with_mouse()
        truncated = os.path.join(self.root, "cut.gmp")
        with open(self.profile_path(2), "rb") as f:
            whole = f.read()
        with open(truncated, "wb") as f:
            f.write(whole[:len(whole) // 2])
        cases = [
            ("unknown key", ["SetProfileValues", 2, "{'Foo': <1>}"], INVALID, "no such key: Foo"),
            ("wrong type", ["SetProfileValues", 2, "{'PollingRate': <'fast'>}"], INVALID,
             "PollingRate: expects an integer, got s"),
            ("out of range", ["SetProfileValues", 2, "{'CpiStep': <1>, 'CpiLevel_X': <[1, 2, 3, 4, 13]>}"], INVALID,
             "CpiLevel_X[4]: 13 out of 1..12"),
            ("too few values", ["SetProfileValues", 2, "{'CpiLevel_Y': <[1, 2]>}"], INVALID,
             "CpiLevel_Y: expects 5 values, got 2"),
            ("profile 0", ["SetCurrentProfile", 0], INVALID, "profile 0 out of 1..5"),
            ("profile 6", ["SetCurrentProfile", 6], INVALID, "profile 6 out of 1..5"),
            ("profile 6 values", ["SetProfileValues", 6, "{'Brightness': <1>}"], INVALID, "profile 6 out of 1..5"),
            ("profile 0 read", ["GetProfile", 0], INVALID, "profile 0 out of 1..5"),
            ("missing file", ["ImportProfile", 2, os.path.join(self.root, "none.gmp")], FILE_ERROR,
             os.path.join(self.root, "none.gmp") + ": No such file"),
            ("truncated file", ["ImportProfile", 2, truncated], FILE_ERROR, truncated + ": not a whole profile file"),
            ("a folder", ["ImportProfile", 2, self.root], FILE_ERROR, self.root + ": is a folder"),
            ("export into no folder", ["ExportProfile", 2, os.path.join(self.root, "no", "x.gmp")], FILE_ERROR,
             os.path.join(self.root, "no", "x.gmp") + ": cannot be written"),
            ("export onto a folder", ["ExportProfile", 2, self.root], FILE_ERROR, self.root + ": is a folder"),
        ]
        before = self.files()
        for what, call, error, message in cases:
            with self.subTest(what):
                out = self.gdbus(*call)
                self.assertNotEqual(out.returncode, 0)
                self.assertIn("GDBus.Error:%s: %s" % (error, message), out.stderr)
        # busctl sends what it is told, without looking at the description.
        for call, message in ((["SetCurrentProfile", "u", 6], "profile 6 out of 1..5"),
                              (["SetProfileValues", "us", 2, "PollingRate"], "SetProfileValues takes (ua{sv}), not (us)"),
                              (["SetProfileValues", "ua{sv}", 2, 1, "PollingRate", "d", 3.0],
                               "PollingRate: expects an integer, got d"),
                              (["SetProfileValues", "ua{sv}", 2, 1, "PollingRate", "x", 1 << 40],
                               "PollingRate: 1099511627776 out of 0..3")):
            with self.subTest(call=call):
                out = self.busctl("call", NAME, PATH, DEVICE, *call)
                self.assertNotEqual(out.returncode, 0)
                self.assertIn(message, out.stderr)
        self.assertEqual(self.files(), before)
        self.assertEqual(self.prop("CurrentProfile"), "u 2")
        self.assertEqual(os.listdir(self.root).count("no"), 0)
        # The next write is this call's: none of the refused ones made one.
        self.gdbus_ok("SetProfileValues", 2, "{'Brightness': <2>}")
        self.wait_write_of(1, 2)
        self.assertEqual(len(self.vm.complete_writes()), 2)
        self.assert_files_whole()


class FilesTest(BusTestCase):
    def test_export_then_import_into_the_current_profile(self):
        self.start_with_mouse()
        exported = os.path.join(self.root, "my profile.gmp")
        with open(exported, "wb") as f:
            f.write(b"old contents that must go")
        self.gdbus_ok("ExportProfile", 4, exported)
        values = h.check_profile_file(exported)
        self.assertEqual((values["ProFileName"], values["PollingRate"]), ("Test profile 4", 3))
        self.assertEqual(h.ini_value(self.config_path, "FileName", "Profile4"), "my profile")
        self.assertEqual(sorted(os.listdir(self.root)).count("my profile.gmp"), 1)

        self.gdbus_ok("ImportProfile", 2, exported)
        saved = h.check_profile_file(self.profile_path(1))
        self.assertEqual((saved["ProFileName"], saved["PollingRate"], saved["CpiStep"]), ("Test profile 4", 3, 3))
        self.option.wait_for(h.WM_OPT_PROFILE_CHANGED)
        self.wait_write_of(1, 2)
        self.assertIn('"Test profile 4" "Test profile 3" "Test profile 4"', self.prop("ProfileNames"))
        self.assert_files_whole()


    def test_an_imported_macro_joins_the_library(self):
        # Option's macro manager works on the library: a macro that only a
        # button knows would be disabled by its next OK.
        self.start_with_mouse()
        macro = bytearray(h.BUTTON_SIZE)
        macro[0], macro[1] = 3, 16
        macro[2:2 + 8] = "Jump".encode("utf-16-le")
        macro[48:50] = (2).to_bytes(2, "little")
        macro[50:58] = bytes([0x2C, 0, 10, 0, 0x2C, 1, 10, 0])
        imported = os.path.join(self.root, "macro.gmp")
        values = h.profile_values(2)
        values[h.BUTTON_KEYS[3]] = bytes(macro)
        h.write_profile_file(imported, values)
        self.gdbus_ok("ImportProfile", 3, imported)
        library = h.read_ini(os.path.join(self.settings_dir, "config", "sequence.dat"))["macros"]
        self.assertEqual(library["number"], "1")
        self.assertIn("Jump".encode("utf-16-le"), h.parse_struct_hex(library["0"], 288))


class SignalsTest(BusTestCase):
    def test_mouse_side_profile_switch_and_events(self):
        self.start_with_mouse()
        signals = self.watch_signals()
        self.vm.event(0x0803, 3)
        at = signals.wait_line(lambda l: "PropertiesChanged" in l and "'CurrentProfile': <uint32 4>" in l)
        self.assertTrue(re.search(r"'ReportRate': <uint32 1000>", signals.lines[at]), signals.lines[at])
        signals.wait_line(lambda l: "MouseEvent (uint16 2051, uint16 3)" in l)
        # A level change on the mouse: the event and the new level.
        self.vm.event(0x0700, 5)
        signals.wait_line(lambda l: "MouseEvent (uint16 1792, uint16 5)" in l)
        signals.wait_line(lambda l: "'CpiLevel': <uint32 5>" in l)
        # Unplugged: Connected goes false.
        self.vm.command("unplug")
        signals.wait_line(lambda l: "'Connected': <false>" in l)


class FocusTest(BusTestCase):
    def test_window_activated_switches_to_the_bound_profile(self):
        # A program bound to profile 4 (index 3), by a Windows path in capitals.
        game = os.path.join(self.root, "quake3.x86")
        shutil.copy("/bin/sleep", game)
        h.write_profile_file(self.profile_path(3), h.profile_values(3, PollingRate=3, CpiStep=3,
                                                                    GameFile="D:\\GAMES\\QUAKE3.X86"))
        self.start_with_mouse()
        running = self.spawn([game, "60"])
        other = self.spawn(["/bin/sleep", "60"])
        self.gdbus_ok("WindowActivated", "foot", other.pid, "a terminal", interface=FOCUS)
        self.assertEqual(self.prop("CurrentProfile"), "u 2")
        self.gdbus_ok("WindowActivated", "quake3", running.pid, "Quake III Arena", interface=FOCUS)
        self.assertEqual(self.prop("CurrentProfile"), "u 4")
        # The profile panel's chooser offers both, the latest first, by the
        # name a profile binds.
        self.assertEqual(self.gdbus_ok("RecentPrograms").strip(),
                         "(['quake3', 'foot'], ['quake3.x86', 'sleep'], ['Quake III Arena', 'a terminal'])")
        h.wait_until(lambda: any(t.shape() == ("feature", 0x02) for t in self.vm.transfers()), 10,
                     "the profile select on the mouse")
        self.option.wait_for(h.WM_OPT_PROFILE_CHANGED)
        out = self.busctl("call", NAME, PATH, FOCUS, "WindowActivated", "ss", "x", "1")
        self.assertIn("WindowActivated takes (sus), not (ss)", out.stderr)
        # KWin's script sends the pid as a JavaScript number: an int or a double.
        # The watch's tick looks at the last window reported, so an unbound
        # one is in front before each profile is set back.
        self.gdbus_ok("WindowActivated", "foot", other.pid, "a terminal", interface=FOCUS)
        self.busctl("call", NAME, PATH, DEVICE, "SetCurrentProfile", "u", "2")
        self.assertEqual(self.prop("CurrentProfile"), "u 2")
        selects = self.mouse_selects()
        self.busctl("call", NAME, PATH, FOCUS, "WindowActivated", "sds", "quake3", "%d.0" % running.pid, "Quake")
        self.assertEqual(self.prop("CurrentProfile"), "u 4")
        # The switch reaches the mouse before the profile is set back, so the
        # queued select cannot land after it.
        h.wait_until(lambda: self.mouse_selects() > selects, 10, "the profile select on the mouse")
        self.busctl("call", NAME, PATH, FOCUS, "WindowActivated", "sis", "other-app", "-1", "Quake")
        self.busctl("call", NAME, PATH, DEVICE, "SetCurrentProfile", "u", "2")
        self.busctl("call", NAME, PATH, FOCUS, "WindowActivated", "sds", "other-app", "%d.5" % running.pid, "Quake")
        self.assertEqual(self.prop("CurrentProfile"), "u 2", "a pid that names no process switches nothing")
        self.busctl("call", NAME, PATH, FOCUS, "WindowActivated", "sis", "quake3", str(running.pid), "Quake")
        self.assertEqual(self.prop("CurrentProfile"), "u 4")


    def mouse_selects(self):
        return sum(1 for t in self.vm.transfers() if t.shape() == ("feature", 0x02))

    def test_the_way_back_returns_once_on_leaving_the_bound_program(self):
        # Profile 2 in use, a way back to profile 1, a game bound to profile 4.
        self.write_config(current_profile=1, extra=[("ProgramWatch", [("ReturnWhenUnbound", 1),
                                                                      ("ReturnProfile", 1)])])
        game = os.path.join(self.root, "quake3.x86")
        shutil.copy("/bin/sleep", game)
        h.write_profile_file(self.profile_path(3), h.profile_values(3, GameFile="quake3.x86"))
        self.start_with_mouse()
        self.assertEqual(self.prop("ReturnProfile"), "u 1")
        self.assertEqual(self.tool_json("status")["return"], 1)
        self.assertIn("return:   to profile 1 when no bound program is in front", self.tool_run("status").stdout)
        running = self.spawn([game, "60"])
        terminal = self.spawn(["/bin/sleep", "60"])
        editor = self.spawn(["/bin/sleep", "61"])
        # An unbound window first: nothing was left, the profile in use stays.
        self.gdbus_ok("WindowActivated", "foot", terminal.pid, "a terminal", interface=FOCUS)
        self.assertEqual(self.prop("CurrentProfile"), "u 2")
        self.gdbus_ok("WindowActivated", "quake3", running.pid, "Quake III Arena", interface=FOCUS)
        self.assertEqual(self.prop("CurrentProfile"), "u 4")
        selects = self.mouse_selects()
        # Leaving the game: back to profile 1, on the mouse too.
        self.gdbus_ok("WindowActivated", "foot", terminal.pid, "a terminal", interface=FOCUS)
        self.assertEqual(self.prop("CurrentProfile"), "u 1")
        h.wait_until(lambda: self.mouse_selects() > selects, 10, "the return's profile select on the mouse")
        # A profile picked while unbound windows come and go stays.
        self.busctl("call", NAME, PATH, DEVICE, "SetCurrentProfile", "u", "3")
        self.gdbus_ok("WindowActivated", "gedit", editor.pid, "an editor", interface=FOCUS)
        self.gdbus_ok("WindowActivated", "foot", terminal.pid, "a terminal", interface=FOCUS)
        self.assertEqual(self.prop("CurrentProfile"), "u 3")
        self.assertIn("program watch: returns to profile 1", self.monitor_output(self.monitor))


class ToolTest(BusTestCase):
    def test_commands_with_json(self):
        self.start_with_mouse()
        status = self.tool_json("status")
        self.assertEqual((status["connected"], status["firmware"], status["profile"], status["level"], status["rate"]),
                         (True, "1.00", 2, 2, 250))
        self.assertEqual([p["name"] for p in status["profiles"]], ["Test profile %d" % n for n in range(1, 6)])
        text = self.tool_run("status").stdout
        self.assertIn("* 2  Test profile 2", text)
        # The desktop table: every capability named, in Monitor's order.
        self.assertEqual(list(status["desktop"]), ["foreground", "pointer", "scroll", "tray", "keys"])
        self.assertIn("desktop:\n  foreground  ", text)
        self.assertTrue(self.prop("DesktopSupport").startswith("a{ss} 5 "))

        self.assertEqual(self.tool_json("profile"), {"profile": 2})
        self.assertEqual(self.tool_json("profile", 3), {"profile": 3})
        self.wait_write_of(2, 2)
        self.assertEqual(h.ini_int(self.config_path, "Setting", "CurrentProfile"), 2)

        # Friendly forms in and out; the mouse gets what the file holds.
        out = self.tool_run("set", "PollingRate=1000", "LightColor=#FF8000", "CpiLevel_X=500,1000,1500,2000,4000",
                            "CpiLevel_Y2=1750", "ProFileName=Racing")
        self.assertEqual((out.returncode, out.stdout, out.stderr), (0, "", ""))
        saved = h.check_profile_file(self.profile_path(2))
        self.assertEqual((saved["PollingRate"], saved["LightColor"], saved["CpiLevel_X4"], saved["CpiLevel_Y2"],
                          saved["ProFileName"]), (3, 0x0080FF, 12, 7, "Racing"))
        self.wait_write_of(2, 3)
        self.assertEqual(self.tool_json("get", "PollingRate", "LightColor", "CpiLevel_X", "cpilevel_y2"),
                         {"PollingRate": 1000, "LightColor": "#FF8000", "CpiLevel_X": [500, 1000, 1500, 2000, 4000],
                          "CpiLevel_Y2": 1750})
        self.assertEqual(self.tool_json("get", "--raw", "-p", 3, "PollingRate"), {"PollingRate": 3})
        self.assertEqual(self.tool_run("get", "-p", 1, "ProFileName", "PollingRate").stdout,
                         "ProFileName=Test profile 1\nPollingRate=125\n")
        every = self.tool_json("get", "-p", 5)
        self.assertEqual(len(every), 60)  # every value but the button records
        self.assertNotIn("MacroKeyInfo", every)

        # Another profile with -p: saved, nothing sent to the mouse for it.
        self.assertEqual(self.tool_run("set", "-p", 5, "Brightness=2").returncode, 0)
        self.assertEqual(h.check_profile_file(self.profile_path(4))["Brightness"], 2)

        # Files by a name relative to the caller's folder.
        self.assertEqual(self.tool_json("export", 3, "racing.gmp", cwd=self.root),
                         {"profile": 3, "exported": os.path.join(self.root, "racing.gmp")})
        self.assertEqual(h.check_profile_file(os.path.join(self.root, "racing.gmp"))["ProFileName"], "Racing")
        self.tool_json("import", 1, "racing.gmp", cwd=self.root)
        self.assertEqual(h.check_profile_file(self.profile_path(0))["PollingRate"], 3)
        self.assert_files_whole()

    def test_watch_prints_changes_and_events(self):
        self.start_with_mouse()
        for json_form in (True, False):
            with self.subTest(json=json_form):
                args = [self.tool("morvath-t60r"), "watch"] + (["--json"] if json_form else [])
                p = self.spawn(args, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
                lines = h.LineReader(p)
                start = lines.wait_line(lambda l: "watching" in l) + 1
                self.vm.event(0x0804, 4)
                if json_form:
                    records = []
                    def seen(line):
                        if line.startswith("{"):
                            records.append(json.loads(line))
                        return {"property": "CurrentProfile", "value": 5} in records and \
                            {"event": {"type": 0x0804, "value": 4}} in records
                    lines.wait_line(seen, start)
                else:
                    lines.wait_line(lambda l: l == "event type=0x0804 value=0x0004", start)
                    lines.wait_line(lambda l: l == "CurrentProfile=5", start)
                self.vm.event(0x0801, 1)
                lines.wait_line(lambda l: "CurrentProfile" in l and "2" in l, start)
                p.terminate()
                self.assertEqual(p.wait(timeout=10), 0)

    def test_errors_and_exit_codes(self):
        # No Monitor on the bus yet.
        out = self.tool_run("status")
        self.assertEqual((out.returncode, out.stdout, out.stderr), (1, "", "morvath-t60r: Monitor is not running\n"))
        out = self.tool_run("watch")
        self.assertEqual((out.returncode, out.stderr), (1, "morvath-t60r: Monitor is not running\n"))
        self.start_with_mouse()
        before = self.files()
        cases = [
            (["profile", 7], 1, "morvath-t60r: profile 7 out of 1..5\n"),
            (["profile", 0], 1, "morvath-t60r: profile 0 out of 1..5\n"),
            (["set", "Foo=1"], 1, "morvath-t60r: no such key: Foo\n"),
            (["get", "Foo"], 1, "morvath-t60r: no such key: Foo\n"),
            (["set", "PollingRate=300"], 1, "morvath-t60r: PollingRate: 300 is no report rate (125, 250, 500, 1000)\n"),
            (["set", "CpiStep=2", "CpiStep=9"], 1, "morvath-t60r: CpiStep: 9 out of 0..4\n"),
            (["set", "-p", 6, "Brightness=1"], 1, "morvath-t60r: profile 6 out of 1..5\n"),
            (["import", 2, os.path.join(self.root, "none.gmp")], 1,
             "morvath-t60r: %s: No such file or directory\n" % os.path.join(self.root, "none.gmp")),
            (["frobnicate"], 2, "morvath-t60r: unknown command: frobnicate\nTry 'morvath-t60r --help'.\n"),
            (["profile", "two"], 2, "morvath-t60r: not a profile number: two\nTry 'morvath-t60r --help'.\n"),
            (["set"], 2, "morvath-t60r: set: no KEY=VALUE given\nTry 'morvath-t60r --help'.\n"),
        ]
        for args, code, stderr in cases:
            with self.subTest(args=args):
                out = self.tool_run(*args)
                self.assertEqual((out.returncode, out.stdout, out.stderr), (code, "", stderr))
        self.assertEqual(self.files(), before)
        for command in ([], ["status"], ["profile"], ["get"], ["set"], ["export"], ["import"], ["watch"]):
            with self.subTest(help=command):
                out = self.tool_run(*(command + ["--help"]))
                self.assertEqual(out.returncode, 0)
                self.assertTrue(out.stdout.startswith("Usage: morvath-t60r"), out.stdout)


if __name__ == "__main__":
    unittest.main()
