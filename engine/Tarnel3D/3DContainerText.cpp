#include "Tarnel3D/3DContainerText.h"

#include "Tarnel3D/3DMath.h"
#include "Tarnel3D/3DWorldData.h"
#include "TarnelUtils/UtilsMemory.h"
#include "TarnelUtils/UtilsString.h"

C3DContainerText::~C3DContainerText() { DropOwnedText(); }

void C3DContainerText::Draw(uintptr_t value) {
  C3DVector3 position;
  DrawText(GetPosition(&position), GetMatrix());
  C3DContainer::Draw(value);
}

void C3DContainerText::DrawWithParent(C3DMatrix* matrix) {
  C3DVector3 position;
  DrawText(m_pWorld->math->GetTranslation(&position, matrix), GetMatrix());
  C3DContainer::DrawWithParent(matrix);
}

void C3DContainerText::DrawText(const C3DVector3* position, const C3DMatrix* matrix) {
  if (m_pCallback == nullptr) return;
  // The box scales with the world matrix, which also holds for a draw with a parent's matrix.
  C3DVector3 scale;
  m_pWorld->math->GetScale(&scale, matrix);
  const C3DVector2 size = {scale.x * m_width, scale.y * m_height};
  m_pCallback(position, GetColor(), &size, m_format, m_pText, m_pUser);
}

void C3DContainerText::SetDrawCallback(TextDrawCallback callback) { m_pCallback = callback; }

void C3DContainerText::SetUserData(void* user) { m_pUser = user; }

void C3DContainerText::SetSize(float width, float height) {
  m_width = width;
  m_height = height;
}

void C3DContainerText::SetFormat(uint16_t format) { m_format = format; }

void C3DContainerText::SetSecondWord(uint16_t word) { m_secondWord = word; }

void C3DContainerText::SetText(const char16_t* text) {
  // The owned copy itself cannot be borrowed once freed: it stays owned.
  if (text != nullptr && text == m_pCopy) return;
  DropOwnedText();
  m_pText = text;
}

void C3DContainerText::SetTextCopy(const char16_t* text) {
  // Copied before the old copy goes: text may be that copy.
  char16_t* copy = text != nullptr ? StringDuplicate(text) : nullptr;
  DropOwnedText();
  m_pCopy = copy;
  m_pText = copy;
}

uint16_t C3DContainerText::GetSecondWord() { return m_secondWord; }

const char16_t* C3DContainerText::GetText() { return m_pText; }

void C3DContainerText::DropOwnedText() {
  MemoryFree(m_pCopy, __FILE__, __LINE__);
  m_pCopy = nullptr;
  m_pText = nullptr;
}
