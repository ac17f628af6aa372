#pragma once
// The video the renderer makes: an Ogg Theora stream with its Vorbis sound.
#include "Tarnel3D/3DVideo.h"

class C3DVideoOgg : public C3DVideo {
 public:
  explicit C3DVideoOgg(CWorldData* world) : C3DVideo(world) {}
};
