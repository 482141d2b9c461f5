// Morvath T60R: tells Monitor which window the user activated, so that the
// profile bound to its program can be selected. Monitor loads this script
// into KWin at start and unloads it at exit.
//
// KWin 5 names its windows clients (workspace.clientActivated,
// workspace.activeClient); KWin 6 names them windows
// (workspace.windowActivated, workspace.activeWindow).
(function () {
  "use strict";
  function tell(window) {
    if (!window) return;
    var pid = Number(window.pid);
    if (!(pid > 0 && pid <= 0x7fffffff)) pid = 0;
    callDBus("com.draveo.MorvathT60R", "/com/draveo/MorvathT60R",
             "com.draveo.MorvathT60R.Focus", "WindowActivated",
             String(window.resourceClass || ""), pid, String(window.caption || ""));
  }
  if (workspace.windowActivated) {
    workspace.windowActivated.connect(tell);
    tell(workspace.activeWindow);
  } else {
    workspace.clientActivated.connect(tell);
    tell(workspace.activeClient);
  }
})();
