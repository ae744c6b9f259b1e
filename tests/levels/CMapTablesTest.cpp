// Keyword tables and the unit-type table of "\data\shipinfo.pnd".
#include <gtest/gtest.h>

#include <functional>

#include "engine/MediaHandles.h"
#include "engine/MessageLog.h"
#include "engine/PlayerNotices.h"
#include "levels/CMap.h"
#include "runtime/VbError.h"
#include "tests/levels/LevelFixture.h"

namespace {
// Adds nothing to LevelTest, so each test gets the fixture's temporary game folder and log
// capture; CMapUnits reads a map's unit table and its spawn check, which CMap keeps to itself.
class CMapTablesTest : public LevelTest {};
using CMapUnits = CMapTestAccess;
}  // namespace

// Lookups ignore letter case, and several words can share a number: "pirate", "PIRATE_POOR" and
// "pirate_poor" all give 10.
TEST_F(CMapTablesTest, KeywordsMapToTheirNumbersInAnyCase) {
  auto map = newMap();
  const struct {
    // A pointer to a const member of CMap, so one table drives all five lookups through the same
    // loop.
    Long (CMap::*lookup)(const std::string&) const;
    const char* word;
    Long value;
  } cases[] = {
      {&CMap::getUnitFromString, "pirate", 10},        {&CMap::getUnitFromString, "PIRATE_POOR", 10},
      {&CMap::getUnitFromString, "pirate_poor", 10},   {&CMap::getUnitFromString, "Pirate_Strong", 11},
      {&CMap::getUnitFromString, "zafia_grunt", 40},   {&CMap::getUnitFromString, "zafia_thug", 43},
      {&CMap::getUnitFromString, "fiend_capital", 60}, {&CMap::getUnitFromString, "ol_blarty", 65},
      {&CMap::getUnitFromString, "zombie_trader", 0},  {&CMap::getAlignFromString, "FIEND", 11},
      {&CMap::getAlignFromString, "neutral", 0},       {&CMap::getAlignFromString, "zafia", 9},
      {&CMap::getMountFromString, "Plasmoder", 11},    {&CMap::getMountFromString, "rocket", 0},
      {&CMap::getSecondaryFromString, "fueler", 8},    {&CMap::getSecondaryFromString, "Torpedo", 1},
      {&CMap::getShipFromString, "MOTAMA", 22},        {&CMap::getShipFromString, "phantom", 0},
      {&CMap::getShipFromString, "galleon2", 13},
  };
  // ((*map).*c.lookup) calls the chosen member on the map; streaming c.word names the keyword when
  // a case fails.
  for (const auto& c : cases) EXPECT_EQ(((*map).*c.lookup)(c.word), c.value) << c.word;
  // Words whose number is 0 ("zombie_trader", "neutral", "rocket", "phantom") are real entries, so
  // neither message may be logged for them.
  EXPECT_FALSE(logged("Unrecognized"));
  EXPECT_FALSE(logged("Unexpected"));
}

// An unknown word returns its lookup's fallback and logs one line ending in the word as given. The
// fallback is 0 for alignment and -1 for the other four lookups.
TEST_F(CMapTablesTest, UnknownKeywordsAreLoggedWithTheirDefault) {
  auto map = newMap();
  const struct {
    Long (CMap::*lookup)(const std::string&) const;
    const char* word;
    Long value;
    const char* message;
  } cases[] = {
      {&CMap::getAlignFromString, "Pterodactyl", 0, "Unrecognized alignment: Pterodactyl"},
      {&CMap::getMountFromString, "laser2", -1, "Unrecognized mount: laser2"},
      {&CMap::getSecondaryFromString, "", -1, "Unrecognized secondary weapon: "},
      {&CMap::getShipFromString, "beetle2", -1, "Unrecognized ship: beetle2"},
      {&CMap::getUnitFromString, "pirate ", -1, "Unexpected unit type: pirate "},
  };
  for (const auto& c : cases) {
    // Clearing first makes MsgLog[0] the message of this one call.
    clearLog();
    // "pirate " with its trailing blank is not trimmed and so misses "pirate". The empty secondary
    // name gets a message that ends right after ": ".
    EXPECT_EQ(((*map).*c.lookup)(c.word), c.value) << c.word;
    EXPECT_EQ(MsgLog[0], c.message);
  }
}

