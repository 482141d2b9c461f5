// Morvath T60R program profiles, GNOME Shell 45 and later.
//
// GNOME Shell tells no other program which window has the focus; this
// extension passes each focus change to the Morvath T60R Monitor over the
// session bus (com.draveo.MorvathT60R.Focus.WindowActivated), with the
// window's app id (WM_CLASS for X11 windows), process id and title.
// Nothing else is read or sent.
import Gio from "gi://Gio";
import GLib from "gi://GLib";
import { Extension } from "resource:///org/gnome/shell/extensions/extension.js";

function report(window) {
  if (!window) return;
  let pid = window.get_pid();
  if (!(pid > 0 && pid <= 0x7fffffff)) pid = 0;
  Gio.DBus.session.call(
    "com.draveo.MorvathT60R", "/com/draveo/MorvathT60R", "com.draveo.MorvathT60R.Focus", "WindowActivated",
    new GLib.Variant("(sus)", [window.get_wm_class() || "", pid, window.get_title() || ""]),
    null, Gio.DBusCallFlags.NO_AUTO_START, 2000, null,
    // Without Monitor running the call fails; that is no error here.
    (connection, result) => { try { connection.call_finish(result); } catch (e) { } });
}

export default class FocusReporter extends Extension {
  enable() {
    this._handler = global.display.connect("notify::focus-window", () => report(global.display.focus_window));
    report(global.display.focus_window);
  }

  disable() {
    if (this._handler) global.display.disconnect(this._handler);
    this._handler = null;
  }
}
