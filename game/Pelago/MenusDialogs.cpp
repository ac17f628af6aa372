// The dialogs of the menu dialog: which item rows each dialog shows, adjusted to the game's state,
// and which navigation buttons go with it.
#include "ManagedWorld/ManagedWorld.h"
#include "Pelago/GameData.h"
#include "Pelago/Menus.h"
#include "Pelago/NavigationLayout.h"
#include "Pelago/PelagoWorld.h"
#include "Strings/StringsManager.h"
#include "Tarnel3D/3DContainer.h"
#include "Tarnel3D/3DWorldData.h"

namespace {

// Turns the current dialog kind into a list of item rows and a set of navigation buttons. A
// compile-time table holds one template row per item id; BuildItems copies templates into m_Items
// in display order and then adjusts state, flags or container id from the game's data. Only the
// copies are changed, so each build starts from clean templates. Dialogs whose rows never vary
// come from a second table, and AddNavButtons switches on the same m_dialogKind to pick the
// buttons.
constexpr MenuItem Row(int32_t id, int32_t type, int32_t state = kMenuItemNormal, int32_t columns = 0,
                       uint32_t flags = 0) {
  return MenuItem{id, -1, type, state, 0, columns, flags, 0.0f};
}

// The tests run in order and the first match wins; an id that matches none, such as 0 or 69,
// becomes a header. The open-ended id >= 105 takes in the rest of the table, so a row added at the
// end is wrapped unless a case is made for it.
constexpr int32_t RowType(int32_t id) {
  if (id == 11 || id == 12 || (id >= 13 && id <= 16)) return kMenuItemWide;
  if ((id >= 32 && id <= 34) || id == 39 || id == 52 || (id >= 82 && id <= 84) || id == 101 || id >= 105) {
    return kMenuItemWrapped;
  }
  if (id >= 40 && id <= 42) return kMenuItemSlider;
  if (id == 21 || (id >= 24 && id <= 31) || id == 35 || id == 37 || id == 38 || (id >= 53 && id <= 64) || id == 100) {
    return 0;
  }
  return kMenuItemHeader;
}

struct ItemRows {
  MenuItem rows[kMenuItemRows];
};

constexpr ItemRows MakeItemRows() {
  ItemRows table{};
  for (int32_t id = 0; id < kMenuItemRows; ++id) {
    const bool language = id >= 69 && id <= 80;
    // Each row sits at the index equal to its id, which RowList::Add relies on. Ids 69 to 80 are
    // the languages and are laid out in two columns.
    table.rows[id] = Row(id, RowType(id), id >= 48 && id <= 50 ? kMenuItemGreyed : kMenuItemNormal, language ? 2 : 0,
                         id >= 13 && id <= 16 ? 0x110000u : 0u);
  }
  return table;
}

constexpr ItemRows kItemRows = MakeItemRows();

// Side buttons shown with a hit box; the profile rows' and the languages' pictures.
constexpr uint32_t kLeftButton = 0x110000;
// Each side button sets one bit in each of two neighbouring hex digits. The completed mark is a
// single bit, 0x40000, which is also the lower bit of kCornerButton, so testing that bit alone
// cannot tell the two apart.
constexpr uint32_t kRightButton = 0x220000;
constexpr uint32_t kCornerButton = 0x440000;
constexpr uint32_t kDeleteButton = 0x880000;
constexpr uint32_t kCompletedMark = 0x40000;

// A dialog of fixed rows.
struct FixedDialog {
  int32_t dialog;
  int32_t rows[3];
  // Only the first count entries of rows are used. Unused entries are 0, which is itself a valid
  // item id, so a count that is too high would add the main menu's first row.
  uint32_t count;
};

constexpr FixedDialog kFixedDialogs[] = {
    {kDialogLeave, {53, 65, 66}, 3},        {kDialogDeleteProfile, {59, 65, 66}, 3},
    {kDialogRestartProfile, {60, 65, 66}, 3}, {kDialogProfileName, {52, 39}, 2},
    {kDialogLogin, {32, 39}, 2},            {kDialogPassword, {33, 39}, 2},
    {kDialogEmail, {34, 39}, 2},            {kDialogCreateAccount, {61, 67, 68}, 3},
    {kDialogSendScores, {62, 67, 68}, 3},   {kDialogForgetAccount, {63, 65, 66}, 3},
    {kDialogSendingScores, {24}, 1},        {kDialogSendingAccount, {24}, 1},
    {20, {25}, 1},                          {kDialogScoresRefused, {30}, 1},
    {22, {26}, 1},                          {23, {27}, 1},
    {24, {28}, 1},                          {25, {29}, 1},
    {kDialogConnectionFailed, {31}, 1},     {kDialogLevelFailed, {82}, 1},
};

// The rows of one dialog, appended in order.
class RowList {
 public:
  // The list borrows the array and starts writing at its beginning, so a new RowList over m_Items
  // replaces the previous dialog's rows. The array must have room for the longest dialog, as Add
  // does not check.
  explicit RowList(MenuItem* items) : m_items(items) {}
  MenuItem* Add(int32_t id) {
    MenuItem* item = &m_items[m_count++];
    *item = kItemRows.rows[id];
    // The caller may adjust the copy through this pointer; the template stays as it was.
    return item;
  }
  uint32_t Count() const { return m_count; }