TEST_F(CMapTablesTest, UnitFileFillsTheUnitTable) {
  dir->write("\\data\\shipinfo.pnd",
             "desc before any unit\r\n"
             "ship nekobus\r\n"
             "#cyborg\r\n"
             "ship worm\r\n"
             "m3 plasma\r\n"
             "m8 radio\r\n"
             "seca torpedo 40\r\n"
             "sec xbow\r\n"
             "seca shotty 2.5\r\n"
             "cm1 cyb\r\n"
             "ct1 cyb_skin\r\n"
             "cm2 gun\r\n"
             "ct2 gun_skin\r\n"
             "desc A  cyborg, with  blanks \r\n"
             "align CYBORG\r\n"
             "\r\n"
             "colour blue\r\n"
             "#Pirate_Raider\r\n"
             "ship beetle2\r\n"
             "m1 laser2\r\n"
             "cd1 zom1\r\n"
             "cd2 nobody\r\n"
             "align pirates\r\n"
             "sec bomb\r\n"
             "#no_such_unit\r\n"
             "ship banana\r\n"
             "#my_mother\r\n"
             "desc not shown\r\n");
  // The unit file is read while the map is built, so CharDefs[4] is swapped only around newMap and
  // restored straight after.
  const CharDef zombieA = CharDefs[4];  // "zom1"
  CharDefs[4] = CharDef{"zmodel", "zskin.bmp"};
  auto map = newMap();
  CharDefs[4] = zombieA;
  const UnitInfo& u0 = CMapUnits::unit(*map, 0);  // lines before the first "#" go to unit 0
  EXPECT_EQ(u0.Desc, "before any unit");
  // "ship nekobus" gives ship 4, stored on unit 0.
  EXPECT_EQ(u0.Ship, 4);

  // "#cyborg" selects entry 12 of the unit table.
  const UnitInfo& c = CMapUnits::unit(*map, 12);
  EXPECT_EQ(c.Ship, 18);
  // "m3 plasma" sets index 2 to 2 and "m8 radio" sets index 7 to 10; the "m" number counts from 1.
  EXPECT_EQ(c.Mount, (std::array<Long, 8>{1, 1, 2, 1, 1, 1, 1, 10}));  // "#" made them lasers
  EXPECT_EQ(c.HasSecondary[1], vbTrue);
  // "seca torpedo 40" fills slot 1 with 40 rounds, while "sec xbow" gives slot 2 its 15 rounds
  // without an amount on the line.
  EXPECT_EQ(c.SecondaryAmmo[1], 40);
  EXPECT_EQ(c.HasSecondary[2], vbTrue);
  EXPECT_EQ(c.SecondaryAmmo[2], 15);
  EXPECT_EQ(c.SecondaryAmmo[3], 2);  // 2.5 rounds half to even
  EXPECT_EQ(c.HasSecondary[0], vbFalse);
  EXPECT_EQ(c.CharModel1, "cyb");
  // "ct" names get ".bmp" appended; "cm" models are kept as written.
  EXPECT_EQ(c.CharTexture1, "cyb_skin.bmp");
  EXPECT_EQ(c.CharModel2, "gun");
  EXPECT_EQ(c.CharTexture2, "gun_skin.bmp");
  // Only the separator after "desc" is dropped; inner double blanks and the trailing blank stay.
  EXPECT_EQ(c.Desc, "A  cyborg, with  blanks ");
  EXPECT_EQ(c.Align, 4);
  EXPECT_EQ(map->getShipDriverTexture(12), "cyb_skin.bmp");
  EXPECT_EQ(map->getShipUnitDesc(12), "A  cyborg, with  blanks ");

  // "#Pirate_Raider" is entry 28; unknown "laser2" leaves Mount[0] at the mount lookup's -1.
  const UnitInfo& p = CMapUnits::unit(*map, 28);  // unknown names inside the file
  EXPECT_EQ(p.Ship, -1);
  EXPECT_EQ(p.Mount[0], -1);
  EXPECT_EQ(p.Align, 0);
  for (Integer k = 0; k < 16; ++k) EXPECT_EQ(p.HasSecondary[k], vbFalse);
  EXPECT_EQ(p.CharModel1, "zmodel");  // a character of the character table
  EXPECT_EQ(p.CharTexture1, "zskin.bmp");
  // "cd2 nobody" matches no character, so seat 2 keeps its empty model.
  EXPECT_EQ(p.CharModel2, "");  // an unknown character changes nothing
  // Each unknown name is logged with the file and the line that holds it.
  EXPECT_TRUE(logged("unrecognized char: nobody."));
  for (const char* message :
       {"line 19: Unrecognized ship: beetle2", "line 20: Unrecognized mount: laser2",
        "line 23: Unrecognized alignment: pirates", "line 24: Unrecognized secondary weapon: bomb",
        "line 25: Unexpected unit type: no_such_unit"})
    EXPECT_TRUE(logged(std::string("\\data\\shipinfo.pnd: ") + message)) << message;
  // Of them only the unknown ship is told: its unit is not spawned, the others are.
  EXPECT_TRUE(logged("\\data\\shipinfo.pnd: line 19: unknown ship \"beetle2\". Lines it could not read are left "
                     "out; a unit of an unknown ship does not appear"));
  // The unknown ship keeps unit 28 from spawning, even though its other lines were read.
  EXPECT_FALSE(CMapUnits::unitRead(*map, 28));
  for (int unit : {0, 12, 21, 42}) EXPECT_TRUE(CMapUnits::unitRead(*map, unit)) << unit;
  EXPECT_NE(CMapUnits::unit(*map, 28).Ship, 16);  // "ship banana" under the unknown unit went nowhere
  // After the unknown "#no_such_unit" header, "ship banana" lands on no entry. Scanning all 66
  // entries (0..65) shows none took ship 16.
  for (int u = 0; u < 66; ++u) EXPECT_NE(CMapUnits::unit(*map, u).Ship, 16) << u;

  // Entry 42 has no "#" line in the file, so it keeps zero mounts, ship 0 and an empty
  // description, yet still counts as read.
  const UnitInfo& never = CMapUnits::unit(*map, 42);  // never named: the table's defaults
  EXPECT_EQ(never.Mount, (std::array<Long, 8>{}));
  EXPECT_EQ(never.Ship, 0);
  EXPECT_EQ(never.Desc, "");
  EXPECT_EQ(map->getShipUnitDesc(21), "mother ship");
  // The table holds entries 0..65; 66 or -1 raises VbError.
  EXPECT_THROW(map->getShipUnitDesc(66), VbError);
  EXPECT_THROW(map->getShipDriverTexture(-1), VbError);
}

