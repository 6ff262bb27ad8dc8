#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ptr.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

class GameLogic;

// One cell of the board. The node stays for the whole stage; falling and
// swapping exchange nodes between cells, and a cell changes kind in place.
class GemClass : public tv::Node {
public:
  // Every field cleared; the argument has no meaning.
  explicit GemClass(int = 0);

  // Kept for the board code that asks; the cell's place is m_vHomePos.
  tv::Vec2 GetCurrPos() const { return {0, 0}; }

  // The swap: this gem moves to its partner's cell and the partner to this one,
  // each in its own m_fMoveTime; then the layer's callback runs with this gem.
  void GemMoveToPos(GameLogic *layer);
  // The same two moves back, ending in the layer's callback1.
  void BindGemGoBack(GameLogic *layer);

  // Shows `picture` (null shows nothing) centred in the gem, which takes its size.
  void SetPicture(tv::Sprite *picture);
  void RemovePicture();
  // Sets m_bChain and shows or removes the chain overlay.
  void SetChain(bool chained);
  // m_bEliminate changes only through here, so m_bLastEliminate keeps the previous value.
  void SetEliminate(bool eliminate);

  bool m_bStruck = false; // lost just its chain to an effect
  int m_iEnemyLife = 0;   // kind-25 enemy
  int m_iEnemyShield = 0; // kind-27 enemy
  bool m_bHighlight = false;
  tv::Ptr<tv::Sprite> m_pGemSprite;
  int m_iType = 0;     // the kind: -1 empty, 0 hole, 1..7 colours, 13 four-star, 15 five-star, 20 stone, ...
  int m_bSelected = 0; // first gem of a tap-tap swap
  bool m_bMoving = false;
  bool m_bEliminate = false;
  bool m_bLastEliminate = false;
  int m_iSpecial = 0; // what a matched anchor becomes: 1 four-star, 3 five-star
  float m_fGenerateY = 0;
  GemClass *m_pPartner = nullptr;
  int m_iRow = 0, m_iCol = 0;
  tv::Vec2 m_vHomePos;
  float m_fMoveTime = 0;
  bool m_bChain = false;
  tv::Sprite *m_pChainSprite = nullptr; // a child of the gem while m_bChain
  int m_iScore = 0;
  bool m_bBaoxiang = false;
  bool m_bFourVisited = false;

private:
  void RunMoves(GameLogic *layer, void (GameLogic::*done)(tv::Node *));
};
