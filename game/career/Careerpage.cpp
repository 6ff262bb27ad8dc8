// The career screen: its four tabs (records, beasts, achievements, trophies), the page each puts
// into the list window, the scroll thumb and the way back.
#include "game/career/Careerpage.h"

#include <algorithm>
#include <cmath>

#include "engine/director/Director.h"
#include "game/career/Animalpage.h"
#include "game/career/Recordpage.h"
#include "game/career/Successpage.h"
#include "game/career/Trophypage.h"
#include "game/common/SceneSwitch.h"
#include "game/save/CareerData.h"
#include "game/save/Database.h"
#include "game/stage/VinesAnim.h"

// Brings the saved career record up to date, then hosts one page at a time in a shared list
// window. The constructor lays out the screen and computes m_rcList; CareerpageInit has to follow
// it to add the first page, and the tab callbacks swap pages through ShowPage. The page shown
// reports its scroll position through g_pCareerpage, which the constructor sets and the destructor
// clears, and scrollBar turns the report into the thumb's height.
Careerpage *g_pCareerpage = nullptr;

namespace {

constexpr float kThumbTravel = 355;

tv::MenuItemImage *tab(const char *normal, const char *chosen, const char *name,
                       std::function<void()> choose) {
  // The chosen picture is passed for the disabled state too, because ShowPage marks the tab shown
  // by disabling it.
  tv::MenuItemImage *item = tv::MenuItemImage::create(normal, chosen, chosen,
                                                      [choose = std::move(choose)](tv::Ref *) { choose(); });
  if (item)
    item->setName(name);
  return item;
}

} // namespace

Careerpage *Careerpage::create() {
  return tv::createAutoreleased<Careerpage>();
}

Careerpage::Careerpage() {
  g_pCareerpage = this;
  Database::initDB("tav.db");
  // The time held in memory is stored before LoadCareer runs, so the table has the current value
  // when the record is loaded.
  Database::ModifyData(sqlFormat("update CareerPage set time = %d", careerdata[kCareerTime]));
  LoadCareer();
  CheckAchievements();
  Database::closeDB();

  tv::Director &director = tv::Director::shared();
  tv::Vec2 origin = director.getVisibleOrigin();
  tv::Size visible = director.getVisibleSize();
  m_pBackground = tv::Sprite::create("career/1.png");
  if (!m_pBackground)
    return;
  m_pBackground->setPosition(origin + tv::Vec2(visible.width / 2, visible.height / 2));
  addChild(m_pBackground);
  tv::Size background = m_pBackground->getContentSize();

  m_pBackItem = tv::MenuItemImage::create("store/3/18.png", "store/3/19.png",
                                          [this](tv::Ref *) { BackMenuCallback(); });
  m_pBackMenu = tv::Menu::create();
  m_pBackMenu->setPosition(0, 0);
  if (m_pBackItem) {
    m_pBackItem->setName("back");
    m_pBackItem->setPosition(origin.x + visible.width - 80, background.height - 80);
    m_pBackMenu->addChild(m_pBackItem);
  }
  addChild(m_pBackMenu, 100);

  m_pRecordTab = tab("career/2.png", "career/6.png", "records", [this] { RecordCallback(); });
  m_pAnimalTab = tab("career/3.png", "career/7.png", "beasts", [this] { AnimalCallback(); });
  m_pSuccessTab = tab("career/4.png", "career/8.png", "achievements", [this] { SuccessCallback(); });
  m_pTrophyTab = tab("career/5.png", "career/9.png", "trophies", [this] { TrophyCallback(); });
  m_pTabMenu = tv::Menu::create();
  for (tv::MenuItemImage *item : {m_pRecordTab, m_pAnimalTab, m_pSuccessTab, m_pTrophyTab})
    if (item)
      m_pTabMenu->addChild(item);
  m_pTabMenu->alignItemsVerticallyWithPadding(20);
  m_pTabMenu->setPosition(168, background.height - 348);
  m_pBackground->addChild(m_pTabMenu, 1);
  if (m_pRecordTab)
    m_pRecordTab->setEnabled(false);

  if ((m_pScrollBar = tv::Sprite::create("career/11.png"))) {
    m_pScrollBar->setPosition(background.width - 68, background.height / 2 - 15);
    // The bar stays hidden and serves only to place the thumb.
    m_pScrollBar->setVisible(false);
    m_pBackground->addChild(m_pScrollBar, 1);
    if ((m_pScrollThumb = tv::Sprite::create("career/12.png"))) {
      m_pScrollThumb->setPosition(m_pScrollBar->getPositionX(), ThumbTop());
      m_pBackground->addChild(m_pScrollThumb, 2);
    }
  }
  tv::Vec2 at = m_pBackground->getPosition();
  // Turns offsets within the background into screen positions: a 1136 by 640 background centred at
  // (568, 320) gives left 345 and top 532, so the window's origin is (345, 82).
  float left = at.x - background.width / 2 + 345, top = at.y + background.height / 2 - 108;
  m_rcList = tv::Rect(left, top - 450, 516, 450);

  struct Vine {
    float x, fromTop;
    int set;
  };
  for (Vine v : {Vine{36, 26, 1}, Vine{323, 26, 2}, Vine{882, 34, 4}, Vine{938, 457, 6}, Vine{760, 619, 10},
                 Vine{266, 614, 11}, Vine{17, 486, 13}})
    m_pVines.push_back(new VinesAnim(this, {v.x, origin.y + visible.height - v.fromTop}, v.set));
}

