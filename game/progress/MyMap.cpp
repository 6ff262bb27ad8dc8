// The world map's layer: building it from its layout (pages, dots, arrows, quest points and
// the buttons), the selection values of the page shown, the widgets it finds again, and the
// stage buttons and the map's own buttons that lead to the stage popup and the other screens.
// The pages, the notices, the reveal and the stamina clock are in the Map*.cpp beside it.
#include "game/progress/MyMap.h"

#include <algorithm>

#include "engine/action/Actions.h"
#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureDataManager.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/UIHelper.h"
#include "game/common/SceneSwitch.h"
#include "game/common/ScreenParts.h"
#include "game/progress/Sounds.h"
#include "game/save/Database.h"
#include "game/save/MapProgress.h"
#include "game/save/OtherData.h"
#include "game/stagedata/StageRecords.h"
#include "game/stagedata/xmlReader.h"

using tv::ui::Widget;
using TouchType = tv::ui::Widget::TouchEventType;

// Builds the map layer in one pass from the constructor and answers its buttons. The build reads
// the unlock states, picks the page to show, points the shared map name and number at it, loads
// that map's stages, and only then draws the page. Those shared values, with g_Index and
// g_smallIndex, are what the stage selection and the page saving work from. The lookups give null
// for a widget the layout lacks, so most steps are skipped on their own when a piece is missing.
// Each button that leaves the map saves the page first.
MyMap *g_pMyMap = nullptr;

MyMap *MyMap::create() {
  return tv::createAutoreleased<MyMap>();
}

MyMap::MyMap() {
  g_pMyMap = this;
  MyInit();
}

MyMap::~MyMap() {
  // A newer map may already have put itself in the pointer before this one is destroyed, so only
  // the map's own entry is cleared.
  if (g_pMyMap == this)
    g_pMyMap = nullptr;
}

// --- building the layer

