#pragma once
// The renderer-neutral base of the audio modules: it makes every sound, keeps it in a counted
// list and destroys what is left when it is released. The module publishes its device block
// through the world record, where the sounds find it.
#include <cstdint>

#include "Tarnel3D/AudioObject.h"
#include "Tarnel3D/DefaultRoutines.h"
#include "TarnelUtils/FIFOListCounted.h"
#include "TarnelUtils/RootObject.h"
#include "TarnelUtils/UtilsResult.h"
#include "platform/window/WindowTypes.h"

struct CWorldData;

class CAudioEngine : public CRootObject {
 public:
  explicit CAudioEngine(CWorldData* world) : m_pWorld(world) {}
  // Leaves listed sounds alone: Release empties the list first.
  ~CAudioEngine() override = default;
  CAudioEngine(const CAudioEngine&) = delete;
  CAudioEngine& operator=(const CAudioEngine&) = delete;

  // Starts the device for the window. A failure lets the world run without sound.
  virtual TResult Load(platform::HWND window) { return ReturnZeroArg(window); }
  // Releases and deletes every listed sound.
  virtual TResult Release();
  // A listed, empty sound (value bit 0: loop; kind bit 2: 3D), or null.
  virtual CAudioObject* CreateAudioObject(uint32_t kindFlags, uint32_t value) = 0;
  // Drops one use of the sound; releases and deletes it with its last use. An unlisted sound is
  // left alone (0); null fails.
  virtual TResult DeleteAudioObject(CAudioObject* sound) = 0;

  // Node values are the sounds, node data their kind bit 0.
  CFIFOListCounted m_plistSounds;

 protected:
  CWorldData* m_pWorld;
};
