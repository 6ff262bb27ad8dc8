// The world map's pages: each page drawn by its map's state (stage buttons with their stars,
// the path between them, the arrow at the last open stage, a newly opened map in silhouette),
// the page dots, and turning pages by swiping or by the side arrows.
#include "game/progress/MyMap.h"

#include <algorithm>

#include "engine/action/Actions.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/UIHelper.h"
#include "game/common/ScreenParts.h"
#include "game/save/MapProgress.h"
#include "game/stagedata/StageRecords.h"

using tv::ui::Widget;
using TouchType = tv::ui::Widget::TouchEventType;

// Takes m_1, m_2 and so on in order, so index k holds m_(k+1). The first missing name ends the
// list, and a null page gives an empty one.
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

// Segment number k is the path leading to the button at index k: l_1 goes with m_2. Null when the
// page or the widget is missing.
Widget *MyMap::segment(tv::Node *page, int number) {
  return page ? dynamic_cast<Widget *>(page->getChildByName("l_" + std::to_string(number))) : nullptr;
}

// State 1 starts the reveal, state 2 draws the open map, and any other state leaves the page as it
// is. For state 2, vSmallcheckpointStruct must already describe this page's map, which is why
// pageViewEvent and ScanMapCallBack call LoadStageProgress first.
void MyMap::DrawOcclusion(tv::Node *root, int page) {
  tv::ui::PageView *view = pageView();
  Widget *pageWidget = view ? view->getPage(page) : nullptr;
  if (!root || !pageWidget || page < 0 || page >= kMapCount)
    return;
  std::vector<Widget *> buttons = stageButtons(pageWidget);
  int n = static_cast<int>(buttons.size());
  int state = g_pMapUnlock[page];
  if (state == 1) {
    // The cover takes the touches while the silhouettes appear; ScanCallBack hides it again at the
    // last stage button.
    if (Widget *cover = tv::ui::seekWidgetByTag(root, kPageCoverTag)) {
      cover->setVisible(true);
      cover->setTouchEnabled(true);
    }
    Widget *cloud = tv::ui::seekWidgetByTag(root, kCloudTag);
    if (cloud) {
      cloud->setVisible(true);
      cloud->setOpacity(255);
      // With a root 640 high the cloud moves by 50 - 640 = -590. ScanMapCallBack follows after 3 +
      // 1.5 = 4.5 seconds, sets the state to 2 and draws the page again through this method.
      cloud->runAction(tv::Sequence::create(
          {tv::MoveBy::create(3.0f, {0, 50 - root->getContentSize().height}), tv::FadeOut::create(1.5f),
           tv::CallFuncN::create([this](tv::Node *node) { ScanMapCallBack(node); })}));
    }
    // This works on the page at m_iCurPageIndex, not on the argument, so the two must agree. It
    // queues a delayed ScanCallBack for each button, and the loop below hides them until then:
    // index 3 comes back after 0.2 * 3 + 2.1 = 2.7 seconds.
    ShowStageAtMap(cloud);
    for (int k = 0; k < n; ++k) {
      buttons[k]->setVisible(false);
      if (Widget *line = segment(pageWidget, k))
        line->setVisible(false);
    }
    // Drops the buttons of the page drawn before, so that the array holds only stages of this page
    // that can be selected.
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
    // A stage beyond the loaded records counts as closed.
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
      // The button may still carry the listener of an earlier drawing, so a closed stage is
      // switched off explicitly.
      button->addTouchEventListener(nullptr);
      button->setTouchEnabled(false);
      showStars(button, false, 0);
    }
  }
  // Only the newest open map gets the arrow: with three maps open, that is page 2. If no stage is
  // open yet, lastOpen is -1 and the arrow goes to the first button.
  if (page == m_iOpenMapNum - 1 && n > 0) {
    Widget *arrow = child(buttons[std::max(lastOpen, 0)], "arrows_Image");
    if (arrow) {
      arrow->setVisible(true);
      bobArrow(arrow);
    }
  }
}

// The flag lets only the first call start the endless swing, as the reveal and the drawing after
// it both call this. The two targets are fixed from the starting position: from y = 100 the arrow
// moves between 90 and 110 without drifting.
void MyMap::bobArrow(Widget *arrow) {
  if (m_bArrowBob)
    return;
  m_bArrowBob = true;
  arrow->setAmbient(true);
  tv::Vec2 at = arrow->getPosition();
  arrow->runAction(tv::RepeatForever::create(tv::Sequence::create(
      {tv::MoveTo::create(0.5f, {at.x, at.y - 10}), tv::MoveTo::create(0.5f, {at.x, at.y + 10})})));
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
  // Must be set before DrawOcclusion, whose reveal finds its page through this index.
  m_iCurPageIndex = page;
  // An event for the page already drawn skips the drawing, which would otherwise start a running
  // reveal a second time.
  if (page != m_iDrawnPage) {
    // Only the page shown takes touches on its stages, so a stage is always of the page shown.
    for (Widget *button : stageButtons(sender->getPage(m_iDrawnPage)))
      button->setTouchEnabled(false);
    DrawOcclusion(sender->getParent(), page);
    m_iDrawnPage = page;
  }
  setArrow(m_pLeftArrow, page > 0);
  // A next map in state 1 still gets the dark arrow, although MapRightCALLBACK already turns to
  // it. On the last page there is no next map to look up, so the picture is left alone.
  if (page < kLastPage)
    setArrow(m_pRightArrow, g_pMapUnlock[page + 1] == 2);
}

void MyMap::showSidePicture(const char *picture, Widget *panel) {
  Widget *frameP = frame();
  if (!frameP)
    return;
  // The panel stays off while the picture shows, about one second, so that presses cannot stack
  // pictures; SideTouchCALLBACK switches it on again. Without a sprite no callback would come, so
  // that branch does it at once.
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
  // Serves both arrows, so it need not know which one was pressed; a disabled panel stays off.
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
  // The page index is not changed here: pageViewEvent does that once the page turns.
  if (tv::ui::PageView *view = pageView())
    view->scrollToPage(m_iCurPageIndex - 1);
}
