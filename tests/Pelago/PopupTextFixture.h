#pragma once
// The game world over the recording renderer with what the popup texts and the speech bubble
// lean on: a main font in which every character from ' ' to '~' is 1 unit wide per unit of x
// size, the game text size 10 x 20, a text border of 100, a game store of the test's settings,
// the bubble's pictures in an archive (textures from archive entries), and a labels screen whose
// labels the test sets (no model: it anchors speakers but draws nothing).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Pelago/BubbleText.h"
#include "Pelago/PopupText.h"
#include "Pelago/ScreenLayeredLabels.h"
#include "RecordingGameFixture.h"
#include "TarnelUtils/UtilsParameters.h"

namespace pelago_test {

// The nine frame pictures and the arrow picture under their default names.
std::vector<std::string> BubblePictureNames();

class PopupTextFixture : public test::RecordingGameFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The game store becomes these settings ("[SECTION]" and "KEY=value" lines).
  void UseSettings(const std::string& settings);
  // The main archive holds these entries (any bytes: the recording textures take the name).
  void OpenArchive(const std::vector<std::string>& names);
  // The world's bubble, loaded from the archive of the default pictures.
  void LoadBubble();
  // The world's labels screen, loaded, with these labels.
  void SetLabels(const std::vector<LabelRecord>& labels);
  // A popup created at the game text size.
  std::unique_ptr<CPopupText> MakePopup();
  // Frames of the popup alone: UpdateInput with no button, text y 0.
  void Step(CPopupText* popup, int frames = 1);

  CGameData& Game() { return *world.GameData(); }

  std::unique_ptr<CUtilsParameters> m_store;
  std::string m_settings;
};

}  // namespace pelago_test