Careerpage::~Careerpage() {
  for (VinesAnim *vines : m_pVines)
    vines->release();
  // A newer career screen may already have set the pointer, and clearing it then would leave that
  // screen's thumb still.
  if (g_pCareerpage == this)
    g_pCareerpage = nullptr;
}

// Without the background picture the constructor returns before it sets m_rcList, so there is no
// window to put a page in.
void Careerpage::CareerpageInit() {
  if (m_pBackground)
    addChild(Recordpage::create(m_rcList), 0, kPageTag);
}

// Needs both sprites; the thumb is created only once the bar exists, so a test of m_pScrollThumb
// covers both. A bar 450 high centred at 300 with a thumb 80 high gives 300 + 225 - 40 - 5 = 480.
float Careerpage::ThumbTop() const {
  return m_pScrollBar->getPositionY() + m_pScrollBar->getContentSize().height / 2 -
         m_pScrollThumb->getContentSize().height / 2 - 5;
}

void Careerpage::ShowPage(tv::MenuItemImage *chosen, tv::Layer *page) {
  for (tv::MenuItemImage *item : {m_pRecordTab, m_pAnimalTab, m_pSuccessTab, m_pTrophyTab})
    if (item)
      item->setEnabled(item != chosen); // the tab shown cannot be chosen again
  // The old page goes before the new one is added, since both carry kPageTag and the tag has to
  // name a single child.
  removeChildByTag(kPageTag);
  addChild(page, 0, kPageTag);
  if (m_pScrollThumb)
    m_pScrollThumb->setPositionY(ThumbTop());
}

void Careerpage::RecordCallback() {
  ShowPage(m_pRecordTab, Recordpage::create(m_rcList));
}

void Careerpage::AnimalCallback() {
  ShowPage(m_pAnimalTab, Animalpage::create(m_rcList));
}

void Careerpage::SuccessCallback() {
  ShowPage(m_pSuccessTab, Successpage::create(m_rcList));
}

void Careerpage::TrophyCallback() {
  ShowPage(m_pTrophyTab, Trophypage::create(m_rcList));
}

void Careerpage::BackMenuCallback() {
  SceneSwitch::GameLeaveScene(kCareerScreen);
  SceneSwitch::GameSwitchScene(kMapScreen);
}

void Careerpage::scrollBar(float atTop, float atBottom, float now) {
  if (!m_pScrollThumb)
    return;
  float top = ThumbTop(), lowest = top - kThumbTravel;
  float y = top;
  // With a top of 480 and ends of -200 and 150, a last row at -25 is halfway, so y is 480 - 355 /
  // 2 = 302.5. A list with 10 units or less to scroll keeps the thumb at the top, which also rules
  // out a zero divisor. The clamp holds the thumb while the rows are dragged past an end.
  if (atTop < atBottom - 10)
    y = std::clamp(top + (top - lowest) / std::fabs(atTop - atBottom) * (atTop - now), lowest, top);
  m_pScrollThumb->setPositionY(y);
}