void MyMap::MyInit() {
  m_bArrowBob = false;
  m_iSelectStage = 0;

  tv::Vec2 centre = VisibleCentre();
  AddBackground(this, "BG/bg01.jpg");
  m_pRoot = tv::ui::LayoutReader::load("UI/map.json");
  if (!m_pRoot)
    return; // the log names the missing layout; an empty map is all that can be shown
  m_pRoot->setAnchorPoint({0.5f, 0.5f});
  m_pRoot->setPosition(centre);
  addChild(m_pRoot, 1);
  tv::ui::PageView *view = pageView();
  if (!view)
    return;
  view->addEventListener(
      [this](tv::ui::PageView *sender, tv::ui::PageView::EventType type) { pageViewEvent(sender, type); });

  if (Widget *frameP = frame()) {
    m_pNotice = tv::ui::LayoutReader::load("UI/notic.json");
    if (m_pNotice) {
      m_pNotice->setVisible(false);
      m_pNotice->setPosition(frameP->getPosition() + tv::Vec2{190, 230});
      frameP->addChild(m_pNotice, 30);
    }
  }
  // No page has this index, so the value stands for nothing drawn until the end of the build.
  m_iDrawnPage = -1;

  // Quest points whose stage already has stars are finished.
  for (const QuestPoint &point : kQuestPoints) {
    // This must run before the pages of closed maps are removed below, because the points lie on
    // pages up to index 12.
    Widget *panel = child(view->getPage(point.page), point.panel);
    if (!panel)
      continue;
    panel->addTouchEventListener([this](Widget *w, TouchType t) { showQuestWord(w, t); });
    LoadStageProgress(MapTableName(point.page + 1));
    const std::vector<int> &stars = g_pOtherData ? g_pOtherData->m_iSmallMapStr : std::vector<int>{};
    // Stages count from 1 and the list from 0: the point for stage 5 reads stars[4]. A list too
    // short for the stage, or no save data at all, leaves the point unfinished and touchable.
    if (point.stage - 1 < static_cast<int>(stars.size()) && stars[point.stage - 1] > 0) {
      panel->setTouchEnabled(false);
      m_bQuestDone[questSlot(point.page)] = true;
    }
  }

  m_pRightArrow = child(rightPanel(), "arrows_Image");
  m_pLeftArrow = child(leftPanel(), "arrows_Image");
  // Both sides use an image of the same name; the right one is mirrored.
  if (m_pRightArrow)
    m_pRightArrow->setScaleX(-1);
  setArrow(m_pLeftArrow, true);
  setArrow(m_pRightArrow, true);
  if (Widget *left = leftPanel())
    left->addTouchEventListener([this](Widget *w, TouchType t) { MapLeftCALLBACK(w, t); });
  if (Widget *right = rightPanel())
    right->addTouchEventListener([this](Widget *w, TouchType t) { MapRightCALLBACK(w, t); });

  if (Widget *frameP = frame()) {
    m_pFullWord = tv::Sprite::create("UI/map/map_full_word.png");
    if (m_pFullWord) {
      m_pFullWord->setPosition(167, 492);
      m_pFullWord->setVisible(false);
      frameP->addChild(m_pFullWord, 1);
    }
  }

  struct Bind {
    int tag;
    void (MyMap::*handler)(Widget *, TouchType);
  };
  for (Bind bind : {Bind{kMapCloseTag, &MyMap::CloseButton}, Bind{kEquipTag, &MyMap::EquipButton},
                    Bind{kShopTag, &MyMap::ShopButton}, Bind{kBeastTag, &MyMap::BeastButton},
                    Bind{kCareerTag, &MyMap::CareerButton}})
    if (Widget *button = tv::ui::seekWidgetByTag(menu(), bind.tag)) {
      button->setTouchEnabled(true);
      auto handler = bind.handler;
      button->addTouchEventListener([this, handler](Widget *w, TouchType t) { (this->*handler)(w, t); });
    }
  // Only the look changes here. The button stays touchable, so ShopButton can answer a tap with
  // its notice.
  if (!IsOnlineMode())
    if (Widget *shop = tv::ui::seekWidgetByTag(menu(), kShopTag))
      shop->setBright(false); // the shop is only offered when networked

  LoadMapUnlockState();
  // States 1 and 2 both count as open. The count also serves as the page limit, which holds only
  // while the open maps come first without a gap: states 2, 2, 1, 0 give 3, so pages 0 to 2
  // remain.
  m_iOpenMapNum = static_cast<int>(std::count_if(std::begin(g_pMapUnlock), std::end(g_pMapUnlock),
                                                 [](int s) { return s == 1 || s == 2; }));
  // At least one page must remain: with a count of 0 the clamp below would get an upper bound of
  // -1, under its lower bound, and every page would be removed.
  m_iOpenMapNum = std::max(m_iOpenMapNum, 1);

  int page = 0;
  if (OtherData *data = g_pOtherData) {
    if (IsOnlineMode()) {
      data->LoadCurMapOnLine();
      page = data->m_iCurMapOnLine;
    } else {
      data->LoadOtherDataToSql();
      page = data->m_iCurMapPageIndex;
    }
  }
  // A saved page beyond the open maps shows the last open one.
  view->setCurrentPageIndex(std::clamp(page, 0, m_iOpenMapNum - 1));
  // The index is read back from the view, so the member and the global both hold the page it
  // really shows.
  m_iCurPageIndex = g_Index = view->getCurrentPageIndex();

  if (Widget *strip = tv::ui::seekWidgetByTag(menu(), kDotStripTag)) {
    tv::Size size = strip->getContentSize();
    for (int i = 0; i < m_iOpenMapNum; ++i) {
      Widget *dot = tv::ui::LayoutReader::load("UI/point.json");
      if (!dot)
        break;
      dot->setName("point_" + std::to_string(i + 1));
      // The dots stand 20 apart, starting half the row's length left of the middle. With three
      // dots on a strip 200 wide they stand at 70, 90 and 110.
      dot->setPosition(size.width / 2 - m_iOpenMapNum * 20 * 0.5f + i * 20, size.height / 2);
      strip->addChild(dot);
      m_vPagePoint.push_back(dot);
    }
  }
  markDot(m_iCurPageIndex);

  setArrow(m_pLeftArrow, m_iCurPageIndex > 0);
  // The last page is tested first, so the state of a map after the last one is not read.
  setArrow(m_pRightArrow, m_iCurPageIndex < kLastPage && g_pMapUnlock[m_iCurPageIndex + 1] != 0);

  // This sets g_sMapID and g_mID, which InitSmallStageData reads on the next line, so the two
  // calls cannot change places.
  InitCurStateData(m_iCurPageIndex);
  InitSmallStageData();
  if (IsOnlineMode())
    askServerTime(); // the service's clock is the stamina clock
  else
    schedule([this](float dt) { MyMapUpDate(dt); }, "MyMapUpDate", 0.1f);

  // Cutting from the end keeps the indexes of the remaining pages. The page shown was clamped to
  // the open ones, so it is not among those removed.
  while (view->getPageCount() > m_iOpenMapNum)
    view->removePageAtIndex(view->getPageCount() - 1);

  showStamina(0);

  LoadMapUnlockState();
  InitCurStateData(m_iCurPageIndex);
  // InitSmallStageData can write to the map's table after its own load, so the progress is loaded
  // once more before the page is drawn.
  LoadStageProgress(g_sMapID);
  m_iDrawnPage = m_iCurPageIndex;
  DrawOcclusion(m_pRoot, m_iCurPageIndex);

  if (m_iCurPageIndex >= kLastPage)
    return;
  Widget *right = rightPanel();
  // State 1 gets the highlight and keeps the lit arrow set above. Otherwise the panel is raised to
  // order 20 and its arrow is lit only for state 2.
  int next = g_pMapUnlock[m_iCurPageIndex + 1];
  if (next == 1 && right) {
    // The newly opened map is pointed at until the highlight has played once.
    tv::ArmatureDataManager::shared().addArmatureFileInfo("fx_map_arrows/fx_map_arrows.json");
    if (tv::Armature *highlight = tv::Armature::create("fx_map_arrows")) {
      highlight->setPosition(23, 60);
      right->addChild(highlight, 5);
      highlight->getAnimation()->setMovementEventCallFunc(
          [this](tv::Armature *a, tv::MovementEventType type, const std::string &name) {
            AnimationRemove(a, type, name);
          });
      highlight->getAnimation()->play("fx_map_arrows", 1);
    }
  } else if (right && right->getParent()) {
    right->getParent()->reorderChild(right, 20);
    setArrow(m_pRightArrow, next == 2);
  }
}