 private:
  MenuItem* m_items;
  uint32_t m_count = 0;
};

// The Mac OS platform's index beside the Windows one.
constexpr int32_t kPlatformMacOS = 1;

}  // namespace

bool CMenus::AnyProfileInUse() const {
  for (const ProfileRecord& record : Game()->ProfileRecords) {
    if (ProfileInUse(record)) return true;
  }
  return false;
}

bool CMenus::AnyProfileStamped() const {
  for (const ProfileRecord& record : Game()->ProfileRecords) {
    if (record.stamped != 0) return true;
  }
  return false;
}

bool CMenus::AnyUnsentScores() const {
  for (const ProfileRecord& record : Game()->ProfileRecords) {
    // A completed profile counts until its score is marked as sent; an unfinished one never does.
    if (record.completed != 0 && record.scoreSent == 0) return true;
  }
  return false;
}

// Writes the row count in every case and returns null when the dialog has no rows, for instance
// when the kind is not in kFixedDialogs. The returned rows live in m_Items and last until the next
// build.
MenuItem* CMenus::BuildItems(uint32_t* count) {
  const CGameData* game = Game();
  const CPelagoWorld* world = World();
  const bool network = world->m_pNetworkEngine != nullptr;
  RowList rows(m_Items);
  switch (m_dialogKind) {
    case kDialogMain: {
      rows.Add(0);
      if (game->WebScoringEnabled != 0 && network) {
        if (game->AccountRegistered != 0) rows.Add(4)->flags = kCornerButton;
        else rows.Add(4);
      }
      if (game->HasMiniGames != 0) {
        const bool open = AnyProfileStamped() || game->DeveloperMode != 0 || game->MoreGamesEnabled != 0;
        // With mini-games present the row is always listed but stays disabled until a profile is
        // stamped or one of the two game switches opens it.
        rows.Add(2)->state = open ? kMenuItemNormal : kMenuItemDisabled;
      } else if (game->MoreGamesEnabled != 0) {
        rows.Add(9);
      }
      rows.Add(8);
      // The desktop platforms quit from the menu.
      if (world->m_platformIndex == kPlatformWin32 || world->m_platformIndex == kPlatformMacOS) rows.Add(10);
      break;
    }
    case kDialogPause:
      rows.Add(19);
      rows.Add(20);
      rows.Add(8);
      if (game->PlayMode == kPlayReplay) rows.Add(17);
      rows.Add(18);
      break;
    case kDialogBonus:
      if (game->MoreGamesEnabled != 0) rows.Add(9);
      // Unlike the mini-games row of the main dialog, MoreGamesEnabled alone does not enable this
      // one.
      rows.Add(17)->state =
          AnyProfileStamped() || game->DeveloperMode != 0 ? kMenuItemNormal : kMenuItemDisabled;
      break;
    case kDialogOptions:
    case kDialogPauseOptions: {
      rows.Add(40);
      rows.Add(41);
      rows.Add(42);
      rows.Add(m_pWorld->fullScreen != 0 ? 46 : 47);
      // During a pause the list ends here, so language, row 44 and the legal texts are offered
      // only from the main options.
      if (m_dialogKind == kDialogPauseOptions) break;
      const CStringsManager* strings = world->m_pStringsManager;
      if (strings != nullptr && strings->m_availableCount > 1) rows.Add(43);
      rows.Add(44);
      if (game->LegalsEnabled != 0) rows.Add(45);
      break;
    }
    case kDialogProfiles:
      for (int32_t slot = 0; slot < static_cast<int32_t>(kProfileSlots); ++slot) {
        const ProfileRecord& record = game->ProfileRecords[slot];
        MenuItem* item = rows.Add(ProfileInUse(record) ? 12 : 11);
        // Several slots can share item id 11 or 12, so the container id tells them apart.
        // ProfileRowText gets its slot back by subtracting the same 48: slot 2 is stored as 50.
        item->containerId = 48 + slot;
        item->flags = kLeftButton;
        // A used, completed profile ends up with 0xBF0000; a free slot keeps only the left button,
        // 0x110000.
        if (ProfileInUse(record)) item->flags |= kRightButton | kDeleteButton | (record.completed != 0 ? kCompletedMark : 0);
      }
      break;
    case kDialogAccount: {
      MenuItem* summary = rows.Add(21);
      if (game->AccountRegistered != 0) summary->flags = kDeleteButton;
      if (game->WebLinksEnabled != 0) rows.Add(22);
      const bool sendable = network && world->m_pWebScoring != nullptr && AnyUnsentScores();
      rows.Add(23)->state = sendable ? kMenuItemNormal : kMenuItemDisabled;
      break;
    }
    case kDialogLanguage: {
      const CStringsManager* strings = world->m_pStringsManager;
      if (strings == nullptr) break;
      bool left = true;
      for (int32_t language = 0; language < static_cast<int32_t>(kLanguageCount); ++language) {
        // Skipping before left is toggled keeps the two columns free of holes: if languages 0, 2
        // and 3 are available, rows 69, 71 and 72 go left, right, left.
        if (strings->m_available[language] == 0) continue;
        MenuItem* item = rows.Add(69 + language);
        item->flags = left ? kLeftButton : kRightButton;
        item->state = language == strings->m_language ? kMenuItemNormal : kMenuItemGreyed;
        left = !left;
      }
      break;
    }
    default:
      for (const FixedDialog& dialog : kFixedDialogs) {
        // The search goes on after a match, so a dialog listed twice in the table would get both
        // sets of rows.
        if (dialog.dialog != m_dialogKind) continue;
        for (uint32_t i = 0; i < dialog.count; ++i) rows.Add(dialog.rows[i]);
      }
      break;
  }
  *count = rows.Count();
  return rows.Count() != 0 ? m_Items : nullptr;
}

