/*
 * Fills a world's fog, camera, light, colour, gamma, text and point sprite values from its
 * parameter store, with a default for each key it reads. One reader is passed through all
 * sections, and both lights go through the same routine, told apart by a table of key names and a
 * few defaults. Several switches are kept twice, as a setting and as a flag; the flag starts out
 * as a copy of the setting, so a new call also resets the flags. Nothing is returned: the results
 * are written straight into the world.
 */
#include "Tarnel3D/3DWorldSettings.h"

#include "Tarnel3D/3DWorldData.h"
#include "TarnelUtils/UtilsParametersBase.h"

namespace {

// The world store with its defaults; a world without a store runs on the defaults alone.
class SettingsReader {
 public:
  // The store is borrowed: the reader has no destructor that frees it, so it must outlive the
  // reader.
  explicit SettingsReader(CUtilsParametersBase* store) : m_store(store) {}

  // The bool is turned into exactly 1 or 0, because the world keeps its switches as numbers.
  uint8_t Bool(const char16_t* section, const char16_t* key, bool value) {
    return (m_store != nullptr ? m_store->GetBool(section, key, value) : value) ? 1 : 0;
  }
  int32_t Int(const char16_t* section, const char16_t* key, int32_t value) {
    return m_store != nullptr ? m_store->GetInt(section, key, value) : value;
  }
  float Float(const char16_t* section, const char16_t* key, float value) {
    return m_store != nullptr ? m_store->GetFloat(section, key, value) : value;
  }
  // Alpha, red and green are read into locals first, so the store is asked in the order a, r, g,
  // b; as plain arguments of one call their order would be unspecified.
  uint32_t Color(const char16_t* section, const char16_t* a, const char16_t* r, const char16_t* g,
                 const char16_t* b, int32_t defaultA, int32_t defaultR, int32_t defaultG, int32_t defaultB) {
    const int32_t alpha = Int(section, a, defaultA);
    const int32_t red = Int(section, r, defaultR);
    const int32_t green = Int(section, g, defaultG);
    return PackColor(alpha, red, green, Int(section, b, defaultB));
  }

 private:
  CUtilsParametersBase* m_store;
};

// The key names of one light. The section is not among them, as both lights are read from LIGHT.
struct LightKeys {
  const char16_t* enable;
  const char16_t* type;
  const char16_t* positionX;
  const char16_t* positionY;
  const char16_t* positionZ;
  const char16_t* diffuse;
  const char16_t* specular;
  const char16_t* ambient;
  const char16_t* materialDiffuse;
  const char16_t* materialSpecular;
  const char16_t* materialAmbient;
};

// Only the defaults in which the two lights differ; those they share stand as constants in
// ReadLight.
struct LightDefaults {
  float positionX, positionY, positionZ;
  float materialSpecular;
};

// Writes every value of one light, present in the store or not, so nothing of an earlier read
// survives in these fields. The defaults taken from the argument are the position and the
// material's specular value.
void ReadLight(SettingsReader& reader, const LightKeys& keys, const LightDefaults& defaults, LightSettings* light) {
  const char16_t* section = u"LIGHT";
  light->enableSetting = reader.Bool(section, keys.enable, true);
  light->enableFlag = light->enableSetting;
  light->type = reader.Int(section, keys.type, 1);
  light->positionX = reader.Float(section, keys.positionX, defaults.positionX);
  light->positionY = reader.Float(section, keys.positionY, defaults.positionY);
  light->positionZ = reader.Float(section, keys.positionZ, defaults.positionZ);
  light->diffuse = reader.Float(section, keys.diffuse, 1.0f);
  light->specular = reader.Float(section, keys.specular, 0.6f);
  light->ambient = reader.Float(section, keys.ambient, 0.3f);
  light->materialDiffuse = reader.Float(section, keys.materialDiffuse, 1.0f);
  light->materialSpecular = reader.Float(section, keys.materialSpecular, defaults.materialSpecular);
  light->materialAmbient = reader.Float(section, keys.materialAmbient, 1.0f);
}

// The names are matched to LightKeys by position alone. All members have the same type, so two
// swapped entries would still compile and would silently read the wrong key.
constexpr LightKeys kLight1Keys = {u"LIGHT_1_ENABLE",     u"LIGHT_1_TYPE",        u"LIGHT_1_POS_X",
                                   u"LIGHT_1_POS_Y",      u"LIGHT_1_POS_Z",       u"LIGHT_1_DIFFUSE",
                                   u"LIGHT_1_SPECULAR",   u"LIGHT_1_AMBIENT",     u"MATERIAL_1_DIFFUSE",
                                   u"MATERIAL_1_SPECULAR", u"MATERIAL_1_AMBIENT"};
constexpr LightKeys kLight2Keys = {u"LIGHT_2_ENABLE",     u"LIGHT_2_TYPE",        u"LIGHT_2_POS_X",
                                   u"LIGHT_2_POS_Y",      u"LIGHT_2_POS_Z",       u"LIGHT_2_DIFFUSE",
                                   u"LIGHT_2_SPECULAR",   u"LIGHT_2_AMBIENT",     u"MATERIAL_2_DIFFUSE",
                                   u"MATERIAL_2_SPECULAR", u"MATERIAL_2_AMBIENT"};

}  // namespace

