// The menu's chat button over a chat client: the peek at start, the unread count, and no report
// reaching a freed screen.
#include <gtest/gtest.h>

#include "tests/client/home/home_fixture.h"

namespace {

using HomeFixture::HomeChat;

TEST_F(HomeChat, AnotherPlayersMessageShowsAsUnreadAfterThePeek) {
    open_with_chat();
    EXPECT_EQ(text_of("MENU_CHAT").toStdString(), "Chat");
    EXPECT_FALSE(find("MENU_CHAT")->active());
    // The one short read of the room, asked at the end of the first frame.
    ASSERT_TRUE(http_.find(CHAT_GET));
    EXPECT_EQ(http_.find(CHAT_GET)->request.url.find("wait=20"), std::string::npos);
    ASSERT_TRUE(http_.answer(CHAT_GET, 200, messages("p2")));
    flush();
    ASSERT_TRUE(find("MENU_CHAT_UNREAD"));
    EXPECT_EQ(text_of("MENU_CHAT_UNREAD").toStdString(), "Chat (1)");
    EXPECT_TRUE(find("MENU_CHAT_UNREAD")->active());
    EXPECT_TRUE(find("MENU_CHAT_UNREAD")->isEnabled());
}

TEST_F(HomeChat, OwnMessagesAreNotUnreadAndAFreedScreenHearsNothing) {
    const size_t listeners = chat_->changed.size();
    open_with_chat();
    EXPECT_EQ(chat_->changed.size(), listeners + 1);
    ASSERT_TRUE(http_.answer(CHAT_GET, 200, messages("p1")));
    flush();
    EXPECT_TRUE(find("MENU_CHAT"));
    home_.reset();
    flush();
    EXPECT_EQ(chat_->changed.size(), listeners);
    chat_->peek();
    ui_clock_.end_frame();
    ASSERT_TRUE(http_.answer(CHAT_GET, 200, messages("p2")));  // would reach the freed screen
    EXPECT_EQ(chat_->unread(), 1);
}

TEST_F(HomeChat, WithoutADisplayThereIsNoPeek) {
    Device::use_profile(Device::Profile{false, false, {}});
    open_with_chat();
    EXPECT_FALSE(http_.find("GET"));
}

}  // namespace
