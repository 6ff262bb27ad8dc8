// A beast's attribute panel over the card page: the enlarged card, its description, the price
// of the next level in fruit, the fruit held, and the upgrade.
#include "game/collection/MagicBeastAttribute.h"

#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "game/collection/MagicBeastPage.h"
#include "game/collection/MagicBeastWord.h"
#include "game/common/SceneSwitch.h"
#include "game/save/CareerData.h"
#include "game/save/Database.h"
#include "game/save/OtherData.h"

namespace {

// Shows one beast card enlarged beside a panel where fruit buys its next level. The card's level,
// prices and picture stay in the card page's m_pCardView, which the panel reads and changes in
// place, so without g_pMagicBeastPage there is neither a price nor an upgrade. The fruit comes
// from g_pOtherData. UpgradeCallback pays, swaps the pictures, redraws both numbers through
// ShowFruit and ShowPrice, and saves. A touch that ends outside card and panel closes everything
// and opens the card page again.
constexpr int kUpgradeSlot = 9; // career counter of beast upgrades
constexpr float kFly = 0.3f;
// Levels run from 0 to 2, so a card can be upgraded twice: iAdvanced1 is the price from 0 to 1,
// iAdvanced2 from 1 to 2.
constexpr int kTopLevel = 2;

} // namespace

MagicBeastAttribute *MagicBeastAttribute::create(tv::Vec2 position, const std::string &pictureName,
                                                 int cardIndex) {
  return tv::createAutoreleased<MagicBeastAttribute>(position, pictureName, cardIndex);
}

MagicBeastAttribute::MagicBeastAttribute(tv::Vec2 position, const std::string &pictureName, int cardIndex)
    : m_iCardIndex(cardIndex) {
  tv::Director &director = tv::Director::shared();
  tv::Vec2 origin = director.getVisibleOrigin();
  tv::Size visible = director.getVisibleSize();
  float middle = origin.y + visible.height / 2;
  addChild(tv::LayerColor::create({0, 0, 0, 200}));

  if ((m_pCardSprite = tv::Sprite::create(pictureName))) {
    m_pCardSprite->setPosition(position);
    // Starts at the scale UpgradeCallback gives the card page's own picture, so the card seems to
    // grow out of the one on the page.
    m_pCardSprite->setScale(0.35f);
    m_pCardSprite->runAction(tv::Spawn::create(
        {tv::MoveTo::create(kFly, {origin.x + visible.width / 4, middle}), tv::ScaleTo::create(kFly, 1)}));
    addChild(m_pCardSprite);
  }
  m_pPanel = tv::Sprite::create("huanshou/upgrade/2.png");
  if (!m_pPanel)
    return;
  m_pPanel->setPosition(position.x, middle);
  m_pPanel->setScale(0.3f);
  m_pPanel->runAction(
      tv::Spawn::create({tv::MoveTo::create(kFly, {origin.x + visible.width * 3 / 4 - 50, middle}),
                         tv::ScaleTo::create(kFly, 1)}));
  addChild(m_pPanel);
  tv::Size panel = m_pPanel->getContentSize();

  // The description window sits under the panel's title.
  MagicBeastWord *word = MagicBeastWord::create(cardIndex);
  word->setPosition((panel.width - MagicBeastWord::kWidth) / 2 - 11, panel.height - 90 - 13.5f);
  m_pPanel->addChild(word);

  if ((m_pFruitFrame = tv::Sprite::create("huanshou/upgrade/3.png"))) {
    m_pFruitFrame->setPosition(194, panel.height - 337);
    m_pPanel->addChild(m_pFruitFrame);
    tv::Size frame = m_pFruitFrame->getContentSize();
    // "拥有", the fruit and the count: what the player holds, apart from the price above.
    if (tv::Sprite *owned = tv::Sprite::create("huanshou/upgrade/4-2.png")) {
      owned->setPosition(12 + owned->getContentSize().width / 2, frame.height / 2);
      m_pFruitFrame->addChild(owned);
    }
    if (tv::Sprite *fruit = tv::Sprite::create("huanshou/upgrade/8.png")) {
      fruit->setPosition(frame.width / 2 - 10, frame.height / 2);
      m_pFruitFrame->addChild(fruit);
    }
    if (g_pOtherData)
      g_pOtherData->LoadOtherDataToSql();
    ShowFruit();
  }
  float needY = panel.height - 287;
  if ((m_pNeedWord = tv::Sprite::create("huanshou/upgrade/4-1.png"))) {
    m_pNeedWord->setPosition(111, needY);
    m_pPanel->addChild(m_pNeedWord);
  }
  // Has to come after m_pPanel and m_pNeedWord are set: the price is a child of the one and is
  // placed beside the other.
  ShowPrice();
  if (tv::MenuItemImage *upgrade = tv::MenuItemImage::create(
          "huanshou/upgrade/5.png", "huanshou/upgrade/6.png", [this](tv::Ref *) { UpgradeCallback(); })) {
    upgrade->setName("upgrade");
    // At the right of the price, a little above it, clear of the fruit frame below.
    upgrade->setPosition(panel.width - 24 - upgrade->getContentSize().width / 2, needY + 12);
    tv::Menu *menu = tv::Menu::create({upgrade});
    menu->setPosition(0, 0);
    m_pPanel->addChild(menu);
  }

  tv::EventListenerTouchOneByOne *listener = tv::EventListenerTouchOneByOne::create();
  listener->setSwallowTouches(true); // the page below hears nothing while the panel is up
  // Claims each touch it is offered, because the end of a touch is delivered only to a listener
  // that took its beginning.
  listener->onTouchBegan = [](tv::Touch *, tv::Event *) { return true; };
  listener->onTouchEnded = [this](tv::Touch *t, tv::Event *) { onTouchEnded(t->getLocation()); };
  director.getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, this);
}

