// Main menu, options pages and confirmation dialogs, driven through the interface pass with the
// pointer on a widget and a click in the latch, as the window handlers leave them.
#include "audio/CMusic.h"
#include "campaign/CWorld.h"
#include "campaign/SaveSlots.h"
#include "ships/CShipDef.h"
#include "tests/interface/CoreFixture.h"

namespace {

// Adds a one-call way to put a click on a given screen and a helper that blanks every save slot.
class CoreMenu : public CoreTest {
 protected:
  // One interface pass on screen `window` with a click at (x, y).
  void clickOn(Long window, Single x, Single y) {
    // The window is set before the click so that screen's handler is the one that reads the latch
    // during Render.
    gi->Window = window;
    clickAt(x, y);
    gi->Render();
  }
  void writeEmptySlots() {
    // Slots 0 to 6 all get "*nil*" so each reads as empty unless a test writes it afterwards.
    for (Integer k = 0; k < 7; ++k) dir->write(SaveSlots::file(k, -1), "\"*nil*\"\r\n");
  }
};

// ---- main menu (buttons along y 410, centres x 159, 279, 399, 519, 639) ----

TEST_F(CoreMenu, TheMainMenuButtonsOpenTheirScreens) {
  // x 519 is the options button; its handler clears the latch once used.
  clickOn(msMainMenu, 519, 420);
  EXPECT_EQ(gi->Window, msOptions);
  EXPECT_FALSE(MouseClicked);
  // x 639 is quit, which ends the game loop.
  clickOn(msMainMenu, 639, 420);
  EXPECT_FALSE(GameRunning);
}

TEST_F(CoreMenu, LoadGameRereadsTheSlotsBeforeTheGameManagerOpens) {
  writeEmptySlots();
  // Slot 3 is rewritten after the empty slots, so its name shows only if the click rereads the
  // files.
  dir->write(SaveSlots::file(3, -1), "\"written elsewhere\"\r\n");
  clickOn(msMainMenu, 279, 420);
  EXPECT_EQ(gi->Window, msGameManager);
  EXPECT_NE(CoreProbe::slotName(*gi, 3), "");
  EXPECT_EQ(CoreProbe::slotName(*gi, 2), "");
}

TEST_F(CoreMenu, AClickBetweenTheButtonsIsDropped) {
  clickOn(msMainMenu, 220, 420);  // between "new game" and "load game"
  EXPECT_EQ(gi->Window, msMainMenu);
  EXPECT_FALSE(MouseClicked);
  EXPECT_TRUE(GameRunning);
}

// ---- options (page buttons at x 130: input y 190, graphics 230, sound 270, extra 310; cancel 410, save 450) ----

TEST_F(CoreMenu, PageButtonsSwitchPagesAndTheShownPageIsDisabled) {
  clickOn(msOptions, 130, 230);
  EXPECT_EQ(gi->Window, msOptGraphics);
  clickOn(msOptGraphics, 130, 230);  // its own button is disabled
  EXPECT_EQ(gi->Window, msOptGraphics);
  EXPECT_FALSE(MouseClicked);  // the page clears the latch at the end of its frame
  clickOn(msOptGraphics, 130, 310);
  EXPECT_EQ(gi->Window, msOptExtra);
  clickOn(msOptExtra, 130, 190);
  EXPECT_EQ(gi->Window, msOptInput);
  clickOn(msOptInput, 130, 410);
  EXPECT_EQ(gi->Window, msMainMenu);
}

TEST_F(CoreMenu, LeavingTheInputPageEndsAWaitingBinding) {
  // "thrust:" clicked, then the page left by another page button, "cancel" or "save": the next
  // key binds nothing.
  struct Case {
    const char* way;
    Single y;
    Long window;
  } cases[] = {{"graphics", 230, msOptGraphics}, {"cancel", 410, msMainMenu}, {"save", 450, msMainMenu}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.way);
    // Key 0 holds 87 beforehand, so a binding that wrongly went through would leave 88.
    Player->setCharKey(0, 87);
    clickOn(msOptInput, 300, 250);  // "thrust:" at (250, 250)
    ASSERT_EQ(gi->keyRemapping, 0);
    clickOn(msOptInput, 130, c.y);
    EXPECT_EQ(gi->Window, c.window);
    // -1 means no row is waiting for a key.
    EXPECT_EQ(gi->keyRemapping, -1);
    gi->Remap(88);
    EXPECT_EQ(Player->getCharKey(0), 87);
  }
}

