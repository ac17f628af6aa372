/*
 * Runs a countdown held in frames and draws it over a group of model elements, both at one fading
 * alpha. Start and Hide only change the state; UpdateCountdown then moves the fade progress,
 * derives the alpha from it and takes time off, so it should run once per frame before RenderFrame
 * and RenderTime. Appearing and vanishing share the same progress, which lets either one take over
 * halfway. Saves hold progress, state and remaining time but not the alpha, which the next update
 * works out again.
 */
#include "Pelago/ScreenLayeredTimer.h"

#include <bit>
#include <cmath>
#include <numbers>

#include "Font/Font.h"
#include "ManagedWorld/ManagedWorld.h"
#include "Pelago/DataFileNames.h"
#include "Pelago/GameData.h"
#include "Pelago/LayeredScreenModels.h"
#include "Strings/StringsManager.h"
#include "Tarnel3D/3DMath.h"
#include "Tarnel3D/3DObject.h"
#include "TarnelUtils/UtilsBytes.h"
#include "TarnelUtils/UtilsFormat.h"
#include "TarnelUtils/UtilsStream.h"

namespace {

constexpr float kFramesPerSecond = 30.0f;
// At a time factor of 1 a full appearance takes about 100 updates, a full vanishing about ten.
constexpr float kAppearStep = 0.01f;
constexpr float kVanishStep = 0.1f;
// The text stands this share of its height below the description's point.
constexpr float kTextDrop = 0.125f;
constexpr uint32_t kTextCentred = kTextCentreX | kTextCentreY;
constexpr int32_t kCharsetFontKind = 2;
// Bytes of the description's additions and of the timer's part of the profile block.
constexpr size_t kAdditionBytes = 16;
constexpr size_t kSavedBytes = 12;
// The most frames whose whole seconds a 32-bit count still holds.
constexpr double kMostFrames = 2147483647.0 * 30.0;

float FloatAt(const uint8_t* bytes) { return std::bit_cast<float>(ReadLE32(bytes)); }

// Whole seconds of a frame count, within 32 bits whatever the count.
int32_t WholeSeconds(float frames) {
  // 2699 frames are 89.97 seconds and show as 89.
  const double seconds = std::floor(static_cast<double>(frames) / kFramesPerSecond);
  // The negated test also sends NaN to 0. The upper limit is tested before the cast because
  // converting a double beyond the range of int32_t is undefined.
  if (!(seconds >= 0.0)) return 0;
  return seconds >= 2147483647.0 ? INT32_MAX : static_cast<int32_t>(seconds);
}

}  // namespace

CScreenLayeredTimer::CScreenLayeredTimer(CWorldData* world, uint16_t index) : CScreenLayeredBase(world, index) {
  m_TypeCode = kScreenTypeTimer;
}

TResult CScreenLayeredTimer::LoadReleaseModel() {
  const CGameData* game = GetGameData(m_pWorld);
  // Without game data the textures load with a shift of 0 instead of the load failing here.
  return LoadScreenModels(this, game != nullptr ? game->TextureShift[1] : 0, pelago::names::kTimerModelFile,
                          pelago::names::kTimerAnimationFile);
}

TResult CScreenLayeredTimer::UnloadReleaseModel() { return UnloadScreenModels(this); }

TResult CScreenLayeredTimer::AllocateStages(uint32_t count) {
  (void)count;
  return RESULT_OK;
}

LayeredStage* CScreenLayeredTimer::GetStage(uint32_t i) {
  (void)i;
  return nullptr;
}

// The additions follow the layered description in the stream, so the base has to read its part
// first.
TResult CScreenLayeredTimer::ReadReleaseData(CUtilsStream* stream) {
  if (Failed(CScreenLayeredBase::ReadReleaseData(stream))) return RESULT_FAILED;
  uint8_t bytes[kAdditionBytes];
  if (!stream->Read(bytes, 1, sizeof bytes)) return RESULT_FAILED;
  m_TextPosition = C3DVector3(FloatAt(bytes), FloatAt(bytes + 4), 0.0f);
  for (int i = 0; i < 4; ++i) m_Spare[i] = bytes[8 + i];
  m_TextHeight = FloatAt(bytes + 12);
  return RESULT_OK;
}

