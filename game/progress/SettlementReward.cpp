// The reward box of the results: the three-star rewards, the rolled box reward, the quest
// items, and the box opening one slot after the other.
#include "game/progress/Settlement.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/action/Actions.h"
#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureDataManager.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/UIHelper.h"
#include "game/board/RandomDraw.h"
#include "game/progress/QuestItems.h"
#include "game/progress/Sounds.h"
#include "game/save/CareerData.h"
#include "game/save/Database.h"
#include "game/save/MapProgress.h"
#include "game/save/OtherData.h"
#include "game/stage/ShakeAction.h"
#include "game/stagedata/StageRecords.h"
#include "game/stagedata/xmlReader.h"

using tv::ui::Widget;
using TouchType = tv::ui::Widget::TouchEventType;

namespace {

// Turns a stage result into rewards and shows them to the player. A three-star result fills the
// slots m_tReward1 to m_tReward3 and saves gold and items at once; a roll then decides whether the
// box is offered. Touching the box saves the rolled reward and places the filled slots, and
// touching one picture reveals the next. A slot with an empty icon is passed over throughout.
// rollBox finds the box widgets that the shaking and opening use, so it has to run before them.
constexpr int kBoxTag = 3115, kBoxButtonTag = 3121, kBoxOpenTag = 3127, kRewardTag = 54;
constexpr int kPropCap = 99;
constexpr int kStringsPerRow = 14, kThreeStarRewardColumn = 13, kQuestColumn = 3;

// "%d" in `pattern` takes `count` while the count has a picture of its own.
std::string numbered(const char *pattern, int count, int numberedUpTo) {
  // With a limit of 5, "a%d.png" becomes "a3.png" for 3 and "a.png" for 7 or 0. A pattern without
  // "%d" comes back unchanged.
  std::string text = pattern;
  size_t at = text.find("%d");
  if (at == std::string::npos)
    return text;
  if (count >= 1 && count <= numberedUpTo)
    return text.replace(at, 2, std::to_string(count));
  return text.erase(at, 2);
}

// A column of the chosen stage's row in one of the map's XML files.
int stageColumn(const char *file, int column) {
  std::vector<std::string> rows = xmlReader().getxmlData(g_mID, file);
  // The file arrives as one flat list of strings, 14 to a stage. Index 2 and column 13 give 2 * 14
  // + 13 = 41. A negative index wraps in the cast, so it is tested before the list is read, and a
  // short file yields 0.
  size_t at = static_cast<size_t>(g_smallIndex) * kStringsPerRow + column;
  return g_smallIndex >= 0 && at < rows.size() ? std::atoi(rows[at].c_str()) : 0;
}

void writeCareer() {
  // The column order is not the array order throughout: entries 6, 9 and 10 are left out, so entry
  // 7 follows 5 and entry 11 follows 8. The statement has no where clause and writes every row of
  // the table.
  const int *c = careerdata;
  Database::initDB("tav.db");
  Database::ModifyData(
      sqlFormat("update CareerPage set points = %d,money = %d,stone = %d,wood = %d,golds = %d,"
                "chain = %d,rounds = %d,usingitems = %d,AcquireChests = %d",
                c[0], c[1], c[2], c[3], c[4], c[5], c[7], c[8], c[11]));
  Database::closeDB();
}

} // namespace

int Settlement::GetQuestMessage(int mapIndex) const {
  // The index counts maps from 0 while the file lookup counts them from 1. A missing row gives 0.
  std::vector<std::string> rows = xmlReader().getxmlData(mapIndex + 1, "xml/check_point.xml");
  size_t at = static_cast<size_t>(g_smallIndex) * kStringsPerRow + kQuestColumn;
  return g_smallIndex >= 0 && at < rows.size() ? std::atoi(rows[at].c_str()) : 0;
}

void Settlement::InitQuestData(int code) {
  // A code without a quest item leaves slot 1 as it was, so an empty slot stays empty and is not
  // shown.
  const QuestItem *item = QuestItemOf(code);
  if (!item)
    return;
  // The item is added before its number is read, so that the pictures chosen below can match the
  // new number.
  AddQuestItem(code);
  int count = GetQuestNumber(code);
  m_tReward1.icon = item->icon;
  m_tReward1.word = numbered(item->caption, count, item->captionCounts);
  m_tReward1.boxIcon = numbered(item->box, count, item->captionCounts);
  m_tReward1.count = 1;
  m_tReward1.position[0] = item->x;
  m_tReward1.position[1] = item->y;
}

