/*
 * Gives the font tests a loaded world and the bytes of a glyph table. FontWorldTest registers the
 * recording renderer, selects it and only then loads the world; a fixture built on it runs this
 * SetUp before creating its font and releases the font before this TearDown. The Put functions
 * append to one string in the order the font reads, and Bytes and Size hand that string over.
 */
#pragma once
// A world on the recording renderer (design size 1024 x 768) and .glyph table bytes for fonts
// under test.
#include <gtest/gtest.h>

#include <bit>
#include <map>
#include <string>

#include "Font/Font.h"
#include "Tarnel3D/3DEngine.h"
#include "Tarnel3D/3DObject.h"
#include "Tarnel3D/3DViewport.h"
#include "Tarnel3D/3DWorldData.h"
#include "TarnelUtils/ModuleRegistry.h"
#include "support/FakeClock.h"
#include "support/RecordingCapture.h"
#include "support/RecordingRenderer.h"
#include "support/RecordingScript.h"
#include "support/TestWorld.h"
#include "support/Text16.h"

namespace test {

// Takes the value apart by shifts, so the low byte comes first whatever the host's order.
inline void PutLE32(std::string* out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<char>(value >> (8 * i)));
}
inline void PutFloat(std::string* out, float value) { PutLE32(out, std::bit_cast<uint32_t>(value)); }
inline void PutRect(std::string* out, const GlyphRect& rect) {
  PutFloat(out, rect.u0);
  PutFloat(out, rect.v0);
  PutFloat(out, rect.u1);
  PutFloat(out, rect.v1);
}
inline void PutInfo(std::string* out, uint8_t referenceSize, float width, float height) {
  out->push_back(static_cast<char>(referenceSize));
  // Pads the one-byte size to four, which makes the record 12 bytes long.
  out->append(3, '\0');
  PutFloat(out, width);
  PutFloat(out, height);
}

// A .glyph file: the given rectangles by code (32 to 287), every other record zero.
inline std::string GlyphFile(const std::map<uint32_t, GlyphRect>& rects, uint8_t referenceSize, float width,
                             float height, int16_t version = 2) {
  std::string out;
  out.push_back(static_cast<char>(version & 0xFF));
  out.push_back(static_cast<char>((version >> 8) & 0xFF));
  // Map entries outside these codes are never looked up. The file comes to 2 + 256 * 16 + 12 =
  // 4110 bytes.
  for (uint32_t code = 32; code < 288; ++code) {
    const auto found = rects.find(code);
    PutRect(&out, found != rects.end() ? found->second : GlyphRect{});
  }
  PutInfo(&out, referenceSize, width, height);
  return out;
}

// Points into the string, so the result holds only while that string lives unchanged.
inline const uint8_t* Bytes(const std::string& text) { return reinterpret_cast<const uint8_t*>(text.data()); }
inline uint32_t Size(const std::string& text) { return static_cast<uint32_t>(text.size()); }

class FontWorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetScript();
    CWorldData& data = *world.GetWorldData();
    ASSERT_NE(RegisterRecordingRenderer(&data.modules), nullptr);
    ASSERT_EQ(ValidPlatform(kRecordingRendererId, 0, 0, 1, &data.modules), RESULT_OK);
    // Static, so that the address given as window handle outlives SetUp.
    static int window;
    ASSERT_EQ(world.Load(reinterpret_cast<platform::HWND>(&window), 1024, 768, 32, 0, 1, 1, kOrientationUpright,
                         u"data", kWorldSizeFromVirtual, kWorldSizeFromVirtual),
              RESULT_OK);
  }
  void TearDown() override {
    world.Release();
    // Keeps a failure scripted by one test from reaching the next.
    ResetScript();
  }
  CWorldData* Data() { return world.GetWorldData(); }

  FakeClock clock;
  RecordingCapture capture;
  TestWorld world;
};

}  // namespace test
