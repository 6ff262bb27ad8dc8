// The beast-card page: the eight cards on their grid, the squad of four beside it, dragging a
// card into a slot, emptying a slot, and the squad written to the save on closing.
#include "game/collection/MagicBeastPage.h"

#include <cstdio>
#include <cstdlib>

#include "engine/action/Actions.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "game/collection/MagicBeastAttribute.h"
#include "game/collection/MagicBeastMessage.h"
#include "game/common/DrawFunction.h"
#include "game/common/SceneSwitch.h"
#include "game/save/Database.h"
#include "game/stage/VinesAnim.h"

// Keeps eight beast cards and a squad of four in step between the save, the screen and the shared
// table g_pMagicBeastMessage. After construction MagicBeastPageInit must run: it empties the
// table, loads the rows into m_vCard, copies them with their sprites into m_pCardView, then fills
// the slots. A touch passes through began, a long-press timer, moved and ended, and its effect is
// settled from bPressed, m_bTouchOnCard and m_pDragSprite. PutInSlot and EmptySlot change the
// table, the slot sprite and the grid card together, and SaveSquad writes from the table alone.
MagicBeastPage *g_pMagicBeastPage = nullptr;

// Slot centres in the background's coordinates, from top to bottom; the index is the Posid kept in
// the save.
const tv::Vec2 MagicBeastPage::kSlotPositions[kSlots] = {{772, 433}, {772, 347}, {772, 261}, {772, 170}};

namespace {

constexpr float kCardScale = 0.35f;
// Half-sizes of a slot's drop area. The centres lie at least 86 apart vertically, so areas
// reaching 35 up and down cannot overlap and a drop matches one slot at most.
constexpr float kDropX = 140, kDropY = 35;

std::string format(const char *pattern, int a, int b) {
  char text[64];
  std::snprintf(text, sizeof text, pattern, a, b);
  return text;
}

// The point must be in the coordinates of the node's parent, as the bounding box is. Hidden nodes
// do not match, so a card in the squad stops answering on its grid place.
bool hit(const tv::Node *node, tv::Vec2 point) {
  return node && node->isVisible() && node->getBoundingBox().contains(point);
}

} // namespace

MagicBeastPage *MagicBeastPage::create() {
  return tv::createAutoreleased<MagicBeastPage>();
}

// Publishes the page and its effects loader and listens for touches, but draws nothing yet. Until
// MagicBeastPageInit has made m_pBackground, the touch handlers return early.
MagicBeastPage::MagicBeastPage() : m_pDraw(DrawFunction::create()) {
  g_pMagicBeastPage = this;
  gDrawFunction = m_pDraw.get();
  tv::EventListenerTouchOneByOne *listener = tv::EventListenerTouchOneByOne::create();
  listener->setSwallowTouches(true);
  listener->onTouchBegan = [this](tv::Touch *t, tv::Event *) { return onTouchBegan(t->getLocation()); };
  listener->onTouchMoved = [this](tv::Touch *t, tv::Event *) { onTouchMoved(t->getLocation()); };
  listener->onTouchEnded = [this](tv::Touch *t, tv::Event *) { onTouchEnded(t->getLocation()); };
  tv::Director::shared().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, this);
}

MagicBeastPage::~MagicBeastPage() {
  // The vines were made with new and are held by raw pointers, so the page gives up that reference
  // itself.
  for (VinesAnim *vines : m_vVines)
    vines->release();
  // Cleared only if still this page's own: a newer page may already have published its loader, and
  // the same holds for the page pointer below.
  if (gDrawFunction == m_pDraw.get())
    gDrawFunction = nullptr;
  if (g_pMagicBeastPage == this)
    g_pMagicBeastPage = nullptr;
}

std::string MagicBeastPage::CardPicture(int level, int card) {
  return format("huanshou/kapai/big%d-%d.png", level, card);
}

