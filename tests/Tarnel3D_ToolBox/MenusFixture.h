#pragma once
// A managed world on the recording renderer (design 1024 x 768) with a main font in which every
// letter, digit, space, '_', '#' and '|' is 1 unit wide at x scale 1 and 'W' 2 units, the menu text
// style 10 x 20 and the game style 5 x 10, and a loaded test menu dialog.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "Font/Font.h"
#include "FontFixture.h"
#include "ManagedWorldFixture.h"
#include "Menus/MenuSlider.h"
#include "Tarnel3D/3DContainer.h"
#include "Tarnel3D/3DContainerObject.h"
#include "Tarnel3D/3DContainerText.h"
#include "support/TestMenusManager.h"

namespace test {

inline std::string MenusGlyphTable() {
  std::map<uint32_t, GlyphRect> rects;
  const GlyphRect unit = {0.0f, 0.0f, 0.5f, 1.0f};
  for (uint32_t code = '0'; code <= '9'; ++code) rects[code] = unit;
  for (uint32_t code = 'A'; code <= 'Z'; ++code) rects[code] = unit;
  for (uint32_t code = 'a'; code <= 'z'; ++code) rects[code] = unit;
  for (uint32_t code : {' ', '_', '#', '|'}) rects[code] = unit;
  rects['W'] = {0.0f, 0.0f, 1.0f, 1.0f};
  return GlyphFile(rects, 100, 200.0f, 100.0f);
}

class MenusFixture : public ManagedWorldFixture {
 protected:
  void SetUp() override {
    ManagedWorldFixture::SetUp();
    ASSERT_EQ(LoadWorld(), RESULT_OK);
    world.m_pMainFont = new CTarnelFont(&Data());
    ASSERT_NE(world.m_pMainFont, nullptr);
    ASSERT_EQ(world.m_pMainFont->Create(kFontScreenObject, 256), RESULT_OK);
    const std::string table = MenusGlyphTable();
    ASSERT_EQ(world.m_pMainFont->MakeGlyphTableFromAddress(Bytes(table), Size(table)), RESULT_OK);
    world.m_menuTextStyle = {10.0f, 20.0f, -1};
    world.m_gameTextStyle = {5.0f, 10.0f, -1};
    ASSERT_EQ(menus.Load(), RESULT_OK);
    TakeCalls();
  }
  void TearDown() override {
    menus.Release();
    ManagedWorldFixture::TearDown();
  }

  static MenuItem Item(int32_t id, int32_t type = 0, int32_t columns = 0, uint32_t flags = 0, int32_t state = 0) {
    return MenuItem{id, -1, type, state, 0, columns, flags, 0.0f};
  }

  C3DContainer* Panel(int32_t id) { return menus.ItemPanel(id); }
  C3DContainer* Notch(int32_t id, int32_t notch) {
    C3DContainer* panel = Panel(id);
    return panel != nullptr ? panel->FindById(SliderNotchId(static_cast<uint32_t>(id), notch)) : nullptr;
  }
  // The one text container of an item panel.
  C3DContainerText* Text(int32_t id) {
    C3DContainer* panel = Panel(id);
    return panel != nullptr ? static_cast<C3DContainerText*>(panel->FindById(kContainerIdMask)) : nullptr;
  }
  C3DVector3 WorldPosition(C3DContainer* container) {
    C3DVector3 out;
    container->GetPosition(&out);
    return out;
  }
  ContainerExtents Extents(C3DContainer* container) {
    ContainerExtents out;
    container->GetExtents(&out);
    return out;
  }

  TestMenusManager menus{&Data()};
};

}  // namespace test