// Points the shared map name and number at an open page; page 0 gives number 1. A page out of
// range or a closed map changes nothing, so the earlier map stays selected. The range is tested
// before the state is read.
void MyMap::InitCurStateData(int page) {
  if (page < 0 || page >= kMapCount || (g_pMapUnlock[page] != 1 && g_pMapUnlock[page] != 2))
    return;
  g_sMapID = MapTableName(page + 1);
  g_mID = page + 1;
}

void MyMap::InitSmallStageData() {
  LoadStageProgress(g_sMapID);
  g_igetSmallMapNum = xmlReader().getxmlDataCount(g_mID, "xml/check_point.xml");
  LoadMapMessage(g_mID);
  initAllSmallStage();
}

// Makes the first stage the selected one. The reset has to follow ShowSmallStageDate, which leaves
// g_iCheckpointID at the last stage it changed. With no stages the old selection stays.
void MyMap::initAllSmallStage() {
  isClick = false;
  ShowSmallStageDate();
  if (g_igetSmallMapNum > 0 && !vSmallcheckpointStruct.empty()) {
    g_iCheckpointID = 1;
    g_iCheckpointLevel = vSmallcheckpointStruct[0].iEasyStarsNum;
    if (!vStepMessageXml.empty())
      gCurrStepMessage = vStepMessageXml[0];
  }
}

// Turns each stage's Easy value from 2 to 1, in the table and in memory. The entry at index 4 is
// the row with ID 5.
void MyMap::ShowSmallStageDate() {
  for (size_t i = 0; i < vSmallcheckpointStruct.size(); ++i) {
    if (vSmallcheckpointStruct[i].iEasy != 2)
      continue;
    g_iCheckpointID = static_cast<int>(i) + 1;
    // A table name cannot be a bound SQL parameter, so it is written into the statement, and only
    // when it is recognised as a map's table. The value in memory changes either way.
    if (MapNumberOfTable(g_sMapID)) {
      Database::initDB("tav.db");
      Database::ModifyData(
          sqlFormat("update %s set Easy = %d where ID = %d", g_sMapID.c_str(), 1, static_cast<int>(i) + 1));
      Database::closeDB();
    }
    vSmallcheckpointStruct[i].iEasy = 1;
  }
}

// --- the widgets it finds again

tv::ui::PageView *MyMap::pageView() const {
  // A widget of another type under this tag also gives null, and MyInit then stops before anything
  // that needs pages.
  return dynamic_cast<tv::ui::PageView *>(tv::ui::seekWidgetByTag(m_pRoot, kPageViewTag));
}
Widget *MyMap::frame() const {
  return child(m_pRoot, "frame_Panel");
}
Widget *MyMap::menu() const {
  return m_pRoot ? tv::ui::seekWidgetByTag(m_pRoot, kMapMenuTag) : nullptr;
}
Widget *MyMap::rightPanel() const {
  return child(frame(), "right_Panel");
}
Widget *MyMap::leftPanel() const {
  return child(frame(), "left_Panel");
}

// Passing a null root through as null lets lookups be chained, as rightPanel does with frame, with
// one test at the end.
Widget *MyMap::child(tv::Node *root, const std::string &name) {
  return root ? tv::ui::seekWidgetByName(root, name) : nullptr;
}

void MyMap::setShown(tv::Node *root, const char *name, bool shown) {
  if (Widget *w = child(root, name))
    w->setVisible(shown);
}

