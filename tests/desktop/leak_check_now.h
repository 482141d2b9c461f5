// Sanitizer builds: runs the leak check now instead of at exit. Programs with
// Qt on a real X server call it once their tests have run, while the
// toolkit's threads (the X event reader, D-Bus's) are still running: at exit
// those threads are ending, and LSan's tracer, stopping every thread, now
// and then crashed on one ("Tracer caught signal 11") and failed a run that
// leaked nothing. The check at exit is skipped once this one has run; in
// other builds this does nothing.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define MT_TEST_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MT_TEST_LEAK_CHECK 1
#endif
#endif
#ifdef MT_TEST_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

#include <cstdio>

namespace desktop_test {

inline void leak_check_now() {
#ifdef MT_TEST_LEAK_CHECK
  std::fflush(stdout);
  std::fflush(stderr);
  __lsan_do_leak_check();
#endif
}

}  // namespace desktop_test
