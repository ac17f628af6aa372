/*
 * Gives screens their default behaviour and the loading of their models. The handlers and state
 * hooks do nothing but return a fixed result, while the release-model pair only switches the
 * loaded mark. LoadModelFile is the main path: it locates the file, reads it into a temporary raw
 * model, swaps texture names for those of the current language and builds the mesh from the
 * result. The world pointer given at construction is used by all of this, so the world must
 * outlive such calls.
 */
#include "Pelago/ScreenBase.h"

#include "ManagedWorld/ManagedWorld.h"
#include "Pelago/ModelFileSource.h"
#include "Strings/RawStreamSource.h"
#include "Strings/StringsManager.h"
#include "Tarnel3D/3DObject.h"
#include "Tarnel3D/3DObjectRaw.h"
#include "Tarnel3D/3DWorldData.h"
#include "Textures/TextureLoaders.h"
#include "TarnelUtils/UtilsStream.h"
#include "TarnelUtils/UtilsString.h"

namespace {

// The mesh from the raw model, its textures from the source of the texture kind.
TResult BuildMesh(C3DObject* mesh, C3DObjectRaw* raw, int32_t textureKind, CWorldData* world) {
  // Each source fills just its own argument and leaves the other two null.
  switch (textureKind) {
    case kSourceAddress:
      return mesh->LoadFromRaw(raw, world->embeddedLookup, nullptr, nullptr);
    case kSourcePacker:
      return mesh->LoadFromRaw(raw, nullptr, world->archiveLookup, nullptr);
    case kSourceFile:
      return mesh->LoadFromRaw(raw, nullptr, nullptr, world->dataPath);
    default:
      // Any other texture kind leaves the mesh untouched and still counts as success.
      return RESULT_OK;
  }
}

TResult ReadRawModel(C3DObjectRaw* raw, const ModelFileSource& source, const char16_t* name) {
  if (source.kind == kSourceAddress) return raw->LoadFromMemory(source.data, source.size, name);
  if (source.kind == kSourcePacker) return raw->LoadFromPacker(source.entry);
  // Every kind other than the two above is read by path.
  return raw->LoadFromFile(source.path);
}

}  // namespace

CScreenBase::CScreenBase(CWorldData* world, uint16_t index) : m_pWorld(world), m_Index(index) {}

TResult CScreenBase::OnMessage(const platform::WindowMessage* message) {
  (void)message;
  return RESULT_OK;
}

// The four mouse handlers down to OnClick ignore the position and report failure, unlike OnMessage
// and the state hooks, where doing nothing counts as success.
TResult CScreenBase::OnMouseDown(float x, float y) {
  (void)x, (void)y;
  return RESULT_FAILED;
}

TResult CScreenBase::OnMouseMove(float x, float y, C3DVector3* delta) {
  (void)x, (void)y, (void)delta;
  return RESULT_FAILED;
}

TResult CScreenBase::OnMouseUp(float x, float y) {
  (void)x, (void)y;
  return RESULT_FAILED;
}

TResult CScreenBase::OnClick(float x, float y) {
  (void)x, (void)y;
  return RESULT_FAILED;
}

TResult CScreenBase::LoadReleaseModel() {
  m_Loaded = 1;
  return RESULT_OK;
}

TResult CScreenBase::UnloadReleaseModel() {
  m_Loaded = 0;
  return RESULT_OK;
}

// The base writes nothing here and LoadState reads nothing, so the two agree on the stream; data
// added to one must be matched in the other. The same holds for the current-state pair.
TResult CScreenBase::SaveState(CUtilsStream* stream) {
  (void)stream;
  return RESULT_OK;
}

TResult CScreenBase::SaveCurrentState(CUtilsStream* stream) {
  (void)stream;
  return RESULT_OK;
}

TResult CScreenBase::LoadState(CUtilsStream* stream, int32_t version) {
  (void)stream, (void)version;
  return RESULT_OK;
}

TResult CScreenBase::LoadCurrentState(CUtilsStream* stream, int32_t version) {
  (void)stream, (void)version;
  return RESULT_OK;
}

