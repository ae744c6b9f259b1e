// Combos and hit splatter of CInterface: addCombo counts the player's hits and deflections,
// RenderCombo (once per in-flight HUD pass) runs the combo timer, slides the panel in and out at
// the right edge, rates the run and hands out the bonus of each new rating word; getHit starts a
// red splatter mark that RenderHitSplats (first step of every interface pass) draws and ages.
#include <cmath>
#include <string>

#include "audio/soundMod.h"
#include "engine/BillMod.h"
#include "engine/FuncMod.h"
#include "engine/GameGlobals.h"
#include "engine/MediaHandles.h"
#include "engine/RenderMod.h"
#include "interface/CInterface.h"
#include "platform/D3DX.h"
#include "runtime/Rnd.h"
#include "ships/CShip.h"

namespace {

// The player's ship is taken to be the first entry of Ships. With no ships this returns null, and
// giveComboBonus then changes nothing on any ship.
CShip* comboShip() {
  if (Ships.empty()) return nullptr;
  return Ships[0].get();
}

// One step of the combo rating ladder. bonus is the level passed to giveComboBonus. The two
// entries marked -1 sit below score 50, so RenderCombo never hands them out.
struct Rating {
  Long minScore;
  const char* word;
  Integer bonus;  // -1 none
};
// Kept in falling minScore order, so the first entry ratingOf meets is the highest one reached.
constexpr Rating Ratings[] = {
    {1000, "smashing combo!!!", 5}, {500, "monster manic!", 4}, {200, "crazy insano!", 3},
    {150, "combolicious!", 2},      {100, "smashtastic!", 1},   {50, "destructozilla!", 0},
    {20, "excellent!", -1},         {10, "nice!", -1},
};

// Returns the first entry whose threshold the score reaches, or null below 10. For example, a
// score of 160 passes 1000, 500 and 200 and stops at 150, "combolicious!".
const Rating* ratingOf(Long score) {
  for (const Rating& r : Ratings)
    if (score >= r.minScore) return &r;
  return nullptr;
}

// Tests whether the Int of v is even. The panels call it with the timer times 20 or 30, which
// gives a colour that flips at a fixed rate while the timer drains.
bool evenInt(double v) { return std::fmod(Int(v), 2.0) == 0; }

}  // namespace

// Reuses the first splat whose life has run out. When every splat is still live, the hit leaves no
// mark. Each blob's radius is its distance from the screen centre, so on an 800x600 screen a blob
// in a corner gets radius 500.
void CInterface::getHit() {
  for (HitSplat& s : hitSplats) {
    if (s.life > 0) continue;
    s.life = 1.0f;
    for (size_t k = 0; k < s.x.size(); ++k) {
      s.x[k] = Rnd() * ScreenWidth;
      s.y[k] = Rnd() * ScreenHeight;
      s.r[k] = static_cast<Single>(getDist(ScreenWidth / 2.0f, ScreenHeight / 2.0f, s.x[k], s.y[k]));
    }
    return;
  }
}

// comboHitsThisFrame counts calls since the last RenderCombo, which sets it back to 0.
void CInterface::addCombo(bool deflected) {
  if (comboHitsThisFrame < 32767) ++comboHitsThisFrame;  // held there while no HUD pass resets it
  // Past 20 calls in one frame, plain hits are ignored, but deflections still count.
  if (!deflected && comboHitsThisFrame > 20) return;
  // A hit after the run has ended (RenderCombo cleared comboRunning) starts a new run from zero
  // counts.
  if (!comboRunning) comboHits = comboDeflections = 0;
  if (comboShake < 0.3f) comboShake = 0.3f;
  comboRunning = true;
  if (deflected) {
    if (comboDeflections < 32767) ++comboDeflections;
  } else if (comboHits < 32767) {
    ++comboHits;
  }
  // A full timer drains at FrameTime/4 in RenderCombo, so a run ends four seconds after its last
  // hit.
  comboTimer = 1.0f;
}

Single CInterface::getComboShake(Integer scale) {
  if (comboShake <= 0) return 0;
  // Gives a random offset in about ±comboShake·scale·4. For example, with shake 1 and scale 5 the
  // offset falls within ±20 pixels.
  return (2 * Rnd() * comboShake - comboShake) * scale * 4;
}

