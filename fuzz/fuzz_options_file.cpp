// Reads the input as the options file, then checks that every setting lies in its range and
// every fixed-width text ends inside its field.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzSaveFolder.h"
#include "Pelago/PelagoWorld.h"
#include "Tarnel3D/3DWorldData.h"

namespace {

// Keeps nothing, so a run never reaches the player's store.
class NoPasswordStore : public CPasswordStore {
 public:
  bool Read(const char16_t*, char16_t* out, size_t) override {
    out[0] = 0;
    return false;
  }
  bool Write(const char16_t*, const char16_t*) override { return false; }
  bool Remove(const char16_t*) override { return false; }
};

void CheckEnds(const char16_t* text, size_t units) {
  if (text[units] != 0) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string folder = fuzz::PrivateFolder() + "/Pelago Fuzz";
  mkdir(folder.c_str(), 0700);
  FILE* file = fopen((folder + "/Fuzz.v2.5.options.sav").c_str(), "wb");
  if (file == nullptr) return 0;
  const bool written = fwrite(data, 1, size, file) == size;
  if (fclose(file) != 0 || !written) return 0;

  static NoPasswordStore store;
  CPelagoWorld* world = CreateWorld();
  if (world == nullptr) return 0;
  world->m_pPasswordStore = &store;
  world->LoadOptions(u"Fuzz", u"/nonexistent-data/", 0, 0);
  const CGameData& game = *world->GameData();
  if (game.CurrentProfile > 2 || world->m_Language < 0 || world->m_Language > 12) abort();
  if (!(world->m_MusicVolume >= 0.0f && world->m_MusicVolume <= 1.0f)) abort();
  if (!(world->m_SoundVolume >= 0.0f && world->m_SoundVolume <= 1.0f)) abort();
  for (const char16_t* name : game.ProfileNames) CheckEnds(name, kProfileNameUnits);
  CheckEnds(game.AccountLogin, kAccountLoginUnits);
  CheckEnds(game.AccountPassword, kAccountPasswordUnits);
  CheckEnds(game.AccountEmail, kAccountEmailUnits);
  delete world;
  return 0;
}
