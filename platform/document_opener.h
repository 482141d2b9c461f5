// Opening a document with the desktop's opener (xdg-open) and hearing back
// how it went, for a window that tells the user when it did not work.
//
// start_opening(path) checks what it can at once (the document is there, an
// opener is on $PATH) and starts the opener detached, as start_program does:
// its own session, no shell, reparented away from us. A small watcher
// process between us and the opener waits for it and writes one report into
// a pipe; the caller gets the pipe's read end (non-blocking, close-on-exec)
// and reads the report with read_opener_report once the pipe is readable,
// from its own event loop: the opener may take a while (some wait until the
// browser they started ends), so nothing here blocks on it. Closing the read
// end early is fine; the watcher then ends quietly.
//
//   OpenerStart s = start_opening(path);
//   if (s.status != OpenerStatus::running) { tell(s.status); return; }
//   ... when s.report_fd is readable:
//   OpenerReport r = read_opener_report(s.report_fd);   // closes it
#pragma once

#include <string_view>

namespace platform {

enum class OpenerStatus {
  running,         // the opener was started; its report follows on report_fd
  opened,          // the opener ended with status 0
  no_document,     // the file is not there (nothing started)
  no_opener,       // no xdg-open on $PATH (nothing started)
  start_failed,    // the opener could not be started (fork, exec); code = errno
  opener_failed,   // the opener ran and ended with status `code` (or signal 128 + n)
  unknown,         // the watcher went away without a report
};

struct OpenerStart {
  OpenerStatus status = OpenerStatus::start_failed;
  int code = 0;
  int report_fd = -1;  // only with running; the caller owns it
};

struct OpenerReport {
  OpenerStatus status = OpenerStatus::unknown;
  int code = 0;
};

// `path` is a local file (UTF-8); it is handed to the opener as its one
// argument.
OpenerStart start_opening(std::string_view path);

// Reads the report and closes fd. Call it when fd is readable (or after the
// watcher has ended); a report that is not there yet reads as unknown.
OpenerReport read_opener_report(int fd);

}  // namespace platform
