// The toolbar's bar, side column of buttons and look switch.
#include "Pelago/Toolbar.h"

#include "Font/Font.h"
#include "ManagedWorld/ManagedWorld.h"
#include "Menus/DialogFrame.h"
#include "Pelago/FramePictures.h"
#include "Pelago/GameData.h"
#include "Pelago/GameString.h"
#include "Pelago/InertiaPosition.h"
#include "Pelago/Particules.h"
#include "Pelago/PelagoWorld.h"
#include "Pelago/TextureSize.h"
#include "Tarnel3D/3DContainer.h"
#include "Tarnel3D/3DContainerObject.h"
#include "Tarnel3D/3DEngine.h"
#include "Tarnel3D/3DObject.h"
#include "Tarnel3D/3DTexture.h"
#include "Tarnel3D/3DViewport.h"
#include "Tarnel3D/3DWorldData.h"
#include "Tarnel3D/QuadGroups.h"
#include "Tarnel3D/WorldModules.h"
#include "Textures/TextureLoaders.h"
#include "TarnelUtils/UtilsFormat.h"
#include "TarnelUtils/UtilsLog.h"
#include "TarnelUtils/UtilsParametersBase.h"

namespace {

constexpr uint8_t kNoLog = 0;
constexpr const char16_t* kToolbarSection = u"TOOLBAR";
constexpr const char16_t* kMenuBarSection = u"MENUBAR";
constexpr const char16_t* kSwitchSection = u"SWITCH";
constexpr uint32_t kTextureFlags = 1;
constexpr uint32_t kTextureKey = 82;
constexpr uint32_t kWhite = 0xFFFFFFFF;
// Slide per unit of timeFactor: the whole way from -1 to 1 takes 4 units.
constexpr float kSwitchSpeed = 0.5f;
constexpr float kButtonHitHeight = 1.1f;
// The burst as the switch turns on: the particles' second texture, the first burst cell.
constexpr int32_t kSwitchBurstTexture = 1;
constexpr int32_t kSwitchBurstCell = 4;
constexpr int32_t kSwitchBurstEnvelope = 3;
constexpr uint32_t kNoColour = 0xFFFFFFFF;

// One number serves as the quad group in the button atlas, the container's id and the index into
// m_pCells, so the order must agree with kCellCorners and kPlaceOf. The objective and zoom buttons
// have two cells each, for available and unavailable.
enum ButtonCell : uint32_t { kObjective, kNoObjective, kZoom, kNoZoom, kPause };
// Index into m_ButtonPositions, in the order of kPlaces in LoadButtons.
enum ButtonPlace : uint32_t { kObjectivePlace, kZoomPlace, kPausePlace };
// Quad groups of the switch mesh; the last value is their count, which LoadSwitch passes to
// MakeQuads.
enum SwitchGroup : uint32_t { kSwitchBack, kSwitchFront, kSwitchGroups };

// The low four bits of the managed world's source selector, handed to the texture loaders; 0 when
// the world is not a managed one.
uint8_t TextureKindOf(const CWorldData* world) {
  const CManagedWorld* managed = dynamic_cast<const CManagedWorld*>(world->world);
  return managed != nullptr ? static_cast<uint8_t>(managed->m_sourceSelector & 0xF) : 0;
}

// Reads three integers whose keys are the prefix plus R, G or B and packs them as opaque ARGB. The
// defaults 255, 0, 0 give 0xFFFF0000.
uint32_t ColorOf(CUtilsParametersBase* store, const char16_t* prefix, int32_t r, int32_t g, int32_t b) {
  char16_t key[96];
  auto channel = [&](const char16_t* suffix, int32_t fallback) {
    StringPrintf(key, 96, u"%s%s", prefix, suffix);
    // Just the low byte counts, so 256 turns into 0 and -1 into 255 rather than spilling into the
    // next channel.
    return static_cast<uint32_t>(store->GetInt(kToolbarSection, key, fallback)) & 0xFF;
  };
  const uint32_t red = channel(u"R", r);
  const uint32_t green = channel(u"G", g);
  const uint32_t blue = channel(u"B", b);
  return 0xFF000000u | red << 16 | green << 8 | blue;
}

// A quad of half size hx x hy around the origin with the picture's uv rectangle.
void SetQuad(C3DObject* mesh, uint32_t group, float hx, float hy, float u0, float v0, float u1, float v1) {
  // Each group has its own run of vertices, so quads of one mesh can differ in uv and texture. The
  // mesh must be locked by the caller.
  const uint32_t first = group * kQuadVertexCount;
  mesh->SetVertex(first, -hx, -hy, 0.0f, kWhite, u0, v0, 0.0f, 0.0f, 0.0f, 0);
  mesh->SetVertex(first + 1, hx, -hy, 0.0f, kWhite, u1, v0, 0.0f, 0.0f, 0.0f, 0);
  mesh->SetVertex(first + 2, -hx, hy, 0.0f, kWhite, u0, v1, 0.0f, 0.0f, 0.0f, 0);
  mesh->SetVertex(first + 3, hx, hy, 0.0f, kWhite, u1, v1, 0.0f, 0.0f, 0.0f, 0);
  SetQuadGroup(mesh, group);
}

// Makes an empty mesh with one group per quad; the caller still has to fill the vertices and owns
// the result. Null is the one sign of failure, as a mesh whose Create fails is deleted here.
C3DObject* MakeQuads(CWorldData* world, uint32_t quads) {
  C3DEngine* renderer = RendererOf(world);
  if (renderer == nullptr) return nullptr;
  C3DObject* mesh = renderer->CreateObject(kMenuQuadKindFlags, kMenuQuadRenderFlags);
  if (mesh != nullptr && Failed(mesh->Create(quads, quads * kQuadVertexCount, quads * kQuadVertexCount))) {
    renderer->DeleteObject(mesh);
    return nullptr;
  }
  return mesh;
}

}  // namespace