// "cd1"/"cd2" name a character of the character table: its model and skin become the seat's.
TEST_F(CMapTablesTest, CharacterLinesTakeModelAndSkinFromTheCharacterTable) {
  const auto saved = CharDefs;
  CharDefs[4] = CharDef{"zombie", "zom1.bmp"};
  CharDefs[1] = CharDef{"flee", "flee.bmp"};
  dir->write("\\data\\shipinfo.pnd",
             "#zafia\r\n"
             "cd1 zom1\r\n"
             "cd2 flee\r\n"
             "#pirate\r\n"
             "ct1 own_skin\r\n"
             "cd1 nobody\r\n");
  auto map = newMap();
  CharDefs = saved;
  // "#zafia" is entry 40 and "#pirate" entry 10.
  const UnitInfo& z = CMapUnits::unit(*map, 40);
  EXPECT_EQ(z.CharModel1, "zombie");
  EXPECT_EQ(map->getShipDriverTexture(40), "zom1.bmp");
  EXPECT_EQ(z.CharModel2, "flee");
  EXPECT_EQ(z.CharTexture2, "flee.bmp");
  // "cd1 nobody" leaves the skin set by "ct1 own_skin" in place.
  EXPECT_EQ(map->getShipDriverTexture(10), "own_skin.bmp");  // an unknown character changes nothing
}

