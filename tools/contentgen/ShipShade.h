// Shading of the ship skins by how low the HUD's target view can show each point of the ship.
//
// The target view draws a ship as a wire frame in the colour of its skin, from a level camera
// at the ship's centre height, 75 units from its vertical axis (205 for capital and fleshy
// bodies), through the flight lens (tan of half the vertical field 0.787), while the camera
// circles the ship. A point d units below the centre and r units from the axis therefore shows
// at most d / (0.787 (R - r)) of the picture's half height below its middle: its view depth.
// The target panel writes the title and description over the picture below 0.49 of the half
// height, in the hue of the view's wires. Each triangle of a ship's body, interior and hover pods
// is split at the view depths of the shade steps and each part is mapped onto the skin copy of
// its step, stacked below the skin: what can come under the text lines (deeper than 0.4) is
// drawn nearly black, and the shade fades back to the full skin above it.
#pragma once

#include "tools/contentgen/Image.h"
#include "tools/contentgen/Mesh.h"

struct ViewDepth {
  float centre = 0;  // model height the camera looks at: half the body's height, counted from 0
  float radius = 75;
  // Zero where the view depth of p is the given depth, positive deeper.
  float beyond(Vec3 p, float depth) const;
};

// The view of a body model (after its scale); big: capital or fleshy.
ViewDepth viewDepthOf(const Mesh& body, bool big);

constexpr int kShadeSteps = 4;  // skin copies, the full skin first

// The mesh with every triangle split at the shade steps' depths and mapped onto the copy of its
// step; its skin becomes kShadeSteps times as tall.
Mesh shadeByViewDepth(const Mesh& mesh, const ViewDepth& view);
// The skin with its shaded copies stacked below it.
Image shadedSkin(const Image& skin);
