// The notice box on Mesa at 800 x 600, read back, for texts that strain it: a long path with no
// blank, names past ASCII, brackets that would be in-text codes, many lines, a line of the widest
// glyphs and a text too long for any box. The font is a plain white texture, so every glyph
// covers its whole 32 x 36 cell (the most any glyph of the font can cover), the box's panel is
// grey and the button's texture can be made transparent to see what lies under it. Every pixel of
// text lies inside the box's panel and none under its OK button; the box lies on the screen. A
// script's notice whose count of faults grows while it is shown is laid out again.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "campaign/CPlayer.h"
#include "engine/CText.h"
#include "engine/CTextureMonster.h"
#include "engine/GameGlobals.h"
#include "engine/MediaHandles.h"
#include "engine/PlayerNotices.h"
#include "engine/modDirectX.h"
#include "interface/CInterface.h"
#include "platform/D3DX.h"
#include "tests/support/GamePixel.h"
#include "tests/support/PixelDevice.h"
#include "tests/support/TempGameDir.h"

struct WriteNoticeProbe {
  static void draw(CInterface& g) { g.drawNotice(false); }
};

namespace {
constexpr int W = 800, H = 600;
constexpr uint32_t Black = 0xFF000000, Panel = 0xFF404040, White = 0xFFFFFFFF;

struct Box {
  int left = W, top = H, right = -1, bottom = -1;  // inclusive; right < 0 when nothing was found
  void add(int x, int y) {
    left = std::min(left, x);
    top = std::min(top, y);
    right = std::max(right, x);
    bottom = std::max(bottom, y);
  }
  bool holds(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

// Where a frame drew the box, its OK and its text, and the text's pixels outside the box or under
// the OK.
struct Drawn {
  Box panel, inner, ok, text;
  int inkOutside = 0, inkUnderOk = 0, inkPixels = 0;
};

class NoticePixelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    ASSERT_TRUE(startInterfacePixelDevice(W, H, pd, dir, &why)) << why;
    saved = {TexRounded, TexRoundedW, TexFontDDS, TexPointer};
    TexRounded = add(std::vector<uint32_t>(64 * 64, Panel));
    button = add(std::vector<uint32_t>(64 * 64, White));
    clearButton = add(std::vector<uint32_t>(64 * 64, 0x00FFFFFF));
    TexFontDDS = add(std::vector<uint32_t>(256 * 256, White), 256);
    TexPointer = -1;
    Player = std::make_shared<CPlayer>();
    gi = std::make_shared<CInterface>();
    PointerX = PointerY = -100;
    MouseHeld = MouseClicked = false;
    resetPlayerNotices();
  }
  void TearDown() override {
    resetPlayerNotices();
    gi.reset();
    Player.reset();
    if (saved.size() == 4) {
      TexRounded = saved[0];
      TexRoundedW = saved[1];
      TexFontDDS = saved[2];
      TexPointer = saved[3];
    }
    stopGamePixelDevice(pd, dir);
  }
  Integer add(const std::vector<uint32_t>& argb, int side = 64) {
    TexSlots.push_back(TexCacheSlot{pd->makeTexture(side, side, argb), true});
    return static_cast<Integer>(TexSlots.size() - 1);
  }
  Drawn drawn();  // the notice drawn, and read back
  PixelImage frame(Integer buttonTexture) {
    TexRoundedW = buttonTexture;
    D3DDevice->BeginScene();
    D3DDevice->Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, Black, 1.0f, 0);
    WriteNoticeProbe::draw(*gi);
    D3DDevice->EndScene();
    return pd->readBack();
  }
  std::unique_ptr<PixelDevice> pd;
  std::unique_ptr<TempGameDir> dir;
  std::shared_ptr<CInterface> gi;
  std::vector<Integer> saved;
  Integer button = -1, clearButton = -1;
};

bool isPanel(Rgba c) { return std::abs(c.r - 0x40) <= 3 && std::abs(c.g - 0x40) <= 3 && std::abs(c.b - 0x40) <= 3; }
bool isButton(Rgba c) { return std::abs(c.r - 100) <= 6 && std::abs(c.g - 100) <= 6 && c.b > 240; }
bool isText(Rgba c) { return c.r > 240 && c.g > 240; }  // the white text and the yellow title

std::string repeated(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}
}  // namespace

Drawn NoticePixelTest::drawn() {
  const PixelImage withButton = frame(button);
  const PixelImage underButton = frame(clearButton);
  Drawn d;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      if (isPanel(withButton.at(x, y))) d.panel.add(x, y);
      if (isButton(withButton.at(x, y))) d.ok.add(x, y);
    }
  // The panel's 5-pixel rim lies outside the box's rectangle: the text stays within the rectangle.
  d.inner = Box{d.panel.left + 5, d.panel.top + 5, d.panel.right - 5, d.panel.bottom - 5};
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      if (!isText(underButton.at(x, y))) continue;
      ++d.inkPixels;
      d.text.add(x, y);
      if (!d.inner.holds(x, y)) ++d.inkOutside;
      if (d.ok.holds(x, y)) ++d.inkUnderOk;
    }
  return d;
}

