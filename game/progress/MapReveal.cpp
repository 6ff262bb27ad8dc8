// The reveal of a newly opened map on the world map: the cloud lifts, the stage buttons and
// the path appear one by one as silhouettes, and the page is then drawn as the open map it
// now is; the highlight on the right arrow that points at a newly opened map.
#include "game/progress/MyMap.h"

#include "engine/action/Actions.h"
#include "engine/anim/Armature.h"
#include "engine/ui/UIHelper.h"
#include "game/save/MapProgress.h"
#include "game/stagedata/StageRecords.h"

using tv::ui::Widget;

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

void MyMap::AnimationRemove(tv::Armature *animation, tv::MovementEventType movementType,
                            const std::string &) {
  if (movementType == tv::MovementEventType::Start)
    return;
  // Removed from a later frame: the armature is delivering this event.
  animation->runAction(tv::Sequence::create({tv::DelayTime::create(0), tv::RemoveSelf::create()}));
  setArrow(m_pRightArrow, true);
}
