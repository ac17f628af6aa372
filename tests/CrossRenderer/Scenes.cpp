#include "Scenes.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "Tarnel3D/3DTexture.h"

namespace test {
namespace {

constexpr uint32_t kKeyLinear = 0x2;
constexpr uint32_t kKeyNearest = 0x1 | 0x8;  // minifying and magnifying
constexpr uint32_t kKeyAlpha = 0x40;
constexpr uint32_t kWrap = kTextureWrapU | kTextureWrapV;
constexpr uint32_t kWhite = 0xFFFFFFFF;

// A 2 x 2 RGB image, rows bottom-up as decoded images keep them: red grows to the right, blue
// to the top, 16 levels a texel, so that a shift by half a pixel changes a level at most.
constexpr uint32_t kTopLeft = 0x80A0C0, kTopRight = 0x90A0C0, kBottomLeft = 0x80A0B0, kBottomRight = 0x90A0B0;

uint32_t ChannelOf(uint32_t rgb, int shift) { return (rgb >> shift) & 0xFF; }

uint32_t Rgb(double r, double g, double b) {
  auto level = [](double value) {
    return static_cast<uint32_t>(std::lround(value < 0 ? 0 : value > 255 ? 255 : value));
  };
  return (level(r) << 16) | (level(g) << 8) | level(b);
}

// a + (b - a) x t in each channel.
uint32_t Mix(uint32_t a, uint32_t b, double t) {
  double c[3];
  for (int i = 0; i < 3; ++i) {
    const int shift = 16 - 8 * i;
    c[i] = ChannelOf(a, shift) + (static_cast<double>(ChannelOf(b, shift)) - ChannelOf(a, shift)) * t;
  }
  return Rgb(c[0], c[1], c[2]);
}

// The corner image filtered across the whole 128 x 96 screen, at pixel (x, y).
uint32_t Background(int32_t x, int32_t y) {
  auto weight = [](double t) { return t < 0.25 ? 0.0 : t > 0.75 ? 1.0 : (t - 0.25) * 2; };
  const double u = weight((x + 0.5) / 128), v = weight((y + 0.5) / 96);
  return Mix(Mix(kTopLeft, kTopRight, u), Mix(kBottomLeft, kBottomRight, u), v);
}

// Source over destination at alpha / 255.
uint32_t Over(uint32_t source, uint32_t destination, uint32_t alpha) { return Mix(destination, source, alpha / 255.0); }

// Each channel of a times b / 255.
uint32_t Times(uint32_t a, uint32_t b) {
  return Rgb(ChannelOf(a, 16) * ChannelOf(b, 16) / 255.0, ChannelOf(a, 8) * ChannelOf(b, 8) / 255.0,
             ChannelOf(a, 0) * ChannelOf(b, 0) / 255.0);
}

C3DTexture* Texture(RendererScene& scene, uint32_t flags, uint32_t key, uint16_t width, uint16_t height, uint8_t bits,
                    const std::vector<uint8_t>& pixels) {
  C3DTexture* texture = scene.Engine()->CreateTexture(flags, key);
  EXPECT_NE(texture, nullptr) << RendererName(scene.renderer);
  if (texture == nullptr) return nullptr;
  EXPECT_EQ(texture->MakeFromRaw(width, height, bits, pixels.data(), nullptr), RESULT_OK);
  return texture;
}

std::vector<uint8_t> RgbBytes(std::initializer_list<uint32_t> texels) {
  std::vector<uint8_t> bytes;
  for (uint32_t t : texels) bytes.insert(bytes.end(), {uint8_t(t >> 16), uint8_t(t >> 8), uint8_t(t)});
  return bytes;
}

C3DTexture* Corners(RendererScene& scene, uint32_t flags) {
  return Texture(scene, flags, kKeyLinear, 2, 2, 24, RgbBytes({kBottomLeft, kBottomRight, kTopLeft, kTopRight}));
}

// Where the world point lands on the screen, through the world's view and projection.
void Project(RendererScene& scene, float x, float y, float z, float* screenX, float* screenY) {
  const CWorldData& data = scene.Data();
  const float point[4] = {x, y, z, 1.0f};
  float viewed[4] = {}, clip[4] = {};
  for (int column = 0; column < 4; ++column) {
    for (int k = 0; k < 4; ++k) viewed[column] += point[k] * data.viewMatrix.m[k * 4 + column];
  }
  for (int column = 0; column < 4; ++column) {
    for (int k = 0; k < 4; ++k) clip[column] += viewed[k] * data.projectionMatrix.m[k * 4 + column];
  }
  *screenX = (clip[0] / clip[3] + 1.0f) * 0.5f * scene.width;
  *screenY = (1.0f - clip[1] / clip[3]) * 0.5f * scene.height;
}

// The world corner at depth z that lands on the design pixel position given. Edges are put
// three quarters into a pixel: both pixel-centre conventions then cover the same pixels.
std::array<float, 3> WorldAt(RendererScene& scene, float screenX, float screenY, float z) {
  float x0, y0, x1, y1;
  Project(scene, 0.0f, 0.0f, z, &x0, &y0);
  Project(scene, 1.0f, 1.0f, z, &x1, &y1);
  return {(screenX - x0) / (x1 - x0), (screenY - y0) / (y1 - y0), z};
}

void Draw(C3DObject* mesh, C3DTexture* texture = nullptr) {
  if (mesh == nullptr) return;
  if (texture != nullptr) mesh->SetTexture(texture, 0);
  mesh->Render();
}

// Red on the left, blue on the right: the colour is linear in x on both triangles.
constexpr uint32_t kRed = 0xFFFF0000, kBlue = 0xFF0000FF;
void DrawVertexColours(RendererScene& scene) {
  const uint32_t colors[4] = {kRed, kBlue, kBlue, kRed};
  Draw(scene.ScreenQuad(8, 8, 120, 88, colors, kRenderStates));
}
// The gradient at row y, each vertex colour times the tint's colour and blended over black at its
// alpha (white leaves it as it is).
std::vector<Probe> GradientProbes(int32_t y, uint32_t tint) {
  std::vector<Probe> probes;
  for (int32_t x : {12, 40, 64, 100, 116}) {
    const uint32_t gradient = Mix(kRed & 0xFFFFFF, kBlue & 0xFFFFFF, (x + 0.5 - 8) / 112);
    probes.push_back({x, y, Over(Times(gradient, tint & 0xFFFFFF), 0, tint >> 24), "gradient"});
  }
  return probes;
}
std::vector<Probe> VertexColourProbes() {
  std::vector<Probe> probes = {{2, 2, 0, "outside"}, {124, 92, 0, "outside"}};
  for (const Probe& probe : GradientProbes(48, kWhite)) probes.push_back(probe);
  return probes;
}

void DrawMagnified(RendererScene& scene) {
  Draw(scene.ScreenQuad(0, 0, 128, 96, kWhite, kRenderStates | kRenderTexture0), Corners(scene, 0));
}

// The 3D layouts at z = 500 in front of the camera; the screen layout as a strip at the bottom.
constexpr uint32_t kScreenStrip = 0xFFFFC040, kNormalColor = 0xFF20C040, kMultiColor = 0xFF4080FF;
void DrawLayouts(RendererScene& scene) {
  const uint32_t strip[4] = {kScreenStrip, kScreenStrip, kScreenStrip, kScreenStrip};
  Draw(scene.ScreenQuad(0, 80, 128, 96, strip, kRenderStates));
  auto quad = [&scene](float x0, float y0, float x1, float y1, float (*corners)[3]) {
    const float at[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    for (int i = 0; i < 4; ++i) {
      const std::array<float, 3> corner = WorldAt(scene, at[i][0], at[i][1], 500.0f);
      std::copy(corner.begin(), corner.end(), corners[i]);
    }
  };
  float corners[4][3];
  const uint32_t normal[4] = {kNormalColor, kNormalColor, kNormalColor, kNormalColor};
  quad(6.75f, 34.75f, 40.75f, 62.75f, corners);
  Draw(scene.Quad(kObjectLayoutNormal, corners, normal, kRenderStates));
  const uint32_t multi[4] = {kMultiColor, kMultiColor, kMultiColor, kMultiColor};
  quad(48.75f, 34.75f, 80.75f, 62.75f, corners);
  Draw(scene.Quad(kObjectLayoutMultiTexture, corners, multi, kRenderStates));
  // Ten-pixel sprites without distance attenuation, as both renderers size them then.
  scene.Data().attenuation0 = 1.0f;
  scene.Data().attenuation1 = 0.0f;
  scene.Data().attenuation2 = 0.0f;
  scene.Engine()->PointSpriteInit();
  const uint32_t white[4] = {kWhite, kWhite, kWhite, kWhite};
  quad(96.75f, 38.75f, 114.75f, 56.75f, corners);
  C3DObject* sprites = scene.Quad(kObjectLayoutPointSprite, corners, white, kRenderStates);
  if (sprites == nullptr) return;
  sprites->SetPointSize(0.1f);
  sprites->Lock();
  sprites->SetGroup(0, 0, 4, 0, 4, 4, kPrimitivePointList, kCullNone, -1);
  for (uint32_t i = 0; i < 4; ++i) sprites->SetIndex(i, i);
  sprites->Unlock(1);
  Draw(sprites);
}

void DrawFiltersAndWrap(RendererScene& scene) {
  const uint32_t white[4] = {kWhite, kWhite, kWhite, kWhite};
  Draw(scene.ScreenQuad(0, 0, 64, 64, white, kRenderStates | kRenderTexture0, 2.0f, 2.0f), Corners(scene, kWrap));
  Draw(scene.ScreenQuad(64, 0, 128, 64, white, kRenderStates | kRenderTexture0, 2.0f, 2.0f), Corners(scene, 0));
  // A checker magnified 8 times without filtering.
  C3DTexture* checker = Texture(scene, 0, kKeyNearest, 2, 2, 24, RgbBytes({0x000000, 0xFFFFFF, 0xFFFFFF, 0x000000}));
  Draw(scene.ScreenQuad(56, 72, 72, 88, white, kRenderStates | kRenderTexture0), checker);
}

constexpr uint32_t kAlphaBackground = 0xFF0000FF;
void DrawAlpha(RendererScene& scene) {
  Draw(scene.ScreenQuad(0, 0, 128, 32, 0x80FF0000, kRenderStates | kRenderAlphaBlend));
  // White texels, opaque on the left, alpha 64 on the right.
  const std::vector<uint8_t> texels = {255, 255, 255, 255, 255, 255, 255, 64, 255, 255, 255, 255, 255, 255, 255, 64};
  C3DTexture* fading = Texture(scene, 0, kKeyAlpha | kKeyLinear, 2, 2, 32, texels);
  Draw(scene.ScreenQuad(0, 32, 128, 96, kWhite, kRenderStates | kRenderAlphaBlend | kRenderAlphaTest | kRenderTexture0),
       fading);
}

constexpr uint32_t kConstantTint = 0xFF8080FF;
void DrawConstantColour(RendererScene& scene) {
  C3DObject* flat = scene.ScreenQuad(0, 0, 64, 96, kWhite, kRenderStates | kRenderConstantColor);
  if (flat != nullptr) flat->SetColor(0xFF00FF00);
  Draw(flat);
  C3DObject* tinted = scene.ScreenQuad(64, 0, 128, 96, kWhite, kRenderStates | kRenderConstantColor | kRenderTexture0);
  if (tinted != nullptr) tinted->SetColor(kConstantTint);
  Draw(tinted, Corners(scene, 0));
}

// The flags of the toolbox's screen quads (dialog frames, menus, fonts, particles): constant
// colour, with the stage-0 texture flag whether or not a group has a texture. An untextured group
// shows its vertex colours times the object colour; a textured one the texture times it, the
// vertex colours left out.
constexpr uint32_t kQuadFlags =
    kRenderLights | kRenderAlphaBlend | kRenderMaterial | kRenderStates | kRenderTexture0 | kRenderConstantColor;
constexpr uint32_t kVertexTint = 0xC0FF8040;
constexpr int32_t kTintedRow = 26;
void DrawTintedVertexColours(RendererScene& scene) {
  const uint32_t colors[4] = {kRed, kBlue, kBlue, kRed};
  C3DObject* untextured = scene.ScreenQuad(8, 8, 120, 44, colors, kQuadFlags);
  if (untextured != nullptr) untextured->SetColor(kVertexTint);
  Draw(untextured);
  C3DObject* textured = scene.ScreenQuad(64, 52, 128, 96, colors, kQuadFlags);
  if (textured != nullptr) textured->SetColor(kVertexTint);
  Draw(textured, Corners(scene, 0));
}
std::vector<Probe> TintedVertexColourProbes() {
  std::vector<Probe> probes = GradientProbes(kTintedRow, kVertexTint);
  probes.push_back({2, 2, 0, "outside"});
  probes.push_back({68, 56, Times(kTopLeft, kVertexTint & 0xFFFFFF), "a texture tinted, vertex colours left out"});
  probes.push_back({123, 91, Times(kBottomRight, kVertexTint & 0xFFFFFF), "a texture tinted, vertex colours left out"});
  return probes;
}

// An 8-bit font page: its pixels are the glyph's coverage, drawn in the vertex colour.
constexpr uint32_t kPageBackground = 0xFF204060;
void DrawFontPage(RendererScene& scene) {
  C3DTexture* page = Texture(scene, 0, kKeyAlpha | kKeyLinear, 2, 2, 8, {0, 128, 128, 255});
  Draw(scene.ScreenQuad(0, 0, 128, 96, kWhite, kRenderStates | kRenderAlphaBlend | kRenderTexture0), page);
}

// A hidden-object picture: a smooth background, translucent items over it and over each other,
// and a highlight of constant colour.
// Item texels: the left column, the right one, and the colour halfway.
constexpr uint32_t kItemLeft = 0xD89840, kItemRight = 0xE8A840, kItemColor = 0xE0A040;
constexpr uint32_t kItemAlpha = 0xC0, kHighlight = 0x40FFFF00;
void DrawHiddenObjects(RendererScene& scene) {
  Draw(scene.ScreenQuad(0, 0, 128, 96, kWhite, kRenderStates | kRenderTexture0), Corners(scene, 0));
  const std::vector<uint8_t> texels = {0xD8, 0x98, 0x40, 0xFF, 0xE8, 0xA8, 0x40, 0xFF,
                                       0xD8, 0x98, 0x40, 0xFF, 0xE8, 0xA8, 0x40, 0xFF};
  C3DTexture* item = Texture(scene, 0, kKeyAlpha | kKeyLinear, 2, 2, 32, texels);
  const uint32_t items = kRenderStates | kRenderAlphaBlend | kRenderTexture0;
  const uint32_t translucent = (kItemAlpha << 24) | 0xFFFFFF;
  Draw(scene.ScreenQuad(40, 20, 88, 68, translucent, items), item);
  Draw(scene.ScreenQuad(72, 48, 120, 96, translucent, items), item);
  C3DObject* highlight =
      scene.ScreenQuad(0, 0, 24, 20, kWhite, kRenderStates | kRenderConstantColor | kRenderAlphaBlend);
  if (highlight != nullptr) highlight->SetColor(kHighlight);
  Draw(highlight);
}

}  // namespace

bool Near(uint32_t a, uint32_t b, uint32_t tolerance) {
  for (int shift : {16, 8, 0}) {
    const int difference = static_cast<int>(ChannelOf(a, shift)) - static_cast<int>(ChannelOf(b, shift));
    if (difference > static_cast<int>(tolerance) || -difference > static_cast<int>(tolerance)) return false;
  }
  return true;
}

const std::vector<SceneDescription>& Scenes() {
  static const std::vector<SceneDescription> scenes = {
      {"vertex_colours", 0xFF000000, DrawVertexColours, VertexColourProbes()},
      {"texture_magnified", 0xFF000000, DrawMagnified,
       {{4, 4, kTopLeft, "top left texel"},
        {123, 4, kTopRight, "top right texel"},
        {4, 91, kBottomLeft, "bottom left texel"},
        {123, 91, kBottomRight, "bottom right texel"},
        {64, 48, Mix(Mix(kTopLeft, kTopRight, 0.5), Mix(kBottomLeft, kBottomRight, 0.5), 0.5), "centre average"}}},
      {"layouts", 0xFF000000, DrawLayouts,
       {{64, 90, kScreenStrip & 0xFFFFFF, "screen layout"},
        {22, 48, kNormalColor & 0xFFFFFF, "normal layout"},
        {64, 48, kMultiColor & 0xFFFFFF, "multi-texture layout"},
        {97, 39, 0xFFFFFF, "a point sprite"},
        {114, 56, 0xFFFFFF, "a point sprite"},
        {105, 48, 0, "between the sprites"},
        {2, 2, 0, "nothing"}}},
      {"filters_and_wrap", 0xFF000000, DrawFiltersAndWrap,
       {{8, 8, kTopLeft, "wrap: first texel"},
        {24, 8, kTopRight, "wrap: second texel"},
        {40, 40, kTopLeft, "wrap: repeated in u and v"},
        {24, 56, kBottomRight, "wrap: repeated in v"},
        {72, 8, kTopLeft, "clamp: first texel"},
        {104, 8, kTopRight, "clamp: the edge beyond u = 1"},
        {120, 56, kBottomRight, "clamp: the corner beyond u, v = 1"},
        {72, 56, kBottomLeft, "clamp: the edge beyond v = 1"},
        {63, 76, 0xFFFFFF, "nearest: white up to the texel edge"},
        {65, 76, 0x000000, "nearest: black past it"}}},
      {"alpha", kAlphaBackground, DrawAlpha,
       {{64, 16, Over(0xFF0000, 0x0000FF, 0x80), "vertex alpha blends"},
        {8, 64, 0xFFFFFF, "opaque texels"},
        {120, 64, Over(0xFFFFFF, 0x0000FF, 64), "alpha 64 texels"},
        {64, 64, Over(0xFFFFFF, 0x0000FF, 160), "between"}}},
      {"constant_colour", 0xFF000000, DrawConstantColour,
       {{30, 48, 0x00FF00, "the constant colour replaces the vertices"},
        {68, 4, Times(kTopLeft, kConstantTint & 0xFFFFFF), "it tints the texture"},
        {123, 91, Times(kBottomRight, kConstantTint & 0xFFFFFF), "everywhere"}}},
      {"tinted_vertex_colours", 0xFF000000, DrawTintedVertexColours, TintedVertexColourProbes()},
      {"font_page", kPageBackground, DrawFontPage,
       {{4, 91, kPageBackground & 0xFFFFFF, "coverage 0"},
        {123, 4, 0xFFFFFF, "coverage 255"},
        {4, 4, Over(0xFFFFFF, kPageBackground & 0xFFFFFF, 128), "coverage 128"},
        {123, 91, Over(0xFFFFFF, kPageBackground & 0xFFFFFF, 128), "coverage 128"}}},
      {"hidden_objects", 0xFF305070, DrawHiddenObjects,
       {{123, 4, kTopRight, "background"},
        {4, 91, kBottomLeft, "background"},
        {64, 44, Over(kItemColor, Background(64, 44), kItemAlpha), "an item over the background"},
        {80, 60, Over(kItemLeft, Over(kItemRight, Background(80, 60), kItemAlpha), kItemAlpha),
         "the left edge of an item over the right edge of another"},
        {6, 6, Over(kHighlight & 0xFFFFFF, kTopLeft, kHighlight >> 24), "the highlight over the background"}}},
  };
  return scenes;
}

}  // namespace test
