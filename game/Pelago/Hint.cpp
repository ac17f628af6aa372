/*
 * Counts the hints left, fills a gauge over time and runs the glow through its states. Load reads
 * the parameters and builds two meshes and the count text; after that UpdateCharge and UpdateGlow
 * advance by the world's timeFactor, and the Render methods draw what they left behind.
 * OnClickTimer spends a hint and empties the gauge but does not start the glow, which is the
 * separate call ShowHintAt. LoadState needs the values Load has read, since it limits the charge
 * by the duration and may take the start count. A change of m_Count has to be followed by
 * RefreshCountText, or the drawn number stays old.
 */
#include "Pelago/Hint.h"

#include <bit>
#include <cmath>
#include <numbers>

#include "ManagedWorld/ManagedWorld.h"
#include "Menus/DialogFrame.h"
#include "Particules/Particule.h"
#include "Pelago/ComponentMeshes.h"
#include "Pelago/GameData.h"
#include "Pelago/ListSound.h"
#include "Pelago/PelagoWorld.h"
#include "Pelago/PopupText.h"
#include "Sounds/SoundsManager.h"
#include "Strings/StringsManager.h"
#include "Tarnel3D/3DContainerText.h"
#include "Tarnel3D/3DEngine.h"
#include "Tarnel3D/3DObject.h"
#include "Tarnel3D/QuadGroups.h"
#include "Tarnel3D/WorldModules.h"
#include "Textures/TextureLoaders.h"
#include "TarnelUtils/UtilsBytes.h"
#include "TarnelUtils/UtilsFormat.h"
#include "TarnelUtils/UtilsParametersBase.h"
#include "TarnelUtils/UtilsStream.h"

namespace {

constexpr const char16_t* kSection = u"HINT";
constexpr uint32_t kWhite = 0xFFFFFFFF;
// Centred on its point in x and y.
constexpr uint16_t kCountTextFormat = 0x103;
// Turns the seconds of the parameter into the timeFactor units that m_ChargeTime adds up: 10
// seconds become a duration of 300.
constexpr float kFramesPerSecond = 30.0f;
constexpr float kGlowTurnSpeed = 0.1f;
constexpr float kFullTurn = 2.0f * std::numbers::pi_v<float>;
constexpr uint16_t kMostCount = 0xFFFE;
constexpr uint32_t kGaugeHelpCells[3] = {6, 10, 14};

// Stops at 0xFFFE so that a configured or added count can never equal kNoHintCount: -3 gives 0 and
// 70000 gives 65534.
uint16_t CountOf(int32_t value) {
  return static_cast<uint16_t>(value < 0 ? 0 : value > kMostCount ? kMostCount : value);
}

}  // namespace

CHint::~CHint() { Release(); }

// Null when the world is of another kind, so callers check the result before using it.
CPelagoWorld* CHint::World() const { return dynamic_cast<CPelagoWorld*>(m_pWorld->world); }

TResult CHint::ReadRaw(CUtilsStream* stream) { return ReadSoundIndex(stream, &m_Sound); }

// Takes the counts and the charge time from the world's external parameters if it has them, else
// from the game's. The minimum star depends on the maximum count, which is therefore read first.
void CHint::ReadCounts() {
  const CPelagoWorld* world = World();
  CUtilsParametersBase* external = world != nullptr ? world->m_pExternalParameters : nullptr;
  if (external == nullptr) external = m_pWorld->gameParameters;
  m_MaxCount = CountOf(external->GetInt(kSection, u"HINT_MAX_COUNT", 9));
  // One below the maximum, so the default 9 gives 8 and a larger HINT_MIN_STAR is cut to 8. A
  // maximum of 0 is handled apart, because 0 - 1 would turn into 65535 in 16 bits.
  const uint16_t highestStar = m_MaxCount > 0 ? static_cast<uint16_t>(m_MaxCount - 1) : 0;
  m_MinStar = CountOf(external->GetInt(kSection, u"HINT_MIN_STAR", highestStar));
  if (m_MinStar > highestStar) m_MinStar = highestStar;
  m_StartCount = CountOf(external->GetInt(kSection, u"HINT_START_COUNT", 9));
  m_ChargeDuration = external->GetFloat(kSection, u"TIMER_CHARGE_SECONDS", 10.0f) * kFramesPerSecond;
}