void MyMap::showStars(Widget *button, bool shown, int lit) {
  static const char *const kSlots[] = {"starLineLeft_Image", "starLineMiddle_Image", "starLineRight_Image"};
  // With lit at 2 the left and middle stars show and the right slot stays empty. With 0 or 4 all
  // three slots are empty, and with shown false the slots are hidden too.
  bool valid = lit >= 1 && lit <= 3;
  for (int i = 0; i < 3; ++i)
    if (Widget *slot = child(button, kSlots[i])) {
      slot->setVisible(shown);
      setShown(slot, "starFull_Image", shown && valid && i < lit);
    }
}

// --- choosing a stage and the map's buttons

void MyMap::selectStage(Widget *sender, TouchType type) {
  Widget **slot = std::find(std::begin(m_pStageButton), std::end(m_pStageButton), sender);
  if (slot == std::end(m_pStageButton))
    return;
  // The selection moves on every touch event, so a press that is later cancelled still changes it;
  // only a finished touch opens the popup. Slot 4 on page 2 is passed on as map 3, stage 5.
  m_iSelectStage = g_smallIndex = static_cast<int>(slot - std::begin(m_pStageButton));
  if (type != TouchType::Ended)
    return;
  PlayEffectSound("sound/effect/SE_Positive.mp3");
  SceneSwitch::GameSwitchScene(kRankScreen, {g_Index + 1, m_iSelectStage + 1});
}

void MyMap::savePage() {
  SaveMapPage(g_Index);
}

// The page is saved while the map is still up. After the map is left no member is used, only the
// parameter, so the last call does not depend on this layer still existing.
void MyMap::leaveFor(int tag) {
  savePage();
  SceneSwitch::GameLeaveScene(kMapScreen);
  SceneSwitch::GameSwitchScene(tag);
}

void MyMap::CloseButton(Widget *, TouchType type) {
  if (type != TouchType::Ended)
    return;
  PlayEffectSound("sound/effect/SE_Negative.mp3");
  leaveFor(kMainMenuScreen);
}

namespace {

// The pressed look of the equip and shop buttons.
void showPressed(Widget *button, TouchType type) {
  ShowPressed(tv::ui::seekWidgetByName(button, "up_Image"), tv::ui::seekWidgetByName(button, "down_Image"),
              type);
}

} // namespace

void MyMap::EquipButton(Widget *sender, TouchType type) {
  // The look follows every event, not just the finished touch, so it has to come before the type
  // test.
  showPressed(sender, type);
  if (type != TouchType::Ended)
    return;
  PlayEffectSound("sound/effect/SE_Equipment.mp3");
  leaveFor(kWeaponScreen);
}

// The beast cards and the career are reached from the map, as the equip page is.
void MyMap::BeastButton(Widget *sender, TouchType type) {
  showPressed(sender, type);
  if (type != TouchType::Ended)
    return;
  PlayEffectSound("sound/effect/SE_Positive.mp3");
  leaveFor(kBeastPageScreen);
}

void MyMap::CareerButton(Widget *sender, TouchType type) {
  showPressed(sender, type);
  if (type != TouchType::Ended)
    return;
  PlayEffectSound("sound/effect/SE_Positive.mp3");
  leaveFor(kCareerScreen);
}

void MyMap::ShopButton(Widget *sender, TouchType type) {
  showPressed(sender, type);
  if (type != TouchType::Ended)
    return;
  if (IsOnlineMode()) {
    PlayEffectSound("sound/effect/SE_Equipment.mp3");
    leaveFor(kShopScreen);
    // The map has been left by now, and the code below would use its widgets.
    return;
  }
  Widget *frameP = frame();
  tv::Sprite *notice = frameP ? tv::Sprite::create("UI/shop/shop_unbuy_icon.png") : nullptr;
  // Returning before the button is disabled matters: without a notice nothing would enable it
  // again.
  if (!notice)
    return;
  // Disabled while the notice plays, so quick taps do not pile up notices.
  sender->setTouchEnabled(false);
  // The notice is the frame's child, so the screen's centre has to be converted to the frame's
  // coordinates.
  notice->setPosition(frameP->convertToNodeSpace(VisibleCentre()));
  notice->setOpacity(0);
  frameP->addChild(notice, 40);
  // Half a second in and half a second out, then the button works again. Removal comes last
  // because a removed node's actions stop, and a step after it might not run.
  notice->runAction(tv::Sequence::create({tv::FadeIn::create(0.5f), tv::FadeOut::create(0.5f),
                                          tv::CallFunc::create([sender] { sender->setTouchEnabled(true); }),
                                          tv::RemoveSelf::create()}));
}
