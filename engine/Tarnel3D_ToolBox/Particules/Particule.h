#pragma once
// One particle of the particle system: where it is, how long it has left to live, its colour and
// which of the system's sprite quads and textures it shows. Each kind derives from it, sets itself
// up with an Init of its own arguments, advances with Step and draws with Render.
#include <cstdint>

#include "Tarnel3D/3DTypes.h"
#include "Tarnel3D/GameComponent.h"

class C3DObject;
class CParticulesBase;
struct CWorldData;

// The kinds GetKind answers; spin and spark particles share one.
constexpr int32_t kParticuleKindGrow = 1;
constexpr int32_t kParticuleKindSpin = 2;
constexpr int32_t kParticuleKindLoop = 4;
constexpr int32_t kParticuleKindText = 0x10;
// The system's kind-mask bits; the spark has its own.
constexpr uint32_t kParticuleMaskGrow = 0x1;
constexpr uint32_t kParticuleMaskSpin = 0x2;
constexpr uint32_t kParticuleMaskLoop = 0x4;
constexpr uint32_t kParticuleMaskSpark = 0x8;
constexpr uint32_t kParticuleMaskText = 0x10;
constexpr uint32_t kParticuleMaskAll = 0xFFFFFFFF;
// The sprite object's quads, and the texture indexes firework, star, pulse.
constexpr int32_t kParticuleQuads = 20;
constexpr int32_t kParticuleTextures = 3;

class CParticule : public CGameComponent {
 public:
  CParticule(CWorldData* world, int32_t kind, CParticulesBase* owner);
  ~CParticule() override = default;

  TResult Load() override { return RESULT_OK; }
  TResult Release() override { return RESULT_OK; }
  TResult OnMessage(const platform::WindowMessage* message) override;
  TResult Resize() override { return RESULT_OK; }
  void Update() override {}
  void Render() override {}
  // Advances by the seconds; true when the particle is finished.
  virtual bool Step(float seconds);
  virtual int32_t GetKind() const { return m_kind; }
  virtual void SetPosition(const C3DVector3* position);

  // The alpha of envelope kind 0 to 3 at progress h; any other kind keeps current.
  static float Envelope(int32_t envelopeKind, float h, float current);

  CWorldData* m_pWorld;
  int32_t m_kind;
  CParticulesBase* m_pOwner;
  int32_t m_textureIndex = 1;
  int32_t m_quad = kParticuleQuads;
  int32_t m_envelopeKind = 4;
  float m_lifeLeft = 1.0f;
  float m_life = 1.0f;
  C3DVector3 m_position{0.0f, 0.0f, 0.0f};
  uint32_t m_color = 0xFFFFFFFF;
  const C3DMatrix* m_pParentMatrix = nullptr;

 protected:
  // The common part of the sprite kinds' Init; the life left starts full.
  void InitSprite(const C3DVector3* position, int32_t textureIndex, int32_t quad, int32_t envelopeKind, float life,
                  uint32_t color, const C3DMatrix* parentMatrix);
  // (life - life left) / life; a life that is not above zero has ended (1), so no NaN reaches
  // alpha or scale.
  float Progress() const;
  // r x 2 pi / 2^32 with r the world's next random value.
  float RandomAngle() const;
  // The owner's sprite object with this particle's texture on its quad and placed at the
  // particle (inside the parent matrix when there is one); null when there is nothing to draw.
  C3DObject* PlaceSprite() const;
  // Colour, alpha, then the quad.
  void DrawSprite(C3DObject* sprite, float alpha) const;
};

// alpha x 255, truncated, kept within a byte.
uint8_t ParticuleAlphaByte(float alpha);
