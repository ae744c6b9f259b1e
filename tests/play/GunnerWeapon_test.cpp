// The gunner's weapon across the weapon store, landings and warps, in the real main loop on the
// generated content, headless on Mesa: no weapon reaches the gunner's hands without the player's
// press. A weapon bought at the ammo depot "trigger happy" of "losgatos" is carried, loaded and not
// held; the next-weapon key takes it. A landing at a store and a warp put the held weapon away
// silently (no choice arc) and keep the choice: the next secondary press takes it back.
#include <gtest/gtest.h>

#include <string>

#include "campaign/CPlayer.h"
#include "campaign/CWorld.h"
#include "engine/GameGlobals.h"
#include "game/GameMod.h"
#include "game/frmMain.h"
#include "interface/CInterface.h"
#include "levels/CMap.h"
#include "levels/CStructDef.h"
#include "platform/Window.h"
#include "ships/CShip.h"
#include "tests/support/GameRunFixture.h"

namespace {

class GunnerWeaponTest : public GameRunTest {};

constexpr Integer Shotty = 3;

// What the HUD's weapon panel reads.
struct Held {
  Long weapon = -9;  // the gunner's weapon, -1 none ("no weapon")
  Integer rounds = -1;
};

enum class Step { Land, Store, Buy, Shells, Done, Fly, Press, Choose, TakeOff, Reland, Again, Back, End };

}  // namespace

TEST_F(GunnerWeaponTest, ABoughtWeaponWaitsForTheNextWeaponKeyAndALandingStowsItTillTheSecondaryPress) {
  FakeGameClock clock;
  Step step = Step::Land;
  Integer pad = -1, action = -1, nextKey = -1, secondaryKey = -1;
  Long mark = 0;
  bool carriedBefore = true, boughtIt = false, arcAfterLanding = true;
  Held afterPurchase, afterStrayPress, chosen, inStore, afterLanding, afterPress;
  frmMain.afterFrameForTests = [&](Long pass) {
    if (pass > 3000) GameRunning = false;
    if (pass == 1) {
      pad = startFlight() ? padServing(structAmmo) : Integer(-1);
      if (pad < 0) {
        GameRunning = false;
        return;
      }
      CShip& s = *Ships[0];
      carriedBefore = false;
      for (Integer w = 0; w < CShip::SecondarySlots; ++w)
        if (s.getHasSecondary(w)) carriedBefore = true;
      Player->Cash = 100000;
      nextKey = Player->getCharKey(7);
      secondaryKey = Player->getCharKey(11);
      action = holdActionOver(pad);
      return;
    }
    CInterface& gi = *GameInterface;
    CShip& s = *Ships[0];
    s.Armor = static_cast<Single>(s.getMaxArmor());
    const Single x0 = (ScreenWidth - 500) / 2.0f, y0 = (ScreenHeight - 360) / 2.0f;
    auto click = [](Single x, Single y) {
      PointerX = x;
      PointerY = y;
      MouseClicked = true;
    };
    auto tap = [](Integer key) {
      frmMain.window().postKeyDown(key);
      frmMain.window().postKeyUp(key);
    };
    const Held now{s.getSecondaryWeapon(), s.getSecondaryAmmo(Shotty)};
    switch (step) {
      case Step::Land:
      case Step::Reland:
        if (gi.Window != msWeaponStore) {
          if (pass > mark + 400) GameRunning = false;
          return;
        }
        frmMain.window().postKeyUp(action);
        mark = pass;
        step = step == Step::Land ? Step::Store : Step::Again;
        break;
      case Step::Store:
        if (pass == mark + 3) click(x0 + 52, y0 + 82);  // stock slot 0: the shotty
        if (pass == mark + 6) {
          click(x0 + 392, y0 + 210);  // "buy"
          step = Step::Buy;
        }
        break;
      case Step::Buy:
        boughtIt = s.getHasSecondary(Shotty);
        click(x0 + 52 + 140, y0 + 82);  // stock slot 2: shotty shells
        mark = pass;
        step = Step::Shells;
        break;
      case Step::Shells:
        if (pass == mark + 3) click(x0 + 392, y0 + 210);  // "buy"
        if (pass == mark + 6) {
          click(x0 + 250, y0 + 330);  // "done!"
          step = Step::Done;
        }
        break;
      case Step::Done:
        if (gi.Window != msNone) return;
        mark = pass;
        step = Step::Fly;
        break;
      case Step::Fly:
        if (pass < mark + 60) return;  // a second on the pad and in flight
        afterPurchase = now;
        // The secondary press takes back only a weapon put away: none was.
        tap(secondaryKey);
        mark = pass;
        step = Step::Press;
        break;
      case Step::Press:
        if (pass < mark + 30) return;
        afterStrayPress = now;
        tap(nextKey);  // the gunner's choice: the first weapon carried
        mark = pass;
        step = Step::Choose;
        break;
      case Step::Choose:
        if (pass < mark + 60) return;
        chosen = now;
        mark = pass;
        step = Step::TakeOff;
        break;
      case Step::TakeOff:
        if (pass == mark + 30) {
          s.x += 3000;  // off the pad: the landing is over
          s.y += 3000;
        }
        if (pass == mark + 60) {
          action = holdActionOver(pad);
          mark = pass;
          step = Step::Reland;
        }
        break;
      case Step::Again:
        if (pass == mark + 30) inStore = now;              // the gunner's put-away done
        if (pass == mark + 33) click(x0 + 250, y0 + 330);  // "done!"
        if (pass == mark + 90) {
          afterLanding = now;
          arcAfterLanding = gi.SecondarySwitchFrame > 0;
          tap(secondaryKey);
          mark = pass;
          step = Step::Back;
        }
        break;
      case Step::Back:
        if (pass < mark + 60) return;
        afterPress = now;
        step = Step::End;
        GameRunning = false;
        break;
      default:
        GameRunning = false;
        break;
    }
  };
  frmMain.Form_Load();

  ASSERT_GE(pad, 0) << "the default map has no ammo depot beside a landing pad";
  ASSERT_FALSE(carriedBefore) << "the new record's ship already carries a secondary weapon";
  ASSERT_TRUE(boughtIt);
  EXPECT_EQ(afterPurchase.weapon, -1) << "the purchase put the weapon in the gunner's hands";
  EXPECT_EQ(afterPurchase.rounds, 10);
  EXPECT_EQ(afterStrayPress.weapon, -1) << "the secondary press took a weapon never put away";
  EXPECT_EQ(chosen.weapon, Shotty) << "the next-weapon key did not take the shotty";
  ASSERT_TRUE(step == Step::End);
  EXPECT_EQ(inStore.weapon, -1) << "the store opened with the weapon in the gunner's hands";
  EXPECT_EQ(afterLanding.weapon, -1) << "the landing gave the weapon back without a press";
  EXPECT_FALSE(arcAfterLanding) << "the weapon was put away with the choice arc";
  EXPECT_EQ(afterPress.weapon, Shotty) << "the secondary press did not take the weapon back";
  EXPECT_EQ(afterPress.rounds, 10);
}