CToolbar::CToolbar(CWorldData* world) : m_pWorld(world) {}

CToolbar::~CToolbar() {
  Release();
  delete m_pDragObject;
}

// A mode that is no index into the records gives height 0 instead of a read outside the array.
float CToolbar::BarHeight() const {
  return m_Mode >= 0 && m_Mode < kToolbarModes ? m_ModeRecords[m_Mode].barHeight : 0.0f;
}

// Takes the pixel size from the file name in the parameters, not from the picture itself.
// "menubar.200x768.png" gives 200 and 768, while a plain "menubar.png" states no size and fails.
// On failure *width and *height stay as they were.
TResult CToolbar::SizeFromName(const char16_t* section, const char16_t* key, const char16_t* defaultName,
                               int32_t* width, int32_t* height) {
  char16_t name[kTextureNameUnits];
  m_pWorld->gameParameters->GetString(section, key, defaultName, name, kTextureNameUnits);
  const TextureSize size = ParseTextureSize(name);
  // A size below 1 would make a column or a clip of no extent: it counts as no size.
  if (size.width < 1 || size.height < 1) {
    LogPrint(m_pWorld->logPath, kNoLog,
             u"# CToolbar::Load %s \"%s\" invalid file format, must be \"name.WidthxHeight.ext\"\n", key, name);
    return RESULT_FAILED;
  }
  *width = size.width;
  *height = size.height;
  return RESULT_OK;
}