// Fills slot 3 on each call, but gives gold, props and the quest item only when the stage's saved
// stars are below 3. It therefore has to run before the new stars are stored, or a first
// three-star result would look like a repeat.
void Settlement::giveThreeStarRewards() {
  OtherData *data = g_pOtherData;
  LoadStageProgress(g_sMapID);
  // Only the picture of the stamina reward is set up here; the point itself is not added in this
  // method.
  m_tReward3 = {"UI/count/count_pr00_icon.png",
                "UI/count/count_power_word.png",
                1,
                {101, 88},
                "UI/count/count_box_power_icon.png"};
  m_iRewardSlot = 1;
  int index = g_iCheckpointID - 1;
  bool first = data && index >= 0 && index < static_cast<int>(data->m_iSmallMapStr.size()) &&
               data->m_iSmallMapStr[index] < 3;
  if (first) {
    int v = stageColumn("xml/task_set.xml", kThreeStarRewardColumn);
    bool online = IsOnlineMode();
    data->LoadOtherDataToSql();
    // One number holds both kind and amount: below 10 it is gold, otherwise its tens are the count
    // of props. So 5 gives 5 gold, and 30 gives 30 / 10 = 3 props.
    if (v < 10) {
      if (online) {
        data->LoadGoldOnline("G");
        data->m_iGold += v;
        data->UpDataGoldOnline("G");
      } else {
        data->m_iGold += v;
        data->UpDateGoleData(false);
      }
      m_tReward2 = {"UI/count/count_diamond_icon.png",
                    "UI/count/count_diamond_word.png",
                    v,
                    {110, 95},
                    "UI/count/count_box_diamond_icon.png"};
    } else {
      if (online) {
        data->LoadCommonQuestOnLine("B");
        data->m_iCommonQuest += v / 10;
        data->UpDataCommonQuestOnLine("B");
      } else {
        // The local count stops at kPropCap: 98 plus 3 is saved as 99, while slot 2 still shows
        // the 3 awarded.
        data->m_iPr01 = std::min(data->m_iPr01 + v / 10, kPropCap);
        data->UpDatePr01Data(false);
      }
      m_tReward2 = {"UI/count/count_pr01_icon.png",
                    "UI/count/count_pr01_word.png",
                    v / 10,
                    {92, 74},
                    "UI/count/count_box_pr01_icon.png"};
    }
    m_iRewardSlot = 3;
    // The map number is lowered by one because GetQuestMessage adds it back.
    InitQuestData(GetQuestMessage(MapNumberOfTable(g_sMapID) - 1));
  }
  if (data)
    data->clearSmallMapStr();
}

// Rolls the two rewards independently, so both, one or neither may come up. The box is offered
// only if its widget exists, the result earned three-star rewards and at least one roll succeeded.
// Otherwise the method returns before looking up the button, and shakeBox does nothing while that
// pointer is null.
void Settlement::rollBox() {
  m_iBoxReward = m_iBoxReward2 = 0;
  const CHECKPOINTMESSAGE &stage = gCurrentcheckpoint;
  if (stage.iRewardSwitch != 0) {
    ReseedRandom();
    if (stage.iRewardID > 0 && lrand48() % 100 <= stage.iRewardOdds)
      m_iBoxReward = stage.iRewardID;
    if (stage.iEnemyType > 0 && lrand48() % 100 <= stage.iEnemyNum)
      m_iBoxReward2 = stage.iEnemyType;
  }
  m_pBox = m_pPanel ? tv::ui::seekWidgetByTag(m_pPanel, kBoxTag) : nullptr;
  m_bBoxOffered = m_pBox && m_bThreeStarRewards && (m_iBoxReward || m_iBoxReward2);
  if (!m_bBoxOffered)
    return;
  m_pBox->addTouchEventListener([this](Widget *w, TouchType t) { ClickBox(w, t); });
  m_pBoxButton = tv::ui::seekWidgetByTag(m_pBox, kBoxButtonTag);
  m_pBoxOpen = tv::ui::seekWidgetByTag(m_pBox, kBoxOpenTag);
  if (m_pBoxOpen)
    m_pBoxOpen->setVisible(false);
  m_pOpenHint = tv::Sprite::create("UI/count/count_open_icon.png");
  if (m_pOpenHint) {
    // Beside the box it opens, clear of the score strip below.
    tv::Size size = m_pPanel->getContentSize();
    tv::Vec2 at(size.width / 2, size.height / 2);
    if (m_pBoxButton) {
      // The bounding box is in the coordinates of the button's parent, so the point goes through
      // world space into the panel's. With a right edge of 200 and a hint 40 wide, x is 200 + 12 +
      // 20 = 232 before conversion.
      tv::Rect box = m_pBoxButton->getBoundingBox();
      at = m_pPanel->convertToNodeSpace(m_pBoxButton->getParent()->convertToWorldSpace(
          {box.maxX() + 12 + m_pOpenHint->getContentSize().width / 2, box.midY()}));
    }
    m_pOpenHint->setName("openHint");
    m_pOpenHint->setPosition(at);
    // Starts transparent because shakeBox fades it in.
    m_pOpenHint->setOpacity(0);
    m_pPanel->addChild(m_pOpenHint, 12);
  }
}