namespace {
// A box drawn whole: its text inside it and clear of its OK, the box on the screen.
void expectInside(const Drawn& d) {
  ASSERT_GE(d.panel.right, 0) << "no box drawn";
  ASSERT_GE(d.ok.right, 0) << "no OK button drawn";
  const Box &text = d.text, &inner = d.inner, &ok = d.ok, &panel = d.panel;
  EXPECT_GT(d.inkPixels, 1000) << "the text is drawn";
  EXPECT_EQ(d.inkOutside, 0) << "text from (" << text.left << ", " << text.top << ") to (" << text.right
                             << ", " << text.bottom << "), box inside (" << inner.left << ", " << inner.top
                             << ") to (" << inner.right << ", " << inner.bottom << ")";
  EXPECT_EQ(d.inkUnderOk, 0) << "OK from (" << ok.left << ", " << ok.top << ") to (" << ok.right << ", "
                             << ok.bottom << "), text down to " << text.bottom;
  // The box (its rim too) stands on the screen, clear of its edges.
  EXPECT_GT(panel.left, 0);
  EXPECT_GT(panel.top, 0);
  EXPECT_LT(panel.right, W - 1);
  EXPECT_LT(panel.bottom, H - 1);
}
}  // namespace

TEST_F(NoticePixelTest, EveryTextStaysInsideItsBoxAndAboveItsOk) {
  const struct {
    const char* name;
    std::string title;
    std::string text;
  } cases[] = {
      {"a long path with no blank",
       "new game not saved in slot 3 (\\data\\save2\\" + repeated("a_very_long_entry_name_", 6) + ".pnd)",
       "a folder, not a file"},
      {"names past ASCII",
       "\\data\\save2\\\xc3\x9c" "berraschung-\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e-\xe3\x83\x95\xe3\x82\xa1\xe3\x82\xa4"
       "\xe3\x83\xab\xe5\x90\x8d.txt",
       "kept where it is: \xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"
       "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9 \x1b[31m\a"},
      {"brackets that would be codes", "\\data\\x[+]y[+]z[+].pnd", repeated("[+]wide ", 12)},
      {"many lines", "\\missions\\era0\\tut.pnd",
       repeated("line 22: can't find tag: nowhere. The script goes on without the jump. ", 6)},
      {"the widest glyphs", repeated("W", 40), repeated("WWW MMM ### @@@ ", 14)},
      {"too long for any box", "\\data\\save2", repeated("a word or two, and some more words ", 200)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    resetPlayerNotices();
    tellPlayer(c.title, c.text);
    expectInside(drawn());
  }
}

// A script's notice counts the faults of its load while it is shown. A count that takes its text
// onto one more line is laid out again: the new line is drawn, the box grows to hold it, and the
// text stays inside the box and above its OK.
TEST_F(NoticePixelTest, AGrowingCountOfFaultsIsLaidOutAgainInsideItsBox) {
  const std::string path = "\\missions\\map\\map-" + repeated("abcdefghij", 10) + "ab.pnd";
  const std::string noJump = "The script goes on without the jump";
  resetPlayerNotices();
  tellFileFault(FileProblem{path, "line 4: can't find tag: the_old_harbour_wall"}, noJump);
  tellFileFault(FileProblem{path, "line 5: can't find tag: gone5"}, noJump);
  const size_t linesBefore = CInterface::layoutNotice(playerNoticeTexts()[0], H).lines.size();
  const Drawn before = drawn();
  expectInside(before);
  for (int line = 6; line < 16; ++line)
    tellFileFault(FileProblem{path, "line " + std::to_string(line) + ": can't find tag: gone"}, noJump);
  ASSERT_NE(firstPlayerNotice()->text.find("(and 11 more faults"), std::string::npos)
      << firstPlayerNotice()->text;
  ASSERT_EQ(CInterface::layoutNotice(playerNoticeTexts()[0], H).lines.size(), linesBefore + 1)
      << "the count no longer takes the text onto one more line";
  const Drawn after = drawn();
  expectInside(after);
  // The box stays centred on the screen: its text reaches a line further down from its top.
  EXPECT_GT(after.text.bottom - after.text.top, before.text.bottom - before.text.top + 10)
      << "the new line is drawn";
  EXPECT_GT(after.panel.bottom - after.panel.top, before.panel.bottom - before.panel.top) << "the box grows";
}