// Builds the whole toolbar in an order that matters: the column width, the button positions and
// the switch width are found first, then the containers, the text limit and SetMode use them. A
// failure returns at once and leaves the finished parts in their members, to be freed by Release,
// which the next Load and the destructor both call.
TResult CToolbar::Load() {
  Release();
  CUtilsParametersBase* store = m_pWorld->gameParameters;
  if (store == nullptr || RendererOf(m_pWorld) == nullptr) return RESULT_FAILED;
  const CGameData* game = GetGameData(m_pWorld);
  // The layout factors are not interchangeable: here index 2 scales the border and index 3 the bar
  // heights, while the text margins further down use index 0.
  const float u = game->LayoutFactor[2];
  const float t = game->LayoutFactor[3];
  auto get = [store](const char16_t* key, float fallback) { return store->GetFloat(kToolbarSection, key, fallback); };
  m_FadeColor = ColorOf(store, u"TOOLBAR_TEXT_FADE_COLOR_", 255, 0, 0);
  m_FadeInSpeed = get(u"TOOLBAR_FADE_IN_SPEED", 0.1f);
  m_RenderSpeed = get(u"TOOLBAR_RENDER_SPEED", 0.1f);
  m_HighlightSpeed = get(u"TOOLBAR_HIGHLIGHT_SPEED", 0.1f);
  m_FadeOutSpeed = get(u"TOOLBAR_FADE_OUT_SPEED", 0.1f);
  // Each record holds the bar height, the background colour and the text colour. A size of 45 with
  // a factor of 2 makes a bar 90 high.
  m_ModeRecords[kToolbarSimpleTexts] = {get(u"TOOLBAR_HEIGHT_SIMPLE_TEXTS_SIZE", 45.0f) * t,
                                        ColorOf(store, u"TOOLBAR_HEIGHT_SIMPLE_TEXTS_COLOR_", 0, 0, 0),
                                        ColorOf(store, u"TOOLBAR_HEIGHT_SIMPLE_TEXTS_TEXT_COLOR_", 0, 0, 0)};
  m_ModeRecords[kToolbarImagesAndTexts] = {
      get(u"TOOLBAR_HEIGHT_IMAGES_AND_TEXTS_SIZE", 90.0f) * t,
      ColorOf(store, u"TOOLBAR_HEIGHT_IMAGES_AND_TEXTS_COLOR_", 255, 255, 255),
      ColorOf(store, u"TOOLBAR_HEIGHT_IMAGES_AND_TEXTS_TEXT_COLOR_", 255, 255, 255)};
  m_BorderHeight = get(u"TOOLBAR_BORDER_HEIGHT_REF", 22.0f) * u;

  const uint8_t kind = TextureKindOf(m_pWorld);
  if (Failed(LoadMenuBar(kind))) return RESULT_FAILED;
  m_pBackgroundQuad = MakeQuads(m_pWorld, 1);
  if (m_pBackgroundQuad == nullptr || Failed(LoadFrame(kind)) || Failed(LoadButtons(kind)) ||
      Failed(LoadSwitch(kind))) {
    return RESULT_FAILED;
  }
  m_pDragObject = new CInertiaPosition(m_pWorld);
  if (m_pDragObject == nullptr || Failed(m_pDragObject->Load())) {
    LogPrint(m_pWorld->logPath, kNoLog, u"# CPelagoWorld::Load failed! CToolbar toolbar error\n");
    return RESULT_FAILED;
  }
  // The containers borrow the menu-bar and button meshes and copy the button positions, so
  // LoadMenuBar and LoadButtons must have succeeded before.
  if (Failed(MakeButtonContainers())) return RESULT_FAILED;
  m_StartMargin = get(u"TOOLBAR_TEXT_SIZE_START_X", 1.0f) * game->LayoutFactor[0];
  m_Gap = get(u"TOOLBAR_TEXT_SIZE_SEPARATOR_X", 1.0f) * game->LayoutFactor[0];
  // The width left for the bar's content beside the column, with a margin at both ends: a screen
  // 1024 wide, a column of 100 and margins of 10 leave 904. SetMode takes the switch's room off
  // this base, so the base itself must stay unreduced.
  m_BaseLimit = static_cast<float>(m_pWorld->virtualWidth) - m_SideColumnWidth - 2.0f * m_StartMargin;
  m_Limit = m_BaseLimit;
  // Last, because the layout needs the frame, the background quad, the column width and the switch
  // width.
  return SetMode(kToolbarSimpleTexts);
}

// Loads the side column's picture and sets m_SideColumnWidth, on which the bar's layout and the
// text limit depend.
TResult CToolbar::LoadMenuBar(uint8_t kind) {
  m_pMenuBarQuad = MakeQuads(m_pWorld, 1);
  if (m_pMenuBarQuad == nullptr) return RESULT_FAILED;
  if (Failed(AutoLoad3DObjectTextureFromParam(kind, m_pMenuBarQuad, kTextureFlags, kTextureKey, 0, kMenuBarSection,
                                              u"MENUBAR_TEXTURE_FILE_NAME", u"menubar.png",
                                              m_pWorld->gameParameters, m_pWorld))) {
    return RESULT_FAILED;
  }
  int32_t width = 0;
  int32_t height = 0;
  if (Failed(SizeFromName(kMenuBarSection, u"MENUBAR_TEXTURE_FILE_NAME", u"menubar.png", &width, &height))) {
    return RESULT_FAILED;
  }
  // A picture 200 wide with a factor of 0.5 gives a column of 100, and its quad then runs from
  // -100 to 100.
  m_SideColumnWidth = static_cast<float>(width) * GetGameData(m_pWorld)->LayoutFactor[2];
  // The picture keeps its own width: only its right part, the column's width, lies on screen.
  const float left = m_SideColumnWidth - static_cast<float>(width);
  const float right = m_SideColumnWidth;
  // The quad is stretched over the full virtual height; the height in the file name is checked but
  // not used.
  const float bottom = static_cast<float>(m_pWorld->virtualHeight);
  m_pMenuBarQuad->Lock();
  // These are screen coordinates, not offsets from a centre, which is why the column's container
  // gets no position later.
  m_pMenuBarQuad->SetVertex(0, left, 0.0f, 0.0f, kWhite, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0);
  m_pMenuBarQuad->SetVertex(1, right, 0.0f, 0.0f, kWhite, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0);
  m_pMenuBarQuad->SetVertex(2, left, bottom, 0.0f, kWhite, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0);
  m_pMenuBarQuad->SetVertex(3, right, bottom, 0.0f, kWhite, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0);
  SetQuadGroup(m_pMenuBarQuad, 0);
  m_pMenuBarQuad->Unlock(1);
  return RESULT_OK;
}

