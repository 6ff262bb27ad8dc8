#include "game/progress/MyMap.h"

#include <algorithm>

#include "engine/action/Actions.h"
#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureDataManager.h"
#include "engine/director/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/UIHelper.h"
#include "game/online/MyHttpLink.h"
#include "game/online/RankingList.h"
#include "game/progress/MapProgress.h"
#include "game/progress/QuestItems.h"
#include "game/progress/Sounds.h"
#include "game/progress/Stamina.h"
#include "game/progress/UnlockRules.h"
#include "game/save/Database.h"
#include "game/save/OtherData.h"
#include "game/shell/SceneSwitch.h"
#include "game/shell/ScreenParts.h"
#include "game/stagedata/StageRecords.h"
#include "game/stagedata/xmlReader.h"

using tv::ui::Widget;
using TouchType = tv::ui::Widget::TouchEventType;

MyMap *g_pMyMap = nullptr;

namespace {

enum MapWidget {
  kPageViewTag = 1826,
  kMapMenuTag = 1875,
  kMapCloseTag = 3055,
  kEquipTag = 3059,
  kShopTag = 3060,
  kBeastTag = 3061,
  kCareerTag = 3062,
  kDotStripTag = 20278,
  kCounterTag = 53651,
  kPageCoverTag = 20368,
  kCloudTag = 20021,
  kDotMarkTag = 20341,
  kSidePictureTag = 12138,
};

constexpr int kLastPage = kMapCount - 1;
// A notice stays long enough to be read; the arrow or quest points wait for it.
constexpr float kNoticeFadeIn = 0.3f, kNoticeHold = 2.5f, kNoticeFadeOut = 0.5f;

// A quest point on a page: the gated stage whose requirement it tells.
struct QuestPoint {
  int page;
  const char *panel;
  int stage; // from 1
};
const QuestPoint kQuestPoints[] = {
    {0, "quest_Panel", 5},    {9, "quest74_Panel", 3},   {9, "quest75_Panel", 4},
    {11, "quest89_Panel", 3}, {12, "quest101_Panel", 9},
};
const int kQuestPages[4] = {0, 9, 11, 12};

// How a quest item is told in the notice: its picture and where the two numbers stand.
struct NoticeLook {
  const char *picture;
  float needX, nowX;
};

NoticeLook noticeLook(const std::string &item) {
  switch (item[0]) {
  case 'L':
    return {"UI/count/count_card_icon.png", 217, 431};
  case 'V':
    return {"UI/count/count_video_icon.png", 217, 431};
  case 'T':
    return {"UI/count/count_clue_icon.png", 162, 474};
  case 'K':
    return {"UI/count/count_key_icon.png", 222, 426};
  case 'C':
    return {"UI/count/count_phone_icon.png", 217, 428};
  default:
    return {"UI/count/count_badge_icon.png", 197, 451};
  }
}

// The requirement the notice tells for a closed next map: the first item still missing, the
// single items (key, clue) before the badges; the first need when all are collected.
QuestNeed nextMapNeed(const NextMapRule &rule) {
  std::vector<QuestNeed> needs = rule.needs;
  std::stable_partition(needs.begin(), needs.end(), [](const QuestNeed &n) { return n.item[0] != 'P'; });
  for (const QuestNeed &need : needs)
    if (GetQuestNumber(need.item) < need.count)
      return need;
  return needs.front();
}

Widget *child(tv::Node *root, const std::string &name) {
  return root ? tv::ui::seekWidgetByName(root, name) : nullptr;
}

void setShown(tv::Node *root, const char *name, bool shown) {
  if (Widget *w = child(root, name))
    w->setVisible(shown);
}

// The three star slots of a stage button, with `lit` of their stars lit (none for any other value).
void showStars(Widget *button, bool shown, int lit) {
  static const char *const kSlots[] = {"starLineLeft_Image", "starLineMiddle_Image", "starLineRight_Image"};
  bool valid = lit >= 1 && lit <= 3;
  for (int i = 0; i < 3; ++i)
    if (Widget *slot = child(button, kSlots[i])) {
      slot->setVisible(shown);
      setShown(slot, "starFull_Image", shown && valid && i < lit);
    }
}

} // namespace

MyMap *MyMap::create() {
  return tv::createAutoreleased<MyMap>();
}

MyMap::MyMap() {
  g_pMyMap = this;
  MyInit();
}

