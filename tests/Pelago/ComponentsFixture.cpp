/*
 * Prepares the game data and picture archive before each test, lends the world a settings store
 * that the fixture owns, and reads back mesh vertices and sound plays. UseExternal can swap the
 * store mid-test; TearDown takes it back before the base teardown.
 */
#include "ComponentsFixture.h"

#include <vector>

#include "Tarnel3D/3DObject.h"
#include "support/RecordingScript.h"

namespace pelago_test {

void ComponentsFixture::SetUp() {
  PopupTextFixture::SetUp();
  CGameData& game = Game();
  game.BackgroundSize[0] = 1024.0f;
  game.BackgroundSize[1] = 1024.0f;
  game.BackgroundSize[2] = 1024.0f;
  game.BackgroundSize[3] = 768.0f;
  game.SceneMatrix = kIdentityMatrix;
  UseExternal("");
  OpenArchive({"timer.png", "hint.png", "stars.png", "star.png", "pulse.png", "flashlight.png"});
}

void ComponentsFixture::TearDown() {
  // The store is the test's: the managed world must not delete it.
  world.m_pExternalParameters = nullptr;
  PopupTextFixture::TearDown();
}

void ComponentsFixture::UseExternal(const std::string& settings) {
  // The text is kept in a member because the store is built on a pointer to its bytes, which a
  // temporary argument would not outlive.
  m_externalText = settings;
  m_external = std::make_unique<CUtilsParameters>(reinterpret_cast<const uint8_t*>(m_externalText.data()),
                                                  static_cast<int32_t>(m_externalText.size()));
  // The assignment above has freed any earlier store, so the world's pointer must move to the new
  // one.
  world.m_pExternalParameters = m_external.get();
}

MeshVertex ComponentsFixture::VertexOf(C3DObject* mesh, uint32_t i) {
  C3DVector3 position;
  C3DVector2 uv;
  mesh->Lock();
  mesh->GetVertexPosition(&position, i);
  mesh->GetVertexUV(&uv, i);
  const uint32_t colour = mesh->GetVertexColor(i);
  mesh->Unlock(0);
  return {position.x, position.y, uv.x, uv.y, colour};
}

size_t ComponentsFixture::SoundPlays() {
  size_t plays = 0;
  // Taking the calls uses up the whole record, other names included: two plays and one other call
  // give 2, and a later check finds none of the three.
  for (const std::string& call : test::TakeCalls()) plays += call == "Sound.Play" ? 1 : 0;
  return plays;
}

}  // namespace pelago_test