// Row order decides identity: the first row becomes card 0, and SaveSquad writes card 0 back as ID
// 1. The rows therefore have to arrive by ascending ID, from 1 and without gaps.
void MagicBeastPage::LoadMagicBeastMessage(const std::string &tableName) {
  m_vCard.clear();
  Database::initDB("tav.db");
  Database::getMagicBeastDataInfo("select * from " + tableName, [this](const Database::MagicBeastRow &row) {
    AddMagicBeastMessage(row[0], row[1], row[2], row[3], row[4], row[5], row[6]);
  });
  Database::closeDB();
}

// Also enters the beast in the squad table when posid is 0 to 3. Others, such as the -1 that
// SaveSquad writes, leave the table alone; if two rows name one slot, the later wins.
void MagicBeastPage::AddMagicBeastMessage(int activation, int war, int posid, int level, int advanced1,
                                          int advanced2, int color) {
  MAGICBEASTCARDSTRCUT card;
  card.bActivation = activation >= 1;
  card.bWar = war >= 1;
  card.iLevel = std::clamp(level, 0, 2); // levels only go 0 -> 1 -> 2; anything else is damage
  card.iAdvanced1 = advanced1;
  card.iAdvanced2 = advanced2;
  card.iColor = color;
  // Before the push, size plus one is the card's number counted from 1; after it, size minus one
  // is the index from 0. The first row at level 0 gives big0-1.png and index 0.
  card.strPicture = CardPicture(card.iLevel, static_cast<int>(m_vCard.size()) + 1);
  m_vCard.push_back(card);
  if (posid >= 0 && posid < kSlots) {
    g_pMagicBeastMessage[posid][0] = static_cast<int>(m_vCard.size()) - 1;
    g_pMagicBeastMessage[posid][1] = card.iLevel;
    g_pMagicBeastMessage[posid][2] = card.iColor;
  }
}

// Places run left to right, four to a row. Place 5 is column 1, row 1: its left edge is at 50 +
// 130 = 180 and its top edge 135 + 200 = 335 below the background's top. Half the scaled size then
// leads from that corner to the centre, and dx and dy shift it.
tv::Vec2 MagicBeastPage::CardPosition(int place, tv::Size size, float scale, float dx, float dy) const {
  int column = place % 4, row = place / 4;
  float top = m_pBackground->getContentSize().height - 135;
  return {scale * size.width / 2 + 50 + 130.f * column + dx,
          top - 200.f * row - scale * size.height / 2 + dy};
}