void CMenus::AddNavButtons(C3DContainer* panel) {
  // Runs before the null tests, so it takes effect even when there is no panel to fill.
  HideButtons();
  if (m_pNavContainer == nullptr || panel == nullptr) return;
  const auto add = [this, panel](int32_t id) {
    if (C3DContainer* button = m_pNavContainer->FindById(static_cast<uint32_t>(id))) panel->AddChild(button, 1);
  };
  switch (m_dialogKind) {
    case kDialogProfileName:
    case kDialogLogin:
      add(kNavCloseEx);
      add(kNavNext);
      break;
    case kDialogPassword:
    case kDialogEmail:
      add(kNavPrevious);
      add(kNavCloseEx);
      add(kNavNext);
      break;
    case kDialogScoresRefused:
      add(kNavNext);
      break;
    case kDialogBonus:
    case kDialogOptions:
    case kDialogPauseOptions:
    case kDialogProfiles:
    case kDialogSendScores:
    case kDialogLanguage:
      add(kNavClose);
      break;
    default:
      // Takes the numbered dialogs from kDialogAccount to 30 that have no case above, except 21,
      // which gets no button here.
      if ((m_dialogKind >= kDialogAccount && m_dialogKind <= 20) || (m_dialogKind >= 22 && m_dialogKind <= 30)) {
        add(kNavClose);
      }
      break;
  }
}
