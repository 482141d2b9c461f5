// The display's panel on a layer-shell compositor (the fake one): the
// requests in the order the protocol wants them, the panel's look in each
// buffer, and what happens when the compositor takes it away or has no
// layer shell at all.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fake_compositor.h"
#include "platform/wayland/layer_panel.h"

namespace {

using platform::LayerPanel;
using platform::LayerPlacement;
using Log = std::vector<std::string>;

constexpr std::uint32_t kBottomRight = platform::kLayerAnchorBottom | platform::kLayerAnchorRight;

std::vector<std::uint32_t> plate(int w, int h, std::uint32_t argb) {
  return std::vector<std::uint32_t>(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), argb);
}

// What the compositor logged since `from`, once it has `count` lines from
// there (the client's last requests may still be on their way).
Log since(const FakeCompositor& c, std::size_t from, std::size_t count) {
  Log all = c.layer_log();
  for (int tries = 0; all.size() < from + count && tries < 100000; ++tries) all = c.layer_log();
  return from < all.size() ? Log(all.begin() + static_cast<std::ptrdiff_t>(from), all.end()) : Log{};
}

TEST(LayerPanelTest, AnOverlayThatTakesNeitherKeysNorClicks) {
  FakeCompositor c;
  ASSERT_TRUE(c.ok());
  LayerPanel panel(c.socket().c_str());
  ASSERT_TRUE(panel.available());
  const auto pixels = plate(32, 12, 0xff202428);
  ASSERT_TRUE(panel.show(pixels.data(), 32, 12, {kBottomRight, 48}));
  EXPECT_TRUE(panel.shown());
  EXPECT_EQ(since(c, 0, 9), (Log{"input_region empty", "get_layer_surface 3 osd", "set_size 32 12", "set_anchor 10",
                                "set_margin 0 48 48 0", "set_keyboard_interactivity 0", "commit", "ack_configure",
                                "commit 32x12 ff202428"}));

  // The fade: the same surface, a new picture each step.
  const auto half = plate(32, 12, 0x80101214);
  ASSERT_TRUE(panel.show(half.data(), 32, 12, {kBottomRight, 48}));
  panel.hide();
  ASSERT_TRUE(panel.dispatch());
  EXPECT_EQ(since(c, 9, 2), (Log{"commit 32x12 80101214", "destroy"}));
  EXPECT_FALSE(panel.shown());
}

// Each place of the settings is a set of edges; a new place or size is a new
// surface, as the compositor only places a surface when it is mapped.
TEST(LayerPanelTest, ANewPlaceIsANewSurface) {
  struct Case {
    LayerPlacement at;
    const char* anchor;
    const char* margin;
  };
  const Case cases[] = {
      {{platform::kLayerAnchorTop | platform::kLayerAnchorLeft, 20}, "set_anchor 5", "set_margin 20 0 0 20"},
      {{platform::kLayerAnchorTop, 20}, "set_anchor 1", "set_margin 20 0 0 0"},
      {{0, 20}, "set_anchor 0", "set_margin 0 0 0 0"},  // the centre: no edge, no margin
  };
  FakeCompositor c;
  LayerPanel panel(c.socket().c_str());
  ASSERT_TRUE(panel.available());
  const auto pixels = plate(8, 8, 0xff000000);
  bool first = true;
  std::size_t from = 0;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.anchor);
    ASSERT_TRUE(panel.show(pixels.data(), 8, 8, k.at));
    Log expected = {"input_region empty", "get_layer_surface 3 osd", "set_size 8 8", k.anchor, k.margin,
                    "set_keyboard_interactivity 0", "commit", "ack_configure", "commit 8x8 ff000000"};
    if (!first) expected.insert(expected.begin(), "destroy");
    EXPECT_EQ(since(c, from, expected.size()), expected);
    from += expected.size();
    first = false;
  }
}

// A picture of several pixels per surface pixel needs a compositor that
// takes a buffer scale (wl_compositor 3); this one offers 1, so only plain
// pictures show, and a size the scale does not divide is never sent.
TEST(LayerPanelTest, ScaledPicturesOnlyWhereTheCompositorTakesThem) {
  FakeCompositor c;
  ASSERT_TRUE(c.ok());
  LayerPanel panel(c.socket().c_str());
  ASSERT_TRUE(panel.available());
  EXPECT_FALSE(panel.takes_scale());
  const auto pixels = plate(64, 24, 0xff202428);
  EXPECT_FALSE(panel.show(pixels.data(), 64, 24, {kBottomRight, 48}, 2));
  EXPECT_FALSE(panel.show(pixels.data(), 63, 24, {kBottomRight, 48}, 2));
  EXPECT_FALSE(panel.show(pixels.data(), 64, 24, {kBottomRight, 48}, 0));
  EXPECT_FALSE(panel.shown());
  ASSERT_TRUE(panel.show(pixels.data(), 64, 24, {kBottomRight, 48}, 1));
  EXPECT_EQ(since(c, 0, 9).at(2), "set_size 64 24");
}

TEST(LayerPanelTest, TakenAwayByTheCompositorOrNoLayerShell) {
  FakeCompositor c;
  LayerPanel panel(c.socket().c_str());
  const auto pixels = plate(8, 8, 0xff000000);
  ASSERT_TRUE(panel.show(pixels.data(), 8, 8, {0, 0}));
  c.close_layers();
  ASSERT_TRUE(panel.dispatch());
  EXPECT_FALSE(panel.shown());
  // The next picture comes on a new surface.
  ASSERT_TRUE(panel.show(pixels.data(), 8, 8, {0, 0}));
  EXPECT_TRUE(panel.shown());
  EXPECT_FALSE(panel.show(pixels.data(), 0, 8, {0, 0})) << "a size of nothing";
  EXPECT_FALSE(panel.show(nullptr, 8, 8, {0, 0}));

  FakeCompositor plain(true, false);
  LayerPanel none(plain.socket().c_str());
  EXPECT_FALSE(none.available());
  EXPECT_FALSE(none.show(pixels.data(), 8, 8, {0, 0}));
  EXPECT_EQ(none.fd(), -1);

  // The compositor goes away: no panel, and no crash.
  c.drop_clients();
  // Events sent before the end are read first, as the socket notifier would.
  bool alive = true;
  for (int reads = 0; alive && reads < 10; ++reads) alive = panel.dispatch();
  EXPECT_FALSE(alive);
  EXPECT_FALSE(panel.show(pixels.data(), 8, 8, {0, 0}));
}

}  // namespace
