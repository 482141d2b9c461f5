// A small panel above every window on compositors with the layer shell
// (sway and the other wlroots compositors, KWin): a surface on the overlay
// layer, kept to the output's edges the caller names, that never takes the
// keyboard and lets every click through to what lies under it. Its own
// Wayland connection, separate from the toolkit's; the caller paints.
//
//   platform::LayerPanel panel;
//   if (panel.available()) panel.show(pixels, 320, 96, {kLayerAnchorBottom, 48});
//   ...  // watch panel.fd(), call panel.dispatch() when it is readable
//   panel.hide();
#pragma once

#include <cstdint>
#include <memory>

namespace platform {

// The edges a panel keeps to; none: the output's centre, one: that edge's
// middle, two crossing ones: their corner.
inline constexpr std::uint32_t kLayerAnchorTop = 1;
inline constexpr std::uint32_t kLayerAnchorBottom = 2;
inline constexpr std::uint32_t kLayerAnchorLeft = 4;
inline constexpr std::uint32_t kLayerAnchorRight = 8;

struct LayerPlacement {
  std::uint32_t anchor = 0;
  int margin = 0;  // from each anchored edge
  bool operator==(const LayerPlacement&) const = default;
};

class LayerPanel {
 public:
  // nullptr: the compositor $WAYLAND_DISPLAY names.
  explicit LayerPanel(const char* display_name = nullptr);
  ~LayerPanel();
  LayerPanel(const LayerPanel&) = delete;
  LayerPanel& operator=(const LayerPanel&) = delete;

  // Connected, and the compositor offers the layer shell (and shared memory).
  bool available() const;
  int fd() const;  // -1 without a connection
  // Handles what the compositor sent, without waiting. False once the
  // connection is lost.
  bool dispatch();

  // Shows the picture, or shows it anew over the last one: `pixels` are
  // width x height premultiplied ARGB words, row after row, `scale` of them
  // to a surface pixel each way (an output of scale 2, or a fractional one
  // of 1.5 the compositor asks scale 2 for, takes a double-size picture
  // rather than enlarging a plain one); the panel is width / scale by
  // height / scale. A new size or placement makes a new surface. False when
  // it cannot be shown (no layer shell, a size of nothing, a size the scale
  // does not divide, a scale the compositor cannot take, the compositor
  // refused or went away).
  bool show(const std::uint32_t* pixels, int width, int height, const LayerPlacement& at, int scale = 1);
  // The compositor takes pictures of more than one pixel per surface pixel.
  bool takes_scale() const;
  void hide();
  // On the screen: shown and not taken away by the compositor.
  bool shown() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
