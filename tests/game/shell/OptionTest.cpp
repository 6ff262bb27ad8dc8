/*
 * Plays the options screen and the profile panel above it by tapping named widgets, then checks
 * the saved database, the recorded sounds and the requests that reached a loopback service. The
 * first fixture opens the options from the home screen; the second builds on it, stores a known
 * player and has the profile open before its tests start. Taps act at once, but a service answer
 * is picked up only as virtual time moves on, so the tests step past one second before they look
 * at what was sent or stored.
 */
#include "engine/net/HttpClient.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "engine/ui/UIHelper.h"
#include "game/progress/MyLayer.h"
#include "game/save/Database.h"
#include "game/save/OtherData.h"
#include "game/shell/PlayerInfo.h"
#include "protocol/PayloadCodec.h"
#include "tests/game/shell/ShellFixture.h"
#include "tests/support/LoopbackService.h"

namespace {

class OptionTest : public ShellFixture {
protected:
  void openOptions() {
    toMainMenu();
    tap("option_Button");
    ASSERT_TRUE(screen(kMainMenuScreen)->getChildByTag(kOptionsScreen));
  }

  // Two digits, music first and sound second, with 0 for on and 1 for off: the sound alone
  // switched off gives "01".
  std::string musicRow() { return std::to_string(isMusicOpen) + std::to_string(isSoundOpen); }

  std::string savedSwitches() {
    // The query runs before the digits are put together, so the comparison is with the saved row
    // and not just with the switches as the tap left them.
    Database::initDB("tav.db");
    Database::getMusicData("select * from Music");
    Database::closeDB();
    return musicRow();
  }
};

TEST_F(OptionTest, TheSwitchesReachTheSaveAtOnce) {
  openOptions();
  tv::Node *musicOn = find("musicOn_Image"), *soundOn = find("soundOn_Image");
  ASSERT_TRUE(musicOn && soundOn);
  EXPECT_TRUE(musicOn->isVisible());
  EXPECT_TRUE(soundOn->isVisible());

  // Opening the options already took a tap, so the recorder is emptied to leave just the sounds of
  // the taps below.
  audio->clear();
  tap("sound_Button"); // off: silently
  EXPECT_EQ(savedSwitches(), "01");
  EXPECT_FALSE(soundOn->isVisible());
  EXPECT_TRUE(audio->effectsPlayed().empty());
  tap("sound_Button"); // on again, with the click
  EXPECT_EQ(savedSwitches(), "00");
  EXPECT_EQ(audio->effectsPlayed(), std::vector<std::string>{"sound/effect/SE_Positive.mp3"});

  audio->clear();
  tap("music_Button"); // off: the music stops
  EXPECT_EQ(savedSwitches(), "10");
  EXPECT_FALSE(musicOn->isVisible());
  // The stop has to be the first call recorded: the sound is on here, and a click before it would
  // fail the test.
  EXPECT_EQ(audio->calls().front().kind, tv::RecordingAudio::Kind::StopMusic);
  tap("music_Button"); // on: the home music starts
  EXPECT_EQ(savedSwitches(), "00");
  EXPECT_TRUE(musicOn->isVisible());
  EXPECT_EQ(audio->musicPlayed(), std::vector<std::string>{"sound/music/home.mp3"});
  EXPECT_EQ(isInitBlackMusic, 1);
}

TEST_F(OptionTest, TheIdentifierPanelShowsTheDeviceId) {
  openOptions();
  tap("look_Button");
  tv::Node *panel = find("playerId_Panel");
  ASSERT_TRUE(panel);
  EXPECT_TRUE(panel->isVisible());
  EXPECT_FALSE(find("option_Panel")->isVisible());
  auto *id = dynamic_cast<tv::ui::Text *>(find("ID_Label"));
  ASSERT_TRUE(id);
  EXPECT_EQ(id->getString(), g_AccountID);
  EXPECT_EQ(g_AccountID.size(), 32u);
  tap(panel);
  EXPECT_FALSE(panel->isVisible());
  EXPECT_TRUE(find("option_Panel")->isVisible());
}

class ProfileTest : public OptionTest {
protected:
  void SetUp() override {
    OptionTest::SetUp();
    service.answer(200, R"({"code": 200})");
    MyHttpLink::setBaseAddress(service.base());
    // Written before openOptions() launches the game, so that the profile finds this player in the
    // save.
    sql("update Otherdata set PlayName = 'Old', avatarID = 2");
    openOptions();
    tap("player_Button");
    ASSERT_TRUE(find("name_Root"));
  }

  void type(const std::string &name) {
    auto *field = dynamic_cast<tv::ui::TextField *>(find("name_TextField"));
    ASSERT_TRUE(field);
    field->setString(name);
  }

  // The avatar picture and the head whose frame shows.
  std::pair<std::string, int> shownAvatar() {
    auto *picture = dynamic_cast<tv::ui::ImageView *>(tv::ui::seekWidgetByTag(find("name_Root"), 20868));
    // Stays 0 when no head is framed and turns to -1 when several are: with frames on heads 1 and
    // 3 it goes 0, 1, -1, and a further frame keeps it at -1.
    int framed = 0;
    for (int n = 1; n <= 4; ++n)
      if (tv::ui::seekWidgetByName(find("head" + std::to_string(n) + "_Image"), "frameC_Image")->isVisible())
        framed = framed ? -1 : n;
    return {picture ? picture->getTextureName() : "", framed};
  }

  // Looks at the latest request alone, so the game must have been stepped until it was sent.
  // "<nothing>" cannot be mistaken for parameters, which start with "r=".
  std::string sent() {
    auto targets = service.targets();
    if (targets.empty())
      return "<nothing>";
    const std::string prefix = "/gameservice/index.php?data=";
    std::string text;
    decodePayload(targets.back().substr(prefix.size()), MyHttpLink::kDefaultRequestKey, MyHttpLink::kExpiry,
                  text);
    return text;
  }