// A warp with the shotty in the gunner's hands: the ship, at "losgatos" with the route set to
// "zomflats", carries a shotty with 10 shells (given to the record and the ship, not bought), the
// next-weapon key takes it, and the action key held climbs into the warp. The gunner puts the
// weapon away silently as the climb ends; after the warp in over "zomflats" the hands stay empty
// until the secondary press, which takes the shotty back.
TEST_F(GunnerWeaponTest, AWarpStowsTheHeldWeaponTillTheNextSecondaryPress) {
  FakeGameClock clock;
  Integer actionKey = -1, nextKey = -1, secondaryKey = -1, toNode = -1;
  Long tookAt = -1, arrivedAt = -1;
  Long heldBefore = -9, heldInWarp = -9, heldAfter = -9, heldLater = -9;
  bool arcInWarp = true;
  frmMain.afterFrameForTests = [&](Long pass) {
    if (pass > 3000) GameRunning = false;
    if (pass == 1) {
      if (!startFlight()) {
        GameRunning = false;
        return;
      }
      World->CurrentNode = World->getNodeFromPath("losgatos");
      toNode = World->getNodeFromPath("zomflats");
      resetLevel();
      World->DestNode = toNode;
      CShip& s = *Ships[0];
      s.x = -2500;
      s.y = 3500;
      s.r = 0;
      s.Fuel = static_cast<Single>(s.getMaxFuel());
      s.setSecondary(Shotty, true);
      s.setSecondaryAmmo(Shotty, 10);
      Player->setHasWeaponFromShip(0);
      Player->setAmmoFromShip(0);
      nextKey = Player->getCharKey(7);
      actionKey = Player->getCharKey(8);
      secondaryKey = Player->getCharKey(11);
      frmMain.window().postKeyDown(nextKey);
      return;
    }
    CShip& s = *Ships[0];
    s.Armor = static_cast<Single>(s.getMaxArmor());
    if (pass == 6) frmMain.window().postKeyUp(nextKey);
    if (tookAt < 0) {
      if (s.getSecondaryWeapon() != Shotty) {
        if (pass > 300) GameRunning = false;
        return;
      }
      tookAt = pass;
      heldBefore = s.getSecondaryWeapon();
      frmMain.window().postKeyDown(actionKey);
      return;
    }
    if (s.getRealWarp() > 11 && s.keyWarp) frmMain.window().postKeyUp(actionKey);  // on by itself past 10
    if (s.getRealWarp() > 13 && s.getRealWarp() < 14) {
      heldInWarp = s.getSecondaryWeapon();
      arcInWarp = GameInterface->SecondarySwitchFrame > 0;
    }
    if (arrivedAt < 0 && CurMap->MapName == "zomflats" && s.getRealWarp() == 0) arrivedAt = pass;
    if (arrivedAt > 0 && pass == arrivedAt + 60) {
      heldAfter = s.getSecondaryWeapon();
      frmMain.window().postKeyDown(secondaryKey);
      frmMain.window().postKeyUp(secondaryKey);
    }
    if (arrivedAt > 0 && pass == arrivedAt + 240) {
      heldLater = s.getSecondaryWeapon();
      GameRunning = false;
    }
  };
  frmMain.Form_Load();

  ASSERT_GT(tookAt, 0) << "the next-weapon key never put the shotty in the gunner's hands";
  EXPECT_EQ(heldBefore, Shotty);
  EXPECT_EQ(heldInWarp, -1) << "the gunner keeps the weapon out through the warp";
  EXPECT_FALSE(arcInWarp) << "the weapon was put away with the choice arc";
  ASSERT_GT(arrivedAt, 0) << "the warp never reached zomflats";
  EXPECT_EQ(heldAfter, -1) << "the warp gave the weapon back without a press";
  EXPECT_EQ(heldLater, Shotty) << "the secondary press did not take the weapon back";
  EXPECT_EQ(Ships[0]->getSecondaryAmmo(Shotty), 10);
}