MyMap::~MyMap() {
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
  m_iDrawnPage = -1;

  // Quest points whose stage already has stars are finished.
  for (const QuestPoint &point : kQuestPoints) {
    Widget *panel = child(view->getPage(point.page), point.panel);
    if (!panel)
      continue;
    panel->addTouchEventListener([this](Widget *w, TouchType t) { showQuestWord(w, t); });
    LoadStageProgress(MapTableName(point.page + 1));
    const std::vector<int> &stars = g_pOtherData ? g_pOtherData->m_iSmallMapStr : std::vector<int>{};
    if (point.stage - 1 < static_cast<int>(stars.size()) && stars[point.stage - 1] > 0) {
      panel->setTouchEnabled(false);
      m_bQuestDone[questSlot(point.page)] = true;
    }
  }

  m_pRightArrow = child(rightPanel(), "arrows_Image");
  m_pLeftArrow = child(leftPanel(), "arrows_Image");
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
  if (!IsOnlineMode())
    if (Widget *shop = tv::ui::seekWidgetByTag(menu(), kShopTag))
      shop->setBright(false); // the shop is only offered when networked

  LoadMapUnlockState();
  m_iOpenMapNum = static_cast<int>(std::count_if(std::begin(g_pMapUnlock), std::end(g_pMapUnlock),
                                                 [](int s) { return s == 1 || s == 2; }));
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
  m_iCurPageIndex = g_Index = view->getCurrentPageIndex();

  if (Widget *strip = tv::ui::seekWidgetByTag(menu(), kDotStripTag)) {
    tv::Size size = strip->getContentSize();
    for (int i = 0; i < m_iOpenMapNum; ++i) {
      Widget *dot = tv::ui::LayoutReader::load("UI/point.json");
      if (!dot)
        break;
      dot->setName("point_" + std::to_string(i + 1));
      dot->setPosition(size.width / 2 - m_iOpenMapNum * 20 * 0.5f + i * 20, size.height / 2);
      strip->addChild(dot);
      m_vPagePoint.push_back(dot);
    }
  }
  markDot(m_iCurPageIndex);

  setArrow(m_pLeftArrow, m_iCurPageIndex > 0);
  setArrow(m_pRightArrow, m_iCurPageIndex < kLastPage && g_pMapUnlock[m_iCurPageIndex + 1] != 0);

  InitCurStateData(m_iCurPageIndex);
  InitSmallStageData();
  if (IsOnlineMode())
    askServerTime(); // the service's clock is the stamina clock
  else
    schedule([this](float dt) { MyMapUpDate(dt); }, "MyMapUpDate", 0.1f);

  while (view->getPageCount() > m_iOpenMapNum)
    view->removePageAtIndex(view->getPageCount() - 1);

  showStamina(0);

  LoadMapUnlockState();
  InitCurStateData(m_iCurPageIndex);
  LoadStageProgress(g_sMapID);
  m_iDrawnPage = m_iCurPageIndex;
  DrawOcclusion(m_pRoot, m_iCurPageIndex);

  if (m_iCurPageIndex >= kLastPage)
    return;
  Widget *right = rightPanel();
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

void MyMap::ShowSmallStageDate() {
  for (size_t i = 0; i < vSmallcheckpointStruct.size(); ++i) {
    if (vSmallcheckpointStruct[i].iEasy != 2)
      continue;
    g_iCheckpointID = static_cast<int>(i) + 1;
    if (MapNumberOfTable(g_sMapID)) {
      Database::initDB("tav.db");
      Database::ModifyData(
          sqlFormat("update %s set Easy = %d where ID = %d", g_sMapID.c_str(), 1, static_cast<int>(i) + 1));
      Database::closeDB();
    }
    vSmallcheckpointStruct[i].iEasy = 1;
  }
}

// --- drawing a page

std::vector<Widget *> MyMap::stageButtons(tv::Node *page) {
  std::vector<Widget *> buttons;
  for (int k = 1; k <= kStageSlots; ++k) {
    Widget *button = page ? dynamic_cast<Widget *>(page->getChildByName("m_" + std::to_string(k))) : nullptr;
    if (!button)
      break;
    buttons.push_back(button);
  }
  return buttons;
}

Widget *MyMap::segment(tv::Node *page, int number) {
  return page ? dynamic_cast<Widget *>(page->getChildByName("l_" + std::to_string(number))) : nullptr;
}

void MyMap::DrawOcclusion(tv::Node *root, int page) {
  tv::ui::PageView *view = pageView();
  Widget *pageWidget = view ? view->getPage(page) : nullptr;
  if (!root || !pageWidget || page < 0 || page >= kMapCount)
    return;
  std::vector<Widget *> buttons = stageButtons(pageWidget);
  int n = static_cast<int>(buttons.size());
  int state = g_pMapUnlock[page];
  if (state == 1) {
    if (Widget *cover = tv::ui::seekWidgetByTag(root, kPageCoverTag)) {
      cover->setVisible(true);
      cover->setTouchEnabled(true);
    }
    Widget *cloud = tv::ui::seekWidgetByTag(root, kCloudTag);
    if (cloud) {
      cloud->setVisible(true);
      cloud->setOpacity(255);
      cloud->runAction(tv::Sequence::create(
          {tv::MoveBy::create(3.0f, {0, 50 - root->getContentSize().height}), tv::FadeOut::create(1.5f),
           tv::CallFuncN::create([this](tv::Node *node) { ScanMapCallBack(node); })}));
    }
    ShowStageAtMap(cloud);
    for (int k = 0; k < n; ++k) {
      buttons[k]->setVisible(false);
      if (Widget *line = segment(pageWidget, k))
        line->setVisible(false);
    }
    std::fill(std::begin(m_pStageButton), std::end(m_pStageButton), nullptr);
    if (n > 0) {
      buttons[0]->addTouchEventListener([this](Widget *w, TouchType t) { selectStage(w, t); });
      buttons[0]->setTouchEnabled(true);
      m_pStageButton[0] = buttons[0];
      showStars(buttons[0], true, 0);
    }
    return;
  }
  if (state != 2)
    return;
  std::fill(std::begin(m_pStageButton), std::end(m_pStageButton), nullptr);
  int lastOpen = -1;
  for (int k = 0; k < n && k < kStageSlots; ++k) {
    Widget *button = buttons[k];
    bool open = k < static_cast<int>(vSmallcheckpointStruct.size()) && vSmallcheckpointStruct[k].iEasy == 1;
    // A reveal on this layer may have darkened the button; colour passes down to its stars.
    button->setColor({255, 255, 255});
    button->setOpacity(255);
    button->setVisible(true);
    setShown(button, "arrows_Image", false);
    setShown(button, "mapStageDim_Image", !open);
    setShown(button, "mapStageCommon_Image", open);
    if (Widget *line = k > 0 ? segment(pageWidget, k) : nullptr) {
      line->setVisible(true);
      line->setColor(open ? tv::Color3B{255, 255, 255} : tv::Color3B{0, 0, 0});
      line->setOpacity(255);
    }
    if (open) {
      button->addTouchEventListener([this](Widget *w, TouchType t) { selectStage(w, t); });
      button->setTouchEnabled(true);
      m_pStageButton[k] = button;
      showStars(button, true, vSmallcheckpointStruct[k].iEasyStarsNum);
      lastOpen = k;
    } else {
      button->addTouchEventListener(nullptr);
      button->setTouchEnabled(false);
      showStars(button, false, 0);
    }
  }
  if (page == m_iOpenMapNum - 1 && n > 0) {
    Widget *arrow = child(buttons[std::max(lastOpen, 0)], "arrows_Image");
    if (arrow) {
      arrow->setVisible(true);
      bobArrow(arrow);
    }
  }
}

void MyMap::bobArrow(Widget *arrow) {
  if (m_bArrowBob)
    return;
  m_bArrowBob = true;
  arrow->setAmbient(true);
  tv::Vec2 at = arrow->getPosition();
  arrow->runAction(tv::RepeatForever::create(tv::Sequence::create(
      {tv::MoveTo::create(0.5f, {at.x, at.y - 10}), tv::MoveTo::create(0.5f, {at.x, at.y + 10})})));
}

void MyMap::ShowStageAtMap(tv::Node *) {
  tv::ui::PageView *view = pageView();
  Widget *pageWidget = view ? view->getPage(m_iCurPageIndex) : nullptr;
  std::vector<Widget *> buttons = stageButtons(pageWidget);
  int n = static_cast<int>(buttons.size());
  auto scan = [this](tv::Node *node) { ScanCallBack(node); };
  for (int k = 0; k < n; ++k) {
    buttons[k]->runAction(
        tv::Sequence::create({tv::DelayTime::create(0.2f * k + 2.1f), tv::CallFuncN::create(scan)}));
    showStars(buttons[k], false, 0);
    if (k == n - 1)
      m_pLastRevealStage = buttons[k];
    if (Widget *line = k > 0 ? segment(pageWidget, k) : nullptr)
      line->runAction(
          tv::Sequence::create({tv::DelayTime::create(0.2f * k + 2.2f), tv::CallFuncN::create(scan)}));
  }
  if (n > 0) {
    buttons[0]->setVisible(true);
    setShown(buttons[0], "mapStageDim_Image", false);
    setShown(buttons[0], "mapStageCommon_Image", true);
    if (Widget *arrow = child(buttons[0], "arrows_Image")) {
      arrow->setVisible(true);
      bobArrow(arrow);
    }
  }
}

void MyMap::ScanCallBack(tv::Node *node) {
  node->setVisible(true);
  node->setColor({0, 0, 0});
  node->setOpacity(255);
  if (node == m_pLastRevealStage)
    if (Widget *cover = tv::ui::seekWidgetByTag(m_pRoot, kPageCoverTag)) {
      cover->setTouchEnabled(false);
      cover->setVisible(false);
    }
}

void MyMap::ScanMapCallBack(tv::Node *cloud) {
  cloud->setVisible(false);
  cloud->runAction(tv::MoveBy::create(0.1f, {0, cloud->getContentSize().height}));
  for (int i = 0; i < kMapCount; ++i)
    if (g_pMapUnlock[i] == 1) {
      g_pMapUnlock[i] = 2;
      SaveMapState(i, 2);
      // The revealed page is drawn as the open map it now is, out of its silhouettes.
      if (i == m_iCurPageIndex) {
        LoadStageProgress(g_sMapID);
        DrawOcclusion(m_pRoot, i);
      }
      break;
    }
}

// --- pages and arrows

tv::ui::PageView *MyMap::pageView() const {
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

void MyMap::setArrow(Widget *arrow, bool light) {
  if (auto *image = dynamic_cast<tv::ui::ImageView *>(arrow))
    image->loadTexture(light ? "UI/map/map_arrows_light_icon.png" : "UI/map/map_arrows_dark_icon.png");
}

void MyMap::markDot(int page) {
  for (size_t i = 0; i < m_vPagePoint.size(); ++i)
    if (tv::Node *mark = m_vPagePoint[i]->getChildByTag(kDotMarkTag))
      mark->setVisible(static_cast<int>(i) == page);
}

void MyMap::pageViewEvent(tv::ui::PageView *sender, tv::ui::PageView::EventType type) {
  if (type != tv::ui::PageView::EventType::TurningPage)
    return;
  int page = sender->getCurrentPageIndex();
  g_Index = page;
  markDot(page);
  LoadMapUnlockState();
  InitCurStateData(page);
  LoadStageProgress(g_sMapID);
  m_iCurPageIndex = page;
  if (page != m_iDrawnPage) {
    // Only the page shown takes touches on its stages, so a stage is always of the page shown.
    for (Widget *button : stageButtons(sender->getPage(m_iDrawnPage)))
      button->setTouchEnabled(false);
    DrawOcclusion(sender->getParent(), page);
    m_iDrawnPage = page;
  }
  setArrow(m_pLeftArrow, page > 0);
  if (page < kLastPage)
    setArrow(m_pRightArrow, g_pMapUnlock[page + 1] == 2);
}

void MyMap::showSidePicture(const char *picture, Widget *panel) {
  Widget *frameP = frame();
  if (!frameP)
    return;
  panel->setTouchEnabled(false);
  tv::Sprite *sprite = tv::Sprite::create(picture);
  if (!sprite) {
    panel->setTouchEnabled(true);
    return;
  }
  sprite->setPosition(frameP->convertToNodeSpace(VisibleCentre()));
  sprite->setOpacity(0);
  frameP->addChild(sprite, 0, kSidePictureTag);
  sprite->runAction(
      tv::Sequence::create({tv::FadeIn::create(0.5f), tv::FadeOut::create(0.5f),
                            tv::CallFuncN::create([this](tv::Node *n) { SideTouchCALLBACK(n); })}));
}

void MyMap::SideTouchCALLBACK(tv::Node *node) {
  node->removeFromParent();
  for (Widget *panel : {leftPanel(), rightPanel()})
    if (panel && panel->isEnabled())
      panel->setTouchEnabled(true);
}

void MyMap::MapLeftCALLBACK(Widget *sender, TouchType type) {
  if (type != TouchType::Ended)
    return;
  if (m_iCurPageIndex == 0) {
    showSidePicture("UI/map/map_left_icon.png", sender);
    return;
  }
  if (tv::ui::PageView *view = pageView())
    view->scrollToPage(m_iCurPageIndex - 1);
}

int MyMap::questSlot(int page) const {
  for (int i = 0; i < 4; ++i)
    if (kQuestPages[i] == page)
      return i;
  return -1;
}

std::vector<Widget *> MyMap::questPanels(int page) const {
  std::vector<Widget *> panels;
  tv::ui::PageView *view = pageView();
  for (const QuestPoint &point : kQuestPoints)
    if (point.page == page)
      if (Widget *panel = child(view ? view->getPage(page) : nullptr, point.panel))
        panels.push_back(panel);
  return panels;
}

void MyMap::MapRightCALLBACK(Widget *sender, TouchType type) {
  // A quest point's notice is showing: its panels are off while the quest is not finished.
  int slot = questSlot(m_iCurPageIndex);
  if (slot >= 0 && !m_bQuestDone[slot]) {
    std::vector<Widget *> panels = questPanels(m_iCurPageIndex);
    if (!panels.empty() &&
        std::none_of(panels.begin(), panels.end(), [](Widget *p) { return p->isTouchEnabled(); }))
      return;
  }
  if (type != TouchType::Ended)
    return;
  sender->setTouchEnabled(false);
  if (g_pOtherData)
    g_pOtherData->LoadOtherDataToSql();
  if (m_iCurPageIndex >= kLastPage) {
    setArrow(m_pRightArrow, false);
    showSidePicture("UI/map/map_next_icon.png", sender);
    return;
  }
  if (g_pMapUnlock[m_iCurPageIndex + 1] > 0) {
    if (tv::ui::PageView *view = pageView())
      view->scrollToPage(m_iCurPageIndex + 1);
    sender->setTouchEnabled(true);
    return;
  }
  const MapUnlockRules &rules = UnlockRulesOf(m_iCurPageIndex + 1);
  if (!rules.nextMap) {
    sender->setTouchEnabled(true);
    return;
  }
  QuestNeed need = nextMapNeed(*rules.nextMap);
  NoticeLook look = noticeLook(need.item);
  showNotice(look.picture, need.count, GetQuestNumber(need.item), look.needX, look.nowX,
             &MyMap::MapRightQuestWordCALLBACK);
}

void MyMap::MapRightQuestWordCALLBACK(tv::Node *) {
  if (Widget *right = rightPanel())
    if (right->isEnabled())
      right->setTouchEnabled(true);
}

void MyMap::showNotice(const std::string &picture, int need, int now, float needX, float nowX,
                       void (MyMap::*done)(tv::Node *)) {
  if (!m_pNotice)
    return;
  auto *bg = dynamic_cast<tv::ui::ImageView *>(child(m_pNotice, "bg_Image"));
  if (!bg)
    return;
  bg->loadTexture(picture);
  struct Number {
    const char *name;
    int value;
    float x;
  };
  for (Number number : {Number{"need_AtlasLabel", need, needX}, Number{"now_AtlasLabel", now, nowX}}) {
    auto *label = dynamic_cast<tv::ui::TextAtlas *>(child(bg, number.name));
    if (!label)
      continue;
    bool shown = need >= 0;
    label->setVisible(shown);
    if (!shown)
      continue;
    label->setString(std::to_string(number.value));
    label->setOpacity(0);
    label->setPositionX(number.x);
    label->runAction(
        tv::Sequence::create({tv::FadeIn::create(kNoticeFadeIn), tv::DelayTime::create(kNoticeHold),
                              tv::FadeOut::create(kNoticeFadeOut)}));
  }
  m_pNotice->setVisible(true);
  bg->stopAllActions();
  bg->setOpacity(0);
  bg->runAction(tv::Sequence::create({tv::FadeIn::create(kNoticeFadeIn), tv::DelayTime::create(kNoticeHold),
                                      tv::FadeOut::create(kNoticeFadeOut),
                                      tv::CallFuncN::create([this, done](tv::Node *n) {
                                        if (done)
                                          (this->*done)(n);
                                      })}));
}

void MyMap::showQuestWord(Widget *sender, TouchType type) {
  Widget *right = rightPanel();
  if (type != TouchType::Ended || !right || !right->isTouchEnabled())
    return;
  for (Widget *panel : questPanels(m_iCurPageIndex))
    panel->setTouchEnabled(false);
  for (const QuestPoint &point : kQuestPoints) {
    if (point.page != m_iCurPageIndex || sender->getName() != point.panel)
      continue;
    for (const GatedStage &gated : UnlockRulesOf(point.page + 1).gatedStages)
      if (gated.stage == point.stage) {
        NoticeLook look = noticeLook(gated.need.item);
        showNotice(look.picture, gated.need.count, GetQuestNumber(gated.need.item), look.needX, look.nowX,
                   &MyMap::MapQuestWordCALLBACK);
        return;
      }
  }
  MapQuestWordCALLBACK(sender);
}

void MyMap::MapQuestWordCALLBACK(tv::Node *) {
  // Every page's points, not only the page shown: the player may have turned away while the
  // notice showed, and a page left with its points off would ignore its right arrow.
  const std::vector<int> none;
  for (const QuestPoint &point : kQuestPoints) {
    // A finished quest point stays off.
    LoadStageProgress(MapTableName(point.page + 1));
    const std::vector<int> &stars = g_pOtherData ? g_pOtherData->m_iSmallMapStr : none;
    bool done = point.stage - 1 < static_cast<int>(stars.size()) && stars[point.stage - 1] > 0;
    if (Widget *panel = child(pageView() ? pageView()->getPage(point.page) : nullptr, point.panel))
      panel->setTouchEnabled(!done);
  }
  LoadStageProgress(g_sMapID);
}

void MyMap::AnimationRemove(tv::Armature *animation, tv::MovementEventType movementType,
                            const std::string &) {
  if (movementType == tv::MovementEventType::Start)
    return;
  // Removed from a later frame: the armature is delivering this event.
  animation->runAction(tv::Sequence::create({tv::DelayTime::create(0), tv::RemoveSelf::create()}));
  setArrow(m_pRightArrow, true);
}

// --- choosing a stage and the map's buttons

void MyMap::selectStage(Widget *sender, TouchType type) {
  Widget **slot = std::find(std::begin(m_pStageButton), std::end(m_pStageButton), sender);
  if (slot == std::end(m_pStageButton))
    return;
  m_iSelectStage = g_smallIndex = static_cast<int>(slot - std::begin(m_pStageButton));
  if (type != TouchType::Ended)
    return;
  PlayEffectSound("sound/effect/SE_Positive.mp3");
  SceneSwitch::GameSwitchScene(kRankScreen, {g_Index + 1, m_iSelectStage + 1});
}

void MyMap::savePage() {
  SaveMapPage(g_Index);
}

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
  ShowPressed(child(button, "up_Image"), child(button, "down_Image"), type);
}

} // namespace