// Takes exactly one byte from the stream; on failure m_DescriptionByte keeps its value.
TResult CScreenBase::ReadReleaseData(CUtilsStream* stream) {
  uint8_t byte;
  if (stream == nullptr || !stream->Read(&byte, 1, 1)) return RESULT_FAILED;
  m_DescriptionByte = byte;
  return RESULT_OK;
}

CManagedWorld* CScreenBase::ManagedWorld() const {
  // The cast gives null when the world is of another class, so callers must check the result.
  return m_pWorld != nullptr ? dynamic_cast<CManagedWorld*>(m_pWorld->world) : nullptr;
}

int32_t CScreenBase::SourceSelector() const {
  const CManagedWorld* managed = ManagedWorld();
  // Without a managed world both halves of the selector are 0.
  return managed != nullptr ? managed->m_sourceSelector : 0;
}

TResult CScreenBase::LoadModelFile(C3DObject* mesh, const char16_t* name) {
  if (mesh == nullptr || m_pWorld == nullptr) return RESULT_FAILED;
  const int32_t selector = SourceSelector();
  ModelFileSource source;
  // The selector holds two source kinds of four bits each: 0x12 takes the model from kind 1 and
  // its textures from kind 2.
  if (LocateModelFile(m_pWorld, (selector >> 4) & 0xF, name, &source) != ModelFileLookup::kFound) {
    return RESULT_FAILED;
  }
  C3DObjectRaw* raw = new C3DObjectRaw(m_pWorld);
  if (raw == nullptr) return RESULT_FAILED;
  TResult result = ReadRawModel(raw, source, name);
  if (Succeeded(result)) {
    // The names must be replaced before BuildMesh, which loads the textures by them. A mesh
    // without the texture flag skips this.
    if ((mesh->GetRenderFlags() & kRenderTexture0) != 0) LocalizeModelTextures(raw);
    result = BuildMesh(mesh, raw, selector & 0xF, m_pWorld);
  }
  // The raw model is needed only while the mesh is built, and is given back on success and failure
  // alike.
  raw->Free();
  delete raw;
  return Failed(result) ? RESULT_FAILED : RESULT_OK;
}

void CScreenBase::LocalizeModelTextures(C3DObjectRaw* raw) {
  const CManagedWorld* managed = ManagedWorld();
  const RawModelData* model = raw != nullptr ? raw->GetData() : nullptr;
  // Without a strings manager there is no current language to localise to.
  if (managed == nullptr || managed->m_pStringsManager == nullptr || model == nullptr || model->textureNames == nullptr) {
    return;
  }
  const int32_t language = managed->m_pStringsManager->m_language;
  // Remembers the last name looked up and its outcome, so that neighbouring groups sharing a
  // texture cost one lookup: "a", "a", "b" makes two.
  char16_t previous[kRawNameBytes] = {};
  bool previousFound = false;
  for (uint32_t group = 0; group < model->groupCount; ++group) {
    RawName& texture = model->textureNames[group];
    // A slot need not hold its terminator: only the name's length is read.
    const size_t length = RawNameLength(texture);
    if (length == 0) continue;
    char16_t wide[kRawNameBytes];
    // The cast through uint8_t avoids sign extension: byte 0xE9 becomes 0x00E9, not 0xFFE9.
    for (size_t i = 0; i < length; ++i) wide[i] = static_cast<uint8_t>(texture.text[i]);
    wide[length] = 0;
    char16_t localized[kRawNameBytes];
    if (Failed(MakeLocalizedFileName(wide, language, localized, kRawNameBytes))) continue;
    // An empty previous means nothing was looked up yet, since empty names were skipped above.
    if (previous[0] == 0 || StringCompare(wide, previous) != 0) {
      StringCopy(previous, kRawNameBytes, wide);
      // The archive decides, whatever source the textures come from.
      previousFound = Succeeded(FileExistsBySource(kSourcePacker, localized, m_pWorld));
    }
    // Without a localised file the group keeps its original name.
    if (!previousFound) continue;
    char narrow[kRawNameBytes];
    StringToNarrow(localized, narrow, kRawNameBytes);
    SetRawName(&texture, narrow, kRawNameBytes);
  }
}
