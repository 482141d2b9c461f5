// The keyboard-shortcuts inhibitor against the fake compositor, on a client
// connection the test owns and dispatches as the toolkit would: what is
// asked, each answer of the compositor, and the inhibitor going with its
// handle, so that asking again for the same surface is no protocol error.
#include <gtest/gtest.h>
#include <wayland-client.h>

#include <cstring>
#include <string>
#include <vector>

#ifdef MT_HAVE_SHORTCUTS_INHIBIT  // built with wayland-protocols

#include "fake_compositor.h"
#include "platform/wayland/shortcuts_inhibitor.h"
#include "platform/wayland/wayland_globals.h"

namespace {

using platform::ShortcutsInhibit;
using platform::ShortcutsInhibitor;
using Log = std::vector<std::string>;

// A client with a surface and the seat, as a toolkit holds them.
struct Client {
  wl_display* display = nullptr;
  wl_compositor* compositor = nullptr;
  wl_seat* seat = nullptr;
  wl_surface* surface = nullptr;

  explicit Client(const std::string& socket) {
    display = wl_display_connect(socket.c_str());
    if (!display) return;
    wl_registry* registry = wl_display_get_registry(display);
    static const wl_registry_listener listener = {
        [](void* data, wl_registry* r, uint32_t name, const char* iface, uint32_t) {
          auto* self = static_cast<Client*>(data);
          if (std::strcmp(iface, wl_compositor_interface.name) == 0)
            self->compositor = static_cast<wl_compositor*>(wl_registry_bind(r, name, &wl_compositor_interface, 1));
          if (std::strcmp(iface, wl_seat_interface.name) == 0)
            self->seat = static_cast<wl_seat*>(wl_registry_bind(r, name, &wl_seat_interface, 1));
        },
        [](void*, wl_registry*, uint32_t) {}};
    wl_registry_add_listener(registry, &listener, this);
    wl_display_roundtrip(display);
    wl_registry_destroy(registry);
    if (compositor) surface = wl_compositor_create_surface(compositor);
    wl_display_roundtrip(display);
  }
  ~Client() {
    if (surface) wl_surface_destroy(surface);
    if (seat) wl_seat_destroy(seat);
    if (compositor) wl_compositor_destroy(compositor);
    if (display) wl_display_disconnect(display);
  }
  // What the compositor sent, handled; false once the connection has failed.
  bool turn() { return wl_display_roundtrip(display) >= 0; }
};

TEST(ShortcutsInhibitorTest, EachAnswerOfTheCompositorIsTold) {
  FakeCompositor c;
  ASSERT_TRUE(c.ok());
  c.offer_shortcuts_inhibit();
  Client client(c.socket());
  ASSERT_TRUE(client.surface && client.seat);

  std::vector<ShortcutsInhibit> told;
  ShortcutsInhibitor keys = ShortcutsInhibitor::request(client.display, client.surface, client.seat,
                                                        [&](ShortcutsInhibit s) { told.push_back(s); });
  EXPECT_EQ(keys.status(), ShortcutsInhibit::requested);
  ASSERT_TRUE(client.turn());
  EXPECT_EQ(c.inhibit_log(), Log{"inhibit_shortcuts"});
  EXPECT_TRUE(told.empty()) << "no answer yet";

  // The compositor grants it, the user takes it back, and grants it again.
  for (bool active : {true, false, true}) {
    c.answer_inhibitors(active);
    ASSERT_TRUE(client.turn());
  }
  EXPECT_EQ(told, (std::vector<ShortcutsInhibit>{ShortcutsInhibit::active, ShortcutsInhibit::refused,
                                                 ShortcutsInhibit::active}));
  EXPECT_EQ(keys.status(), ShortcutsInhibit::active);

  // Gone with the handle: asking again for the same surface is allowed, and
  // no answer reaches a callback that went with the old handle.
  keys.reset();
  EXPECT_EQ(keys.status(), ShortcutsInhibit::not_wayland);
  keys = ShortcutsInhibitor::request(client.display, client.surface, client.seat, nullptr);
  ASSERT_TRUE(client.turn()) << "the connection survived the second request";
  c.answer_inhibitors(false);
  ASSERT_TRUE(client.turn());
  EXPECT_EQ(keys.status(), ShortcutsInhibit::refused);
  EXPECT_EQ(told.size(), 3u);

  // A handle moved from releases nothing; the one it moved to releases once.
  ShortcutsInhibitor moved = std::move(keys);
  EXPECT_EQ(keys.status(), ShortcutsInhibit::not_wayland);
  EXPECT_EQ(moved.status(), ShortcutsInhibit::refused);
  moved = ShortcutsInhibitor();
  ASSERT_TRUE(client.turn());
  EXPECT_EQ(c.inhibit_log(), (Log{"inhibit_shortcuts", "inhibitor destroy", "manager destroy", "inhibit_shortcuts",
                                  "inhibitor destroy", "manager destroy"}));
}

TEST(ShortcutsInhibitorTest, NothingToAskFor) {
  FakeCompositor without;  // a seat, no manager
  ASSERT_TRUE(without.ok());
  without.offer_shortcuts_inhibit(false);
  Client client(without.socket());
  ASSERT_TRUE(client.surface && client.seat);
  EXPECT_EQ(ShortcutsInhibitor::request(nullptr, client.surface, client.seat, nullptr).status(),
            ShortcutsInhibit::not_wayland);
  EXPECT_EQ(ShortcutsInhibitor::request(client.display, client.surface, client.seat, nullptr).status(),
            ShortcutsInhibit::missing)
      << "no manager";
  EXPECT_EQ(ShortcutsInhibitor::request(client.display, nullptr, client.seat, nullptr).status(),
            ShortcutsInhibit::missing)
      << "no surface yet";
  EXPECT_EQ(ShortcutsInhibitor::request(client.display, client.surface, nullptr, nullptr).status(),
            ShortcutsInhibit::missing)
      << "no seat";
  ASSERT_TRUE(client.turn());
  EXPECT_FALSE(platform::compositor_offers(without.socket().c_str(), platform::kShortcutsInhibitGlobal));

  FakeCompositor with;
  with.offer_shortcuts_inhibit();
  Client seated(with.socket());
  ASSERT_TRUE(seated.seat);
  EXPECT_TRUE(platform::compositor_offers(with.socket().c_str(), platform::kShortcutsInhibitGlobal));
  EXPECT_FALSE(platform::compositor_offers("/nonexistent/wayland-9", platform::kShortcutsInhibitGlobal));
  ASSERT_TRUE(seated.turn());
  EXPECT_TRUE(with.inhibit_log().empty()) << "asking what is offered requests nothing";
}

}  // namespace

#endif  // MT_HAVE_SHORTCUTS_INHIBIT