void MyMap::EquipButton(Widget *sender, TouchType type) {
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
    return;
  }
  Widget *frameP = frame();
  tv::Sprite *notice = frameP ? tv::Sprite::create("UI/shop/shop_unbuy_icon.png") : nullptr;
  if (!notice)
    return;
  sender->setTouchEnabled(false);
  notice->setPosition(frameP->convertToNodeSpace(VisibleCentre()));
  notice->setOpacity(0);
  frameP->addChild(notice, 40);
  notice->runAction(tv::Sequence::create({tv::FadeIn::create(0.5f), tv::FadeOut::create(0.5f),
                                          tv::CallFunc::create([sender] { sender->setTouchEnabled(true); }),
                                          tv::RemoveSelf::create()}));
}

// --- stamina

void MyMap::MyMapUpDate(float) {
  unschedule("MyMapUpDate");
  OtherData *data = g_pOtherData;
  if (!data)
    return;
  data->LoadTimeDataToSql();
  StaminaRefill refill = RefillStamina(LoadStamina(), data->m_iDataLastTime, GetTime(), false);
  if (refill.changed) {
    data->m_iDataLastTime = refill.reference;
    data->UpDateLastTime();
    SaveStamina(refill.points);
  }
  startCountdown(refill.remain, "CountDownTime2", &MyMap::CountDownTime2);
}

