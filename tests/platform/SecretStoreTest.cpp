#include "platform/secret/SecretStore.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "support/ScopedVariable.h"
#include "support/TempFolder.h"

namespace {

using platform::SecretResult;

// Without a session bus the library would try to start one through dbus-launch (on an X display)
// and wait for it; a fake dbus-launch first in PATH shows whether anything tried.
TEST(SecretStore, WithoutASessionBusAnswersNoStoreAndStartsNothing) {
  test::TempFolder folder;
  const std::string marker = folder.File("dbus-launch-ran");
  test::WriteFileBytes(folder.File("dbus-launch"), "#!/bin/sh\ntouch '" + marker + "'\nexit 1\n");
  chmod(folder.File("dbus-launch").c_str(), 0755);
  std::filesystem::create_directory(folder.File("run"));
  test::WriteFileBytes(folder.File("run/bus"), "");  // a file, not a socket
  const std::string path = folder.path() + ":" + getenv("PATH");
  test::ScopedVariable pathVariable("PATH", path.c_str());
  test::ScopedVariable display("DISPLAY", ":93");
  test::ScopedVariable busAddress("DBUS_SESSION_BUS_ADDRESS", nullptr);
  for (const char* runtime : {static_cast<const char*>(nullptr), "run", folder.File("run").c_str()}) {
    test::ScopedVariable runtimeFolder("XDG_RUNTIME_DIR", runtime);
    char16_t secret[13] = u"untouched";
    EXPECT_EQ(SecretResult::kNoStore, platform::StoreSecret(u"PelagoTest", u"hunter2"));
    EXPECT_EQ(SecretResult::kNoStore, platform::LookUpSecret(u"PelagoTest", secret, 13));
    EXPECT_EQ(u"", std::u16string(secret));
    EXPECT_EQ(SecretResult::kNoStore, platform::RemoveSecret(u"PelagoTest"));
  }
  EXPECT_FALSE(std::filesystem::exists(marker));
}

}  // namespace