// The order and widths here must match LoadState, which reads the same twelve bytes back after the
// layered block.
TResult CScreenLayeredTimer::SaveState(CUtilsStream* stream) {
  if (Failed(CScreenLayeredBase::SaveState(stream))) return RESULT_FAILED;
  uint8_t bytes[kSavedBytes];
  WriteLE32(bytes, std::bit_cast<uint32_t>(m_AppearProgress));
  WriteLE32(bytes + 4, static_cast<uint32_t>(m_State));
  WriteLE32(bytes + 8, std::bit_cast<uint32_t>(m_Remaining));
  return stream->Write(bytes, 1, sizeof bytes) ? RESULT_OK : RESULT_FAILED;
}

TResult CScreenLayeredTimer::LoadState(CUtilsStream* stream, int32_t version) {
  if (Failed(CScreenLayeredBase::LoadState(stream, version))) return RESULT_FAILED;
  uint8_t bytes[kSavedBytes];
  if (!stream->Read(bytes, 1, sizeof bytes)) return RESULT_FAILED;
  // All three values go into locals and reach the members only after passing together. The range
  // tests are negated so that NaN is refused, and the state test relies on kTimerShown being the
  // lowest state and kTimerVanishing the highest.
  const float progress = FloatAt(bytes);
  const int32_t state = static_cast<int32_t>(ReadLE32(bytes + 4));
  const float remaining = FloatAt(bytes + 8);
  // A saved time the display cannot show, or a state the timer does not have, is damage.
  if (!(progress >= 0.0f && progress <= 1.0f) || state < kTimerShown || state > kTimerVanishing ||
      !(remaining >= 0.0f && static_cast<double>(remaining) < kMostFrames)) {
    return RESULT_FAILED;
  }
  m_AppearProgress = progress;
  m_State = state;
  m_Remaining = remaining;
  return RESULT_OK;
}

// Replaces the remaining time in any state. A timer caught vanishing at progress 0.4 climbs again
// from 0.4, so its alpha does not jump.
void CScreenLayeredTimer::Start(int32_t seconds) {
  m_Remaining = static_cast<float>(seconds) * kFramesPerSecond;
  if (m_State == kTimerHidden || m_State == kTimerVanishing) m_State = kTimerAppearing;
}

// Leaves the state alone, so it does not bring back a hidden timer. A negative amount may push the
// time below 0; the next counting update sets it to 0 and reports the end.
void CScreenLayeredTimer::AddSeconds(int32_t seconds) { m_Remaining += static_cast<float>(seconds) * kFramesPerSecond; }

// The remaining time is kept, and it stands still while the timer vanishes or is hidden.
void CScreenLayeredTimer::Hide() {
  if (m_State == kTimerShown || m_State == kTimerAppearing) m_State = kTimerVanishing;
}

int32_t CScreenLayeredTimer::UpdateCountdown() {
  const float timeFactor = static_cast<float>(m_pWorld->timeFactor);
  // A quarter sine: progress 0.5 gives an alpha of about 0.71.
  const auto eased = [this] { return static_cast<float>(std::sin(m_AppearProgress * std::numbers::pi_v<float> / 2.0f)); };
  switch (m_State) {
    case kTimerShown:
      m_Alpha = 1.0f;
      break;
    case kTimerHidden:
      m_Alpha = 0.0f;
      break;
    case kTimerAppearing:
      m_AppearProgress += kAppearStep * timeFactor;
      // Progress is held at 1 before the alpha is taken, so the last appearing update already
      // shows the full alpha.
      if (m_AppearProgress > 1.0f) {
        m_AppearProgress = 1.0f;
        m_State = kTimerShown;
      }
      m_Alpha = eased();
      break;
    case kTimerVanishing:
      m_AppearProgress -= kVanishStep * timeFactor;
      if (m_AppearProgress < 0.0f) {
        m_AppearProgress = 0.0f;
        m_State = kTimerHidden;
      }
      m_Alpha = eased();
      break;
    default:
      break;
  }
  // Tested after the switch, so the state reached in this update decides whether time runs.
  if (m_State != kTimerShown && m_State != kTimerAppearing) return 0;
  m_Remaining -= timeFactor;
  // Exactly 0 does not count as run out yet. After the end the state stays as it is and the time
  // stays at 0, so further updates report kTimerRanOut again until the timer is hidden or given
  // more time.
  if (m_Remaining >= 0.0f) return 0;
  m_Remaining = 0.0f;
  return kTimerRanOut;
}