ServiceWait::Next MyMap::serverTimeAnswered(int status) {
  // Failed or timed out: the overlay stays dim and blocks the map under the dialog.
  if (status != 1 || AllTimeDate.empty())
    return ServiceWait::Next::Failed;
  m_wait.removeOverlay();
  OtherData *data = g_pOtherData;
  if (!data)
    return ServiceWait::Next::Done;
  int serverTime = AllTimeDate.front().t;
  data->LoadTimeDataToSql();
  StaminaRefill refill = RefillStamina(LoadStamina(), data->m_iOnLineTime, serverTime, true);
  if (refill.changed) {
    data->m_iOnLineTime = refill.reference;
    data->UpDateLineTime();
    SaveStamina(refill.points);
  }
  startCountdown(refill.remain, "CountDownTime", &MyMap::CountDownTime);
  return ServiceWait::Next::Done;
}

void MyMap::askServerTime() {
  m_wait.start(
      [](MyHttpLink::Done done) { MyHttpLink::getInstanceHttpLink()->GetServerTime(std::move(done)); });
}

void MyMap::MyConnect() {
  askServerTime();
}

void MyMap::MyCloyr() {
  SceneSwitch::GameLeaveScene(kMapScreen);
  SceneSwitch::GameSwitchScene(kMainMenuScreen);
}