// One line after a unit's whole description: what the unit keeps, and whether it is still spawned.
// Unknown names are read as their lookups give them (message in the log, nothing told); a field
// past the end of the line is empty. Only a ship the tables do not know keeps the unit from
// spawning; it, or a line left out because its number does not fit, is told once with the line.
TEST_F(CMapTablesTest, UnknownNamesInAUnitsLinesKeepTheirDefaultAndOnlyAnUnknownShipStopsTheUnit) {
  const std::string whole =
      "#ninja_cop\r\n"
      "ship reaper\r\n"
      "m2 plasma\r\n"
      "align zombie\r\n"
      "sec torpedo\r\n"
      "cd1 zom1\r\n"
      "cd2 zom1\r\n";
  // Each case names the appended line, a check of the unit after it, and the log and notice it
  // should give. It also states whether unit 17 still spawns.
  struct Case {
    const char* line;
    std::function<bool(const UnitInfo&)> keeps;
    const char* logged;  // the lookup's message, "" for none
    bool spawned;
    const char* told;  // the notice, "" for none
  };
  // The unit as the seven base lines leave it: "reaper" gives ship 7 and "m2 plasma" gives
  // Mount[1] 2. "zombie" gives alignment 2, "sec torpedo" gives slot 1 its 15 rounds, and "zom1"
  // fills both seats from the swapped CharDefs[4].
  auto asWritten = [](const UnitInfo& u) {
    return u.Ship == 7 && u.Mount == std::array<Long, 8>{1, 2, 1, 1, 1, 1, 1, 1} && u.Align == 2 &&
           u.HasSecondary[1] == vbTrue && u.SecondaryAmmo[1] == 15 && u.CharModel1 == "zmodel" &&
           u.CharModel2 == "zmodel";
  };
  // "seca torpedo" without an amount gives 0 rounds, while 99999 does not fit the ammo field, so
  // that line is left out and told. "M8 Shuriken" shows keywords ignore case; a leading blank
  // makes the keyword empty and the line does nothing.
  const Case cases[] = {
      {"m2 lazer", [](const UnitInfo& u) { return u.Mount[1] == -1 && u.Mount[0] == 1; }, "Unrecognized mount: lazer",
       true, ""},
      {"M8 Shuriken", [](const UnitInfo& u) { return u.Mount[7] == 9; }, "", true, ""},
      {"align pirates", [](const UnitInfo& u) { return u.Align == 0; }, "Unrecognized alignment: pirates", true, ""},
      {"sec bomb", asWritten, "Unrecognized secondary weapon: bomb", true, ""},
      {"seca bomb 40", asWritten, "Unrecognized secondary weapon: bomb", true, ""},
      {"cd1 nobody", asWritten, "unrecognized char: nobody.", true, ""},
      {"cd2 zombie z", asWritten, "unrecognized char: zombie z.", true, ""},
      {"colour blue", asWritten, "", true, ""},
      {"", asWritten, "", true, ""},
      {" ship phantom", asWritten, "", true, ""},  // an empty keyword
      {"m3", [](const UnitInfo& u) { return u.Mount[2] == -1; }, "Unrecognized mount: ", true, ""},
      {"align", [](const UnitInfo& u) { return u.Align == 0; }, "Unrecognized alignment: ", true, ""},
      {"seca torpedo", [](const UnitInfo& u) { return u.HasSecondary[1] == vbTrue && u.SecondaryAmmo[1] == 0; }, "",
       true, ""},
      {"ship beetle2", [](const UnitInfo& u) { return u.Ship == -1; }, "Unrecognized ship: beetle2", false,
       "\\data\\shipinfo.pnd: line 8: unknown ship \"beetle2\". Lines it could not read are left out; a unit of an unknown ship does not appear"},
      {"ship", [](const UnitInfo& u) { return u.Ship == -1; }, "Unrecognized ship: ", false,
       "\\data\\shipinfo.pnd: line 8: unknown ship \"\". Lines it could not read are left out; a unit of an unknown ship does not appear"},
      {"seca missile 99999", asWritten, "", true,
       "\\data\\shipinfo.pnd: line 8: Overflow. Lines it could not read are left out; a unit of an unknown ship does not appear"},
  };
  const CharDef zombieA = CharDefs[4];  // "zom1"
  CharDefs[4] = CharDef{"zmodel", "zskin.bmp"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    clearLog();
    resetPlayerNotices();
    // The trailing "#pirate" unit proves one bad line does not spill over: its "ship beetle" must
    // still give ship 2.
    dir->write("\\data\\shipinfo.pnd", whole + c.line + "\r\n#pirate\r\nship beetle\r\n");
    auto map = newMap();
    EXPECT_TRUE(c.keeps(CMapUnits::unit(*map, 17)));
    EXPECT_EQ(CMapUnits::unitRead(*map, 17), c.spawned);
    EXPECT_TRUE(CMapUnits::unitRead(*map, 10));
    EXPECT_EQ(CMapUnits::unit(*map, 10).Ship, 2);  // the next unit is read as written
    // "nrecognized" matches both the "Unrecognized" and the "unrecognized char" messages, so a
    // case with no expected message must log neither.
    if (*c.logged)
      EXPECT_TRUE(logged(c.logged));
    else
      EXPECT_FALSE(logged("nrecognized"));
    if (*c.told) {
      // ASSERT ends the test when the notice is missing.
      ASSERT_TRUE(firstPlayerNotice());
      EXPECT_TRUE(logged(c.told));
    } else {
      // The streamed text is only built when the check fails, that is when a notice exists, so the
      // dereference is never of a null result.
      EXPECT_FALSE(firstPlayerNotice()) << firstPlayerNotice()->text;
    }
  }
  // CharDefs[4] is put back only after every case, since each case builds a new map from it.
  CharDefs[4] = zombieA;
}

