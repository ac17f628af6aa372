/*
 * Checks how a text container draws its text and who owns that text. Containers pass their place,
 * size and look to the RecordText callback, which copies them into the list behind Draws, and the
 * tests read that list after Draw or DrawWithParent. The list is static and outlives a test, so
 * SetUp empties it. The later tests set borrowed text against copied text, down to a copy whose
 * allocation fails.
 */
#include "Tarnel3D/3DContainerText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TarnelUtils/UtilsMemory.h"
#include "3DContainerTestWorld.h"
#include "support/RecordingScript.h"

namespace {

struct TextDraw {
  C3DVector3 position;
  uint32_t color;
  C3DVector2 size;
  uint16_t format;
  std::u16string text;
  void* user;
};

std::vector<TextDraw>& Draws() {
  static std::vector<TextDraw> draws;
  return draws;
}

void RecordText(const C3DVector3* position, uint32_t color, const C3DVector2* size, uint16_t format,
                const char16_t* text, void* user) {
  // Position, size and text are stored by value, so a record stays readable after the callback
  // returns. A null text becomes a marker because a u16string can't be built from a null pointer.
  Draws().push_back({*position, color, *size, format, text != nullptr ? text : u"(null)", user});
  test::Record("Text.Draw");
}

class ContainerTextTest : public test::ContainerTest {
 protected:
  void SetUp() override {
    ContainerTest::SetUp();
    Draws().clear();
  }
  void TearDown() override {
    // Disarmed before the base teardown, so a test that stopped early can't leave a failing
    // allocation waiting for it.
    MemoryFailNthAllocation(0);
    ContainerTest::TearDown();
  }

  C3DContainerText* MakeText(uint32_t id) {
    auto* text = static_cast<C3DContainerText*>(renderer->CreateContainerText(id, 0));
    EXPECT_NE(text, nullptr);
    return text;
  }
};

TEST_F(ContainerTextTest, TheCallbackGetsThePlaceSizeAndLookOfTheText) {
  C3DContainer* top = Make(1);
  C3DContainerText* label = MakeText(2);
  int user = 0;
  label->SetDrawCallback(&RecordText);
  label->SetUserData(&user);
  label->SetSize(100.0f, 20.0f);
  label->SetFormat(0x12);
  label->SetSecondWord(300);
  label->SetText(u"Play");
  label->SetColor(0x80FF0000, 0, 0);
  label->SetPosition({40.0f, 30.0f, 0.0f});
  // The parent doubles x and halves y: place (40, 30) becomes (80, 15) and size 100 by 20 becomes
  // 200 by 10.
  top->ScaleXYZ(2.0f, 0.5f, 1.0f);
  ASSERT_EQ(top->AddChild(label, 1), RESULT_OK);
  top->UpdateMatrix();
  top->Draw(0);

  ASSERT_EQ(Draws().size(), 1u);
  const TextDraw& d = Draws()[0];
  EXPECT_EQ(d.position.x, 80.0f);
  EXPECT_EQ(d.position.y, 15.0f);
  EXPECT_EQ(d.color, 0x80FF0000u);
  EXPECT_EQ(d.size.x, 200.0f);
  EXPECT_EQ(d.size.y, 10.0f);
  EXPECT_EQ(d.format, 0x12);
  EXPECT_EQ(d.text, u"Play");
  EXPECT_EQ(d.user, &user);
  EXPECT_EQ(label->GetSecondWord(), 300);

  // Drawn with a parent's matrix: placed at its translation, still sized by the world matrix.
  C3DMatrix parent = kIdentityMatrix;
  parent.m[12] = 7.0f;
  parent.m[13] = 9.0f;
  top->DrawWithParent(&parent);
  ASSERT_EQ(Draws().size(), 2u);
  EXPECT_EQ(Draws()[1].position.x, 7.0f);
  EXPECT_EQ(Draws()[1].position.y, 9.0f);
  EXPECT_EQ(Draws()[1].size.x, 200.0f);
}

TEST_F(ContainerTextTest, TheTextComesBeforeItsChildrenAndHiddenOnesStayUndrawn) {
  C3DContainerText* outer = MakeText(1);
  C3DContainerText* shown = MakeText(2);
  C3DContainerText* hidden = MakeText(3);
  C3DContainerText* silent = MakeText(4);  // no callback: only its children
  C3DContainerText* below = MakeText(5);
  const char16_t* names[] = {u"outer", u"shown", u"hidden", u"silent", u"below"};
  C3DContainerText* all[] = {outer, shown, hidden, silent, below};
  for (int i = 0; i < 5; ++i) {
    all[i]->SetText(names[i]);
    if (all[i] != silent) all[i]->SetDrawCallback(&RecordText);
  }
  // The child without a callback leaves no record of its own but still passes the draw on to its
  // child. Siblings follow in the order they were added, so "below" comes ahead of "shown".
  ASSERT_EQ(silent->AddChild(below, 1), RESULT_OK);
  ASSERT_EQ(outer->AddChild(silent, 1), RESULT_OK);
  ASSERT_EQ(outer->AddChild(hidden, 0), RESULT_OK);
  ASSERT_EQ(outer->AddChild(shown, 1), RESULT_OK);
  outer->UpdateMatrix();
  outer->Draw(0);
  std::vector<std::u16string> order;
  for (const TextDraw& d : Draws()) order.push_back(d.text);
  EXPECT_EQ(order, (std::vector<std::u16string>{u"outer", u"below", u"shown"}));
}

TEST_F(ContainerTextTest, AnOwnedCopyIsFreedOnReplacementAndABorrowedTextNever) {
  C3DContainerText* label = MakeText(1);
  std::u16string typed = u"abc";
  label->SetTextCopy(typed.c_str());
  // Changing the source afterwards shows that the container holds characters of its own.
  typed[0] = u'X';
  EXPECT_EQ(std::u16string(label->GetText()), u"abc");
  // A copy of the container's own copy, then borrowing it back: the sanitizers watch both.
  label->SetTextCopy(label->GetText());
  EXPECT_EQ(std::u16string(label->GetText()), u"abc");
  // Handing the container its own pointer must neither free the buffer, which is read next, nor
  // drop its ownership, since the following SetText has to free it.
  label->SetText(label->GetText());
  EXPECT_EQ(std::u16string(label->GetText()), u"abc");

  static const char16_t kBorrowed[] = u"borrowed";
  label->SetText(kBorrowed);  // frees the copy
  // Compares addresses, not characters: a borrowed text stays the caller's and must live as long
  // as the container uses it.
  EXPECT_EQ(label->GetText(), kBorrowed);
  label->SetTextCopy(u"again");
  EXPECT_NE(label->GetText(), nullptr);
  // Deleting the container frees the copy; a borrowed text is left alone.
  ASSERT_EQ(renderer->DeleteContainer(label), RESULT_OK);
  C3DContainerText* other = MakeText(2);
  other->SetText(kBorrowed);
  ASSERT_EQ(renderer->DeleteContainer(other), RESULT_OK);
  EXPECT_EQ(std::u16string(kBorrowed), u"borrowed");
}

TEST_F(ContainerTextTest, ACopyThatCannotBeMadeLeavesNoText) {
  C3DContainerText* label = MakeText(1);
  label->SetTextCopy(u"first");
  // Fails the next allocation, the one for the copy. The old "first" must be gone too: the result
  // is null, not the previous text.
  MemoryFailNthAllocation(1);
  label->SetTextCopy(u"second");
  MemoryFailNthAllocation(0);
  EXPECT_EQ(label->GetText(), nullptr);
}

}  // namespace
