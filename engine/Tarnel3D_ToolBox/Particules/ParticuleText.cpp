/*
 * Ages a borrowed or duplicated text into a position and colour that Render passes to the owner's
 * callback; Step must precede Render because Init leaves m_drawnPosition unset.
 */
#include "Particules/ParticuleText.h"

#include "Particules/ParticulesBase.h"
#include "TarnelUtils/UtilsMemory.h"
#include "TarnelUtils/UtilsString.h"

CParticuleText::~CParticuleText() { CParticuleText::Release(); }

TResult CParticuleText::Init(const C3DVector3* position, const char16_t* text, uint8_t copy, float width,
                             float height, uint16_t format, float life, uint32_t color) {
  SetPosition(position);
  m_size = C3DVector2{width, height};
  m_format = format;
  m_life = life;
  m_lifeLeft = life;
  m_color = color;
  if (copy == 0 || text == nullptr) {
    m_pText = text;
    return RESULT_OK;
  }
  char16_t* own = StringDuplicate(text);
  if (own == nullptr) return RESULT_OUT_OF_MEMORY;
  m_pText = own;
  // Set only once the duplicate exists, so a failed copy leaves Release nothing to free.
  m_ownsText = 1;
  return RESULT_OK;
}

TResult CParticuleText::Release() {
  if (m_ownsText != 0) MemoryFree(const_cast<char16_t*>(m_pText), __FILE__, __LINE__);
  // Clearing both fields lets the destructor call Release again after an explicit one.
  m_ownsText = 0;
  m_pText = nullptr;
  return RESULT_OK;
}

bool CParticuleText::Step(float seconds) {
  m_lifeLeft -= seconds;
  if (m_lifeLeft < 0.0f) return true;
  const float h = Progress();
  m_drawnPosition = m_position;
  // Starts afresh from m_position, so the shift never accumulates: height 20 at h = 0.5 gives y -
  // 10.
  m_drawnPosition.y -= h * m_size.y;
  const float alpha = Envelope(0, h, 0.0f);
  m_color = (m_color & 0x00FFFFFFu) | (static_cast<uint32_t>(ParticuleAlphaByte(alpha)) << 24);
  return false;
}

void CParticuleText::Render() {
  if (m_pOwner == nullptr || m_pOwner->m_textCallback == nullptr || m_pText == nullptr) return;
  m_pOwner->m_textCallback(&m_drawnPosition, m_color, &m_size, m_format, m_pText, m_pOwner->m_pTextData);
}
