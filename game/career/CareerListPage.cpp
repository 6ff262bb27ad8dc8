// The list the four career pages share: rows dragged with one finger in the career screen's
// window, snapping back at the ends, gliding on after a quick release, the scroll thumb following.
#include "game/career/CareerListPage.h"

#include <cmath>

#include "engine/action/Actions.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/DrawNode.h"
#include "game/career/Careerpage.h"

namespace {

// Scrolls a column of rows by moving the rows themselves, because the end tests compare row
// positions directly with the window's coordinates. Subclasses fill the list through AddRow and
// may override OnTap. A drag shifts the rows at once; its release either snaps them to an end or
// starts a glide. m_iScrollState tells update which it was, and update watches the glide and
// reports the last row's place to the career screen.
constexpr int kRowTag = 302, kWindowTag = 201;
constexpr float kGlideFactor = 30, kGlideSeconds = 0.06f, kGlideFloor = 2;

} // namespace

CareerListPage::CareerListPage(const tv::Rect &window, int spacing, float firstOffset, float step,
                               Targets targets)
    : m_iSpacing(spacing), m_rcWindow(window), m_fFirstOffset(firstOffset), m_fStep(step),
      m_targets(targets) {
  // The rows stand in design units; the window shows only what lies inside it.
  tv::DrawNode *stencil = tv::DrawNode::create();
  stencil->drawSolidRect(window.origin, {window.maxX(), window.maxY()}, {1, 1, 1, 1});
  tv::ClippingNode *clip = tv::ClippingNode::create(stencil);
  m_pContainer = tv::Layer::create();
  clip->addChild(m_pContainer);
  addChild(clip, 100, kWindowTag);

  tv::EventListenerTouchOneByOne *listener = tv::EventListenerTouchOneByOne::create();
  listener->onTouchBegan = [this](tv::Touch *t, tv::Event *) { return onTouchBegan(t->getLocation()); };
  listener->onTouchMoved = [this](tv::Touch *t, tv::Event *) { onTouchMoved(t->getLocation()); };
  listener->onTouchEnded = [this](tv::Touch *t, tv::Event *) { onTouchEnded(t->getLocation()); };
  listener->onTouchCancelled = [this](tv::Touch *t, tv::Event *) { onTouchEnded(t->getLocation()); };
  tv::Director::shared().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, this);
  scheduleUpdate();
}

void CareerListPage::AddRow(tv::Node *row) {
  float height = row->getContentSize().height;
  // The index is taken before the row is pushed. Rows 100 high with a first offset of 5 and a step
  // of 30 have their centres 55, 185 and 315 under the window's top.
  float i = static_cast<float>(m_vRows.size());
  row->setPosition(m_rcWindow.midX(),
                   m_rcWindow.maxY() - height / 2 - m_fFirstOffset - i * (height + m_fStep));
  row->setTag(kRowTag);
  m_pContainer->addChild(row);
  m_vRows.push_back(row);
}

float CareerListPage::First() const {
  return m_rcWindow.maxY() - (m_vRows.front()->getContentSize().height / 2 + 5);
}

float CareerListPage::Bottom() const {
  return m_rcWindow.minY();
}

float CareerListPage::Last() const {
  return Bottom() + m_vRows.back()->getContentSize().height / 2 + 5;
}

// Where the last row stands while the first is at First(). With rows 100 high, a spacing of 30 and
// a window 450 high, four rows end 445 under the top, which counts as a short list; five end 575
// under it and can scroll.
float CareerListPage::ListEnd() const {
  float n = static_cast<float>(m_vRows.size());
  return First() - (n - 1) * (static_cast<float>(m_iSpacing) + m_vRows.back()->getContentSize().height);
}

bool CareerListPage::onTouchBegan(tv::Vec2 world) {
  if (m_rcWindow.contains(world)) {
    m_ptTouch = m_ptStart = world;
    m_fLastDelta = 0;
  } else {
    m_ptStart = {-1e9f, -1e9f}; // no tap can come of it
  }
  return true;
}

void CareerListPage::onTouchMoved(tv::Vec2 world) {
  if (!m_rcWindow.contains(world))
    return;
  float delta = world.y - m_ptTouch.y;
  for (tv::Node *row : m_vRows)
    row->setPositionY(row->getPositionY() + delta);
  m_ptTouch = world;
  m_fLastDelta = delta;
}

void CareerListPage::MoveRows(float dy, float seconds) {
  for (tv::Node *row : m_vRows) {
    // The running move must end first, or two MoveBy actions would add up and carry the rows too
    // far.
    row->stopAllActions();
    row->runAction(tv::EaseExponentialOut::create(tv::MoveBy::create(seconds, {0, dy})));
  }
}

bool CareerListPage::SnapIfBeyond(const Targets &targets) {
  float first = m_vRows.front()->getPositionY(), last = m_vRows.back()->getPositionY();
  float e = First();
  // y grows upwards, so a first row below e means the list was pulled down past its start. A page
  // with a first offset of 35 passes top = -30, which returns the row to where AddRow put it.
  if (first < e) {
    MoveRows(e + targets.top - first, kSnapSeconds);
  } else if (ListEnd() > Bottom()) {
    MoveRows(e + targets.shortList - first, kSnapSeconds);
  } else if (last > Last()) {
    MoveRows(Last() + targets.bottom - last, kSnapSeconds);
  } else {
    return false;
  }
  // State 1 keeps update from starting the same snap again on the next frame.
  m_iScrollState = 1;
  return true;
}

void CareerListPage::onTouchEnded(tv::Vec2 world) {
  if (m_rcWindow.contains(world) && m_rcWindow.contains(m_ptStart) && world.distance(m_ptStart) < kTapSlack)
    OnTap(world);
  if (m_vRows.empty() || SnapIfBeyond(m_targets))
    return;
  m_iScrollState = 2;
  // The last move event alone sets the glide: 10 units give 300 over 0.6 seconds, and less than 2
  // gives none.
  float glide = std::fabs(m_fLastDelta) < kGlideFloor ? 0 : m_fLastDelta * kGlideFactor;
  MoveRows(glide, std::fabs(m_fLastDelta) * kGlideSeconds);
}

void CareerListPage::update(float) {
  if (m_vRows.empty())
    return;
  // A glide may pass an end after its release was tested, so the test is repeated on each frame,
  // here without the page's own offsets.
  if (m_iScrollState == 2)
    SnapIfBeyond({0, 0, 0});
  if (g_pCareerpage)
    g_pCareerpage->scrollBar(ListEnd(), Last(), m_vRows.back()->getPositionY());
}
