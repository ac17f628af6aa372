// The secret store against a real secret service: run by run-with-keyring.sh inside a session
// bus of its own, with an unlocked keyring in a fresh HOME.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/secret/SecretStore.h"

namespace {

using platform::SecretResult;

// Starts the buffer full of question marks, so an answer that was never written shows up as such.
// The copy through c_str() ends at the first zero, so a secret comes back without its terminator,
// which capacity has to include.
std::u16string LookUp(const char16_t* application, size_t capacity, SecretResult* result) {
  std::u16string out(capacity, u'?');
  *result = platform::LookUpSecret(application, out.data(), capacity);
  return std::u16string(out.c_str());
}

TEST(SecretStoreSession, StoresLooksUpReplacesAndRemoves) {
  ASSERT_NE(nullptr, getenv("DBUS_SESSION_BUS_ADDRESS")) << "run through run-with-keyring.sh";
  SecretResult result;
  EXPECT_EQ(u"", LookUp(u"PelagoTest", 13, &result));
  EXPECT_EQ(SecretResult::kNotFound, result);

  ASSERT_EQ(SecretResult::kDone, platform::StoreSecret(u"PelagoTest", u"hunter2"));
  EXPECT_EQ(u"hunter2", LookUp(u"PelagoTest", 13, &result));
  EXPECT_EQ(SecretResult::kDone, result);

  // Eight UTF-16 units, since the last symbol before the exclamation mark is a surrogate pair:
  // with the terminator nine of the thirteen places are used.
  ASSERT_EQ(SecretResult::kDone, platform::StoreSecret(u"PelagoTest", u"\u00e9t\u00e9 \u65e5\U0001F600!"));
  EXPECT_EQ(u"\u00e9t\u00e9 \u65e5\U0001F600!", LookUp(u"PelagoTest", 13, &result)) << "replaced, not added";
  EXPECT_EQ(SecretResult::kDone, result);
  // Six places cannot hold eight units and a zero; the caller gets an empty string and kNotFound,
  // as if nothing were stored.
  EXPECT_EQ(u"", LookUp(u"PelagoTest", 6, &result)) << "a secret that does not fit is not cut";
  EXPECT_EQ(SecretResult::kNotFound, result);
  EXPECT_EQ(u"", LookUp(u"PelagoOther", 13, &result)) << "each application has its own entry";
  EXPECT_EQ(SecretResult::kNotFound, result);
  // An empty secret is turned down even with a working store.
  EXPECT_EQ(SecretResult::kNoStore, platform::StoreSecret(u"PelagoTest", u""));

  EXPECT_EQ(SecretResult::kDone, platform::RemoveSecret(u"PelagoTest"));
  EXPECT_EQ(u"", LookUp(u"PelagoTest", 13, &result));
  EXPECT_EQ(SecretResult::kNotFound, result);
  EXPECT_EQ(SecretResult::kDone, platform::RemoveSecret(u"PelagoTest")) << "nothing left to remove";
}

}  // namespace
