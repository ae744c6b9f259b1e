// CInterface weapon store "trigger happy" (msWeaponStore): secondary weapons and packs of five
// rounds from the stock of InitWeaponList; buys weapons back at a quarter of their price. No
// magazine ever holds more than 99 rounds.
#include <algorithm>
#include <string>

#include "campaign/CPlayer.h"
#include "engine/CText.h"
#include "engine/GameGlobals.h"
#include "interface/CInterface.h"
#include "runtime/Strings.h"
#include "runtime/VbError.h"
#include "ships/CShip.h"

namespace {

// Five more rounds of weapon w on the ship, at most 99.
void addFiveRounds(CShip& s, Integer w) {
  // Five rounds are added with a cap of 99: 97 rounds become 99.
  s.setSecondaryAmmo(w, static_cast<Integer>(std::min(99, s.getSecondaryAmmo(w) + 5)));
}
}  // namespace

// Draws the store and handles its clicks on every frame. selItem values 0..99 select a stock slot,
// and values from 100 upwards select owned column k as k + 100.
void CInterface::drawWeaponStore() {
  const D3DXVECTOR2 c = drawDoneButton("trigger happy", 500);
  if (!Player) vbRaise(vberr::ObjectMissing);
  CPlayer& p = *Player;
  vbCheckIndex(playerShip, 0, static_cast<long long>(Ships.size()) - 1);
  if (!Ships[static_cast<size_t>(playerShip)]) vbRaise(vberr::ObjectMissing);
  CShip& s = *Ships[static_cast<size_t>(playerShip)];
  CText& t = gameText();

  // The owned list is rebuilt on every frame: owned weapon indices are packed at the front and the
  // rest of the list is -1.
  ownedList.fill(-1);
  size_t o = 0;
  for (Integer i = 0; i < CPlayer::SecondarySlots; ++i)
    if (p.getHasWeapon(i)) ownedList[o++] = i;
  Integer lastStocked = 0;
  for (Integer k = 0; k < WeaponStockSlots; ++k)
    if (weaponStock[static_cast<size_t>(k)] >= 0) lastStocked = k;

  drawStockGrid(c, weaponStock.data(), WeaponStockSlots, lastStocked, true);
  drawOwnedHeading(c, -1);
  for (Integer i = 0; i < 6; ++i) {
    const Single cx = c.x + 40 + 70 * i, cy = c.y + 240;
    // A click selects xScroll + i + 100 even past OwnedSlots; the sell branch then treats that
    // column as empty.
    if (drawListArrowDown(cx, cy, false)) selItem = static_cast<Integer>(xScroll + i + 100);
    const long k = xScroll + i;
    if (k >= OwnedSlots) continue;
    const Integer w = ownedList[static_cast<size_t>(k)];
    if (selItem == k + 100) drawListArrowDown(cx, cy, true);
    drawWeaponIcon(w, cx, cy);
    if (w >= 0 && w <= 14) {
      const Integer rounds = s.getSecondaryAmmo(w);
      t.setSize(0.4f);
      if (rounds == 0)
        t.setColor(255, 0, 0);
      else
        t.setColor(255, 255, 0);
      t.drawText(c.x + 60 + 70 * i, c.y + 292, Format(rounds, "00"), 2, false, false);
    }
  }

  drawPanel(c.x + 295, c.y + 25, c.x + 490, c.y + 220);
  const Single bx = c.x + 320, by = c.y + 200;
  if (selItem >= 0 && selItem < 100) {
    // Stock ids below 10 are weapons and cost nothing once owned. Ids from 10 up are packs for
    // weapon id - 10, checked against ammo synced from the ship. At 99 rounds a pack can't be
    // bought. From 95 rounds up, the price is scaled to the rounds that still fit: at 97 rounds a
    // price of 100 becomes 40.
    if (selItem > 15) selItem = 15;
    const Integer id = weaponStock[static_cast<size_t>(selItem)];
    if (id < 0) {
      makeItemDescBlock(-1);
    } else {
      Long price = makeItemDescBlock(id);
      if (id < 10) {
        if (p.getHasWeapon(id)) price = 0;
      } else {
        p.setAmmoFromShip(playerShip);
        const Integer rounds = p.getAmmo(static_cast<Integer>(id - 10));
        if (rounds >= 99)
          price = 0;
        else if (rounds >= 95)
          price = CLng((99 - rounds) / 5.0 * price);
      }
      if (price == 0) {
        drawButton(bx, by, 145, "can't buy", true);
      } else if (price > p.Cash) {
        drawButton(bx, by, 145, "buy: $" + std::to_string(price), true);
      } else if (drawButton(bx, by, 145, "buy: $" + std::to_string(price), false) && p.Cash >= price) {
        payCash(price);
        if (id < 10) {
          s.setSecondary(id, true);
          addFiveRounds(s, id);
          p.setHasWeaponFromShip(playerShip);
        } else {
          addFiveRounds(s, static_cast<Integer>(id - 10));
          p.setAmmoFromShip(playerShip);
        }
      }
    }
  } else if (selItem >= 100) {
    // A weapon sells for a quarter of its listed price, so 300 gives 75. Only the weapon is
    // removed from the ship; its ammo count is left unchanged.
    const long k = selItem - 100L;
    const Integer w = k < OwnedSlots ? ownedList[static_cast<size_t>(k)] : Integer(-1);
    Long price = 0;
    if (w >= 0)
      price = CLng(makeItemDescBlock(w) / 4.0);
    else
      makeItemDescBlock(-1);
    if (price > 0) {
      if (drawButton(bx, by, 145, "sell: $" + std::to_string(price), false)) {
        s.setSecondary(w, false);
        p.Cash += price;
        p.setHasWeaponFromShip(playerShip);
      }
    } else {
      drawButton(bx, by, 145, " ", true);
    }
  } else {
    makeItemDescBlock(-1);
  }

  drawItemDescAndScroll(c);
}