// Packs four channels into one number with a in the top byte: 255, 212, 221, 238 gives 0xFFD4DDEE.
// Channels are added, not masked, so each is expected in 0 to 255; a b of 256 gives the same
// result as a g of 1. The casts come first so that the arithmetic is unsigned and cannot overflow
// as signed arithmetic would.
uint32_t PackColor(int32_t a, int32_t r, int32_t g, int32_t b) {
  return ((static_cast<uint32_t>(a) * 256u + static_cast<uint32_t>(r)) * 256u + static_cast<uint32_t>(g)) * 256u +
         static_cast<uint32_t>(b);
}

void ReadEngineSettings(CWorldData* world) {
  SettingsReader reader(world->worldParameters);

  FogSettings& fog = world->fog;
  fog.setting = reader.Bool(u"FOG", u"FOG_ENABLE", true);
  fog.flag = fog.setting;
  fog.start = reader.Float(u"FOG", u"FOG_START", 1000.0f);
  fog.end = reader.Float(u"FOG", u"FOG_END", 2000.0f);
  fog.density = reader.Float(u"FOG", u"FOG_DENSITY", 1.0f);
  // The fog colour is the one colour here whose alpha defaults to 255; the others default to 0.
  fog.color = reader.Color(u"FOG", u"FOG_COLOR_A", u"FOG_COLOR_R", u"FOG_COLOR_G", u"FOG_COLOR_B", 255, 212, 221, 238);

  world->nearDistance = reader.Float(u"CAMERA", u"VIEW_NEAR_DISTANCE", 1.0f);
  world->farDistance = reader.Float(u"CAMERA", u"VIEW_FAR_DISTANCE", 20000.0f);
  // The screen pair has its own keys and, by default, a range from -1000 to 1000 around zero,
  // while the pair above starts at 1.
  world->nearDistanceScreen = reader.Float(u"CAMERA", u"VIEW_NEAR_DISTANCE_SCREEN", -1000.0f);
  world->farDistanceScreen = reader.Float(u"CAMERA", u"VIEW_FAR_DISTANCE_SCREEN", 1000.0f);
  world->fieldOfView = reader.Float(u"CAMERA", u"VIEW_DEG_FIELD", 45.0f);

  // In braces: position x, y, z, then material specular, which is 12 for the first light and 1 for
  // the second.
  ReadLight(reader, kLight1Keys, {-5000.0f, 0.0f, -2000.0f, 12.0f}, &world->light1);
  ReadLight(reader, kLight2Keys, {-10000.0f, 8000.0f, -10000.0f, 1.0f}, &world->light2);
  world->lightingSetting = reader.Bool(u"LIGHT", u"LIGHTING_ENABLE", true);
  world->lightingFlag = world->lightingSetting;
  // The defaults pack to 0x00969696.
  world->clearColor =
      reader.Color(u"LIGHT", u"COLOR_CLEAR_A", u"COLOR_CLEAR_R", u"COLOR_CLEAR_G", u"COLOR_CLEAR_B", 0, 150, 150, 150);
  world->ambientColor = reader.Color(u"LIGHT", u"AMBIENT_COLOR_A", u"AMBIENT_COLOR_R", u"AMBIENT_COLOR_G",
                                     u"AMBIENT_COLOR_B", 0, 127, 127, 127);
  world->specularSetting = reader.Bool(u"LIGHT", u"SPECULAR_ENABLE", true);
  world->specularFlag = world->specularSetting;
  world->alphaSetting = reader.Bool(u"LIGHT", u"ALPHA_ENABLE", true);
  world->alphaFlag = world->alphaSetting;

  // Wireframe and text have a flag only, with no separate setting to go back to, and both are off
  // by default.
  world->wireframeFlag = reader.Bool(u"WIREFRAME", u"RENDER_WIREFRAME_ENABLE", false);
  world->wireframeColor = reader.Color(u"WIREFRAME", u"WIREFRAME_COLOR_A", u"WIREFRAME_COLOR_R", u"WIREFRAME_COLOR_G",
                                       u"WIREFRAME_COLOR_B", 0, 0, 150, 0);

  world->textFlag = reader.Bool(u"TEXT", u"TEXT_ENABLE", false);
  world->textColor =
      reader.Color(u"TEXT", u"COLOR_TEXT_A", u"COLOR_TEXT_R", u"COLOR_TEXT_G", u"COLOR_TEXT_B", 0, 0, 255, 255);

  world->gammaLevel = reader.Int(u"GAMMA_CORRECTION", u"GAMMA_INITIAL", 128);
  world->gammaRed = reader.Int(u"GAMMA_CORRECTION", u"GAMMA_CORRECT_RED", 0);
  world->gammaGreen = reader.Int(u"GAMMA_CORRECTION", u"GAMMA_CORRECT_GREEN", 0);
  world->gammaBlue = reader.Int(u"GAMMA_CORRECTION", u"GAMMA_CORRECT_BLUE", 0);

  world->pointSizeMin = reader.Float(u"POINT_SPRITE", u"MIN_SIZE", 0.0f);
  world->pointSizeMax = reader.Float(u"POINT_SPRITE", u"MAX_SIZE", 100.0f);
  world->attenuation0 = reader.Float(u"POINT_SPRITE", u"ATTENUATION_0", 1.0f);
  world->attenuation1 = reader.Float(u"POINT_SPRITE", u"ATTENUATION_1", 0.0f);
  world->attenuation2 = reader.Float(u"POINT_SPRITE", u"ATTENUATION_2", 0.00001f);

  world->stencilShadowSetting = reader.Bool(u"STENCIL_SHADOW", u"STENCIL_SHADOW", true);
  world->stencilShadowFlag = world->stencilShadowSetting;

  // These four values have no key in the store; each call sets them to the same constants.
  fog.tableFog = 1;
  fog.tableMode = 0;
  world->depthWriteSetting = 1;
  world->depthWriteFlag = 1;
}

// Asks the store anew on each call instead of reading a field of the world, so it does not depend
// on ReadEngineSettings having run. Without a store the answer is false.
bool GammaCorrectionEnabled(CWorldData* world) {
  SettingsReader reader(world->worldParameters);
  return reader.Bool(u"GAMMA_CORRECTION", u"GAMMA_CORRECTION_ENABLE", false) != 0;
}
