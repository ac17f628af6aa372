// The game world's web pages: a link only remembers its address and asks whether to leave the
// game; the page opens as the game ends.
#include "Pelago/Menus.h"
#include "Pelago/PelagoWorld.h"
#include "TarnelUtils/UtilsString.h"
#include "platform/shell/ShellExecute.h"
#include "platform/shell/WebAddress.h"
#include "platform/window/Messages.h"

namespace {

constexpr int32_t kQuitExitCode = 0;
constexpr int32_t kShowWindow = 5;

}  // namespace

void CPelagoWorld::OpenUrl(const char16_t* address) {
  char16_t* pending = m_pGameData->PendingUrl;
  if (address == nullptr) {
    if (pending[0] == 0) return;
    ShellOpenFile(pending);
    pending[0] = 0;
    return;
  }
  if (address[0] == 0) {
    pending[0] = 0;
    return;
  }
  // A longer or foreign text is never remembered, so no cut address can open another page.
  if (!platform::IsWebAddress(address)) return;
  StringCopy(pending, kGameUrlUnits, address);
  if (m_pMenuDialog != nullptr) m_pMenuDialog->Layout(kDialogLeave);
  SetScreenState(kStateMenu, true);
}

void CPelagoWorld::QuitGame() {
  OnSuspend();
  OpenUrl(nullptr);
  platform::PostQuitMessage(kQuitExitCode);
}

void CPelagoWorld::ShellOpenFile(const char16_t* address) {
  if (!platform::IsWebAddress(address)) return;
  platform::SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = platform::SEE_MASK_NOCLOSEPROCESS | platform::SEE_MASK_FLAG_NO_UI;
  info.lpVerb = u"open";
  info.lpFile = address;
  info.nShow = kShowWindow;
  platform::ShellExecuteExW(&info);
}