  std::string storedName() {
    // Loads again first, so the answer comes from the save and not from a value still held in
    // memory.
    g_pOtherData->LoadOtherDataToSql();
    return g_pOtherData->m_strPlayName;
  }

  // As a member it outlives TearDown(), which shuts the HTTP client down, so the client never
  // stops after its service is gone.
  tv::test::LoopbackService service;
};

TEST_F(ProfileTest, ShowsTheStoredNameAndAvatar) {
  auto *field = dynamic_cast<tv::ui::TextField *>(find("name_TextField"));
  EXPECT_EQ(field->getString(), "Old");
  // Avatar numbers count from 0 and heads from 1, so the stored 2 frames head 3. The picture names
  // follow another order: head 3 shows CH02 and head 2 shows CH03.
  EXPECT_EQ(shownAvatar(), std::make_pair(std::string("UI/common/c_head_CH02_icon.png"), 3));
}

TEST_F(ProfileTest, AnAcceptedNameIsStoredAndTheProfileCloses) {
  tap("head2_Image");
  EXPECT_EQ(shownAvatar(), std::make_pair(std::string("UI/common/c_head_CH03_icon.png"), 2));
  // The quote would end an SQL text early if it were not escaped, and ë takes more than one byte;
  // both must come through the request and the save unchanged.
  type("Zoë's");
  tap("ok_Button");
  // While the request is out, the waiting layer lies beside the profile, under the same parent.
  ASSERT_TRUE(find("name_Root")->getParent()->getChildByTag(MyLayer::kTag));
  step(1.1f);
  EXPECT_EQ(sent(), "r=avatar&sn=" + g_AccountID + "&name=Zoë's&avatar=1");
  EXPECT_FALSE(find("name_Root"));
  EXPECT_EQ(storedName(), "Zoë's");
  // Relies on the load that storedName() did in the line above.
  EXPECT_EQ(g_pOtherData->m_iAvatarID, 1);
  ASSERT_TRUE(find("notice"));
  // Whole for a second, over the options' buttons, before it fades.
  step(0.5f);
  EXPECT_EQ(find("notice")->getDisplayedOpacity(), 255);
  step(2);
  EXPECT_FALSE(find("notice"));

  // Opened again, it shows what was stored.
  tap("player_Button");
  EXPECT_EQ(shownAvatar(), std::make_pair(std::string("UI/common/c_head_CH03_icon.png"), 2));
}

TEST_F(ProfileTest, ARejectedNameIsNotStored) {
  // The request itself succeeds with status 200; the refusal is in the code of the answer's body.
  service.answer(200, R"({"code": 10000})");
  type("Rude");
  tap("ok_Button");
  step(1.1f);
  EXPECT_EQ(sent(), "r=avatar&sn=" + g_AccountID + "&name=Rude&avatar=2"); // no head touched: the stored one
  EXPECT_TRUE(find("name_Root"));
  EXPECT_EQ(storedName(), "Old");
  auto *notice = dynamic_cast<tv::Sprite *>(find("notice"));
  ASSERT_TRUE(notice);
  EXPECT_EQ(notice->getTexture()->name(), "UI/home/home_illegitmacy_word.png");
  // The waiting layer must be gone, or the player could not correct the name in the panel that
  // stays open.
  EXPECT_FALSE(find("name_Root")->getParent()->getChildByTag(MyLayer::kTag));
}

TEST_F(ProfileTest, AServiceFailureKeepsTheOldName) {
  service.answer(500, "oops");
  type("Ann");
  tap("ok_Button");
  step(1.1f);
  EXPECT_EQ(storedName(), "Old");
  EXPECT_EQ(dynamic_cast<tv::Sprite *>(find("notice"))->getTexture()->name(), "UI/home/home_fail_word.png");
}

TEST_F(ProfileTest, NamesThatAreEmptyHaveSpacesOrAreTooLongAreNotSent) {
  struct Case {
    std::string name;
    const char *notice; // empty: sent
  };
  // The limit is ten characters, not bytes: three Chinese characters and seven letters make 16
  // bytes but pass, while a fourth Chinese character makes 11 and is refused. A space gets the
  // same notice as an empty name.
  const Case cases[] = {{"", "UI/home/home_empty_word.png"},
                        {"two words", "UI/home/home_empty_word.png"},
                        {"abcdefghijk", "UI/home/home_exceed_word.png"},
                        {"abcdefghij", ""},
                        {"user1a2b3c", ""},    // a first-run name, kept
                        {"宝石奇abcdefg", ""}, // three 3-byte characters and seven letters: 10
                        {"宝石奇旅abcdefg", "UI/home/home_exceed_word.png"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The service keeps the requests of earlier cases, so each case compares with the count before
    // its own tap.
    std::size_t before = service.targets().size();
    type(c.name);
    tap("ok_Button");
    if (*c.notice) {
      // Checked without a step in between: these names are turned down by the game itself, and the
      // notice is there at once.
      EXPECT_EQ(service.targets().size(), before);
      auto *notice = dynamic_cast<tv::Sprite *>(find("notice"));
      ASSERT_TRUE(notice);
      EXPECT_EQ(notice->getTexture()->name(), c.notice);
    } else {
      step(1.1f);
      EXPECT_EQ(service.targets().size(), before + 1);
      EXPECT_EQ(storedName(), c.name);
      // An accepted name closes the profile, so it is opened again for the next case.
      tap("player_Button");
    }
    step(3); // the notice is read, then fades away
  }
  EXPECT_EQ(PlayerInfo::strLength("宝石奇abcd"), 7);
}

} // namespace
