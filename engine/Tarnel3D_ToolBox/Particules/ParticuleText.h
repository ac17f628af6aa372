#pragma once
// A text that rises by its own height over its life and fades in and out, drawn through the
// particle system's text callback.
#include "Particules/Particule.h"

class CParticuleText : public CParticule {
 public:
  CParticuleText(CWorldData* world, CParticulesBase* owner) : CParticule(world, kParticuleKindText, owner) {}
  // Frees an owned copy that Release did not.
  ~CParticuleText() override;

  // Frees the owned copy of the text.
  TResult Release() override;
  void Render() override;
  bool Step(float seconds) override;
  // With copy set the text is duplicated and owned (RESULT_OUT_OF_MEMORY when it cannot be);
  // otherwise the caller keeps it alive for the particle's life.
  TResult Init(const C3DVector3* position, const char16_t* text, uint8_t copy, float width, float height,
               uint16_t format, float life, uint32_t color);

  C3DVector2 m_size{0.0f, 0.0f};
  uint16_t m_format = 0;
  uint8_t m_ownsText = 0;
  const char16_t* m_pText = nullptr;
  C3DVector3 m_drawnPosition{0.0f, 0.0f, 0.0f};
};
