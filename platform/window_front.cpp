#include "platform/window_front.h"

#include <cstdlib>
#include <span>

#include "platform/window_messages.h"

namespace platform {

bool is_activation_token(std::string_view token) {
  if (token.empty() || token.size() > FRONT_TOKEN_MAX) return false;
  for (char c : token)
    if (c < 0x21 || c > 0x7E) return false;
  return true;
}

bool request_front(std::string_view title, std::string_view token) {
  if (!is_activation_token(token)) token = {};
  WindowMessage m;
  m.msg = WM_COPYDATA;
  m.dw_data = FRONT_REQUEST_TAG;
  m.data = std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(token.data()), token.size());
  return post_message(title, m);
}

std::optional<std::string> front_request_of(const WindowMessage& m) {
  if (m.msg != WM_COPYDATA || m.dw_data != FRONT_REQUEST_TAG) return std::nullopt;
  const std::string_view token(reinterpret_cast<const char*>(m.data.data()), m.data.size());
  return is_activation_token(token) ? std::string(token) : std::string();
}

std::string activation_token_from_environment() {
  const char* token = std::getenv("XDG_ACTIVATION_TOKEN");
  return token && is_activation_token(token) ? std::string(token) : std::string();
}

}  // namespace platform