// level comes from the rating's bonus. Levels 0 to 2 flip a coin between a share of max shields
// and a share of max armour, each capped at the maximum. Level 1 armour, for example, adds a fifth
// of max armour. Levels 3 to 5 add ammo, and level 5 adds armour and shields as well. Any other
// level changes nothing except restarting the two-second text timer.
void CInterface::giveComboBonus(Integer level) {
  comboBonusTimer = 2.0f;
  Randomize();
  CShip* p = comboShip();
  if (!p) return;
  auto addShields = [&](double share) {
    p->Shields = static_cast<Single>(std::min<double>(p->Shields + p->getMaxShields() * share, p->getMaxShields()));
  };
  auto addArmor = [&](double share) {
    p->Armor = static_cast<Single>(std::min<double>(p->Armor + p->getMaxArmor() * share, p->getMaxArmor()));
  };
  auto addAmmo = [&](double base, double spread, bool darkons) {
    for (Integer w = 0; w <= 6; ++w) {
      if (!p->getHasSecondary(w)) continue;
      // Each secondary in slots 0 to 6 gets base plus a random part of spread, capped at 99. For
      // example, 10 rounds with base 2, spread 5 and Rnd 0.2 gives 13.
      Integer n = CInt(std::min(p->getSecondaryAmmo(w) + base + Rnd() * spread, 99.0));
      p->setSecondaryAmmo(w, n);
    }
    // Slot 7 goes up by only one, and only at levels 4 and 5.
    if (darkons && p->getHasSecondary(7) && p->getSecondaryAmmo(7) < 99)
      p->setSecondaryAmmo(7, static_cast<Integer>(p->getSecondaryAmmo(7) + 1));
  };
  static const double ShieldShare[3] = {1.0 / 5, 1.0 / 3, 1.0 / 2}, ArmorShare[3] = {1.0 / 10, 1.0 / 5, 1.0 / 3};
  static const char* const Names[3] = {"happy", "cool", "mega"};
  switch (level) {
    case 0:
    case 1:
    case 2:
      if (Rnd() >= 0.5) {
        addShields(ShieldShare[level]);
        comboBonusText = std::string(Names[level]) + " shield bonus!";
      } else {
        addArmor(ArmorShare[level]);
        comboBonusText = std::string(Names[level]) + " armor bonus!";
      }
      break;
    case 3:
      addAmmo(1, 3, false);
      comboBonusText = "happy ammo added!";
      break;
    case 4:
      addAmmo(2, 5, true);
      comboBonusText = "monster ammo added!";
      break;
    case 5:
      addAmmo(3, 6, true);
      addArmor(1.0 / 5);
      addShields(1.0 / 3);
      comboBonusText = "hyper rejuvenation!";
      break;
    default: break;
  }
}