// Loads the frame pictures, then builds the frame from them. The frame depends on the pictures, so
// Release drops the frame first.
TResult CToolbar::LoadFrame(uint8_t kind) {
  if (Failed(LoadFramePictures(m_pWorld, kind, kToolbarSection, u"toolbar", m_FrameTextures))) return RESULT_FAILED;
  m_pFrame = new CDialogFrame(m_pWorld);
  if (m_pFrame == nullptr) return RESULT_FAILED;
  return m_pFrame->Create(m_FrameTextures);
}

TResult CToolbar::LoadButtons(uint8_t kind) {
  CUtilsParametersBase* store = m_pWorld->gameParameters;
  const float* factor = GetGameData(m_pWorld)->LayoutFactor;
  auto get = [store](const char16_t* key, float fallback) { return store->GetFloat(kMenuBarSection, key, fallback); };
  // The default width 64 with a factor of 1.5 gives a half size of 48. The buttons are square, so
  // this one value serves for both directions and for the hit boxes.
  m_ButtonHalfSize = get(u"BUTTON_WIDTH", 64.0f) * factor[2] * 0.5f;
  const float half = m_ButtonHalfSize;
  // The rows follow ButtonPlace, since the loop stores them by index. The keys must match the
  // parameter store exactly as spelled here.
  const struct {
    const char16_t *x, *y;
    float defaultY;
  } kPlaces[] = {{u"OBJCTIF_BUTTON_POS_X", u"OBJCTIF_BUTTON_POS_Y", 467.0f},
                 {u"ZOOM_BUTTON_POS_X", u"ZOOM_BUTTON_POS_Y", 554.0f},
                 {u"PAUSE_BUTTON_POS_X", u"PAUSE_BUTTON_POS_Y", 645.0f}};
  for (uint32_t place = 0; place < 3; ++place) {
    // x and y use different layout factors, 2 and 1, so the buttons keep their place in the column
    // when the two differ.
    m_ButtonPositions[place][0] = get(kPlaces[place].x, 30.0f) * factor[2];
    m_ButtonPositions[place][1] = get(kPlaces[place].y, kPlaces[place].defaultY) * factor[1];
  }
  m_pButtonAtlas = MakeQuads(m_pWorld, kToolbarButtonCells);
  if (m_pButtonAtlas == nullptr) return RESULT_FAILED;
  // Cells 0-3 are the quarters of the first picture, top-left, bottom-left, top-right and
  // bottom-right; cell 4 the bottom-right quarter of the second.
  static constexpr float kCellCorners[kToolbarButtonCells][2] = {
      {0.0f, 0.0f}, {0.0f, 0.5f}, {0.5f, 0.0f}, {0.5f, 0.5f}, {0.5f, 0.5f}};
  m_pButtonAtlas->Lock();
  for (uint32_t cell = 0; cell < kToolbarButtonCells; ++cell) {
    const float u0 = kCellCorners[cell][0];
    const float v0 = kCellCorners[cell][1];
    // A cell covers half the picture each way: cell 2 runs from (0.5, 0) to (1, 0.5).
    SetQuad(m_pButtonAtlas, cell, half, half, u0, v0, u0 + 0.5f, v0 + 0.5f);
  }
  m_pButtonAtlas->Unlock(1);
  // The call without a group comes first; the one for group kPause follows and gives that cell its
  // own picture.
  if (Failed(AutoLoad3DObjectTextureFromParam(kind, m_pButtonAtlas, kTextureFlags, kTextureKey, 0, kMenuBarSection,
                                              u"BUTTONS_MENU_TEXTURE_1_FILE_NAME", u"buttons.ingame.png", store,
                                              m_pWorld)) ||
      Failed(AutoLoad3DObjectOneTextureFromParam(kind, m_pButtonAtlas, kTextureFlags, kTextureKey, kPause, 0,
                                                 kMenuBarSection, u"BUTTONS_MENU_TEXTURE_2_FILE_NAME",
                                                 u"buttons.modes.png", store, m_pWorld))) {
    return RESULT_FAILED;
  }
  return RESULT_OK;
}