void MyMap::startCountdown(int remain, const char *key, void (MyMap::*tick)(float)) {
  m_iRemainSec = remain;
  showCountdown();
  schedule([this, tick](float dt) { (this->*tick)(dt); }, key, 1.0f);
  g_Hp = LoadStamina();
  showStamina(g_Hp);
}

void MyMap::CountDownTime2(float) {
  countDown(false);
}

void MyMap::CountDownTime(float) {
  countDown(true);
}

void MyMap::countDown(bool online) {
  // Each point comes back exactly one interval after the one before.
  if (m_iRemainSec > 0)
    --m_iRemainSec;
  OtherData *data = g_pOtherData;
  if (m_iRemainSec <= 0 && data) {
    data->LoadTimeDataToSql();
    if (online) {
      data->m_iOnLineTime += kStaminaInterval;
      data->UpDateLineTime();
    } else {
      data->m_iDataLastTime += kStaminaInterval;
      data->UpDateLastTime();
    }
    int points = std::min(LoadStamina() + 1, kMaxStamina);
    SaveStamina(points);
    // The service is told of a point that leaves stamina below the cap; the one that fills
    // it up is not reported.
    if (points < kMaxStamina)
      ReportStamina("1");
    g_Hp = points;
    showStamina(points);
    m_iRemainSec = kStaminaInterval;
  }
  showCountdown();
}