// Starts with Release so that a second Load does not leave the first one's meshes and text behind.
// The layout values come before the Make methods because MakeGauge builds its quads from
// m_GaugeHalfSize. After a failure, the parts already made stay until Release.
TResult CHint::Load() {
  Release();
  ReadCounts();
  CUtilsParametersBase* store = m_pWorld->gameParameters;
  const CGameData* data = GetGameData(m_pWorld);
  const float u = data->LayoutFactor[2];
  const float sy = data->LayoutFactor[1];
  m_GaugeHalfSize = store->GetFloat(kSection, u"TIMER_WIDTH", 64.0f) * u * 0.5f;
  m_GaugePos[0] = store->GetFloat(kSection, u"TIMER_POS_X", 30.0f) * u;
  m_GaugePos[1] = store->GetFloat(kSection, u"TIMER_POS_Y", 736.0f) * sy;
  m_TextPos[0] = store->GetFloat(kSection, u"TIMER_TEXT_POS_X", m_GaugePos[0]) * u;
  m_TextPos[1] = store->GetFloat(kSection, u"TIMER_TEXT_POS_Y", m_GaugePos[1]) * sy;
  // Progress per unit of timeFactor: at the defaults a fade takes about 10 units and the full glow
  // stays for about 100.
  m_GlowSpeeds[0] = store->GetFloat(kSection, u"HINT_FADE_IN_SPEED", 0.1f);
  m_GlowSpeeds[1] = store->GetFloat(kSection, u"HINT_RENDERING_SPEED", 0.01f);
  m_GlowSpeeds[2] = store->GetFloat(kSection, u"HINT_FADE_OUT_SPEED", 0.1f);
  const uint8_t kind = TextureKindOf(m_pWorld);
  if (Failed(MakeGauge(kind)) || Failed(MakeGlow(kind)) || Failed(MakeCountText())) return RESULT_FAILED;
  RefreshCountText();
  return RESULT_OK;
}

// Builds 16 quads of the same size on the same centre, one for each cell of a picture of 4 x 4
// cells; RenderGauge then draws just one of them as a group.
TResult CHint::MakeGauge(uint8_t textureKind) {
  C3DEngine* renderer = RendererOf(m_pWorld);
  if (renderer == nullptr) return RESULT_FAILED;
  m_pGauge = renderer->CreateObject(kMenuQuadKindFlags, kMenuQuadRenderFlags);
  if (m_pGauge == nullptr || Failed(m_pGauge->Create(kGaugeCells, kGaugeCells * kQuadVertexCount,
                                                     kGaugeCells * kQuadVertexCount))) {
    return RESULT_FAILED;
  }
  m_pGauge->Lock();
  for (uint32_t cell = 0; cell < kGaugeCells; ++cell) {
    // Cell 6 lies in column 2 of row 1, so its corner is u 0.5, v 0.25.
    const float u0 = static_cast<float>(cell % 4) * 0.25f;
    const float v0 = static_cast<float>(cell / 4) * 0.25f;
    SetCentredQuad(m_pGauge, cell, m_GaugeHalfSize, m_GaugeHalfSize, {u0, v0, u0 + 0.25f, v0 + 0.25f}, kWhite);
  }
  if (Failed(m_pGauge->Unlock(1))) return RESULT_FAILED;
  return AutoLoad3DObjectTextureFromParam(textureKind, m_pGauge, kComponentTextureFlags, kComponentTextureKey, 0, kSection,
                                          u"TIMER_TEXTURE_FILE_NAME", u"timer.png", m_pWorld->gameParameters,
                                          m_pWorld);
}

// Uses the renderer unchecked: Load calls MakeGauge first, and that fails when there is no
// renderer. HINT_WIDTH is not multiplied by the layout factor as the gauge's width is; UpdateGlow
// places this quad through SceneMatrix.
TResult CHint::MakeGlow(uint8_t textureKind) {
  C3DEngine* renderer = RendererOf(m_pWorld);
  m_pGlow = renderer->CreateObject(kMenuQuadKindFlags, kMenuQuadRenderFlags);
  if (m_pGlow == nullptr || Failed(m_pGlow->Create(1, kQuadVertexCount, kQuadVertexCount))) return RESULT_FAILED;
  const float half = m_pWorld->gameParameters->GetFloat(kSection, u"HINT_WIDTH", 256.0f) * 0.5f;
  m_pGlow->Lock();
  SetCentredQuad(m_pGlow, 0, half, half, {0.0f, 0.0f, 1.0f, 1.0f}, kWhite);
  if (Failed(m_pGlow->Unlock(1))) return RESULT_FAILED;
  return AutoLoad3DObjectTextureFromParam(textureKind, m_pGlow, kComponentTextureFlags, kComponentBlendTextureKey, 0, kSection,
                                          u"HINT_TEXTURE_FILE_NAME", u"hint.png", m_pWorld->gameParameters,
                                          m_pWorld);
}