// Builds the two-part switch and the numbers both of its drawing methods use: its centre in the
// bar, the visible half width, the clip height and the travel of the back part.
TResult CToolbar::LoadSwitch(uint8_t kind) {
  int32_t width = 0;
  int32_t height = 0;
  // The front picture's size serves for both parts; the back picture's name is not asked for a
  // size.
  if (Failed(SizeFromName(kSwitchSection, u"SWITCH_TEXTURE_FRONT_FILE_NAME", u"switch_front.png", &width, &height))) {
    return RESULT_FAILED;
  }
  CUtilsParametersBase* store = m_pWorld->gameParameters;
  const CGameData* game = GetGameData(m_pWorld);
  const float u = game->LayoutFactor[2];
  const float hx = static_cast<float>(width) * u * 0.5f;
  const float hy = static_cast<float>(height) * game->LayoutFactor[3] * 0.5f;
  auto get = [store](const char16_t* key, float fallback) { return store->GetFloat(kSwitchSection, key, fallback); };
  // The visible width is a parameter of its own and may differ from the picture's width. By
  // default it is 110, so the half is 55 at a factor of 1.
  m_SwitchHalfWidth = get(u"SWITCH_FRONT_WIDTH", 110.0f) * u * 0.5f;
  // Puts the visible part against the right edge and the picture against the bottom edge: a screen
  // 1024 wide with a half width of 55 gives x 969.
  m_SwitchCentre[0] = static_cast<float>(m_pWorld->virtualWidth) - m_SwitchHalfWidth;
  m_SwitchCentre[1] = static_cast<float>(m_pWorld->virtualHeight) - hy;
  m_SwitchCentre[2] = 0.0f;
  m_SwitchClipHalfHeight = static_cast<float>(height) * 0.5f;
  // How far the back part moves from the centre to either side. The defaults give (94 - 41) * 0.5
  // = 26.5 at a factor of 1, so a slide of -1 or 1 shifts it by 26.5.
  m_SwitchBackTravel = (get(u"SWITCH_BACK_WIDTH", 94.0f) - get(u"SWITCH_BACK_OFFSET", 41.0f)) * u * 0.5f;
  m_pSwitch = MakeQuads(m_pWorld, kSwitchGroups);
  if (m_pSwitch == nullptr) return RESULT_FAILED;
  m_pSwitch->Lock();
  // Both quads lie around the origin, so the drawing methods can place each part by moving the
  // mesh.
  SetQuad(m_pSwitch, kSwitchBack, hx, hy, 0.0f, 0.0f, 1.0f, 1.0f);
  SetQuad(m_pSwitch, kSwitchFront, hx, hy, 0.0f, 0.0f, 1.0f, 1.0f);
  m_pSwitch->Unlock(1);
  if (Failed(AutoLoad3DObjectOneTextureFromParam(kind, m_pSwitch, kTextureFlags, kTextureKey, kSwitchBack, 0,
                                                 kSwitchSection, u"SWITCH_TEXTURE_BACK_FILE_NAME",
                                                 u"switch_back.png", store, m_pWorld)) ||
      Failed(AutoLoad3DObjectOneTextureFromParam(kind, m_pSwitch, kTextureFlags, kTextureKey, kSwitchFront, 0,
                                                 kSwitchSection, u"SWITCH_TEXTURE_FRONT_FILE_NAME",
                                                 u"switch_front.png", store, m_pWorld))) {
    return RESULT_FAILED;
  }
  return RESULT_OK;
}

// Builds the tree that draws the column with its buttons and answers the picks: the column's
// picture first, then one container per cell. A child belongs to m_pButtons once AddChild has
// succeeded; before that it must be deleted here, since Release deletes the root alone.
TResult CToolbar::MakeButtonContainers() {
  C3DEngine* renderer = RendererOf(m_pWorld);
  m_pButtons = renderer->CreateContainer(static_cast<uint32_t>(-1), 0);
  if (m_pButtons == nullptr) return RESULT_FAILED;
  // The id -1 is no ButtonCell, so a click on the column outside the buttons is not taken for a
  // button.
  C3DContainer* column = renderer->CreateContainerObject(static_cast<uint32_t>(-1), 0);
  if (column == nullptr) return RESULT_FAILED;
  static_cast<C3DContainerObject*>(column)->SetObject(m_pMenuBarQuad);
  if (Failed(m_pButtons->AddChild(column, 1))) {
    renderer->DeleteContainer(column);
    return RESULT_FAILED;
  }
  // Both cells of a pair share one place, because RefreshButtons shows just one of them at a time.
  static constexpr ButtonPlace kPlaceOf[kToolbarButtonCells] = {kObjectivePlace, kObjectivePlace, kZoomPlace,
                                                                kZoomPlace, kPausePlace};
  const float half = m_ButtonHalfSize;
  // The hit box is a little higher than the picture: a half size of 32 gives 32 sideways and 35.2
  // up and down.
  const ContainerExtents extents = {half, kButtonHitHeight * half, half, kButtonHitHeight * half};
  for (uint32_t cell = 0; cell < kToolbarButtonCells; ++cell) {
    // The id is what OnClickButtons later switches on.
    C3DContainer* button = renderer->CreateContainerObject(cell, 0);
    if (button == nullptr) return RESULT_FAILED;
    auto* object = static_cast<C3DContainerObject*>(button);
    object->SetObject(m_pButtonAtlas);
    // The containers share one atlas mesh and differ by the group they draw.
    object->SetGroup(static_cast<int32_t>(cell));
    const float* at = m_ButtonPositions[kPlaceOf[cell]];
    button->SetPosition({at[0], at[1], 0.0f});
    button->SetExtents(&extents);
    if (Failed(m_pButtons->AddChild(button, 1))) {
      renderer->DeleteContainer(button);
      return RESULT_FAILED;
    }
    // A borrowed pointer for RefreshButtons; Release clears it when the tree goes.
    m_pCells[cell] = button;
  }
  // The buttons stand still: their hit boxes hold from here on.
  m_pButtons->UpdateMatrix();
  return RESULT_OK;
}

