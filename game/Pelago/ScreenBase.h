#pragma once
// The root of every screen the game world drives (menu scenes, timer, labels, tooltip panels,
// levels): the common record and the operations the world calls on any screen, each with a
// harmless default, so that a screen overrides only what it uses. It also brings models into
// engine meshes by the configured source kinds, with their texture names localised.
#include <cstdint>

#include "Tarnel3D/3DTypes.h"
#include "TarnelUtils/RootObject.h"
#include "TarnelUtils/UtilsResult.h"
#include "platform/window/WindowTypes.h"

class C3DObject;
class C3DObjectRaw;
class CManagedWorld;
class CUtilsStream;
struct CWorldData;

// Screen type codes; every type with kScreenTooltipBit is a tooltip panel.
constexpr uint32_t kScreenTypeRoot = 0;
constexpr uint32_t kScreenTypeLayered = 0x8000;
constexpr uint32_t kScreenTypeTooltip = 0x2000;
constexpr uint32_t kScreenTypeLevel = 0x4000;
constexpr uint32_t kScreenTypeHiddenObject = 0x4001;
constexpr uint32_t kScreenTooltipBit = 0x2000;

// Zoom modes a screen asks of the camera.
constexpr int32_t kZoomFree = 0;
constexpr int32_t kZoomFit = 1;
constexpr int32_t kZoomFixed = 2;

class CScreenBase : public CRootObject {
 public:
  CScreenBase(CWorldData* world, uint16_t index);
  ~CScreenBase() override = default;
  CScreenBase(const CScreenBase&) = delete;
  CScreenBase& operator=(const CScreenBase&) = delete;

  virtual TResult Create() { return RESULT_OK; }
  virtual TResult Release() { return RESULT_OK; }
  virtual TResult OnMessage(const platform::WindowMessage* message);
  virtual TResult Resize() { return RESULT_OK; }
  virtual void Update() {}
  virtual void Render() {}
  // Pointer events in virtual coordinates, for the screens that take the mouse; a click is a
  // release that counts as one. RESULT_OK when taken.
  virtual TResult OnMouseDown(float x, float y);
  virtual TResult OnMouseMove(float x, float y, C3DVector3* delta);
  virtual TResult OnMouseUp(float x, float y);
  virtual TResult OnClick(float x, float y);
  // Every override loads its files and calls these last.
  virtual TResult LoadReleaseModel();
  virtual TResult UnloadReleaseModel();
  // Reads the .3dx file name (relative to the data folder) by the model source kind and builds
  // the already created mesh from it by the texture source kind (a kind outside 1, 2 and 4 leaves
  // it without geometry and succeeds). A mesh created with render flag 0x800 gets localised
  // texture names.
  virtual TResult LoadModelFile(C3DObject* mesh, const char16_t* name);
  // The screen's block of every profile save, and the extra block of the current level.
  virtual TResult SaveState(CUtilsStream* stream);
  virtual TResult SaveCurrentState(CUtilsStream* stream);
  virtual TResult LoadState(CUtilsStream* stream, int32_t version);
  virtual TResult LoadCurrentState(CUtilsStream* stream, int32_t version);
  // The screen's description; every override reads its base's part first.
  virtual TResult ReadReleaseData(CUtilsStream* stream);
  // What the world asks of the current screen for the camera, the toolbar and the clicks.
  virtual int32_t GetZoomMode() { return kZoomFree; }
  virtual bool IsZoomLocked() { return false; }
  // 0.0: the world's maximum.
  virtual float GetMaxZoom() { return 1.0f; }
  virtual float GetStageScalar() { return 1.0f; }
  virtual bool IgnoresWrongClicks() { return false; }
  virtual bool TakesMouse() { return false; }
  virtual bool CanPanCamera() { return false; }
  virtual bool InvertsDrag() { return false; }
  virtual bool HidesToolbarSide() { return false; }
  virtual bool HidesObjectList() { return false; }
  virtual bool PausesHintCharge() { return false; }
  virtual bool IsHintDisabled() { return false; }
  // Each group's texture name becomes its variant in the current language when the archive has
  // that variant; consecutive groups that share a name cost one lookup.
  virtual void LocalizeModelTextures(C3DObjectRaw* raw);

  CWorldData* m_pWorld;
  uint8_t m_Loaded = 0;
  uint8_t m_DescriptionByte = 1;  // the description's first byte; nothing reads it
  uint16_t m_Index;               // among the screens of its family; the %d of its file names
  uint32_t m_TypeCode = kScreenTypeRoot;
  uint8_t m_Available = 1;  // 0: the world skips the screen

 protected:
  // The world the screen belongs to; null when the record's world is no managed world.
  CManagedWorld* ManagedWorld() const;
  // Bits 0-3 (textures), 4-7 (models) and 12-15 (descriptions) of the managed world's selector.
  int32_t SourceSelector() const;
};
