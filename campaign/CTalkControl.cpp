// CTalkControl: the talk file's reader, the random line and the placeholder replacement.
#include "campaign/CTalkControl.h"

#include <algorithm>

#include "engine/PlayerNotices.h"
#include "levels/CMap.h"
#include "runtime/ItemFile.h"
#include "runtime/Rnd.h"
#include "runtime/Strings.h"
#include "runtime/VbError.h"

// The one shared instance; this file does not create it.
std::shared_ptr<CTalkControl> TalkControl;

namespace {
const char* const TalkFile = "\\data\\talk.pnd";

struct CategoryKey {
  const char* key;
  Long value;
};
// Keys are matched exactly and in lower case; values 16 and 17 have no key, and any unknown key
// falls back to 0 through categoryFromKey.
constexpr CategoryKey CategoryKeys[] = {
    {"chatter", 0},      {"trade", 1},         {"forgive", 2},   {"gas", 3},        {"coptalk", 4},
    {"success", 5},      {"failure", 6},       {"chatter0", 7},  {"chatter1", 8},   {"chatter2", 9},
    {"chatter3", 10},    {"chatter4", 11},     {"chatter5", 12}, {"chatter6", 13},  {"chatter7", 14},
    {"chatter8", 15},    {"givemission", 18},  {"happymission", 19}};

// Goods kinds 0..7 by name; "unidentified" outside.
std::string goodsName(Integer kind) {
  // Indexed by goods kind, as getRandomTalk's trade placeholders use it.
  static const char* const names[8] = {"tapes", "bananas", "kittens", "dairy", "pills", "clothes", "paper", "chemicals"};
  if (kind < 0 || kind > 7) return "unidentified";
  return names[kind];
}
}  // namespace

CTalkControl::CTalkControl() { readTalkFile(); }

Long CTalkControl::categoryFromKey(const std::string& key) {
  for (const CategoryKey& c : CategoryKeys)
    if (key == c.key) return c.value;
  return 0;
}

void CTalkControl::readTalkFile() {
  // Reset first, so a reread never mixes old and new entries.
  entries.clear();
  lastEntry = -1;
  std::string damage;  // what is wrong with a file that was read, "" for nothing
  try {
    ItemReader in(TalkFile);
    while (!in.eof()) {
      const std::string item = in.readString();
      if (item.empty() || item[0] != '#') continue;
      // Built here because item is the key the message quotes.
      const std::string cutShort = "the file ends inside the entry \"" + printableExcerpt(item) + "\"";
      TalkEntry e;
      // Mid from 2 drops the '#': "#Trade" gives "trade", category 1.
      e.category = categoryFromKey(LCase(Mid(item, 2)));
      // An entry cut short by the end of the file is dropped.
      if (in.eof()) {
        damage = cutShort;
        break;
      }
      const std::string alignWord = in.readString();
      // An unknown word reads 0, with its message naming the file.
      e.align = CurMap ? CurMap->getAlignFromString(alignWord, std::string(TalkFile) + ": ") : 0;
      try {
        // A text line that cannot be read counts as an entry cut short; entries read before it
        // stay.
        e.text = in.readLine();
      } catch (const VbError&) {
        damage = cutShort;
        break;
      }
      entries.push_back(std::move(e));
    }
    if (entries.empty() && damage.empty()) damage = "no talk line in the file";
  } catch (const std::exception& err) {
    // Any other read failure, a missing file included, drops every entry.
    entries.clear();
    tellDamagedFile(FileProblem::of(err, TalkFile), "Ships say \"...\" when they talk");
  }
  // -1 when no entry was kept.
  lastEntry = static_cast<Integer>(static_cast<int>(entries.size()) - 1);
  if (!damage.empty())
    tellDamagedFile(FileProblem{TalkFile, damage},
                    entries.empty() ? "Ships say \"...\" when they talk"
                                    : "The " + std::to_string(entries.size()) + " whole talk lines are used");
}

const TalkEntry& CTalkControl::getEntry(Integer i) const {
  vbCheckIndex(i, 0, lastEntry);
  return entries[static_cast<size_t>(i)];
}

std::string CTalkControl::getRandomTalk(Long category, Long align, Integer value1, Integer value2, Integer value3,
                                        Integer /*value4*/) const {
  std::vector<size_t> found;
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i].category == category && entries[i].align == align) found.push_back(i);
  if (found.empty()) return "...";
  Randomize();
  // CLng rounds, so a draw near 1 can reach found.size(): with 3 matches, 0.9 gives 2.7, rounded
  // to 3 and clamped to 2.
  long k = CLng(static_cast<double>(Rnd()) * static_cast<double>(found.size()));
  k = std::min<long>(k, static_cast<long>(found.size()) - 1);
  std::string text = entries[found[static_cast<size_t>(k)]].text;
  if (category == talkTrade) {
    checkReplace(text, "%yt", std::to_string(value3) + " units of " + goodsName(value1));
    checkReplace(text, "%nt", std::to_string(value3) + " units of " + goodsName(value2));
  } else if (category == talkForgive || category == talkGas) {
    checkReplace(text, "%m", "$" + std::to_string(value1));
  }
  return text;
}

std::string CTalkControl::checkReplace(std::string& sOrig, const std::string& sPre, const std::string& sPost) {
  if (sPre.empty()) return sOrig;
  size_t pos = 0;
  // With "%m%m", "%m" and "$5": a match at 0 gives "$5%m" and the scan resumes at 2, the next
  // match gives "$5$5", and the loop ends at 4.
  while (pos + sPre.size() <= sOrig.size()) {
    if (sOrig.compare(pos, sPre.size(), sPre) == 0) {
      sOrig.replace(pos, sPre.size(), sPost);
      pos += sPost.size();
    } else {
      ++pos;
    }
  }
  return sOrig;
}