// The order matters: the loader fills only the slots a row names, so all are emptied first, and
// PutInSlot reads level and colour from m_pCardView, so the cards are built before the slots.
void MagicBeastPage::MagicBeastPageInit() {
  for (auto &slot : g_pMagicBeastMessage)
    slot[0] = -1, slot[1] = 0;
  LoadMagicBeastMessage("MagicBeast");

  tv::Director &director = tv::Director::shared();
  tv::Vec2 origin = director.getVisibleOrigin();
  tv::Size visible = director.getVisibleSize();
  m_pBackground = tv::Sprite::create("huanshou/0.png");
  if (!m_pBackground)
    return;
  m_pBackground->setPosition(origin + tv::Vec2(visible.width / 2, visible.height / 2));
  addChild(m_pBackground);

  // The menu hangs on the background, so the point near the screen's top right corner is converted
  // to its coordinates. The background must be placed first for this to come out right.
  tv::Vec2 closeAt =
      m_pBackground->convertToNodeSpace(origin + tv::Vec2(visible.width - 60, visible.height - 50));
  tv::MenuItemImage *close = tv::MenuItemImage::create("huanshou/close1.png", "huanshou/close2.png",
                                                       [this](tv::Ref *) { CloseButtonCallback(); });
  tv::MenuItemImage *random = tv::MenuItemImage::create("huanshou/random1.png", "huanshou/random2.png",
                                                        [this](tv::Ref *) { RandomButtonCallback(); });
  tv::Menu *menu = tv::Menu::create();
  menu->setPosition(0, 0);
  if (close) {
    close->setName("close");
    close->setPosition(closeAt);
    menu->addChild(close);
  }
  if (random) {
    random->setName("random");
    random->setPosition(m_pBackground->getContentSize().width - 190, 90);
    menu->addChild(random);
  }
  m_pBackground->addChild(menu, 20);

  for (int i = 0; i < kCards && i < static_cast<int>(m_vCard.size()); ++i) {
    MAGICBEASTCARDSTRCUT &view = m_pCardView[i];
    view = m_vCard[i];
    tv::Vec2 at;
    // A beast not activated, or whose picture fails to load, falls through to card2.png at full
    // size with its own offset. Both branches set pPicture, so the code below treats them alike.
    if (view.bActivation && (view.pPicture = tv::Sprite::create(view.strPicture))) {
      view.pPicture->setScale(kCardScale);
      at = CardPosition(i, view.pPicture->getContentSize(), kCardScale, 0, -10);
    } else if ((view.pPicture = tv::Sprite::create("huanshou/card2.png"))) {
      at = CardPosition(i, view.pPicture->getContentSize(), 1, -8, -5);
    }
    if (view.pPicture) {
      view.pPicture->setName("card" + std::to_string(i + 1));
      view.pPicture->setPosition(at);
      view.pPicture->setVisible(!view.bWar);
      m_pBackground->addChild(view.pPicture, 1);
    }
    // The shadow's file name counts beasts from 0, while the card picture's counts from 1. It
    // shares the picture's place, and bWar decides which of the two is visible.
    if ((view.pShadow = tv::Sprite::create(format("huanshou/an/%d-%d.png", i, view.iLevel)))) {
      view.pShadow->setPosition(at);
      view.pShadow->setVisible(view.bWar);
      m_pBackground->addChild(view.pShadow, 1);
    }
  }
  // A beast with a slot is marked as in the squad here even if its War column was 0.
  for (int s = 0; s < kSlots; ++s)
    if (g_pMagicBeastMessage[s][0] >= 0)
      PutInSlot(s, g_pMagicBeastMessage[s][0]);

  struct Vine {
    float x, fromTop;
    int set;
  };
  // Heights are given downwards from the top of the visible area: with origin 0 and height 640,
  // fromTop 414 becomes y 226.
  for (Vine v : {Vine{114, 26, 2}, Vine{665, 32, 4}, Vine{938, 11, 5}, Vine{938, 414, 7}, Vine{901, 608, 8},
                 Vine{432, 619, 10}, Vine{76, 618, 11}, Vine{17, 237, 13}})
    m_vVines.push_back(new VinesAnim(this, {v.x, origin.y + visible.height - v.fromTop}, v.set));
}

// An index outside the cards is ignored, so EmptySlot may pass the -1 of a slot that is already
// empty.
void MagicBeastPage::ShowInSquad(int card, bool inSquad) {
  if (card < 0 || card >= kCards)
    return;
  MAGICBEASTCARDSTRCUT &view = m_pCardView[card];
  view.bWar = inSquad;
  if (view.pPicture)
    view.pPicture->setVisible(!inSquad);
  if (view.pShadow)
    view.pShadow->setVisible(inSquad);
}

// Replaces the slot's sprite and table entry but does not return a former beast to the grid; an
// occupied slot must go through EmptySlot first.
void MagicBeastPage::PutInSlot(int slot, int card) {
  if (m_pSquadSprite[slot])
    m_pSquadSprite[slot]->removeFromParent();
  // Slot pictures count beasts from 1: card 4 loads huanshou/5-2.png. The pattern takes one
  // number, so the 0 goes unused.
  m_pSquadSprite[slot] = tv::Sprite::create(format("huanshou/%d-2.png", card + 1, 0));
  if (m_pSquadSprite[slot]) {
    m_pSquadSprite[slot]->setName("slot" + std::to_string(slot + 1));
    m_pSquadSprite[slot]->setPosition(kSlotPositions[slot]);
    m_pBackground->addChild(m_pSquadSprite[slot], 2);
  }
  g_pMagicBeastMessage[slot][0] = card;
  // Fill the slot's level and colour too, so the squad record is whole.
  g_pMagicBeastMessage[slot][1] = m_pCardView[card].iLevel;
  g_pMagicBeastMessage[slot][2] = m_pCardView[card].iColor;
  ShowInSquad(card, true);
}

