// The player profile inside the options: a name field and four avatars, sent to the game
// service; the name is stored once the service has accepted it.
#include "game/shell/PlayerInfo.h"

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/TextField.h"
#include "engine/ui/UIHelper.h"
#include "game/common/HostBridge.h"
#include "game/common/SceneSwitch.h"
#include "game/common/ScreenParts.h"
#include "game/common/SoundSwitches.h"
#include "game/online/MyHttpLink.h"
#include "game/online/RankingList.h"
#include "game/progress/MyLayer.h"
#include "game/save/OtherData.h"

namespace {

constexpr int kProfileOkTag = 21369, kAvatarTag = 20868;
// Characters; a name must be shorter. Room for the first-run name ("user" and six hex digits),
// which a player may keep, and at ten 3-byte characters still within the service's 32 bytes.
constexpr int kMaxNameLength = 11;
// The answer is looked at 1 s after sending and then every 0.1 s until this many looks.
constexpr const char *kRankUpdateKey = "MyRankUpDate";

// Avatar number 0..3 to its picture; any other number shows as avatar 0.
const char *avatarPicture(int avatar) {
  // The order is by avatar number, not by picture number: avatar 1 is CH03 and avatar 2 is CH02.
  static const char *const kPictures[] = {"UI/common/c_head_CH01_icon.png", "UI/common/c_head_CH03_icon.png",
                                          "UI/common/c_head_CH02_icon.png", "UI/common/c_head_CH04_icon.png"};
  return kPictures[avatar >= 0 && avatar < 4 ? avatar : 0];
}

} // namespace

PlayerInfo *PlayerInfo::create() {
  return tv::createAutoreleased<PlayerInfo>();
}

PlayerInfo::PlayerInfo() {
  InitPlayerDate();
}

void PlayerInfo::InitPlayerDate() {
  m_iSelectAvatar = -1;
  if ((m_pRoot = AddCentredLayout(this, "UI/name.json", 0, true))) {
    OnRelease(m_pRoot, kProfileOkTag, [this] { OKCallback(); });
    OnRelease(m_pRoot, "quit_Button", [this] { CloseCallback(); });
    if (tv::ui::Widget *panel = tv::ui::seekWidgetByName(m_pRoot, "name_Panel"))
      panel->setVisible(true);
    g_pOtherData->LoadOtherDataToSql();
    if (auto *field = dynamic_cast<tv::ui::TextField *>(tv::ui::seekWidgetByName(m_pRoot, "name_TextField")))
      field->setString(g_pOtherData->m_strPlayName);
    for (int n = 1; n <= 4; ++n) {
      tv::ui::Widget *head = tv::ui::seekWidgetByName(m_pRoot, tv::format("head%d_Image", n));
      if (!head)
        continue;
      head->setTouchEnabled(true);
      // Any touch on a head selects it; the click is for the release.
      head->addTouchEventListener([this, n](tv::ui::Widget *, tv::ui::Widget::TouchEventType type) {
        selectHead(n);
        if (type == tv::ui::Widget::TouchEventType::Ended)
          PlayEffectSound(kPositiveSound);
      });
    }
    g_pOtherData->LoadOtherDataToSql();
    int stored = g_pOtherData->m_iAvatarID;
    selectHead((stored >= 0 && stored < 4 ? stored : 0) + 1);
    m_iSelectAvatar = -1; // showing the stored avatar is not a choice
  }
  MakeModal(this);
}

void PlayerInfo::selectHead(int n) {
  m_iSelectAvatar = n;
  if (!m_pRoot)
    return;
  if (auto *picture = dynamic_cast<tv::ui::ImageView *>(tv::ui::seekWidgetByTag(m_pRoot, kAvatarTag)))
    picture->loadTexture(avatarPicture(n - 1));
  // The frames share one name, so each is sought inside its own head.
  for (int i = 1; i <= 4; ++i)
    if (tv::ui::Widget *head = tv::ui::seekWidgetByName(m_pRoot, tv::format("head%d_Image", i)))
      if (tv::ui::Widget *frame = tv::ui::seekWidgetByName(head, "frameC_Image"))
        frame->setVisible(i == n);
}

int PlayerInfo::strLength(const std::string &text) {
  if (text.empty()) {
    tv::debug("str is not string");
    return 0;
  }
  int characters = 0;
  for (std::size_t i = 0; i < text.size(); ++characters)
    i += static_cast<unsigned char>(text[i]) >= 0x80 ? 3 : 1;
  return characters;
}

void PlayerInfo::OKCallback() {
  PlayEffectSound(kPositiveSound);
  auto *field = m_pRoot
                    ? dynamic_cast<tv::ui::TextField *>(tv::ui::seekWidgetByName(m_pRoot, "name_TextField"))
                    : nullptr;
  p_name = field ? field->getString() : "";
  if (p_name.empty() || p_name.find(' ') != std::string::npos) {
    ShowFadingNotice("UI/home/home_empty_word.png", 1);
    return;
  }
  if (strLength(p_name) >= kMaxNameLength) {
    ShowFadingNotice("UI/home/home_exceed_word.png", 1);
    return;
  }
  if (getChildByTag(MyLayer::kTag))
    return; // an answer is awaited already
  g_pOtherData->LoadOtherDataToSql();
  m_iSentAvatar = m_iSelectAvatar == -1 ? g_pOtherData->m_iAvatarID : m_iSelectAvatar - 1;
  isLink2 = 0;
  hlink = MyHttpLink::getInstanceHttpLink();
  hlink->ModificationDate(hashedDeviceID(), p_name, m_iSentAvatar);
  g_pOtherData->m_iAvatarID = m_iSentAvatar;
  g_pOtherData->UpDateAvatarIDData(false);
  m_iWaitTicks = 0;
  schedule([this](float) { MyRankUpDate(); }, kRankUpdateKey, 0.1f, tv::kRepeatForever, 1.0f);
  addChild(MyLayer::create(), MyLayer::kZOrder, MyLayer::kTag);
}

void PlayerInfo::MyRankUpDate() {
  if (isLink2 == 0 && ++m_iWaitTicks <= MyLayer::kWaitPolls)
    return;
  unschedule(kRankUpdateKey);
  removeChildByTag(MyLayer::kTag);
  int answer = isLink2;
  isLink2 = 0;
  m_iWaitTicks = 0;
  if (answer == 1) {
    g_pOtherData->LoadOtherDataToSql();
    g_pOtherData->m_strPlayName = p_name;
    g_pOtherData->UpDatePlayNameData();
    g_pOtherData->m_iAvatarID = m_iSentAvatar;
    g_pOtherData->UpDateAvatarIDData(false);
    ShowFadingNotice("UI/home/home_ok_word.png", 1.5f);
    SceneSwitch::GameLeaveScene(kProfileScreen);
  } else if (answer == 3) {
    ShowFadingNotice("UI/home/home_illegitmacy_word.png", 1.5f);
  } else {
    ShowFadingNotice("UI/home/home_fail_word.png", 1.5f);
  }
}

void PlayerInfo::CloseCallback() {
  SceneSwitch::GameLeaveScene(kProfileScreen);
}
