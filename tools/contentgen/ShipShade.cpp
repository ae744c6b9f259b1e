#include "tools/contentgen/ShipShade.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

constexpr float kLensTan = 0.787f;  // tan of half the flight lens' vertical field (800 / 600 rad)
// View depths where the next shade step begins, and the shade of each step. The last shade keeps
// the hostile view's red wires, where the six pictures of the view's trail overlap, below what
// red text over them needs for 4.5:1; the steps before it only soften the edge.
constexpr std::array<float, kShadeSteps - 1> kStepDepth{0.3f, 0.35f, 0.4f};
constexpr std::array<float, kShadeSteps> kStepShade{1.0f, 0.6f, 0.3f, 0.06f};

struct Corner {
  Vec3 p;
  Vec2 uv;
};
using Polygon = std::vector<Corner>;

// Splits a convex polygon where beyond(p, depth) changes sign: the shallower part (at most 0)
// into near, the deeper part into deep. Crossings are found by bisection along each edge.
void split(const Polygon& in, const ViewDepth& view, float depth, Polygon& near, Polygon& deep) {
  near.clear();
  deep.clear();
  const size_t n = in.size();
  for (size_t i = 0; i < n; ++i) {
    const Corner& a = in[i];
    const Corner& b = in[(i + 1) % n];
    const bool aDeep = view.beyond(a.p, depth) > 0, bDeep = view.beyond(b.p, depth) > 0;
    (aDeep ? deep : near).push_back(a);
    if (aDeep == bDeep) continue;
    float lo = 0, hi = 1;
    for (int k = 0; k < 24; ++k) {
      const float m = (lo + hi) / 2;
      if ((view.beyond(a.p + (b.p - a.p) * m, depth) > 0) == aDeep)
        lo = m;
      else
        hi = m;
    }
    const float t = (lo + hi) / 2;
    const Corner c{a.p + (b.p - a.p) * t, {a.uv.x + (b.uv.x - a.uv.x) * t, a.uv.y + (b.uv.y - a.uv.y) * t}};
    near.push_back(c);
    deep.push_back(c);
  }
  if (near.size() < 3) near.clear();
  if (deep.size() < 3) deep.clear();
}

}  // namespace

float ViewDepth::beyond(Vec3 p, float depth) const {
  const float below = centre - p.y;
  const float reach = radius - std::sqrt(p.x * p.x + p.z * p.z);  // nearest the camera comes, along its view
  return below - depth * kLensTan * std::max(reach, 0.0f);
}

ViewDepth viewDepthOf(const Mesh& body, bool big) {
  // The game centres a ship on half the height of its body's box, a box that always holds y = 0.
  float lo = 0, hi = 0;
  for (const Vec3& p : body.pos) {
    lo = std::min(lo, p.y);
    hi = std::max(hi, p.y);
  }
  return ViewDepth{(hi - lo) / 2, big ? 205.0f : 75.0f};
}

Mesh shadeByViewDepth(const Mesh& mesh, const ViewDepth& view) {
  const float w = static_cast<float>(mesh.skinWidth()), h = static_cast<float>(mesh.skinHeight());
  Mesh out(mesh.skinWidth(), mesh.skinHeight() * kShadeSteps);
  out.currentPart = mesh.currentPart;
  auto emit = [&](const Polygon& poly, int step) {
    if (poly.empty()) return;
    // Rows 1 .. h-1 of the step's copy: filtering never reaches the next copy.
    std::vector<int> v;
    for (const Corner& c : poly) v.push_back(out.vertex(c.p, c.uv.x * w, step * h + 1 + c.uv.y * (h - 2)));
    for (size_t i = 1; i + 1 < v.size(); ++i) out.tri(v[0], v[i], v[i + 1]);
  };
  Polygon rest, near, deep;
  for (const auto& t : mesh.tris) {
    rest = {
        {mesh.pos[t[0]], mesh.uv[t[0]]}, {mesh.pos[t[1]], mesh.uv[t[1]]}, {mesh.pos[t[2]], mesh.uv[t[2]]}};
    for (int step = 0; step < kShadeSteps - 1 && !rest.empty(); ++step) {
      split(rest, view, kStepDepth[static_cast<size_t>(step)], near, deep);
      emit(near, step);
      rest = deep;
    }
    emit(rest, kShadeSteps - 1);
  }
  return out;
}

Image shadedSkin(const Image& skin) {
  const int w = skin.width(), h = skin.height();
  Image out(w, h * kShadeSteps);
  for (int step = 0; step < kShadeSteps; ++step)
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        out.at(x, step * h + y) = scaled(skin.at(x, y), kStepShade[static_cast<size_t>(step)]);
  return out;
}
