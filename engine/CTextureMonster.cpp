/*
 * Keeps the game's textures in TexSlots, and keeps entries_ to map names to handles.
 * getTextureNumber gives each new name the position of a free entry, pairs it with a slot from
 * findFreeTexSlot and starts LoadTex, which sets the slot's object through loadMedia once the file
 * is read, at once or later in a batch. Each entry stores its slot, and getTexture follows that
 * link. ClearAll remembers the entries in cleared_ before resetting both tables, and
 * restoreCleared later reloads those names at their old positions. The constructor, ClearAll and
 * forceReplace call finishMediaLoads first, so that a queued finish cannot write into a table they
 * reset or change.
 */
#include "engine/CTextureMonster.h"

#include <exception>

#include "engine/MediaBatch.h"
#include "engine/MediaHandles.h"
#include "engine/PlayerNotices.h"
#include "engine/modDirectX.h"
#include "platform/D3DX.h"
#include "runtime/Paths.h"
#include "runtime/Strings.h"
#include "runtime/Trap.h"
#include "runtime/VbError.h"

std::vector<TexCacheSlot> TexSlots(1);
std::shared_ptr<CTextureMonster> TexMon;

namespace {
// A texture read from its file into a new texture: size and mip chain from the file, managed
// pool, linear filters, no colour key. Raises VbError with the reason.
std::shared_ptr<Direct3DTexture8> makeTexture(D3DXTextureFile&& file, D3DFORMAT format) {
  if (!D3DX) vbRaise(vberr::ObjectMissing);
  std::shared_ptr<Direct3DTexture8> texture;
  checkHResult(D3DX->CreateTextureFromFileData(D3DDevice, std::move(file), 0, 0, D3DX_DEFAULT, 0, format,
                                               D3DPOOL_MANAGED, D3DX_FILTER_LINEAR, D3DX_FILTER_LINEAR, texture));
  return texture;
}

std::shared_ptr<Direct3DTexture8> loadTextureFile(const std::string& gamePath, D3DFORMAT format) {
  if (!D3DX) vbRaise(vberr::ObjectMissing);
  // Reads and creates the texture on the calling thread, unlike LoadTex; the same format goes to
  // both steps.
  return makeTexture(D3DXReadTextureFile(resolvePath(gamePath), format, 0), format);
}

// CInt is where an index too large for an Integer raises, so the caches stop growing at that
// point.
Integer toHandle(size_t index) {
  return CInt(static_cast<double>(index));
}
}  // namespace

CTextureMonster::CTextureMonster() {
  finishMediaLoads();
  TexSlots.assign(1, TexCacheSlot{});
  entries_.assign(1, Entry{});
}

void CTextureMonster::ClearAll() {
  finishMediaLoads();
  bool anyName = false;
  for (const Entry& e : entries_) anyName = anyName || e.taken;
  // Only a cache that held a name overwrites the snapshot, so a second ClearAll in a row keeps
  // what the first one remembered.
  if (anyName) cleared_ = entries_;
  for (TexCacheSlot& s : TexSlots) {
    s.object.reset();
    s.used = false;
  }
  TexSlots.assign(1, TexCacheSlot{});
  entries_.assign(1, Entry{});
}

// Returns the first slot with used false, or appends one: with [used, free, used] it gives 1; with
// three used slots it gives 3, and the table grows to 4. It does not mark the slot used; the
// caller must do that before asking again.
Integer CTextureMonster::findFreeTexSlot() {
  for (size_t i = 0; i < TexSlots.size(); ++i)
    if (!TexSlots[i].used) return toHandle(i);
  const Integer next = toHandle(TexSlots.size());
  TexSlots.push_back(TexCacheSlot{});
  return next;
}

void CTextureMonster::LoadTex(Integer handle, const std::string& name) {
  // The slot keeps no texture when the file fails.
  TexSlots[static_cast<size_t>(handle)].object.reset();
  const D3DFORMAT format = Right(name, 3) == "dds" ? D3DFMT_A8R8G8B8 : D3DFMT_R8G8B8;
  // The path is resolved here on the main thread, because decode runs on a worker and must not
  // touch game state.
  const std::string path = resolvePath("\\gfx\\" + name);
  loadMedia<D3DXTextureFile>([path, format] { return D3DXReadTextureFile(path, format, 0); },
                             [handle, name, format](D3DXTextureFile& file) {
                               try {
                                 // The finish indexes TexSlots only when it runs, which is why
                                 // callers that reset the table first call finishMediaLoads.
                                 TexSlots[static_cast<size_t>(handle)].object = makeTexture(std::move(file), format);
                               } catch (const std::exception& e) {
                                 reportTrapped("LoadTex", "(" + printableName(name) + ")" + errorText(e));
                               }
                             });
}