// Takes size and colour from the managed world's text style, so a world of another kind makes Load
// fail. Like MakeGlow, it relies on MakeGauge having found a renderer.
TResult CHint::MakeCountText() {
  const auto* managed = dynamic_cast<const CManagedWorld*>(m_pWorld->world);
  if (managed == nullptr) return RESULT_FAILED;
  m_pCountText = static_cast<C3DContainerText*>(RendererOf(m_pWorld)->CreateContainerText(0xFFFFFFFF, 0));
  if (m_pCountText == nullptr) return RESULT_FAILED;
  m_pCountText->SetDrawCallback(PopupTextDrawCallback);
  m_pCountText->SetUserData(m_pWorld->world);
  m_pCountText->SetSize(managed->m_gameTextStyle.width, managed->m_gameTextStyle.height);
  m_pCountText->SetColor(static_cast<uint32_t>(managed->m_gameTextStyle.color), 0, 0);
  m_pCountText->SetFormat(kCountTextFormat);
  // The container borrows the hint's own text: a shared scratch text would change under it.
  m_pCountText->SetText(m_CountText);
  return RESULT_OK;
}

// Rewrites m_CountText in place, the same buffer the container was given in MakeCountText, so no
// new SetText is needed. The longest number, 65535, fits easily in the 16 characters. For a
// charset font the digits then go through the strings manager's SymbolsToText.
void CHint::RefreshCountText() {
  StringPrintf(m_CountText, sizeof m_CountText / sizeof m_CountText[0], u"%d", static_cast<int32_t>(m_Count));
  const auto* managed = dynamic_cast<const CManagedWorld*>(m_pWorld->world);
  if (managed != nullptr && managed->m_fontKind == kFontKindCharset && managed->m_pStringsManager != nullptr) {
    managed->m_pStringsManager->SymbolsToText(m_CountText);
  }
}

// Runs from the destructor and at the start of Load too, so it has to cope with parts that were
// never made. The count, the charge and the glow state are left as they are.
TResult CHint::Release() {
  DeleteMesh(m_pWorld, &m_pGauge);
  DeleteMesh(m_pWorld, &m_pGlow);
  C3DEngine* renderer = RendererOf(m_pWorld);
  if (m_pCountText != nullptr && renderer != nullptr) renderer->DeleteContainer(m_pCountText);
  m_pCountText = nullptr;
  return RESULT_OK;
}

void CHint::PrepareSound() {
  const auto* managed = dynamic_cast<const CManagedWorld*>(m_pWorld->world);
  if (m_Sound == kNoSound || managed == nullptr || managed->m_pSoundsManager == nullptr) return;
  managed->m_pSoundsManager->AddSound(m_Sound, 0);
}

float CHint::UsableDuration() const { return m_ChargeDuration > 0.0f ? m_ChargeDuration : 0.0f; }

// Counts in whole frames by cutting off the fraction: 150 of 300 gives frame 7, and 299 of 300
// gives 13.95, which is 13. Frame 14, the one OnClickTimer asks for, therefore appears only with
// the full charge.
void CHint::SetFrameFromCharge() {
  // A duration of 0 or less (or none at all) counts as charged; NaN and overflow stay in range.
  const float share = m_ChargeDuration > 0.0f ? m_ChargeTime / m_ChargeDuration : 1.0f;
  const float frame = share * static_cast<float>(kGaugeFullFrame);
  m_GaugeFrame = !(frame > 0.0f) ? 0 : frame >= static_cast<float>(kGaugeFullFrame) ? kGaugeFullFrame
                                                                                     : static_cast<uint8_t>(frame);
}

// Without hints, or while disabled, the charge stands still and is not lost.
void CHint::UpdateCharge() {
  if (m_Count == 0 || m_Enabled == 0) return;
  m_ChargeTime += static_cast<float>(m_pWorld->timeFactor);
  const float duration = UsableDuration();
  // Written as a negation so that a NaN time is also replaced by the duration. With a duration of
  // 0 the time stays 0 and the frame becomes full.
  if (!(m_ChargeTime <= duration)) m_ChargeTime = duration;
  SetFrameFromCharge();
}