TEST_F(CoreMenu, SaveWritesBothOptionsFilesAndCancelWritesNothing) {
  // Both files are removed so their existence afterwards shows that save wrote them.
  dir->remove("\\data\\options.pnd");
  dir->remove("\\data\\options2.pnd");
  Player->vRes = 2;
  clickOn(msOptions, 130, 410);
  EXPECT_EQ(gi->Window, msMainMenu);
  EXPECT_FALSE(dir->exists("\\data\\options.pnd"));
  clickOn(msOptions, 130, 450);
  EXPECT_EQ(gi->Window, msMainMenu);
  EXPECT_TRUE(dir->exists("\\data\\options.pnd"));
  EXPECT_TRUE(dir->exists("\\data\\options2.pnd"));
  // A newly built CPlayer is expected to read the saved vRes back from the files.
  CPlayer reread;
  EXPECT_EQ(reread.vRes, 2);
}

TEST_F(CoreMenu, ResolutionRowsFormAOneOfManyGroup) {
  Player->vRes = 0;
  clickOn(msOptGraphics, 300, 290);  // "800 x 600" row at y 280
  EXPECT_EQ(Player->vRes, 1);
  clickOn(msOptGraphics, 300, 290);  // the marked row again: unchanged
  EXPECT_EQ(Player->vRes, 1);
  // The fullscreen row toggles on each click, unlike the resolution rows.
  Player->vFullScreen = false;
  clickOn(msOptGraphics, 500, 286);  // "fullscreen" at (480, 270)
  EXPECT_TRUE(Player->vFullScreen);
  clickOn(msOptGraphics, 500, 286);
  EXPECT_FALSE(Player->vFullScreen);
}

TEST_F(CoreMenu, VolumeArrowsStepByFiveWithinZeroToHundred) {
  struct Case {
    Double start;
    Single arrowX;
    Double after;
  };
  // x 300 is the lower arrow and 600 the raise arrow; steps of 5 are clamped, so 3 - 5 gives 0 and
  // 100 + 5 stays 100. Sound sits on row y 300, music on y 400.
  const Case cases[] = {{50, 300, 45}, {50, 600, 55}, {0, 300, 0}, {100, 600, 100}, {3, 300, 0}};
  for (const Case& c : cases) {
    Player->soundVolume = c.start;
    Player->musicVolume = c.start;
    clickOn(msOptSound, c.arrowX, 300);
    EXPECT_EQ(Player->soundVolume, c.after) << c.start << " at " << c.arrowX;
    clickOn(msOptSound, c.arrowX, 400);
    EXPECT_EQ(Player->musicVolume, c.after) << c.start << " at " << c.arrowX;
  }
}

TEST_F(CoreMenu, MusicOnUnmutesWithThemeZeroAndMusicOffStopsTheTracks) {
  // The music object is built here and reset at the end so later tests do not see it.
  Music = std::make_shared<CMusic>();
  Player->bMusic = false;
  Music->Mute = true;
  clickOn(msOptSound, 420, 356);  // "music on" at (400, 340)
  EXPECT_TRUE(Player->bMusic);
  EXPECT_FALSE(Music->Mute);
  EXPECT_EQ(Music->Theme, 0);
  clickOn(msOptSound, 420, 356);
  EXPECT_FALSE(Player->bMusic);
  EXPECT_TRUE(Music->Mute);
  EXPECT_EQ(Music->Theme, -1);
  Music.reset();
}

TEST_F(CoreMenu, CheatButtonsToggleEarnedCheatsAndLockedOnesStayLocked) {
  // States: 0 locked, 1 earned and off, 2 on; cheat 1 drives CheatAmmo.
  Player->setHasCheat(0, 0);
  Player->setHasCheat(1, 1);
  clickOn(msOptExtra, 325, 270);  // cheat 0: locked, disabled
  EXPECT_EQ(Player->getHasCheat(0), 0);
  clickOn(msOptExtra, 325, 310);  // cheat 1: off -> on
  EXPECT_EQ(Player->getHasCheat(1), 2);
  EXPECT_TRUE(CheatAmmo);
  clickOn(msOptExtra, 325, 310);  // on -> off
  EXPECT_EQ(Player->getHasCheat(1), 1);
  EXPECT_FALSE(CheatAmmo);
}

