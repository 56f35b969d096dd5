/*
 * Checks accelerator parsing and menu items: modifiers are case-insensitive with CmdOrCtrl setting
 * ctrl, keys come back in canonical spelling, and each bad input fails with a message naming the
 * whole text and the part at fault.
 */
#include <gtest/gtest.h>

#include "platform/menu.h"

namespace {

TEST(Accelerator, ParsesModifiersAndKeys) {
  struct Case {
    const char* text;
    bool ctrl, shift, alt, super;
    const char* key;
  };
  // "Ctrl++" reads the trailing "+" as the Plus key, matching "Ctrl+Plus", while "Ctrl+" alone is
  // an empty-part error.
  for (const auto& c : std::vector<Case>{
           {"CmdOrCtrl+R", true, false, false, false, "R"},
           {"CmdOrCtrl+Shift+I", true, true, false, false, "I"},
           {"ctrl+n", true, false, false, false, "N"},
           {"Alt+F4", false, false, true, false, "F4"},
           {"Super+Shift+Plus", false, true, false, true, "Plus"},
           {"Ctrl++", true, false, false, false, "Plus"},
           {"F11", false, false, false, false, "F11"},
       }) {
    auto acc = platform::Accelerator::parse(c.text);
    ASSERT_TRUE(acc) << c.text << ": " << acc.error().message;
    EXPECT_EQ(acc->ctrl, c.ctrl) << c.text;
    EXPECT_EQ(acc->shift, c.shift) << c.text;
    EXPECT_EQ(acc->alt, c.alt) << c.text;
    EXPECT_EQ(acc->super, c.super) << c.text;
    EXPECT_EQ(acc->key, c.key) << c.text;
  }
}

TEST(Accelerator, RejectsBadTextWithAClearReason) {
  // Every part but the last is taken as a modifier, so "Ctrl+R+T" fails on "R"; the overlong F
  // number still gives the unknown-key error.
  for (const auto& [text, reason] : std::vector<std::pair<const char*, const char*>>{
           {"", "invalid accelerator: empty text"},
           {"Ctrl+", "invalid accelerator \"Ctrl+\": empty part"},
           {"Hyper+R", "invalid accelerator \"Hyper+R\": unknown modifier \"Hyper\""},
           {"Ctrl+Shift", "invalid accelerator \"Ctrl+Shift\": no key after the modifiers"},
           {"Ctrl+F99", "invalid accelerator \"Ctrl+F99\": unknown key \"F99\""},
           {"Ctrl+F99999999999",
            "invalid accelerator \"Ctrl+F99999999999\": unknown key \"F99999999999\""},
           {"Ctrl+R+T", "invalid accelerator \"Ctrl+R+T\": unknown modifier \"R\""},
       }) {
    auto acc = platform::Accelerator::parse(text);
    ASSERT_FALSE(acc) << text;
    EXPECT_EQ(acc.error().message, reason);
  }
}

TEST(MenuItem, CarriesItsParsedAcceleratorOrItsError) {
  // The accelerator text is parsed when the item is made: bad text makes the whole item fail, and
  // nullopt gives an item without one.
  auto item = platform::MenuItem::with_id("reload", "Reload", true, "CmdOrCtrl+R");
  ASSERT_TRUE(item);
  EXPECT_EQ(item->id, "reload");
  EXPECT_TRUE(item->accelerator->ctrl);
  EXPECT_FALSE(platform::MenuItem::with_id("x", "X", true, "Ctrl+"));
  EXPECT_FALSE(platform::MenuItem::with_id("y", "Y", true, std::nullopt)->accelerator);
}

}  // namespace