void Settlement::shakeBox() {
  if (!m_pBoxButton)
    return;
  // A wobbling shake of 2 s, the box put back square in its place, and again.
  tv::ui::Widget *box = m_pBoxButton;
  // The place is read before the shake begins and copied into the callback, so small offsets
  // cannot add up over the repeats. Both actions repeat forever until ClickBox stops them; the
  // hint's 0.5 + 1 + 0.5 seconds match the 2 seconds of one shake.
  const tv::Vec2 home = box->getPosition();
  box->runAction(tv::RepeatForever::create(
      tv::Sequence::create({ShakeAction::create(2.0f, 3, 3, 2), tv::CallFunc::create([box, home] {
                              box->setPosition(home);
                              box->setRotation(0);
                            })})));
  if (m_pOpenHint)
    m_pOpenHint->runAction(tv::RepeatForever::create(tv::Sequence::create(
        {tv::FadeIn::create(0.5f), tv::DelayTime::create(1.0f), tv::FadeOut::create(0.5f)})));
}

// Codes 1 to 8 activate the beast with that ID and touch nothing else. Higher codes raise one
// counter in the player's data, and 0 or a negative code saves nothing.
void Settlement::SaveBoxReward(int code) {
  if (code >= 1 && code <= 8) {
    Database::initDB("tav.db");
    Database::ModifyData(sqlFormat("update MagicBeast set Activation = %d where ID = %d ", 1, code));
    Database::closeDB();
    return;
  }
  OtherData *data = g_pOtherData;
  // 30..49 name the stage's quest item, handed out by the three-star result already.
  if (!data || code < 9 || (code >= 30 && code <= 49))
    return;
  // The saved values are loaded first, because the update at the end writes the data back after
  // one counter was raised.
  data->LoadOtherDataToSql();
  // A count already at 99 stays at 99; fruit and gold below are raised without this cap.
  auto raise = [](int &count) { count = std::min(count + 1, kPropCap); };
  switch (code) {
  case 9:
    raise(data->m_iTimer);
    break;
  case 10:
    raise(data->m_iArrangement);
    break;
  case 11:
    raise(data->m_iSmallBomb);
    break;
  case 12:
    raise(data->m_iBigBomb);
    break;
  case 14:
    ++data->m_iFruit;
    break;
  default:
    // 13, and the codes that name no reward: one gold, so an opened box never comes up empty.
    ++data->m_iGold;
    break;
  }
  data->UpDateOtherData();
}