uint8_t CScreenLayeredTimer::AlphaByte() const {
  const float alpha = m_Alpha * 255.0f;
  // Limits come before the cast; between them the fraction is cut off, so 0.5 gives 127.
  return alpha <= 0.0f ? 0 : alpha >= 255.0f ? 255 : static_cast<uint8_t>(alpha);
}

void CScreenLayeredTimer::RenderFrame() { DrawElements(AlphaByte()); }

void CScreenLayeredTimer::RenderTime() { DrawTime(WholeSeconds(m_Remaining), AlphaByte()); }

// Uses the caller's values and leaves the timer's state untouched. The elements go first so that
// the text is drawn over them.
void CScreenLayeredTimer::DrawTimer(int32_t seconds, uint8_t alpha) {
  DrawElements(alpha);
  DrawTime(seconds, alpha);
}

void CScreenLayeredTimer::DrawElements(uint8_t alpha) {
  const CGameData* game = GetGameData(m_pWorld);
  if (game == nullptr || m_pModel == nullptr) return;
  m_pModel->UseOwnMatrix();
  const uint32_t groups = m_pModel->GetGroupCount();
  for (uint32_t i = 0; i < groups && i < m_ElementCount; ++i) {
    // Move changes the model's matrix, so it is set afresh for each element; otherwise the
    // positions would add up. Element i is drawn with group i, hence both limits in the loop.
    m_pModel->SetMatrix(&game->AnchoredCoverMatrix);
    m_pModel->Move(m_pElements[i].position);
    m_pModel->SetAlpha(alpha);
    m_pModel->RenderGroup(i);
  }
}

void CScreenLayeredTimer::DrawTime(int32_t seconds, uint8_t alpha) {
  const CGameData* game = GetGameData(m_pWorld);
  CManagedWorld* managed = ManagedWorld();
  if (game == nullptr || managed == nullptr || managed->m_pMainFont == nullptr) return;
  C3DVector3 at;
  // The point goes through the same matrix as the elements, so the text keeps its place on them. A
  // height of 40 adds 5 to y.
  m_pWorld->math->TransformPointXYZ(&at, m_TextPosition.x, m_TextPosition.y + kTextDrop * m_TextHeight,
                                    m_TextPosition.z, &game->AnchoredCoverMatrix);
  if (seconds < 0) seconds = 0;
  char16_t text[16];
  // 125 seconds give 02:05. Minutes do not roll over into hours, so 6000 gives 100:00; even the
  // largest int32_t needs only 11 characters of the 16.
  if (StringPrintf(text, sizeof text / sizeof text[0], u"%02d:%02d", seconds / 60, seconds % 60) < 0) return;
  if (managed->m_fontKind == kCharsetFontKind && managed->m_pStringsManager != nullptr) {
    managed->m_pStringsManager->SymbolsToText(text);
  }
  const uint32_t textAlpha = alpha == 0 ? 1 : alpha;
  // Keeps the style's red, green and blue and replaces its top byte with the fade, which is at
  // least 1 here.
  const uint32_t color = (static_cast<uint32_t>(managed->m_gameTextStyle.color) & 0x00FFFFFF) | (textAlpha << 24);
  managed->m_pMainFont->PrintText(text, at.x, at.y, at.z, kTextCentred, color, game->TextStyles.timerWidth,
                                  game->TextStyles.timerHeight, nullptr, nullptr, 0);
}
