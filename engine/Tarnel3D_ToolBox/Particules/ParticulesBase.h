#pragma once
// The base of a game's particle effects: one sprite object of 20 textured quads, up to three
// textures (firework, star, pulse) and the live particles in the order they were added. Every
// frame Update advances them by the frame's seconds and deletes the finished ones; Render draws
// them. Text particles draw through the text callback the game registers.
//
// Lifecycle: construction, SetKindMask / SetTextCallback / SetTextData, Create, then Update and
// Render every frame and the Add operations when an effect starts; Release before deletion.
#include <cstdint>

#include "Particules/Particule.h"
#include "Tarnel3D/3DContainerText.h"
#include "Tarnel3D/3DTypes.h"
#include "Tarnel3D/GameComponent.h"
#include "TarnelUtils/FIFOList.h"

class C3DObject;
class C3DTexture;
struct CWorldData;

// One quad of the sprite object: its edge length and which part of the texture it shows (0 the
// whole, 1 to 4 the top-left, top-right, bottom-left, bottom-right quarter; any other kind leaves
// its texture coordinates unset).
struct ParticuleQuad {
  float size;
  int32_t uvKind;
};

// Texture key bits of Create: bit 1, 2 or 4 keeps the firework, star or pulse texture in the
// renderer's cache under key 210 instead of 82.
constexpr uint32_t kParticuleKeyFirework = 0x1;
constexpr uint32_t kParticuleKeyStar = 0x2;
constexpr uint32_t kParticuleKeyPulse = 0x4;

class CParticulesBase : public CGameComponent {
 public:
  explicit CParticulesBase(CWorldData* world);
  // Deletes the particles still listed (each released first).
  ~CParticulesBase() override;

  TResult Load() override { return RESULT_OK; }
  // Deletes every particle, the sprite object and the textures.
  TResult Release() override;
  TResult OnMessage(const platform::WindowMessage* message) override;
  TResult Resize() override { return RESULT_OK; }
  void Update() override;
  void Render() override;
  // The sprite object from the 20 quads, then the textures the kind mask needs, from the managed
  // world's font-texture source; RESULT_FAILED when one of them cannot be made.
  virtual TResult Create(const ParticuleQuad* quads, uint32_t keyBits);
  // Draws only the particles whose kind shares a bit with mask.
  virtual void RenderKinds(uint32_t mask);
  virtual void SetKindMask(uint32_t mask) { m_kindMask = mask; }
  virtual void SetTextCallback(TextDrawCallback callback) { m_textCallback = callback; }
  virtual void SetTextData(void* data) { m_pTextData = data; }
  // Each add answers the new particle, or null when its kind is masked out, it cannot be made or
  // it is already finished after its first step.
  virtual CParticule* AddGrow(const C3DVector3* position, int32_t textureIndex, int32_t quad, int32_t envelopeKind,
                              float life, uint32_t color, const C3DMatrix* parentMatrix);
  virtual CParticule* AddSpin(const C3DVector3* position, int32_t textureIndex, int32_t quad, int32_t envelopeKind,
                              float life, uint32_t color, const C3DMatrix* parentMatrix);
  virtual CParticule* AddLoop(const C3DVector3* position, int32_t textureIndex, int32_t quad, int32_t envelopeKind,
                              float period, uint8_t randomPhase, uint32_t color, const C3DMatrix* parentMatrix);
  virtual CParticule* AddSpark(const C3DVector3* position, int32_t textureIndex, int32_t quad, int32_t envelopeKind,
                               const C3DVector3* velocity, float gravity, float life, uint32_t color,
                               const C3DMatrix* parentMatrix);
  virtual CParticule* AddText(const C3DVector3* position, const char16_t* text, uint8_t copy, float width,
                              float height, uint16_t format, float life, uint32_t color);
  static void SetParticlePosition(CParticule* particle, const C3DVector3* position);
  virtual void ClearAll();
  // Deletes the particles whose kind lies entirely inside mask.
  virtual void ClearByMask(uint32_t mask);
  // RESULT_FAILED, deleting nothing, when the particle is not listed.
  virtual TResult RemoveParticle(CParticule* particle);
  virtual TResult Reserved(uintptr_t argument);

  // The texture of a particle's index, null outside 0 to 2.
  C3DTexture* GetTexture(int32_t index) const;
  size_t GetParticleCount() { return m_particles.GetCount(); }

  CWorldData* m_pWorld;
  CFIFOList m_particles;
  uint32_t m_kindMask = kParticuleMaskAll;
  C3DObject* m_pSprite = nullptr;
  C3DTexture* m_pFirework = nullptr;
  C3DTexture* m_pStar = nullptr;
  C3DTexture* m_pPulse = nullptr;
  TextDrawCallback m_textCallback = nullptr;
  void* m_pTextData = nullptr;

 private:
  // This frame's seconds: the time factor in thirtieths of a second.
  float FrameSeconds() const;
  // A particle made by its kind's Init: stepped once and listed, or deleted.
  CParticule* Admit(CParticule* particle, TResult initResult);
  static void Dispose(CParticule* particle);
  TResult MakeSprite(const ParticuleQuad* quads);
  TResult LoadTextures(uint32_t keyBits);
  void DeleteTextures();
};