void Settlement::ClickBox(Widget *, TouchType type) {
  // Acts on release, once, and only after all the earned stars have been shown, so an early touch
  // is ignored and can be repeated.
  if (type != TouchType::Ended || m_bBoxOpened || !m_pBoxButton || !m_pBoxButton->isVisible() ||
      m_iStarShown < m_iStarNum)
    return;
  m_bBoxOpened = true;
  PlayEffectSound("sound/effect/SE_Box.wav");
  enableButtons(true);
  // Ends the endless shake, which would otherwise keep running on the hidden button.
  m_pBoxButton->stopAllActions();
  m_pBoxButton->setVisible(false);
  if (m_pOpenHint) {
    m_pOpenHint->stopAllActions();
    m_pOpenHint->setVisible(false);
  }
  if (m_pBoxOpen)
    m_pBoxOpen->setVisible(true);
  m_pBox->setTouchEnabled(false);

  bool second = !m_tReward2.icon.empty();
  if (!m_tReward1.icon.empty())
    placeReward(1, true);
  if (second)
    placeReward(2, false);
  // Slot 3 opens at once only when it stands alone, as after a repeated three-star result.
  // Otherwise its panel is left for rewardTouched to reveal.
  if (!m_tReward3.icon.empty())
    placeReward(3, !second && m_tReward1.icon.empty());

  // The box's reward and the career's count of it are saved together.
  SaveTransaction opening;
  SaveBoxReward(m_iBoxReward);
  if (g_pOtherData)
    g_pOtherData->LoadOtherDataToSql(); // the career counters as saved
  // Raised after the reload above, which would otherwise overwrite the new count.
  ++careerdata[kCareerChests];
  writeCareer();
  if (m_iStarNum == 3 && g_iCheckpointID == 1) {
    careerdata[kCareerNovice] = 1;
    Database::initDB("tav.db");
    Database::ModifyData(sqlFormat("update CareerUnlock set isNovice = %d", 1));
    Database::closeDB();
  }
}

void Settlement::placeReward(int slot, bool shownAtOnce) {
  // Indexed by slot number. Slot 1 has no panel of its own, since its picture goes straight into
  // the box.
  static const char *const kPanels[] = {nullptr, nullptr, "quest2_Panel", "quest3_Panel"};
  const REAWARD &reward = slot == 1 ? m_tReward1 : slot == 2 ? m_tReward2 : m_tReward3;
  Widget *panel = slot == 1 ? m_pBox : tv::ui::seekWidgetByName(m_pBox, kPanels[slot]);
  tv::ui::ImageView *picture = panel ? tv::ui::ImageView::create(reward.icon) : nullptr;
  if (!picture)
    return;
  picture->setScale(0.7f);
  picture->setAnchorPoint({0.5f, 0.5f});
  picture->setPosition(rewardCentre(reward));
  picture->setName("reward" + std::to_string(slot) + "_Image");
  picture->setTouchEnabled(true);
  void (Settlement::*handler)(Widget *, TouchType) = slot == 1   ? &Settlement::ClickReward
                                                     : slot == 2 ? &Settlement::ClickReward2
                                                                 : &Settlement::ClickReward3;
  picture->addTouchEventListener([this, handler](Widget *w, TouchType t) { (this->*handler)(w, t); });
  panel->addChild(picture, 4 - slot, kRewardTag);
  // For a slot that is not shown yet the picture is still created and attached, so revealing it
  // later only takes making the panel visible and playing the effect.
  if (slot == 1 || shownAtOnce) {
    panel->setVisible(true);
    playBoxEffect(panel, reward);
  }
}

tv::Vec2 Settlement::rewardCentre(const REAWARD &reward) const {
  // Our reward pictures share one size, so the slot keeps only its distance beside the box.
  tv::Vec2 box = m_pBoxOpen ? m_pBoxOpen->getPosition() : tv::Vec2{};
  // Only the horizontal offset counts: an opened box at (150, 90) and an offset of (101, 88) give
  // (251, 90).
  return box + tv::Vec2{reward.position[0], 0};
}

void Settlement::playBoxEffect(tv::Node *panel, const REAWARD &reward) {
  tv::ArmatureDataManager::shared().addArmatureFileInfo("fx_count_box/fx_count_box.json");
  tv::Armature *effect = tv::Armature::create("fx_count_box");
  if (!effect)
    return;
  effect->setPosition(rewardCentre(reward));
  panel->addChild(effect, 11);
  // Removal is handed to an action instead of being done in the callback, so the armature is not
  // destroyed while its own animation is still calling out.
  effect->getAnimation()->setMovementEventCallFunc(
      [](tv::Armature *a, tv::MovementEventType type, const std::string &) {
        if (type == tv::MovementEventType::Complete)
          a->runAction(tv::Sequence::create({tv::DelayTime::create(0), tv::RemoveSelf::create()}));
      });
  effect->getAnimation()->play("fx_count_box", 0);
}