void MagicBeastPage::EmptySlot(int slot) {
  // Must come before the reset below, since the table entry is what tells which card to give back.
  ShowInSquad(g_pMagicBeastMessage[slot][0], false);
  if (m_pSquadSprite[slot]) {
    m_pSquadSprite[slot]->removeFromParent();
    m_pSquadSprite[slot] = nullptr;
  }
  g_pMagicBeastMessage[slot][0] = -1;
  g_pMagicBeastMessage[slot][1] = 0;
}

// `sheet` is a path without extension, shared by the .plist and the .png. If the animation cannot
// be loaded, nothing is shown and the caller carries on.
void MagicBeastPage::PlayEffect(const char *sheet, const char *prefix, int frames, float delay, tv::Vec2 at,
                                int zOrder) {
  std::string name = sheet;
  tv::Sprite *effect = m_pDraw->LoadAnimationSpriteToPlist(name + ".plist", name + ".png", prefix, 0, frames,
                                                           1, this, ParticleCallback, nullptr, delay);
  if (!effect)
    return;
  effect->setPosition(at);
  m_pBackground->addChild(effect, zOrder);
  DrawFunction::ReleaseAnimationSprite(&effect); // the background holds it now
}

void MagicBeastPage::ParticleCallback(tv::Node *, tv::Node *effect, void *) {
  effect->removeFromParent();
}

// Claims touches off the cards too, because taps on slots are handled when the touch ends. Only an
// activated card outside the squad starts the long-press timer.
bool MagicBeastPage::onTouchBegan(tv::Vec2 world) {
  if (!m_pBackground)
    return true;
  m_vTouchPos = m_pBackground->convertToNodeSpace(world);
  m_bTouchOnCard = false;
  for (MAGICBEASTCARDSTRCUT &view : m_pCardView) {
    if (view.bActivation && !view.bWar && hit(view.pPicture, m_vTouchPos)) {
      view.bPressed = true;
      m_bTouchOnCard = true;
      scheduleOnce([this](float dt) { LongKeysCallback(dt); }, kLongPress, "long press");
      break;
    }
    if (hit(view.pShadow, m_vTouchPos))
      m_bTouchOnCard = true;
  }
  return true;
}

// Clearing m_bTouchOnCard turns the tap into a drag, so the release will not open the attribute
// panel. The grid card stays in place, and a drop outside the slots changes nothing.
void MagicBeastPage::LongKeysCallback(float) {
  m_bTouchOnCard = false;
  for (MAGICBEASTCARDSTRCUT &view : m_pCardView) {
    if (!view.bPressed)
      continue;
    PlayEffect("huanshou/kapaitexiao/1/1_", "1_", 34, 0.05f, view.pPicture->getPosition(), 5);
    m_pDragSprite = tv::Sprite::create(view.strPicture);
    if (!m_pDragSprite)
      m_pDragSprite = tv::Sprite::createWithSpriteFrameName(view.strPicture);
    if (m_pDragSprite) {
      m_pDragSprite->setPosition(m_vTouchPos);
      m_pDragSprite->setScale(0.5f);
      m_pBackground->addChild(m_pDragSprite, 10);
    }
    break;
  }
}

void MagicBeastPage::onTouchMoved(tv::Vec2 world) {
  if (!m_pBackground)
    return;
  m_vTouchPos = m_pBackground->convertToNodeSpace(world);
  if (m_pDragSprite)
    m_pDragSprite->setPosition(m_vTouchPos);
}

