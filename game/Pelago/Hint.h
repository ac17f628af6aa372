#pragma once
// The player's stock of hints with the gauge that recharges between two of them, and the glow
// that shows where to look once one is spent: a turning picture at a scene point that fades in,
// stays and fades out. The gauge sits in the side column; the count, the charge and the enabled
// flag are saved in the profile.
#include <cstdint>

#include "Pelago/PelagoComponent.h"

class C3DContainerText;
class C3DObject;
class CPelagoWorld;
class CUtilsStream;
struct CWorldData;

// Glow states.
constexpr int32_t kGlowOff = 0;
constexpr int32_t kGlowFadingIn = 1;
constexpr int32_t kGlowShowing = 2;
constexpr int32_t kGlowFadingOut = 3;
// The gauge's full frame and the cell drawn while it is disabled.
constexpr uint8_t kGaugeFullFrame = 14;
constexpr uint32_t kGaugeDisabledCell = 15;
constexpr uint32_t kGaugeCells = 16;
// The count a profile holds before it has one.
constexpr uint16_t kNoHintCount = 0xFFFF;
// Bytes of the profile block.
constexpr size_t kHintBlockBytes = 7;

class CHint : public CPelagoComponent {
 public:
  explicit CHint(CWorldData* world) : m_pWorld(world) {}
  ~CHint() override;

  // The counts, the gauge's 16 cells, the glow quad and the count text from section HINT of
  // the external and the game store; RESULT_FAILED when a mesh, a text or a picture cannot be had.
  TResult Load() override;
  TResult Release() override;
  // The hint sound's index, the low 16 bits of one int32.
  virtual TResult ReadRaw(CUtilsStream* stream);
  // Makes the hint sound ready (level entry).
  virtual void PrepareSound();

  // The gauge fills while hints remain and the gauge is enabled.
  void UpdateCharge();
  void UpdateGlow();
  void RenderGlow();
  // y 0: the gauge at its place; any other y: the gauge and its count at (design width / 2, y).
  void RenderGauge(float y);
  // Cells 6, 10 and 14 side by side (help pages).
  void RenderGaugeSteps(float y);
  // Spends a hint when the gauge is full and both the world's press and release points lie on
  // it (always in developer mode); RESULT_FAILED otherwise.
  TResult OnClickTimer();
  // The glow at a scene point that follows the parallax offset by the factors; drawn after the
  // toolbar when onTop is set.
  void ShowHintAt(const float point[3], float factorX, float factorY, uint8_t onTop);
  void FadeOutGlow();
  void HideGlow();
  void AddHints(int32_t count);
  void SetFullCharge();
  void ResetCharge();
  void SetEnabled(uint8_t enabled) { m_Enabled = enabled; }
  TResult SaveState(CUtilsStream* stream);
  TResult LoadState(CUtilsStream* stream, int32_t version);

  uint16_t GetCount() const { return m_Count; }
  uint16_t GetMaxCount() const { return m_MaxCount; }
  uint16_t GetMinStar() const { return m_MinStar; }
  uint16_t GetStartCount() const { return m_StartCount; }
  uint16_t GetSound() const { return m_Sound; }
  uint8_t IsEnabled() const { return m_Enabled; }
  uint8_t GetGaugeFrame() const { return m_GaugeFrame; }
  float GetChargeTime() const { return m_ChargeTime; }
  float GetChargeDuration() const { return m_ChargeDuration; }
  int32_t GetGlowState() const { return m_GlowState; }
  float GetGlowProgress() const { return m_GlowProgress; }
  float GetGlowAngle() const { return m_GlowAngle; }
  uint8_t IsGlowOnTop() const { return m_OnTop; }
  const float* GetGlowPoint() const { return m_GlowPoint; }
  C3DObject* GetGlow() const { return m_pGlow; }
  C3DObject* GetGauge() const { return m_pGauge; }
  // The gauge's centre and half its width, in design units.
  const float* GetGaugePosition() const { return m_GaugePos; }
  float GetGaugeHalfSize() const { return m_GaugeHalfSize; }
  C3DContainerText* GetCountText() const { return m_pCountText; }

 private:
  void ReadCounts();
  TResult MakeGauge(uint8_t textureKind);
  TResult MakeGlow(uint8_t textureKind);
  TResult MakeCountText();
  void RefreshCountText();
  // The charge duration, 0 for one that is not above 0 (or no number): such a gauge is always full.
  float UsableDuration() const;
  // The gauge's frame for the charge time: 0 to 14 whatever the floats hold.
  void SetFrameFromCharge();
  CPelagoWorld* World() const;

  CWorldData* m_pWorld;
  uint8_t m_Enabled = 1;
  uint8_t m_GaugeFrame = 0;
  float m_ChargeDuration = 0.0f;
  float m_ChargeTime = 0.0f;
  float m_GaugeHalfSize = 0.0f;
  float m_GaugePos[3] = {};
  float m_TextPos[3] = {};
  C3DObject* m_pGauge = nullptr;
  C3DObject* m_pGlow = nullptr;
  int32_t m_GlowState = kGlowOff;
  float m_GlowAngle = 0.0f;
  float m_GlowProgress = 0.0f;
  float m_GlowSpeeds[3] = {};
  float m_GlowPoint[3] = {};
  float m_CameraFactors[2] = {};
  uint8_t m_OnTop = 0;
  uint16_t m_MaxCount = 0;
  uint16_t m_MinStar = 0;
  uint16_t m_StartCount = 0;
  uint16_t m_Count = kNoHintCount;
  uint16_t m_Sound = 0xFFFF;
  C3DContainerText* m_pCountText = nullptr;
  char16_t m_CountText[16] = {};
};
