#pragma once
// The countdown of timed searches: a frame of model elements with the remaining time drawn as
// "mm:ss" over it. It fades in when started, counts down in frames while shown or appearing,
// tells the world when it runs out, and fades out when hidden.
#include <cstdint>

#include "Pelago/ScreenLayeredBase.h"

constexpr uint32_t kScreenTypeTimer = 0x8002;

// Timer states.
constexpr int32_t kTimerShown = 0;
constexpr int32_t kTimerHidden = 1;
constexpr int32_t kTimerAppearing = 2;
constexpr int32_t kTimerVanishing = 3;

// UpdateCountdown's answer when the time ran out.
constexpr int32_t kTimerRanOut = 2;

class CScreenLayeredTimer : public CScreenLayeredBase {
 public:
  CScreenLayeredTimer(CWorldData* world, uint16_t index);

  // "%s_timer_%d.obj.3dx" and ".ani.3dx" at the interface texture shift; no collision mesh.
  TResult LoadReleaseModel() override;
  TResult UnloadReleaseModel() override;
  // The layered block, then float progress, int32 state, float remaining frames.
  TResult SaveState(CUtilsStream* stream) override;
  // Refuses a state outside 0..3, a progress outside 0..1 and a remaining time that is negative,
  // not finite or beyond 32-bit whole seconds; the timer then keeps its own values.
  TResult LoadState(CUtilsStream* stream, int32_t version) override;
  // The layered description, then float text x, y, 4 spare bytes and float text height.
  TResult ReadReleaseData(CUtilsStream* stream) override;
  // The timer has no stages: a stage with entries fails its description.
  TResult AllocateStages(uint32_t count) override;
  LayeredStage* GetStage(uint32_t i) override;

  // remaining = seconds x 30; a hidden or vanishing timer appears from its current progress.
  void Start(int32_t seconds);
  void AddSeconds(int32_t seconds);
  // A shown or appearing timer vanishes.
  void Hide();
  // The fade by state and, while shown or appearing, the countdown by the time factor;
  // kTimerRanOut when the time ran out during this update, else 0. (The screens' per-frame
  // Update slot keeps its default.)
  int32_t UpdateCountdown();
  // The frame and the remaining whole seconds at the timer's own alpha.
  void RenderFrame();
  void RenderTime();
  // Both with a given time and alpha (0..255).
  void DrawTimer(int32_t seconds, uint8_t alpha);

  C3DVector3 m_TextPosition = {0.0f, 0.0f, 0.0f};  // in AnchoredCoverMatrix space
  uint8_t m_Spare[4] = {};
  float m_TextHeight = 0.0f;
  int32_t m_State = kTimerHidden;
  float m_Alpha = 0.0f;
  float m_Remaining = 0.0f;  // frames (1/30 s)

 private:
  // Every element's group through a copy of AnchoredCoverMatrix moved to its position.
  void DrawElements(uint8_t alpha);
  void DrawTime(int32_t seconds, uint8_t alpha);
  uint8_t AlphaByte() const;
};