// Loads synchronously and always opaque, from the path as given, with no "\gfx\" prefix.
void CTextureMonster::loadForced(Integer slot, const std::string& path) {
  TexSlots[static_cast<size_t>(slot)].object.reset();
  try {
    TexSlots[static_cast<size_t>(slot)].object = loadTextureFile(path, D3DFMT_R8G8B8);
  } catch (const std::exception& e) {
    reportTrapped("forceReplace", "(" + printableName(path) + ")" + errorText(e));
  }
}

Integer CTextureMonster::getTextureNumber(const std::string& name) {
  // 1.
  if (!LoadDone) AddLoadMsg(name);
  // 2. The last match wins.
  for (size_t i = entries_.size(); i-- > 0;)
    if (entries_[i].taken && entries_[i].name == name) return entries_[i].slot;
  // 3. The first free entry, else a new one at the end.
  size_t pos = entries_.size();
  for (size_t i = 0; i < entries_.size(); ++i)
    if (!entries_[i].taken) {
      pos = i;
      break;
    }
  const Integer handle = toHandle(pos);  // raises before anything changes when the cache is full
  if (pos == entries_.size()) entries_.push_back(Entry{});
  // The handle is the entry position and the slot comes from the slot table, so the two can
  // differ; growing from an empty cache, both give 0, then 1, and so on.
  const Integer slot = findFreeTexSlot();
  entries_[pos] = Entry{name, slot, true, false};
  LoadTex(slot, name);
  // This is set after LoadTex, which does not call findFreeTexSlot, so the slot cannot be handed
  // out twice.
  TexSlots[static_cast<size_t>(slot)].used = true;
  return handle;
}

// The result is empty while the slot's load is still in flight in a batch, and after a failed
// file.
std::shared_ptr<Direct3DTexture8> CTextureMonster::getTexture(Integer handle) const {
  vbCheckIndex(handle, 0, static_cast<long long>(entries_.size()) - 1);
  const size_t slot = static_cast<size_t>(entries_[static_cast<size_t>(handle)].slot);
  vbCheckIndex(static_cast<long long>(slot), 0, static_cast<long long>(TexSlots.size()) - 1);
  return TexSlots[slot].object;
}

void CTextureMonster::forceReplace(Integer handle, const std::string& path) {
  finishMediaLoads();  // a load in flight must not land on the replaced texture
  // An unknown handle is ignored, so nothing is raised.
  if (handle < 0 || static_cast<size_t>(handle) >= entries_.size()) return;
  Entry& e = entries_[static_cast<size_t>(handle)];
  if (static_cast<size_t>(e.slot) >= TexSlots.size()) return;
  loadForced(e.slot, path);
  e.name = path;
  e.forced = true;
  if (!e.taken) TexSlots[static_cast<size_t>(e.slot)].used = true;  // a free handle becomes this path's
  e.taken = true;
}

void CTextureMonster::restoreCleared() {
  // A moved-from vector has unspecified contents, so it is cleared explicitly.
  const std::vector<Entry> before = std::move(cleared_);
  cleared_.clear();
  for (size_t p = 0; p < before.size(); ++p) {
    const Entry& old = before[p];
    if (!old.taken) continue;
    if (p < entries_.size() && entries_[p].taken && entries_[p].name == old.name &&
        entries_[p].forced == old.forced)
      continue;  // the reload asked for it again at the same handle
    // The old position serves both as handle and as slot: for a remembered entry 3 with two
    // entries present, entries 2 and 3 are added with slot = their own index, TexSlots grows to 4,
    // and slot 3 is loaded and marked used.
    const Integer handle = toHandle(p);
    while (entries_.size() <= p) entries_.push_back(Entry{"", toHandle(entries_.size()), false, false});
    while (TexSlots.size() <= p) TexSlots.push_back(TexCacheSlot{});
    entries_[p] = Entry{old.name, handle, true, old.forced};
    if (old.forced)
      loadForced(handle, old.name);
    else
      LoadTex(handle, old.name);
    TexSlots[p].used = true;
  }
}
