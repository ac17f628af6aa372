#pragma once
// The main font's lines as the world prints them, each with its place, format and height; in
// characters again for a charset font.
#include <string>
#include <vector>

#include "Font/Font.h"
#include "Pelago/PelagoWorld.h"
#include "Strings/StringsManager.h"
#include "support/Text16.h"

namespace pelago_test {

class OverlayFont : public CTarnelFont {
 public:
  using CTarnelFont::CTarnelFont;
  C3DVector3 PrintText(const char16_t* text, float x, float y, float, uint32_t flags, uint32_t, float, float sy,
                       const C3DVector2*, const void*, uint32_t) override {
    std::u16string shown(text);
    if (charset != nullptr) charset->TextToSymbols(shown.data());
    lines.push_back({test::ToUtf8(shown), x, y, flags, sy});
    return {};
  }
  CStringsManager* charset = nullptr;
  struct Line {
    std::string text;
    float x, y;
    uint32_t flags;
    float height;
  };
  std::vector<Line> lines;
};

// The developer overlay's lines ("lvl ...") among whatever else one rendering of the world
// writes with its main font.
inline std::vector<OverlayFont::Line> RenderOverlayLines(CPelagoWorld* world) {
  OverlayFont font(world->GetWorldData());
  if (world->m_fontKind == kFontKindCharset) font.charset = world->m_pStringsManager;
  CTarnelFont* own = world->m_pMainFont;
  world->m_pMainFont = &font;
  world->Render();
  world->m_pMainFont = own;
  std::vector<OverlayFont::Line> lines;
  for (const auto& line : font.lines) {
    if (line.text.find("lvl ") != std::string::npos) lines.push_back(line);
  }
  return lines;
}

}  // namespace pelago_test