// Tells whether the level has a look switch in the bar; false also when the world is no
// CPelagoWorld.
bool CToolbar::IsParallax() const {
  const CPelagoWorld* world = dynamic_cast<const CPelagoWorld*>(m_pWorld->world);
  return world != nullptr && world->IsParallaxLevel();
}

// Selects the bar's height and colours and lays out the frame and its background again. The
// switch's room is worked out at the moment of the call, so a change between a parallax level and
// another kind shows in the layout after the next SetMode.
TResult CToolbar::SetMode(int32_t mode) {
  // Mode indexes the two mode records.
  if (mode != kToolbarSimpleTexts && mode != kToolbarImagesAndTexts) return RESULT_FAILED;
  m_Mode = mode;
  // In a parallax level the bar gives up the switch's full visible width at its right end, 110 for
  // a half width of 55.
  const float room = IsParallax() ? 2.0f * m_SwitchHalfWidth : 0.0f;
  m_Limit = m_BaseLimit - room;
  // Before the meshes exist the mode and the limit are still kept, and this counts as success.
  if (m_pFrame == nullptr || m_pBackgroundQuad == nullptr) return RESULT_OK;
  const float width = static_cast<float>(m_pWorld->virtualWidth);
  const float height = static_cast<float>(m_pWorld->virtualHeight);
  const ToolbarModeRecord& record = m_ModeRecords[mode];
  DialogFrameRect rect;
  m_pFrame->Layout(&rect, width - m_SideColumnWidth - room, record.barHeight, m_BorderHeight, kWhite, 0);
  // The bar lies between the column and the switch's room. With a width of 1024, a column of 100
  // and room of 110 it is 814 wide, from 100 to 914, so its centre is 507. A bar 45 high on a
  // screen 768 high has its centre at 745.5.
  const C3DVector3 centre = {(width + m_SideColumnWidth - room) / 2.0f, height - record.barHeight / 2.0f, 0.0f};
  m_pFrame->Identity();
  m_pFrame->SetPosition(centre);
  m_pBackgroundQuad->Lock();
  // The corners come from the frame's own layout around its origin, so the same centre places the
  // background under the frame.
  m_pBackgroundQuad->SetVertex(0, rect.left, rect.top, 0.0f, kWhite, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0);
  m_pBackgroundQuad->SetVertex(1, rect.right, rect.top, 0.0f, kWhite, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0);
  m_pBackgroundQuad->SetVertex(2, rect.left, rect.bottom, 0.0f, kWhite, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0);
  m_pBackgroundQuad->SetVertex(3, rect.right, rect.bottom, 0.0f, kWhite, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0);
  SetQuadGroup(m_pBackgroundQuad, 0);
  m_pBackgroundQuad->Unlock(1);
  // The mesh's colour tints the untextured quad alike on both renderers.
  m_pBackgroundQuad->SetColor(record.backgroundColor);
  m_pBackgroundQuad->SetPosition(centre);
  return RESULT_OK;
}

// Advances the text list, and in a parallax level moves the switch towards its state. The slide
// goes up to 1 when on and down to -1 when off, and is held there however large a time step is.
void CToolbar::Update() {
  UpdateList();
  if (!IsParallax()) return;
  // With a timeFactor of 1 the step is 0.5, so a switch at -1 that was turned on reaches 1 after
  // four updates.
  const float step = static_cast<float>(m_pWorld->timeFactor) * kSwitchSpeed;
  const float slide = m_SwitchOn != 0 ? m_SwitchSlide + step : m_SwitchSlide - step;
  m_SwitchSlide = slide > 1.0f ? 1.0f : slide < -1.0f ? -1.0f : slide;
}

// Draws the switch at its corner of the bar with the current slide. Both parts are groups of one
// mesh with one position, so the position must be set again before each is drawn, and the back
// part goes first to lie underneath.
void CToolbar::RenderSwitchInBar() {
  if (m_pSwitch == nullptr) return;
  // The back part slides behind the fixed front part.
  m_pSwitch->SetPosition(
      {m_SwitchCentre[0] + m_SwitchSlide * m_SwitchBackTravel, m_SwitchCentre[1], m_SwitchCentre[2]});
  m_pSwitch->RenderGroup(kSwitchBack);
  m_pSwitch->SetPosition({m_SwitchCentre[0], m_SwitchCentre[1], m_SwitchCentre[2]});
  m_pSwitch->RenderGroup(kSwitchFront);
}