void CInterface::RenderCombo() {
  const Single ft = static_cast<Single>(FrameTime);
  // Clears the per-frame count that addCombo limits to 20 plain hits.
  comboHitsThisFrame = 0;
  // Timing.
  if (comboTimer > 0) {
    comboTimer -= ft / 4;
    if (comboTimer <= 0) comboRunning = false;
    // The panel slides in only once a run has more than 2 hits. It moves at 1000 pixels per second
    // and stops at 150.
    if (comboHits > 2 && comboSlide < 150) {
      comboSlide += ft * 1000;
      if (comboSlide > 150) comboSlide = 150;
    }
  }
  // After the run it slides out at 500 pixels per second and stops once it has gone below zero.
  if (comboTimer <= 0 && comboSlide >= 0) comboSlide -= ft * 500;

  // The panel.
  if (comboSlide > 0) {
    const Single X = static_cast<Single>(ScreenWidth) - comboSlide;
    const bool swell = comboRunning && comboTimer > 0.9f;
    // The scale swells during the first tenth of the timer, from 1.5 at a fresh hit down to 1.3 at
    // a timer of 0.9.
    const Single s = swell ? 1.3f + 2 * (comboTimer - 0.9f) : 1.3f;
    D3DCOLOR back = D3DColorARGB(200, 255, 0, 0);
    if (comboRunning) {
      static const Integer Greens[4] = {0, 126, 255, 125};
      // The green channel steps through four values as the timer drains. The +4 and %4 keep the
      // index in 0..3 even when the fmod is negative.
      back = D3DColorARGB(200, 255, Greens[static_cast<int>(std::fmod(Int(comboTimer * 50.0), 4.0) + 4) % 4], 0);
    }
    const Single jx = getComboShake(5), jy = getComboShake(5);
    // The offsets of 128·s and 64·s keep the 256x128 image centred on (X+80, 130) at any scale.
    hudSprite(TexIconsW, RECT{0, 128, 256, 256}, s, s, X + 80 - 128 * s + jx, 130 - 64 * s + jy, back);

    if (comboRunning) hudText(X + 25, 88, "combo!", 1, 255, 255, 0, swell ? 1.7f + 2 * (comboTimer - 0.9f) : 1.7f);
    else hudText(X + 25, 88, "combo!", 1, 255, 0, 0, 1.7f);

    {
      // The hit count grows to size 1.2 right after a hit and shrinks back to 1.0 by a timer of
      // 0.8.
      const Single size = comboTimer > 0.8f ? 1.0f + (comboTimer - 0.8f) : 1.0f;
      Integer g = 0, b = 0;
      if (comboRunning) {
        const bool even = evenInt(comboTimer * 30.0);
        g = even ? 100 : 50;
        b = 50;
      }
      const Single hx = getComboShake(10), hy = getComboShake(10);
      hudText(X + 40 + hx, 130 + hy, std::to_string(comboHits) + " hits!", 1, 255, g, b, size);
    }
    if (comboDeflections > 0) {
      Integer r = 255, g = 0, b = 0;
      if (comboRunning) {
        if (evenInt(comboTimer * 20.0)) g = 255, b = 255;
        else g = 255;
      }
      const std::string text = "+ " + std::to_string(comboDeflections) +
                               (comboDeflections == 1 ? " deflection!" : " deflections!");
      const Single dx = getComboShake(7), dy = getComboShake(7);
      hudText(X + 50 + dx, 155 + dy, text, 1, r, g, b, 0.7f);
    }
    if (comboRunning) {
      // Rating.
      const Long score = static_cast<Long>(comboDeflections) * 10 + comboHits;
      const Rating* rating = ratingOf(score);
      if (rating) {
        const std::string word = rating->word;
        // Only a word different from the stored comboWord sets off the shake, the sound and the
        // bonus. Climbing past a threshold therefore rewards it once.
        if (word != comboWord) {
          if (score >= 50) {
            PlaySound(SndLevUp);
            giveComboBonus(rating->bonus);
          }
          comboShake = 1.0f;
          comboWord = word;
        }
        const Single wx = getComboShake(4), wy = getComboShake(4);
        if (evenInt(comboTimer * 20.0)) hudText(X + 50 + wx, 175 + wy, word, 1, 255, 255, 255, 0.8f);
        else hudText(X + 50 + wx, 175 + wy, word, 1, 255, 255, 0, 0.8f);
      }
      // Timer bar.
      hudSprite(TexIconsW, RECT{128, 192, 129, 193}, 102, 7, X + 4, 189, D3DColorARGB(255, 0, 0, 0));
      // The red fill is 100 pixels at a full timer, inside the black 102-pixel backing.
      hudSprite(TexIconsW, RECT{128, 192, 129, 193}, comboTimer * 100, 5, X + 5, 190, D3DColorARGB(255, 255, 0, 0));
    }
  }

  // After the panel.
  if (comboShake > 0) {
    // The shake fades by 4 per second, so a full shake of 1 settles within a quarter second.
    comboShake -= ft * 4;
    if (comboShake < 0) comboShake = 0;
  }
  if (comboBonusTimer > 0) {
    comboBonusTimer -= ft;
    const Single t = comboBonusTimer;
    // For t from 2.0 to 1.9 the size falls from 0.8 to 0 (at 1.95 it is 0.4). It is then 0.8 until
    // t reaches 0.1, and t·8 brings it back down to 0.
    const Single size = t > 1.9f ? (t - 1.9f) * 8 : (t >= 0.1f ? 0.8f : t * 8);
    hudText(static_cast<Single>(ScreenWidth) - 150, 220, comboBonusText, 1, 255, 255, 0, size);
  }
}

void CInterface::RenderHitSplats() {
  bool any = false;
  for (HitSplat& s : hitSplats) {
    if (s.life <= 0) continue;
    any = true;
    // Brightness follows sin(life)·250. A fresh splat gives about 210, and the value fades to 0 as
    // life reaches 0.
    const Integer k = CInt(std::sin(s.life) * 250);
    setQuickRMode(rpAdditive, k, 0, 0, k);
    srcRect = SrcRect{0, 0, 255, 255};
    const RECT src{srcRect.left, srcRect.top, srcRect.right, srcRect.bottom};
    for (size_t j = 0; j < s.x.size(); ++j)
      hudQuad(TexCloud, src, s.x[j] - s.r[j], s.y[j] - s.r[j], s.x[j] + s.r[j], s.y[j] + s.r[j], k, 0, 0);
    s.life -= static_cast<Single>(FrameTime);
  }
  // The fogged mode is restored only when at least one splat changed the mode.
  if (any) setQuickRMode(rpFogged, 200, 200, 200, 200);
}
