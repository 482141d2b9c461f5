#include "platform/x11/gnome_settings.h"

#include <sys/stat.h>

#include <cstdlib>

#include "platform/process_launcher.h"

namespace platform {

namespace {

// Without a session bus gsettings would only warn, or start a bus of its own
// that outlives us.
bool session_bus_present() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address && *address) return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!runtime || !*runtime) return false;
  struct stat st;
  std::string bus = std::string(runtime) + "/bus";
  return stat(bus.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

}  // namespace

GSettingsCommand::GSettingsCommand() {
  if (session_bus_present()) program_ = find_in_path("gsettings");
}

std::vector<std::string> GSettingsCommand::keys(std::string_view schema) {
  if (program_.empty()) return {};
  bool ok = false;
  std::string text = run_and_capture({program_, "list-keys", std::string(schema)}, 2000, ok);
  std::vector<std::string> keys;
  if (!ok) return keys;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    if (end > start) keys.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return keys;
}

// Started detached: a slow settings daemon must not hold up the caller.
void GSettingsCommand::set(std::string_view schema, std::string_view key, std::string_view value) {
  if (program_.empty()) return;
  spawn_detached({program_, "set", std::string(schema), std::string(key), std::string(value)});
}

}  // namespace platform