TEST_F(CoreMenu, FollowMouseShowsOnlyInClassicViewAndKeepsItsValue) {
  ClassicView = true;
  FollowMouse = false;
  clickOn(msOptExtra, 520, 396);  // "follow mouse" at (510, 380)
  EXPECT_TRUE(FollowMouse);
  clickOn(msOptExtra, 520, 316);  // "arcade view" at (510, 300)
  EXPECT_FALSE(ClassicView);
  // With no row at that place, the click changes nothing.
  clickOn(msOptExtra, 520, 396);  // no "follow mouse" row in arcade view
  EXPECT_TRUE(FollowMouse);
  clickOn(msOptExtra, 520, 276);  // "classic view" at (510, 260)
  EXPECT_TRUE(ClassicView);
  EXPECT_TRUE(FollowMouse);
}

TEST_F(CoreMenu, AnInputRowWaitsForTheNextKey) {
  clickOn(msOptInput, 300, 250);  // "thrust:" at (250, 250)
  EXPECT_EQ(gi->keyRemapping, 0);
  clickOn(msOptInput, 300, 350);  // "look up:" at (250, 350) is ignored while a row waits
  EXPECT_EQ(gi->keyRemapping, 0);
  gi->Remap(88);
  EXPECT_EQ(Player->getCharKey(0), 88);
}

// ---- dialogs (panel corner (200, 225); left button centre (340, 325), right (460, 325)) ----

TEST_F(CoreMenu, YesCancelReportsWhichButtonWasClicked) {
  struct Case {
    Single x;
    Integer result;
  };
  // The left button gives 2, the right 1 and a click between them 0, for both button label sets.
  for (const Case& c : {Case{DialogLeftX, 2}, Case{DialogRightX, 1}, Case{400, 0}}) {
    for (bool yesNo : {false, true}) {
      clickAt(c.x, DialogY);
      EXPECT_EQ(CoreProbe::yesCancel(*gi, yesNo), c.result) << c.x;
    }
  }
}

TEST_F(CoreMenu, DeleteReturnsToTheScreenThatOpenedItAndEmptiesTheSlot) {
  writeEmptySlots();
  dir->write(SaveSlots::file(2, -1), "\"slot two\"\r\n");
  struct Case {
    Long window;
    Single x;
    Long back;
  };
  // The menu's delete dialog returns to the game manager, the bank's to the bank; the left button
  // cancels.
  const Case cases[] = {{msConfirmDeleteMenu, DialogLeftX, msGameManager},
                        {msConfirmDelete, DialogLeftX, msBank}};
  for (const Case& c : cases) {
    CoreProbe::curSlot(*gi) = 2;
    clickOn(c.window, c.x, DialogY);
    EXPECT_EQ(gi->Window, c.back);
  }
  EXPECT_EQ(dir->read(SaveSlots::file(2, -1)), "\"slot two\"\r\n");  // cancel deletes nothing
  // The right button deletes, rewriting the slot as "*nil*".
  clickOn(msConfirmDeleteMenu, DialogRightX, DialogY);
  EXPECT_EQ(gi->Window, msGameManager);
  EXPECT_EQ(dir->read(SaveSlots::file(2, -1)), "\"*nil*\"\r\n");
}

TEST_F(CoreMenu, CancelMissionReturnsToFlightOnBothAnswersAndOnlyYesDropsIt) {
  // Either answer returns to flight with LandingFrame 1001; Reading stays set only after the left
  // button.
  for (Single x : {DialogLeftX, DialogRightX}) {
    MissionControl->Reading = true;
    Ships[0]->LandingFrame = 5;
    clickOn(msConfirmCancelMission, x, DialogY);
    EXPECT_EQ(gi->Window, msNone);
    EXPECT_EQ(Ships[0]->LandingFrame, 1001);
    EXPECT_EQ(MissionControl->Reading, x == DialogLeftX);
  }
}