void Settlement::ClickReward(Widget *sender, TouchType type) {
  // Reacts to the press, not the release, as the handlers of the other two slots do.
  if (type == TouchType::Began)
    rewardTouched(sender, 1);
}
void Settlement::ClickReward2(Widget *sender, TouchType type) {
  if (type == TouchType::Began)
    rewardTouched(sender, 2);
}
void Settlement::ClickReward3(Widget *sender, TouchType type) {
  if (type == TouchType::Began)
    rewardTouched(sender, 3);
}

void Settlement::rewardTouched(Widget *picture, int slot) {
  const REAWARD &reward = slot == 1 ? m_tReward1 : slot == 2 ? m_tReward2 : m_tReward3;
  Widget *frame = tv::ui::seekWidgetByName(m_pBox, "wordFrame_Image");
  if (frame) {
    // A second touch may come while the caption of the previous one is fading, so the fade is
    // stopped and full opacity restored.
    frame->stopAllActions();
    frame->setVisible(true);
    frame->setOpacity(255);
    if (auto *word = dynamic_cast<tv::ui::ImageView *>(tv::ui::seekWidgetByName(frame, "word_Image")))
      word->loadTexture(reward.word);
    if (auto *number =
            dynamic_cast<tv::ui::TextAtlas *>(tv::ui::seekWidgetByName(frame, "questNum_AtlasLabel"))) {
      // Only slot 2 can hold more than one of its reward, so only its caption shows a number.
      number->setVisible(slot == 2);
      number->setString(std::to_string(reward.count));
    }
    frame->runAction(
        tv::Sequence::create({tv::DelayTime::create(0.7f), tv::FadeOut::create(0.2f), tv::Hide::create()}));
  }
  // A second press would start the reveal of the next slot twice.
  picture->setTouchEnabled(false);
  PlayEffectSound("sound/effect/SE_switch.wav");
  // Empty slots are stepped over and 4 means none is left. After slot 1 with slot 2 empty, next is
  // 3; with slot 3 empty too, it is 4.
  int next = slot + 1;
  if (next == 2 && m_tReward2.icon.empty())
    next = 3;
  if (next == 3 && m_tReward3.icon.empty())
    next = 4;
  static const char *const kPanels[] = {nullptr, nullptr, "quest2_Panel", "quest3_Panel"};
  // The picture removes itself last, after the callback has revealed the next panel, because
  // removal ends the actions running on it.
  picture->runAction(tv::Sequence::create(
      {tv::DelayTime::create(0.7f), tv::FadeOut::create(0.2f), tv::CallFunc::create([this, next] {
         if (next > 3)
           return;
         if (Widget *panel = tv::ui::seekWidgetByName(m_pBox, kPanels[next])) {
           panel->setVisible(true);
           playBoxEffect(panel, next == 2 ? m_tReward2 : m_tReward3);
         }
       }),
       tv::RemoveSelf::create()}));
}

void Settlement::PlayQuestShow(void (Settlement::*action)()) {
  enableButtons(false);
  Widget *panel = m_pPanel ? tv::ui::seekWidgetByName(m_pPanel, "quest_Panel") : nullptr;
  auto *image =
      panel ? dynamic_cast<tv::ui::ImageView *>(tv::ui::seekWidgetByName(panel, "quest_Image")) : nullptr;
  // Without the picture widget there is nothing to show, yet the action must still run or the
  // player could not go on with the buttons disabled.
  if (!image) {
    (this->*action)();
    return;
  }
  panel->setVisible(true);
  panel->setOpacity(0);
  std::vector<tv::FiniteTimeAction *> steps;
  for (const REAWARD *reward : {&m_tReward1, &m_tReward2, &m_tReward3}) {
    if (reward->boxIcon.empty())
      continue;
    std::string picture = reward->boxIcon;
    // The picture is swapped while the panel is fully transparent, so the change is not seen. Each
    // filled slot takes 1 second, three of them 3 seconds.
    steps.push_back(tv::CallFunc::create([image, picture] { image->loadTexture(picture); }));
    steps.push_back(tv::FadeIn::create(0.5f));
    steps.push_back(tv::FadeOut::create(0.5f));
  }
  // Added after the loop, so the action follows even when no slot has a picture.
  steps.push_back(tv::CallFunc::create([this, action] { (this->*action)(); }));
  panel->runAction(tv::Sequence::create(steps));
}
