#pragma once

#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ptr.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"

class DrawFunction;
class VinesAnim;

// One beast card: its save row and, for a grid place, the sprites drawn for it.
struct MAGICBEASTCARDSTRCUT {
  bool bPressed = false;
  std::string strPicture; // "huanshou/kapai/big<level>-<card>.png"
  bool bActivation = false;
  bool bWar = false; // in the squad
  int iLevel = 0;
  int iAdvanced1 = 0; // fruit for level 0 -> 1
  int iAdvanced2 = 0; // fruit for level 1 -> 2
  tv::Sprite *pPicture = nullptr;
  tv::Sprite *pShadow = nullptr; // the dark copy shown while the beast is in the squad
  int iColor = 0;
};

// The beast-card page: the eight beasts on a four-by-two grid and the squad of four beside it.
// A card pressed for a moment is dragged onto a slot; a tapped slot is emptied; a tapped
// card opens its attribute panel. Closing writes the squad to the save.
class MagicBeastPage : public tv::Layer {
public:
  static constexpr int kCards = 8, kSlots = 4;
  static constexpr float kLongPress = 0.25f;
  static const tv::Vec2 kSlotPositions[kSlots];

  static MagicBeastPage *create();
  MagicBeastPage();

  void MagicBeastPageInit();
  void LoadMagicBeastMessage(const std::string &tableName);
  void AddMagicBeastMessage(int activation, int war, int posid, int level, int advanced1, int advanced2,
                            int color);
  bool onTouchBegan(tv::Vec2 world);
  void onTouchMoved(tv::Vec2 world);
  void onTouchEnded(tv::Vec2 world);
  void LongKeysCallback(float);
  void RandomButtonCallback();
  void CloseButtonCallback();
  // Writes the squad to the save: every beast out, then the four slots.
  static void SaveSquad();

  // The card picture of a beast at a level.
  static std::string CardPicture(int level, int card);

  tv::Sprite *m_pBackground = nullptr;
  std::vector<MAGICBEASTCARDSTRCUT> m_vCard;
  MAGICBEASTCARDSTRCUT m_pCardView[kCards];
  tv::Sprite *m_pSquadSprite[kSlots] = {};
  tv::Sprite *m_pDragSprite = nullptr;
  tv::Vec2 m_vTouchPos; // on the background
  bool m_bTouchOnCard = false;
  bool m_bCanOpenAttribute = true;
  tv::Ptr<DrawFunction> m_pDraw; // the effects' loader, published as gDrawFunction
  std::vector<VinesAnim *> m_vVines;

protected:
  ~MagicBeastPage() override;

private:
  // The card's grid position on the background.
  tv::Vec2 CardPosition(int place, tv::Size size, float scale, float dx, float dy) const;
  void PutInSlot(int slot, int card);
  // The beast of the slot back on the grid; the slot empty.
  void EmptySlot(int slot);
  void ShowInSquad(int card, bool inSquad);
  // An effect animation from a sheet, played once on the background and then removed.
  void PlayEffect(const char *sheet, const char *prefix, int frames, float delay, tv::Vec2 at, int zOrder);
  // Removes a finished effect from the background.
  static void ParticleCallback(tv::Node *, tv::Node *effect, void *);
  void OpenAttribute(int card);
};

extern MagicBeastPage *g_pMagicBeastPage;