TEST_F(CoreMenu, SellingAFleetShipPaysAndEmptiesTheBay) {
  // Every bay holds type 4, so only the pending slot 1 should be emptied.
  for (auto& sub : SubPlayers) {
    sub = std::make_shared<CPlayer>();
    sub->ShipType = 4;
  }
  CoreProbe::pendingShipType(*gi) = 4;
  CoreProbe::pendingPrice(*gi) = 700;
  CoreProbe::pendingSlot(*gi) = 1;
  Player->Cash = 1000;
  clickOn(msConfirmSell, DialogLeftX, DialogY);
  EXPECT_EQ(gi->Window, msShipyard);
  EXPECT_EQ(Player->Cash, 1000);
  Ships[0]->LandingFrame = 5;
  // The sale adds the pending price (1000 + 700) and sets LandingFrame to 0, not 1001.
  clickOn(msConfirmSell, DialogRightX, DialogY);
  EXPECT_EQ(gi->Window, msNone);
  EXPECT_EQ(Player->Cash, 1700);
  EXPECT_EQ(SubPlayers[1]->ShipType, -1);
  EXPECT_EQ(SubPlayers[0]->ShipType, 4);
  EXPECT_EQ(Ships[0]->LandingFrame, 0);
  for (auto& sub : SubPlayers) sub.reset();
}

TEST_F(CoreMenu, APurchaseForADockBayIsPaidFromThePlayersCash) {
  for (auto& sub : SubPlayers) {
    sub = std::make_shared<CPlayer>();
    sub->subInit();
    sub->ShipType = -1;
  }
  CoreProbe::pendingShipType(*gi) = 6;
  CoreProbe::pendingPrice(*gi) = 2500;
  CoreProbe::pendingSlot(*gi) = 2;
  Player->Cash = 3000;
  clickOn(msConfirmPurchase, DialogLeftX, DialogY);
  EXPECT_EQ(gi->Window, msShipyard);
  EXPECT_EQ(Player->Cash, 3000);
  Ships[0]->LandingFrame = 5;
  // The purchase takes 2500 from 3000 and puts type 6 into bay 2 alone.
  clickOn(msConfirmPurchase, DialogRightX, DialogY);
  EXPECT_EQ(gi->Window, msNone);
  EXPECT_EQ(Player->Cash, 500);
  EXPECT_EQ(SubPlayers[2]->ShipType, 6);
  EXPECT_EQ(SubPlayers[1]->ShipType, -1);
  EXPECT_EQ(Ships[0]->LandingFrame, 0);
  for (auto& sub : SubPlayers) sub.reset();
}

TEST_F(CoreMenu, TheQuitDialogClosesOnCancelAndPausesWhileUp) {
  // After the cancel click the window is closed, the game stays paused and the latch is cleared.
  clickOn(msConfirmQuit, DialogLeftX, DialogY);
  EXPECT_TRUE(GamePaused);
  EXPECT_EQ(gi->Window, msNone);
  EXPECT_FALSE(MouseClicked);
}

TEST_F(CoreMenu, TheCheatNoticesUnlockTheirCheatsAndReturnToFlight) {
  struct Case {
    Long window;
    Integer before[4];
    Integer after[4];
  };
  const Case cases[] = {
      {msSloMoUnlocked, {0, 0, 0, 0}, {0, 0, 0, 1}},
      {msCheatsUnlocked, {0, 2, 0, 1}, {1, 1, 1, 1}},  // an infinite ammo that was on is unlocked (1)
  };
  for (const Case& c : cases) {
    for (Long i = 0; i < 4; ++i) Player->setHasCheat(i, c.before[i]);
    // Removing options2 first shows that the notice saves it.
    dir->remove("\\data\\options2.pnd");
    clickOn(c.window, 400, 325);  // "ok" at (360, 315), width 80
    EXPECT_EQ(gi->Window, msNone);
    for (Long i = 0; i < 4; ++i) EXPECT_EQ(Player->getHasCheat(i), c.after[i]) << c.window << " cheat " << i;
    EXPECT_TRUE(dir->exists("\\data\\options2.pnd"));
  }
}

}  // namespace