TResult CHint::OnClickTimer() {
  const CGameData* data = GetGameData(m_pWorld);
  // Developer mode waives only the full gauge and the remaining count; both points must still lie
  // on the gauge.
  if (data->DeveloperMode == 0 && (m_GaugeFrame != kGaugeFullFrame || m_Count == 0)) return RESULT_FAILED;
  const CPelagoWorld* world = World();
  if (world == nullptr) return RESULT_FAILED;
  const auto onGauge = [this](const float* point) {
    // The comparison is strict, so the border is outside: a centre at 30 with half size 32 takes
    // 61.9 but not 62.
    return std::fabs(point[0] - m_GaugePos[0]) < m_GaugeHalfSize && std::fabs(point[1] - m_GaugePos[1]) < m_GaugeHalfSize;
  };
  // The world's last pointer point is cleared by the release before the click road asks: the
  // release lies where the pointer record saw the pointer last.
  const float release[2] = {m_pWorld->mouseX, m_pWorld->mouseY};
  if (!onGauge(world->m_PointerPress) || !onGauge(release)) return RESULT_FAILED;
  // Developer mode can get here with no hint left, and decrementing 0 would wrap to 65535.
  if (m_Count > 0) {
    --m_Count;
    RefreshCountText();
  }
  // The glow's state is not changed, so a glow still up moves on at its next step: from progress
  // 0, showing turns to fading out and fading out turns to off.
  m_GlowProgress = 0.0f;
  m_ChargeTime = 0.0f;
  m_GaugeFrame = 0;
  return RESULT_OK;
}

// Restarts the glow from the beginning whatever state it was in. The stock of hints is not touched
// here; OnClickTimer does the spending.
void CHint::ShowHintAt(const float point[3], float factorX, float factorY, uint8_t onTop) {
  for (int i = 0; i < 3; ++i) m_GlowPoint[i] = point[i];
  m_CameraFactors[0] = factorX;
  m_CameraFactors[1] = factorY;
  m_OnTop = onTop;
  m_GlowState = kGlowFadingIn;
  m_GlowProgress = 0.0f;
  m_ChargeTime = 0.0f;
  PlayListSound(m_pWorld, m_Sound);
  // Takes the first step at once, so that the quad has its alpha and place before RenderGlow draws
  // it. With a speed of 0.1 and a timeFactor of 1 the glow starts at progress 0.1.
  UpdateGlow();
}

// Moves the state machine on by one step and then places the quad. Progress means opacity in the
// two fades, but in the showing state it is only a countdown from 1 to 0.
void CHint::UpdateGlow() {
  if (m_GlowState == kGlowOff || m_pGlow == nullptr) return;
  const float dt = static_cast<float>(m_pWorld->timeFactor);
  switch (m_GlowState) {
    case kGlowFadingIn:
      m_GlowProgress += dt * m_GlowSpeeds[0];
      if (m_GlowProgress > 1.0f) {
        m_GlowState = kGlowShowing;
        m_GlowProgress = 1.0f;
      }
      m_pGlow->SetAlpha(ParticuleAlphaByte(m_GlowProgress));
      break;
    // Alpha is not set here, so the glow keeps the full value of the fade in. Progress goes back
    // to 1 at the end because the fade out starts from full opacity.
    case kGlowShowing:
      m_GlowProgress -= dt * m_GlowSpeeds[1];
      if (m_GlowProgress < 0.0f) {
        m_GlowState = kGlowFadingOut;
        m_GlowProgress = 1.0f;
      }
      break;
    // Only fading out reaches this branch, as kGlowOff has returned above.
    default:
      m_GlowProgress -= dt * m_GlowSpeeds[2];
      if (m_GlowProgress < 0.0f) {
        m_GlowState = kGlowOff;
        m_GlowProgress = 0.0f;
      }
      m_pGlow->SetAlpha(ParticuleAlphaByte(m_GlowProgress));
      break;
  }
  // Brings the angle back into 0 up to a full turn. std::fmod keeps the sign, so 0.05 less a step
  // of 0.1 gives -0.05, and adding the turn makes about 6.23.
  m_GlowAngle = std::fmod(m_GlowAngle - dt * kGlowTurnSpeed, kFullTurn);
  if (m_GlowAngle < 0.0f) m_GlowAngle += kFullTurn;
  // A tiny negative angle plus a full turn can round to exactly the full turn; that value, and
  // NaN, become 0.
  if (!(m_GlowAngle < kFullTurn)) m_GlowAngle = 0.0f;
  const CGameData* data = GetGameData(m_pWorld);
  m_pGlow->SetMatrix(&data->SceneMatrix);
  // A parallax offset of 10 with factor 0.5 and a point at 200 puts the glow at 205. Offset and
  // angle are absolute, so each step starts again from SceneMatrix.
  m_pGlow->Move({data->ParallaxOffset[0] * m_CameraFactors[0] + m_GlowPoint[0],
                 data->ParallaxOffset[1] * m_CameraFactors[1] + m_GlowPoint[1], 0.0f});
  m_pGlow->RotateZ(m_GlowAngle);
}