// The digits stand in one column, 0 at the top, each kDigitHeight high; digit 3 is the strip that
// starts at 3 * kDigitHeight and spans the picture's full width.
void MagicBeastAttribute::SetFruitIntegralTexttrue(tv::Sprite *sprite, int digit) {
  float width = sprite->getTexture() ? sprite->getTexture()->contentSize().width : 0;
  sprite->setTextureRect(
      {0, static_cast<float>(digit * kDigitHeight), width, static_cast<float>(kDigitHeight)});
}

// Replaces the sprites in `digits` with those for `text`; `unitsX` is the centre of the last digit
// and the others stand 24 apart to its left. "125" at 200 gives centres at 152, 176 and 200. An
// empty text only removes the old digits, which is how ShowPrice clears the price at the top
// level.
void MagicBeastAttribute::ShowNumber(tv::Node *parent, std::vector<tv::Sprite *> &digits,
                                     const std::string &text, float unitsX, float y) {
  for (tv::Sprite *digit : digits)
    digit->removeFromParent();
  // Emptied before the parent is tested, so the list keeps no pointers to removed sprites even
  // when nothing new is drawn.
  digits.clear();
  if (!parent)
    return;
  constexpr float kStep = 24;
  float first = unitsX - kStep * static_cast<float>(text.size() - 1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    tv::Sprite *digit = tv::Sprite::create("huanshou/upgrade/7.png");
    if (!digit)
      return;
    // Works for the characters 0 to 9 only; both callers raise negative values to 0 so that no
    // minus sign gets here.
    SetFruitIntegralTexttrue(digit, text[i] - '0');
    digit->setPosition(first + kStep * static_cast<float>(i), y);
    parent->addChild(digit);
    digits.push_back(digit);
  }
}

// The fruit count takes as many digits as it has (two at least), so no count is misread.
void MagicBeastAttribute::ShowFruit() {
  if (!m_pFruitFrame || !g_pOtherData)
    return;
  std::string text = std::to_string(std::max(g_pOtherData->m_iFruit, 0));
  if (text.size() == 1)
    text = "0" + text;
  tv::Size frame = m_pFruitFrame->getContentSize();
  ShowNumber(m_pFruitFrame, m_vFruitDigits, text, frame.width - 30, frame.height / 2);
}