void MagicBeastPage::onTouchEnded(tv::Vec2 world) {
  if (!m_pBackground)
    return;
  unschedule("long press");
  tv::Vec2 at = m_pBackground->convertToNodeSpace(world);
  // Tested where the finger lifts: sliding to another activated card before the long press fires
  // opens that one.
  if (m_bTouchOnCard) {
    for (int i = 0; i < kCards; ++i)
      if (m_pCardView[i].bActivation && hit(m_pCardView[i].pPicture, at)) {
        OpenAttribute(i);
        break;
      }
  }
  int pressed = -1;
  for (int i = 0; i < kCards; ++i)
    if (m_pCardView[i].bPressed)
      pressed = i;
  // Drop and slot tap exclude each other; otherwise a card just dropped on a slot would be emptied
  // again by the same release.
  if (m_pDragSprite) {
    m_pDragSprite->removeFromParent();
    m_pDragSprite = nullptr;
    for (int s = 0; s < kSlots && pressed >= 0; ++s) {
      // A drop at (700, 380) is 53 from the first slot's centre in height, more than 35, but 33
      // from the second's, so it lands in the second.
      tv::Vec2 slot = kSlotPositions[s];
      if (std::abs(at.x - slot.x) > kDropX || std::abs(at.y - slot.y) > kDropY)
        continue;
      if (g_pMagicBeastMessage[s][0] >= 0)
        EmptySlot(s);
      PlayEffect("huanshou/kapaitexiao/3/4_2_", "4_2_", 14, 0.02f, slot + tv::Vec2(0, 32), 5);
      PutInSlot(s, pressed);
      break; // a card goes into one slot
    }
  } else {
    for (int s = 0; s < kSlots; ++s)
      if (hit(m_pSquadSprite[s], at)) {
        tv::Vec2 slot = m_pSquadSprite[s]->getPosition();
        PlayEffect("huanshou/kapaitexiao/2/3_2_", "3_2_", 25, 0.05f, slot + tv::Vec2(-12, 5), 5);
        EmptySlot(s);
        break;
      }
  }
  // Cleared whatever the outcome, or the next long press could lift the earlier card.
  for (MAGICBEASTCARDSTRCUT &view : m_pCardView)
    view.bPressed = false;
}

void MagicBeastPage::OpenAttribute(int card) {
  // The tag given to the panel below is what this test looks for, so a second panel cannot open
  // over the first.
  if (!m_bCanOpenAttribute || getChildByTag(kBeastAttributeScreen))
    return;
  MAGICBEASTCARDSTRCUT &view = m_pCardView[card];
  tv::Vec2 at = m_pBackground->convertToWorldSpace(view.pPicture->getPosition());
  addChild(MagicBeastAttribute::create(at, view.strPicture, card), 30, kBeastAttributeScreen);
}

// Draws without repeats, as each pick leaves the candidates. Emptying all slots first puts the
// current squad back on the grid. With two activated beasts, the last two slots stay empty.
void MagicBeastPage::RandomButtonCallback() {
  for (int s = 0; s < kSlots; ++s)
    EmptySlot(s);
  std::vector<int> candidates;
  for (int i = 0; i < kCards; ++i)
    if (m_pCardView[i].bActivation)
      candidates.push_back(i);
  for (int s = 0; s < kSlots && !candidates.empty(); ++s) {
    std::size_t pick = static_cast<std::size_t>(lrand48()) % candidates.size();
    int card = candidates[pick];
    candidates.erase(candidates.begin() + static_cast<long>(pick));
    PutInSlot(s, card);
  }
}

// The first statement takes out every beast, so those that left the squad need none of their own.
// Slot 2 holding card 4 adds Posid = 2, War = 1 for ID 5.
void MagicBeastPage::SaveSquad() {
  std::string sql = sqlFormat("update MagicBeast set War = %d,Posid = %d ", 0, -1);
  for (int s = 0; s < kSlots; ++s)
    if (g_pMagicBeastMessage[s][0] >= 0)
      sql += ";" + sqlFormat("update MagicBeast set Posid = %d,War = %d  where ID = %d", s, 1,
                             g_pMagicBeastMessage[s][0] + 1);
  Database::initDB("tav.db");
  Database::ModifyData(sql); // the squad is written whole or not at all
  Database::closeDB();
}

void MagicBeastPage::CloseButtonCallback() {
  SaveSquad();
  SceneSwitch::GameLeaveScene(kBeastPageScreen);
  SceneSwitch::GameSwitchScene(kMapScreen);
}
