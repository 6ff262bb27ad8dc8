// A tutorial of picture pages, once per stage before its goal panel, one page a tap.
#include "game/stage/NewbieGuide.h"

#include "engine/base/Format.h"
#include "engine/director/Director.h"
#include "engine/input/EventListener.h"
#include "engine/res/FileUtils.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "game/common/PlayMode.h"
#include "game/common/ScreenParts.h"
#include "game/save/OtherData.h"
#include "game/stage/PassCondition.h"
#include "game/stagedata/StageRecords.h"

namespace {

// Marks the one picture that is swapped on each tap; the frame carries no tag and stays.
constexpr int kPageTag = 2;

} // namespace

NewbieGuide *NewbieGuide::create() {
  return tv::createAutoreleased<NewbieGuide>();
}

NewbieGuide::NewbieGuide() {
  setName("NewbieGuide");
  tv::Size win = tv::Director::shared().getWinSize();
  addChild(tv::LayerColor::create({0, 0, 0, 128}, win.width, win.height));
  auto *listener = tv::EventListenerTouchOneByOne::create();
  listener->setSwallowTouches(true);
  // Accepting every touch, with swallowing on, keeps taps from reaching what lies below.
  listener->onTouchBegan = [](tv::Touch *, tv::Event *) { return true; };
  listener->onTouchEnded = [this](tv::Touch *, tv::Event *) { onTouchEnded(); };
  tv::Director::shared().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, this);
}

std::string NewbieGuide::PagePicture(int guide, int page) {
  return tv::format("study/study_content%d_%d_icon.png", guide, page);
}

void NewbieGuide::InitGuide(int guide, tv::Node *parent) {
  m_iGuide = guide;
  m_pParent = parent;
  tv::Vec2 centre = VisibleCentre();
  if (tv::Sprite *frame = tv::Sprite::create("study/study_frame.png")) {
    frame->setPosition(centre);
    addChild(frame, 1);
  }
  if (tv::Sprite *page = tv::Sprite::create(PagePicture(guide, 1))) {
    page->setPosition(centre);
    addChild(page, 2, kPageTag);
  }
  // m_iPage is the page the next tap will look for, not the one on show.
  m_iPage = 2;
}

void NewbieGuide::onTouchEnded() {
  // No page count is stored: the first missing file ends the tutorial. For guide 4 the first tap
  // looks for "study/study_content4_2_icon.png".
  std::string next = PagePicture(m_iGuide, m_iPage);
  if (tv::FileUtils::shared().isFileExist(next)) {
    removeChildByTag(kPageTag);
    if (tv::Sprite *page = tv::Sprite::create(next)) {
      page->setPosition(VisibleCentre());
      addChild(page, 2, kPageTag);
    }
    ++m_iPage;
    return;
  }
  // Seen: the stage's activation flag keeps it from showing again.
  if (g_pOtherData) {
    // The mode picks the same record, online or local, that GamePlot::TutorialNotShown reads. The
    // update is given g_smallIndex + 1 while the reader uses g_smallIndex itself, so index 4 is
    // passed as 5; both sides have to change together.
    if (m_iConOrLockMode == 1)
      g_pOtherData->UpDateActivateOnLine(g_sMapID, g_smallIndex + 1);
    else
      g_pOtherData->UpDateActivate(g_sMapID, g_smallIndex + 1);
  }
  auto *panel = dynamic_cast<PassCondition *>(m_pParent);
  // This also removes the opening dialogue, which was only hidden when it started the tutorial.
  if (panel)
    panel->initPassCondition();
  // Last: this removal releases the guide.
  if (m_pParent)
    m_pParent->removeChildByTag(kTag);
}