// What the next level costs; a beast at the top level has no price, only the word saying so.
void MagicBeastAttribute::ShowPrice() {
  MagicBeastPage *page = g_pMagicBeastPage;
  if (!m_pNeedWord || !page || m_iCardIndex < 0 || m_iCardIndex >= MagicBeastPage::kCards)
    return;
  const MAGICBEASTCARDSTRCUT &card = page->m_pCardView[m_iCardIndex];
  bool top = card.iLevel >= kTopLevel;
  m_pNeedWord->setTexture(top ? "huanshou/upgrade/4-3.png" : "huanshou/upgrade/4-1.png");
  // Measured after the texture is set, so the price follows the word now shown.
  float right = m_pNeedWord->getPositionX() + m_pNeedWord->getContentSize().width / 2;
  std::string price =
      top ? "" : std::to_string(std::max(card.iLevel == 0 ? card.iAdvanced1 : card.iAdvanced2, 0));
  // Counts the digits after the first, so the price starts 14 past the word whatever its length:
  // with `right` at 150, "250" has its units at 150 + 14 + 48 = 212 and its first digit at 164.
  // Taking at least 1 keeps the unsigned subtraction from wrapping when the price is empty.
  float digits = static_cast<float>(std::max<std::size_t>(price.size(), 1) - 1);
  ShowNumber(m_pPanel, m_vPriceDigits, price, right + 14 + 24 * digits, m_pNeedWord->getPositionY());
}

void MagicBeastAttribute::UpgradeCallback() {
  MagicBeastPage *page = g_pMagicBeastPage;
  if (!page || !g_pOtherData || m_iCardIndex < 0 || m_iCardIndex >= MagicBeastPage::kCards)
    return;
  // A reference, so the new level and picture written below change the page's own card.
  MAGICBEASTCARDSTRCUT &card = page->m_pCardView[m_iCardIndex];
  if (!card.bActivation) {
    tv::debug("not activated!!!!!!!!!!!!!!!");
    return;
  }
  if (card.iLevel >= kTopLevel) {
    tv::debug("Level cap!!!!!!!!!!!!!!!");
    return;
  }
  int price = card.iLevel == 0 ? card.iAdvanced1 : card.iAdvanced2;
  // Loaded before the price is tested, so the test and the payment work on the same count.
  g_pOtherData->LoadOtherDataToSql();
  if (g_pOtherData->m_iFruit < price)
    return;
  // The fruit paid, the new level and the career's count are saved together.
  SaveTransaction upgrade;
  g_pOtherData->m_iFruit -= price;
  g_pOtherData->UpDateOtherData();
  ShowFruit();

  int level = card.iLevel + 1;
  std::string picture = MagicBeastPage::CardPicture(level, m_iCardIndex + 1);
  if (m_pCardSprite) {
    // Read before the sprite is removed, since removal may free it.
    tv::Vec2 at = m_pCardSprite->getPosition();
    m_pCardSprite->removeFromParent();
    if ((m_pCardSprite = tv::Sprite::create(picture))) {
      m_pCardSprite->setPosition(at);
      addChild(m_pCardSprite);
    }
  }
  if (card.pPicture) {
    card.pPicture->setTexture(picture);
    card.pPicture->setScale(0.35f);
  }
  card.strPicture = picture;
  // Set only after the price paid was worked out from the old level, and before ShowPrice, which
  // then shows the cost of the level after this one.
  card.iLevel = level;
  ShowPrice();
  careerdata[kUpgradeSlot] += 1;
  Database::initDB("tav.db");
  // The IDs in the table start at 1 while m_iCardIndex starts at 0, so card 0 updates ID 1. The
  // SaveTransaction lasts to the end of the method, so these writes have to stay inside it to be
  // saved with the payment.
  Database::ModifyData(sqlFormat("update MagicBeast set Level = %d where ID = %d", level, m_iCardIndex + 1));
  Database::ModifyData(sqlFormat("update CareerPage set usinggems = %d", careerdata[kUpgradeSlot]));
  Database::closeDB();
}

// Closes the panel unless the touch ended on it or on the card. Either sprite may be null after a
// picture failed to load, and then it simply does not count as hit.
void MagicBeastAttribute::onTouchEnded(tv::Vec2 world) {
  bool onPanel = m_pPanel && m_pPanel->getBoundingBox().contains(world);
  bool onCard = m_pCardSprite && m_pCardSprite->getBoundingBox().contains(world);
  if (onPanel || onCard)
    return;
  SceneSwitch::GameLeaveScene(kBeastAttributeScreen);
  // The squad is saved before the card page is left, and the page is then entered afresh.
  MagicBeastPage::SaveSquad();
  SceneSwitch::GameLeaveScene(kBeastPageScreen);
  SceneSwitch::GameSwitchScene(kBeastPageScreen);
}
