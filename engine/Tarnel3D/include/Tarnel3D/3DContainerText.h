#pragma once
// A container that shows a text through a draw callback the application registers; the
// container only hands over where, how large and in which colour.
#include <cstdint>

#include "Tarnel3D/3DContainer.h"

// Position, colour (ARGB), size (width, height), format word, text, user data.
using TextDrawCallback = void (*)(const C3DVector3* position, uint32_t color, const C3DVector2* size,
                                  uint16_t format, const char16_t* text, void* user);

class C3DContainerText : public C3DContainer {
 public:
  C3DContainerText(CWorldData* world, uint32_t id, uint8_t root) : C3DContainer(world, id, root) {}
  // Frees an owned text.
  ~C3DContainerText() override;

  // The callback first, at the world position (or at the given matrix's translation), with the
  // size scaled by the matrix's scale; then the children. Without a callback only the children.
  void Draw(uintptr_t value) override;
  void DrawWithParent(C3DMatrix* matrix) override;

  virtual void SetDrawCallback(TextDrawCallback callback);
  virtual void SetUserData(void* user);
  virtual void SetSize(float width, float height);
  virtual void SetFormat(uint16_t format);
  // Kept for the application; drawing does not read it.
  virtual void SetSecondWord(uint16_t word);
  // Borrows text, which must outlive the container's use of it; an owned text is freed first
  // (handing back the owned text itself changes nothing).
  virtual void SetText(const char16_t* text);
  // Keeps a copy of text; out of memory leaves no text at all.
  virtual void SetTextCopy(const char16_t* text);
  virtual uint16_t GetSecondWord();
  virtual const char16_t* GetText();

 private:
  void DrawText(const C3DVector3* position, const C3DMatrix* matrix);
  void DropOwnedText();

  TextDrawCallback m_pCallback = nullptr;
  void* m_pUser = nullptr;
  float m_width = 0.0f;
  float m_height = 0.0f;
  uint16_t m_format = 0;
  uint16_t m_secondWord = 0;
  char16_t* m_pCopy = nullptr;  // the owned copy; null while the text is borrowed
  const char16_t* m_pText = nullptr;
};