void CToolbar::RenderBackground() {
  if (m_pBackgroundQuad != nullptr) m_pBackgroundQuad->Render();
}

void CToolbar::RenderFrame() {
  if (m_pFrame != nullptr) m_pFrame->Render();
}

// Draws the column and the buttons as RefreshButtons last set their visibility.
void CToolbar::RenderButtons() {
  if (m_pButtons == nullptr) return;
  m_pButtons->UpdateMatrix();
  m_pButtons->Draw(0);
}

// Draws the switch in the middle of the screen at height y, fully on or fully off. It takes the
// state from the argument and leaves m_SwitchOn and m_SwitchSlide alone, so it does not disturb
// the switch in the bar.
void CToolbar::RenderSwitch(float y, bool on) {
  if (m_pSwitch == nullptr) return;
  const float middle = static_cast<float>(m_pWorld->virtualWidth) / 2.0f;
  C3DEngine* renderer = RendererOf(m_pWorld);
  C3DViewport* viewport = renderer != nullptr ? renderer->GetViewport() : nullptr;
  if (viewport != nullptr) {
    // Clips both parts to the visible width, which the shifted back part could otherwise overrun:
    // on a screen 1024 wide with a half width of 55, from x 457 for 110 units. Without a viewport
    // the switch is drawn unclipped.
    viewport->SetScissor(static_cast<int32_t>(middle - m_SwitchHalfWidth), static_cast<int32_t>(y - m_SwitchClipHalfHeight),
                         static_cast<int32_t>(2.0f * m_SwitchHalfWidth), static_cast<int32_t>(2.0f * m_SwitchClipHalfHeight));
  }
  m_pSwitch->SetPosition({middle + m_SwitchBackTravel * (on ? 1.0f : -1.0f), y, 0.0f});
  m_pSwitch->RenderGroup(kSwitchBack);
  m_pSwitch->SetPosition({middle, y, 0.0f});
  m_pSwitch->RenderGroup(kSwitchFront);
  // The clip must end here, or later drawing would be cut to the switch's rectangle.
  if (viewport != nullptr) viewport->ClearScissor();
}

// Draws one button picture at a free place by moving the shared atlas mesh, which stays at x, y
// afterwards. An unknown cell or a missing atlas draws nothing.
void CToolbar::DrawButtonCell(uint32_t cell, float x, float y) {
  if (m_pButtonAtlas == nullptr || cell >= kToolbarButtonCells) return;
  m_pButtonAtlas->SetPosition({x, y, 0.0f});
  m_pButtonAtlas->RenderGroup(cell);
}

// Writes one string of the table into the bar, in the text colour of the current mode. Without a
// managed world or its main font nothing is drawn.
void CToolbar::DrawStringCentered(int32_t index) {
  const CManagedWorld* managed = dynamic_cast<const CManagedWorld*>(m_pWorld->world);
  if (managed == nullptr || managed->m_pMainFont == nullptr) return;
  const CGameData* game = GetGameData(m_pWorld);
  // Centres the line in the bar's height: with a screen of 768, a bar of 45 and text 20 high, y is
  // 735.5, which is half the text height above the bar's centre at 745.5.
  const float y = static_cast<float>(m_pWorld->virtualHeight) - game->TextStyles.toolbarHeight / 2.0f -
                  BarHeight() / 2.0f;
  // White stands in when m_Mode is no index into the records.
  const uint32_t color = m_Mode >= 0 && m_Mode < kToolbarModes ? m_ModeRecords[m_Mode].textColor : kWhite;
  managed->m_pMainFont->PrintText(TableString(managed->m_pStringsManager, index), 0.0f, y, 0.0f,
                                  kTextCentreScreenX, color, game->TextStyles.toolbarWidth,
                                  game->TextStyles.toolbarHeight, nullptr, nullptr, 0);
}

// Shows one cell of each pair, according to whether the level has an objective text (index other
// than -1) and whether its zoom can change. It does nothing until the containers have been made.
void CToolbar::RefreshButtons() {
  const CPelagoWorld* world = dynamic_cast<const CPelagoWorld*>(m_pWorld->world);
  if (world == nullptr || m_pCells[0] == nullptr) return;
  const bool objective = world->m_ObjectiveText != -1;
  const bool zoom = !world->IsZoomFixed();
  m_pCells[kObjective]->SetVisible(objective ? 1 : 0);
  m_pCells[kNoObjective]->SetVisible(objective ? 0 : 1);
  m_pCells[kZoom]->SetVisible(zoom ? 1 : 0);
  m_pCells[kNoZoom]->SetVisible(zoom ? 0 : 1);
  m_pCells[kPause]->SetVisible(1);
}