// A later "ship" line with a known name makes the unit whole again; the lines after an unknown one
// still count.
TEST_F(CMapTablesTest, AKnownShipAfterAnUnknownOneLetsTheUnitSpawn) {
  // Unit 17 goes unknown, known, so the last ship line makes it whole. "m1 rocket", read while its
  // ship was unknown, still sets Mount[0] to rocket's 0. Unit 40 goes known, unknown and stays
  // unspawned.
  dir->write("\\data\\shipinfo.pnd",
             "#ninja_cop\r\n"
             "ship beetle2\r\n"
             "m1 rocket\r\n"
             "ship reaper\r\n"
             "#zafia\r\n"
             "ship reaper\r\n"
             "ship nexus2\r\n");
  auto map = newMap();
  EXPECT_TRUE(CMapUnits::unitRead(*map, 17));
  EXPECT_EQ(CMapUnits::unit(*map, 17).Ship, 7);
  EXPECT_EQ(CMapUnits::unit(*map, 17).Mount[0], 0);
  EXPECT_FALSE(CMapUnits::unitRead(*map, 40));
  EXPECT_EQ(CMapUnits::unit(*map, 40).Ship, -1);
}

// With no unit file, no unit counts as read, and the log says so with the file's name.
TEST_F(CMapTablesTest, MissingUnitFileIsReportedAndNoUnitIsUsed) {
  dir->remove("\\data\\shipinfo.pnd");
  auto map = newMap();
  EXPECT_TRUE(logged("\\data\\shipinfo.pnd: File not found. No ship of the traffic, police or missions appears"));
  EXPECT_FALSE(CMapUnits::unitRead(*map, 10));
  // No "#" header was ever read, so no mount became a laser and Mount[0] keeps 0.
  EXPECT_EQ(CMapUnits::unit(*map, 10).Mount[0], 0);
  // Entry 21's description does not come from the unit file.
  EXPECT_EQ(map->getShipUnitDesc(21), "mother ship");
}

TEST_F(CMapTablesTest, CrewLinesTakeModelAndSkinFromTheCharacterTable) {
  const auto saved = CharDefs;
  CharDefs[4] = CharDef{"zombie", "zom1.bmp"};
  CharDefs[5] = CharDef{"zombie", "zom2.bmp"};
  // An entry whose model is empty, so a seat can take a skin without a model.
  CharDefs[28] = CharDef{"", "null.bmp"};  // a character without a model
  dir->write("\\data\\shipinfo.pnd",
             "#zombie_trader\r\n"
             "cd1 zom1\r\n"
             "cd2 Zombie B\r\n"
             "#zombie_rich\r\n"
             "cd1 zom1\r\n"
             "cm1 other\r\n"      // a later line wins
             "cd2 nobody\r\n"     // unknown: no gunner
             "#zombie_poor\r\n"
             "cd1 null\r\n");
  auto map = newMap();
  CharDefs = saved;
  const UnitInfo& trader = CMapUnits::unit(*map, 0);
  EXPECT_EQ(trader.CharModel1, "zombie");
  EXPECT_EQ(trader.CharTexture1, "zom1.bmp");
  EXPECT_EQ(trader.CharModel2, "zombie");
  EXPECT_EQ(trader.CharTexture2, "zom2.bmp");
  const UnitInfo& rich = CMapUnits::unit(*map, 1);
  EXPECT_EQ(rich.CharModel1, "other");
  // "cm1" replaces only the model; the skin taken by "cd1 zom1" stays.
  EXPECT_EQ(rich.CharTexture1, "zom1.bmp");
  // The unknown "nobody" leaves seat 2 with neither model nor skin.
  EXPECT_EQ(rich.CharModel2, "");
  EXPECT_EQ(rich.CharTexture2, "");
  EXPECT_TRUE(logged("unrecognized char: nobody."));
  EXPECT_FALSE(firstPlayerNotice());  // an unknown character is no damage
  // "cd1 null" copies the entry's empty model into the seat.
  EXPECT_EQ(CMapUnits::unit(*map, 2).CharModel1, "");
  EXPECT_EQ(map->getShipDriverTexture(0), "zom1.bmp");
}