void MyMap::showCountdown() {
  m_iMinute = m_iRemainSec / 60;
  m_iSecond = m_iRemainSec % 60;
  Widget *frameP = frame();
  if (auto *minutes = dynamic_cast<tv::ui::TextAtlas *>(child(frameP, "timeMin_AtlasLabel")))
    minutes->setString(TwoDigits(m_iMinute));
  if (auto *seconds = dynamic_cast<tv::ui::TextAtlas *>(child(frameP, "timeSec_AtlasLabel")))
    seconds->setString(TwoDigits(m_iSecond));
}

void MyMap::showStamina(int points) {
  if (auto *counter = dynamic_cast<tv::ui::TextAtlas *>(tv::ui::seekWidgetByTag(menu(), kCounterTag)))
    counter->setString(std::to_string(points));
  bool full = points >= kMaxStamina;
  Widget *frameP = frame();
  if (auto *strength = dynamic_cast<tv::ui::ImageView *>(child(frameP, "strength_Image")))
    strength->loadTexture(full ? "UI/map/map_strength_full_icon.png" : "UI/map/map_strength_icon.png");
  for (const char *name : {"timeMin_AtlasLabel", "timeSec_AtlasLabel", "pointD_Image", "pointU_Image"})
    setShown(frameP, name, !full);
  if (m_pFullWord)
    m_pFullWord->setVisible(full);
}

void MyMap::ShowBoughtStamina(int points, bool five) {
  showStamina(points);
  showNotice(five ? "UI/map/map_buyfive_icon.png" : "UI/map/map_buyone_icon.png", -1, 0, 0, 0, nullptr);
}