// Carries out a click on the column's buttons. RESULT_OK means a button took the click, even one
// with nothing to do; RESULT_FAILED means it hit no button.
TResult CToolbar::OnClickButtons() {
  CPelagoWorld* world = dynamic_cast<CPelagoWorld*>(m_pWorld->world);
  if (world == nullptr || m_pButtons == nullptr) return RESULT_FAILED;
  // Press and release must hit the same container, so dragging off a button before letting go
  // cancels the click.
  C3DContainer* atPress = m_pButtons->Pick({m_pWorld->pressX, m_pWorld->pressY});
  C3DContainer* atRelease = m_pButtons->Pick({m_pWorld->mouseX, m_pWorld->mouseY});
  if (atPress == nullptr || atPress != atRelease) return RESULT_FAILED;
  const uint32_t id = atPress->GetId() & kContainerIdMask;
  const bool developer = GetGameData(m_pWorld)->DeveloperMode != 0;
  switch (id) {
    case kObjective:
      world->ShowObjective();
      return RESULT_OK;
    // The unavailable button still takes the click, though nothing happens.
    case kNoObjective:
      return RESULT_OK;
    case kZoom:
      // In developer mode both zoom cells call DevSkip, and the zoom reset is then not reachable
      // from this button.
      if (developer) {
        world->DevSkip();
      } else {
        world->RequestZoomReset();
      }
      return RESULT_OK;
    case kNoZoom:
      if (developer) world->DevSkip();
      return RESULT_OK;
    case kPause:
      world->PauseGame();
      return RESULT_OK;
    default:
      // The menu-bar picture itself is no button.
      return RESULT_FAILED;
  }
}

// Sets the switch's state; note that the first argument is true for off. With keepSlide the back
// part stays where it is and Update moves it to the new side; without it the slide is set at once.
// The burst at the switch's centre needs both effect and a world with particles.
void CToolbar::SetSwitch(bool off, bool keepSlide, bool effect) {
  m_SwitchOn = off ? 0 : 1;
  if (!keepSlide) m_SwitchSlide = m_SwitchOn != 0 ? 1.0f : 0.0f;
  const CPelagoWorld* world = dynamic_cast<const CPelagoWorld*>(m_pWorld->world);
  if (!effect || world == nullptr || world->m_pParticules == nullptr) return;
  const C3DVector3 centre = {m_SwitchCentre[0], m_SwitchCentre[1], m_SwitchCentre[2]};
  world->m_pParticules->BurstUp(&centre, kSwitchBurstTexture, kSwitchBurstCell, kSwitchBurstEnvelope, 1.0f,
                                kNoColour, nullptr);
}

// The present state is passed as "off", which inverts it: on (1) becomes 0, off (0) becomes 1. The
// slide is kept so that the change is animated, and there is no burst.
void CToolbar::FlipSwitch() { SetSwitch(m_SwitchOn != 0, true, false); }

// Accepts a mesh that was never made. The pointer is cleared even when there is no renderer left
// to delete with, so a second call does nothing.
void CToolbar::DeleteMesh(C3DObject** mesh) {
  C3DEngine* renderer = RendererOf(m_pWorld);
  if (*mesh != nullptr && renderer != nullptr) renderer->DeleteObject(*mesh);
  *mesh = nullptr;
}

// Frees what Load built, finished or not, and clears each pointer so that it can run again. The
// order follows who borrows from whom.
TResult CToolbar::Release() {
  C3DEngine* renderer = RendererOf(m_pWorld);
  // The containers first: they borrow the meshes.
  if (m_pButtons != nullptr && renderer != nullptr) renderer->DeleteContainer(m_pButtons);
  m_pButtons = nullptr;
  for (C3DContainer*& cell : m_pCells) cell = nullptr;
  DeleteMesh(&m_pBackgroundQuad);
  // The frame was created from m_FrameTextures, so it goes before those pictures are released.
  if (m_pFrame != nullptr) {
    m_pFrame->Release();
    delete m_pFrame;
    m_pFrame = nullptr;
  }
  ReleaseFramePictures(m_pWorld, m_FrameTextures);
  DeleteMesh(&m_pMenuBarQuad);
  DeleteMesh(&m_pButtonAtlas);
  DeleteMesh(&m_pSwitch);
  if (m_pDragObject != nullptr) {
    m_pDragObject->Release();
    delete m_pDragObject;
    m_pDragObject = nullptr;
  }
  Clear();
  return RESULT_OK;
}