// Does nothing when the glow is off or already fading out, so repeated calls do not restart the
// fade.
void CHint::FadeOutGlow() {
  if (m_GlowState != kGlowFadingIn && m_GlowState != kGlowShowing) return;
  m_GlowState = kGlowFadingOut;
  m_GlowProgress = 1.0f;
}

void CHint::HideGlow() {
  m_GlowState = kGlowOff;
  m_GlowProgress = 0.0f;
}

void CHint::RenderGlow() {
  if (m_GlowState != kGlowOff && m_pGlow != nullptr) m_pGlow->Render();
}

void CHint::RenderGauge(float y) {
  if (m_pGauge == nullptr || m_pCountText == nullptr) return;
  C3DVector3 gauge = {m_GaugePos[0], m_GaugePos[1], 0.0f};
  C3DVector3 text = {m_TextPos[0], m_TextPos[1], 0.0f};
  if (y != 0.0f) {
    gauge = {static_cast<float>(m_pWorld->virtualWidth) * 0.5f, y, 0.0f};
    text = gauge;
  }
  m_pGauge->Identity();
  m_pGauge->SetPosition(gauge);
  // The frame is kept while the gauge is disabled; only the drawn cell differs, and enabling shows
  // the old charge again.
  m_pGauge->RenderGroup(m_Enabled != 0 ? m_GaugeFrame : kGaugeDisabledCell);
  m_pCountText->SetPosition(text);
  m_pCountText->UpdateMatrix();
  m_pCountText->Draw(0);
}

void CHint::RenderGaugeSteps(float y) {
  if (m_pGauge == nullptr) return;
  const float width = static_cast<float>(m_pWorld->virtualWidth);
  for (int i = 0; i < 3; ++i) {
    m_pGauge->Identity();
    // Centres at a quarter, a half and three quarters of the width: 256, 512 and 768 for a width
    // of 1024.
    m_pGauge->SetPosition({width * 0.25f * static_cast<float>(i + 1), y, 0.0f});
    m_pGauge->RenderGroup(kGaugeHelpCells[i]);
  }
}

// Adds in 32 bits, so the sum cannot wrap at 16, and then limits it: 7 + 5 with a maximum of 9
// gives 9, while 2 - 5 gives 0. LoadState does not apply the maximum, so a loaded count above it
// drops to the maximum here even when 0 is added.
void CHint::AddHints(int32_t count) {
  const int32_t total = static_cast<int32_t>(m_Count) + count;
  m_Count = CountOf(total > m_MaxCount ? m_MaxCount : total);
  RefreshCountText();
}

// Sets the time along with the frame, because the next UpdateCharge works the frame out again from
// the time.
void CHint::SetFullCharge() {
  if (m_Count == 0) return;
  m_GaugeFrame = kGaugeFullFrame;
  m_ChargeTime = UsableDuration();
}

void CHint::ResetCharge() {
  m_ChargeTime = 0.0f;
  m_GaugeFrame = 0;
}

// Writes the enabled flag at byte 0, the float's bits at 1 to 4 and the count at 5 and 6,
// little-endian. LoadState reads the same places, so both have to change together.
TResult CHint::SaveState(CUtilsStream* stream) {
  uint8_t bytes[kHintBlockBytes];
  bytes[0] = m_Enabled;
  WriteLE32(bytes + 1, std::bit_cast<uint32_t>(m_ChargeTime));
  WriteLE16(bytes + 5, m_Count);
  return stream != nullptr && stream->Write(bytes, 1, sizeof bytes) ? RESULT_OK : RESULT_FAILED;
}

TResult CHint::LoadState(CUtilsStream* stream, int32_t version) {
  (void)version;
  uint8_t bytes[kHintBlockBytes];
  // The whole block is read before a member changes, so a failed read leaves the hint as it was.
  if (stream == nullptr || !stream->Read(bytes, 1, sizeof bytes)) return RESULT_FAILED;
  m_Enabled = bytes[0];
  const float charge = std::bit_cast<float>(ReadLE32(bytes + 1));
  // The save is outside input: the gauge's frame comes from this time.
  const float duration = UsableDuration();
  // The negated test turns NaN and negative times into 0; 400 with a duration of 300 becomes 300.
  m_ChargeTime = !(charge >= 0.0f) ? 0.0f : charge > duration ? duration : charge;
  const uint16_t count = ReadLE16(bytes + 5);
  // kNoHintCount marks a profile without a count of its own, which then gets the configured start
  // count.
  m_Count = count == kNoHintCount ? m_StartCount : count;
  RefreshCountText();
  return RESULT_OK;
}
