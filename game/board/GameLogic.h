#pragma once

#include <array>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Armature.h"
#include "engine/base/Clock.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Widget.h"
#include "game/board/BoardRules.h"
#include "game/board/GemClass.h"
#include "game/board/GemPostion.h"
#include "game/board/GemPostion2.h"
#include "game/board/ShowScore.h"
#include "game/board/StageListener.h"
#include "game/stagedata/StageRecords.h"

namespace tv {
class Event;
class Touch;
} // namespace tv

// The 7 × 7 board of a stage: its gems, the per-frame tick, swap input,
// matching, falling and refilling. Built for gCurrentcheckpoint and
// gCurrStepMessage by the stage container, after the HUD.
class GameLogic : public tv::Layer {
public:
  static constexpr int kSide = rules::kSide; // columns and rows
  static constexpr int kPitch = 71;          // pixels from one cell to the next
  static constexpr int kTreasureTag = 101;   // a gem's treasure-box picture
  static constexpr int kFragmentTag = 102;   // a falling piece of something broken

  // `weapon` is the equipped one (0 for none), `loadedShots` the HUD's at the start.
  static GameLogic *create(int weapon, int loadedShots);
  GameLogic(int weapon, int loadedShots);

  // The stage's parts that show what happens on the board; each must be removed before it goes.
  void AddListener(StageListener *listener);
  void RemoveListener(StageListener *listener);
  // What the board reads of the stage, handed over by it: the HUD's layer (its panels frame
  // the end sequence's effects), the limit left and the loaded shots (null: none), whether
  // the character aims, whether it plays the defeat.
  void ShowOn(tv::Node *hud) { m_pHud = hud; }
  void WatchLimit(const int *left) { m_pLimitLeft = left; }
  void WatchLoadedShots(const int *shots) { m_pLoadedShots = shots; }
  void SetAiming(bool aiming) { m_bAiming = aiming; }
  void DefeatPlaying() { m_bDefeatPlaying = true; }

  // --- the board
  // The gem of a cell, or null off the board.
  static GemClass *GemAt(int col, int row);
  // The cells as the rules see them: kind, chain and whether a match is clearing it.
  static rules::Board ModelBoard();
  void LoadGemImage();
  void DrawGemImage();
  // A new picture node for a kind (autoreleased), or null for kinds without one. `light` is ignored.
  tv::Sprite *LoadGemAmin(int light, int kind);
  // Gives the gem a kind and that kind's picture; the rest of its state stays.
  void SetGemKind(GemClass *gem, int kind);
  int GetStonesNum(int kind) const;
  // A cell as `dump board` prints it and `set board` reads it: the kind, "c" after a chained gem.
  static std::string CellCode(const GemClass *gem);
  // Replaces every cell's contents from seven lines of seven cell codes, top row first: kinds
  // 0 (hole), 1..7, 13, 15, 20, 21, 23..27, "c" after a chained gem; enemies get their full lives.
  // Empty when done; otherwise what is wrong, and the board is left as it was.
  std::string SetBoard(const std::vector<std::string> &rows);

  // --- frame and input
  void update(float dt) override;
  bool onTouchBegan(tv::Touch *touch, tv::Event *event);
  void onTouchMoved(tv::Touch *touch, tv::Event *event);
  void onTouchEnded(tv::Touch *touch, tv::Event *event);
  bool IsMoveEliminate() const;
  // What a player sees as a board at rest: still, not frozen by a special gem, every cell
  // filled and no effect waiting to clear one.
  bool IsAtRest() const;
  bool IsSwapGem(const GemClass *gem) const;
  void ClearGemState();
  void ExchangeGem(GemClass *moved, GemClass *other, float t1, float t2);
  void callback(tv::Node *moved);
  void callback1(tv::Node *moved);
  // A successful move: one step of a step stage, one more swap towards the combo.
  void CountMove();
  void SwitchingElements(GemPostion a, GemPostion b);
  // Removes both hint arrows when both are shown.
  void ArrowCallback(tv::Node *);

  // --- matching
  bool IseLiminateGem(GemClass *anchor, bool countMove, bool = false);
  void GemBrighten(GemClass *gem);
  void GemDestruction(tv::Node *gem);
  void RemoveGemState(GemClass *gem);
  static void GemPosMin(float &v, float x);
  static void GemPosMax(float &v, float x);

  // --- special gems: the four-star's chained explosions and the five-star's swaps
  // Removes one cell's content (a chained gem only loses its chain), counts it for the
  // goals and books its score. Every effect that clears a cell comes through here.
  void DeleteRandomGem(GemPostion pos, bool = false);
  void FindFourstart(int col, int row);
  void SerialBombing(float = 0);
  void SerialBombingStop(float = 0);
  void GemFourBomb(int col, int row, GemPostion * = nullptr);
  void SerialBombingCallback(tv::Node *, GemClass *gem);
  void GemBombAnimation(int row, int col, int shape, int shake);
  void GemBombCallback(tv::Node *, GemClass *gem);
  void BombExplosion2(int shape, int col, int row);
  void FourToFiveBoom(int col, int row);
  // The five-star `star` was swapped onto a gem of kind m_iFiveStarColor.
  void FiveStarSwap(GemClass *star);
  void recoverPause(float = 0);
  // A burst at (x, y), then the popup of `s` there.
  void DrawBoom(float x, float y, ShowScore *s);
  // Pieces of `picture` fly off `at` and fall away (a broken gem, chain or wooden block).
  void ShowFragments(tv::Vec2 at, const std::string &picture);
  // The board layer shakes for `seconds` with `amplitude` px.
  void ShakeBoard(float seconds, float amplitude);

  // --- obstacles and enemies
  // A neighbouring removal or an effect reaches the enemy `gem` (kinds 24..27).
  void HitEnemy(GemClass *gem);
  // The kind-23 enemies next to the removed `gem` are destroyed; once every matched gem is gone the
  // others jump (at most three; a fourth and beyond stay where they are).
  void SetEnemyState(tv::Node *gem, int kind, const char *picture);
  void RoadBlockDetection();
  void StonesDetection();

  // --- moves left, the hint and the shuffle
  // 1 when the player has a move (showing the hint once idle for 8 s), else 0.
  int FullScreenJudgment();
  void LoadArrow(tv::Vec2 at, int direction);
  void ShuffleDeck();
  void RuffleCallback(tv::Node *gem);
  void RearrangeEndCallback(tv::Node *gem);

  // --- falling
  void DropGem();
  void SwitchingGem(GemPostion from, GemPostion to);
  void CreatGem(tv::Node *layer);
  void SetGenerateY(GemClass *gem);
  // The end of every fall, inside the board or from above it: the gem lands and is tested as an anchor.
  void Dropcallback(tv::Node *gem);

  // --- scoring, goals and spirit energy
  void CountChange(int points);
  void ShowIntegral();
  void LoadScoreImage(tv::Node *parent);
  void DrawScoreImage(int value);
  static void SetScoreImageTexttrue(tv::Sprite *digit, int d);
  // The value the score display shows now.
  int DisplayedScore() const { return m_iDisplayedScore; }
  void TaskFun(GemClass *gem);
  using GoalResult = rules::GoalResult;
  // The goals' verdict on a step stage: a limit reached loses, the win table's targets met win.
  GoalResult GoalOutcome() const;
  void ReikiIncrease(int amount);
  // Bursts along a matched arm, then the score popup.
  void DrawBoom(float start, float middle, float across, int orientation, ShowScore *s, int count);
  void RayCallback(int x, int y, ShowScore *s);

  // --- weapon fire
  // Taps one loaded shot gives with `weapon`: 2 for weapons 2 and 6, 3 and 4 for weapons 3
  // and 4, else 1.
  static int WeaponMultiplier(int weapon);
  // Kinds a shot leaves alone: special gems, stones, wooden blocks, enemies.
  static bool IsWeaponProof(int kind);
  // The equipped weapon and its loaded shots.
  void SetUpWeapon(int weapon, int loadedShots);
  // The touch-down in weapon mode (the character aiming, the weapon ready and charged, a
  // cell with a picture): fires when the board is still, refuses proof targets. False when
  // the touch is not the weapon's.
  bool WeaponTouch(int col, int row);
  // Fires at a cell: the pistol takes the cell, the guns its row (5, 6) or column (7).
  void WeaponGemClick(int col, int row);
  // The HUD's character: whether the weapon may fire now, the taps one shot gives (kept once
  // set), the charge the loaded shots add, or none left.
  void SetWeaponReady(bool ready) { m_bWeaponReady = ready; }
  void ArmWeapon(int power);
  void AddWeaponCharge(int charge) { m_iWeaponCharge += charge; }
  void EmptyWeapon() { m_iWeaponCharge = 0; }
  // The splinters of a shot cell at (x, y) and its rating popup.
  void ClickBoom(float x, float y, ShowScore *s, int kind);

  // --- stage start and end
  void InitCountdownAnimation();
  // Starts play (the goal panel calls it when it closes); the arguments have no effect.
  // Play starts once: a second call changes nothing.
  void CountdownAnimation(tv::Node *, tv::Vec2);
  // Removes the shooting hint of the first stages.
  void shootUpdate(float);
  // The limit is reached: a time stage ends; a step stage offers extra steps on `parent`.
  void TimesUpAnimation(tv::Node *parent, tv::Vec2);
  // The extra-steps dialogue's countdown, one second a number.
  void DaoJiShi5(tv::Node *, tv::Vec2);
  void CountdownAnimCallback5(tv::Node *, void *);
  void OkBuyCallback(tv::ui::Widget *sender, tv::ui::Widget::TouchEventType type);
  void CancelBuyCallback(tv::ui::Widget *sender, tv::ui::Widget::TouchEventType type);
  // The end sequence is complete.
  void TimesUpAnimCallback2(tv::Node *, void *);
  void StepWinAnimation();
  void StepDieAnimation();
  // The stage decides the end: no more input, and with `bonus` the end sequence may run, with
  // `results` it is complete. A flag once set stays set.
  void EndStage(bool bonus, bool results);
  // Detonates every special gem left on the board.
  void TotalJS(float);
  // The marker of loaded shot `left` has faded: the next shot, or the strikes.
  void TotalZD(tv::Node *marker, int left);
  // One remaining step strikes a random cell.
  void TotalStep(float);
  // True when no four-star (or five-star) is left and the board is still.
  bool IsFourStartGem() const;
  bool IsFiveStartGem() const;
  // The rotation of an effect flying from `from` to `to`, in degrees.
  static float getAngel(tv::Vec2 from, tv::Vec2 to);

  bool m_bStageRunning = false; // play has started
  bool m_bStageOver = false;    // the stage is decided; no more input
  bool m_bBonusAllowed = false; // the end sequence may run
  bool m_bResultShown = false;  // the end sequence is complete
  bool m_bStageWon = false;
  bool m_bStepsBought = false; // no second offer of extra steps
  bool m_bTimeUp = false;      // steps used up on a still board
  bool m_bDieShown = false;
  tv::ui::Widget *m_pBuyDialog = nullptr; // "UI/buyStep.json"
  int m_iBuyCountdown = 0;
  bool m_bBonusStarted = false, m_bBonusDone = false;
  bool m_bSpecialsDone = false;
  bool m_bBulletsStarted = false, m_bBulletsDone = false;
  bool m_bStrikesStarted = false;
  int m_iBonusBullets = 0;
  tv::Armature *m_pShootHint = nullptr; // on the HUD while the first stages start

  // --- state shared with the other parts of the stage
  int m_iFiveStarColor = 0;
  int cg_num = 0;
  int cg_count = 0;
  bool m_bTotalJS = false;
  int m_iWoodNum = 0, m_iStoneNum = 0;
  int m_iEnemyNum23 = 0, m_iEnemyNum24 = 0, m_iEnemyNum25 = 0, m_iEnemyNum26 = 0, m_iEnemyNum27 = 0;
  std::list<GemPostion2> m_lFourQueue;
  int m_iWeaponID = 0, m_iWeaponCharge = 0;
  bool m_bWeaponReady = false;
  int m_iWeaponPower = 0;
  tv::ui::Widget *m_pRightPanel = nullptr; // the board frame: tag 211 inside tag 148 of "UI/gameRight.json"
  int m_iStageScore = 0;
  int m_iShowScore = 0;
  int m_iColorNum = 0;
  int m_iLastMoveNum = 0, m_iMoveEliminateNum = 0;
  int m_iCascadeNum = 0;
  int m_iMatchNum = 0;
  int m_iRating = 0;
  bool m_bHasStone = false, m_bHasWood = false, m_bHasChain = false;
  tv::Vec2 m_vTouchStart;
  tv::Vec2 m_vTouchCell; // col, row of the touch-down
  tv::Sprite *m_pArrowUp = nullptr, *m_pArrowDown = nullptr;
  tv::TimeOfDay m_tLastTouch;
  int m_iTaskCount1 = 0, m_iTaskCount2 = 0, m_iTaskCount3 = 0;
  int m_ppx = -1, m_ppy = -1, m_ppx2 = -1, m_ppy2 = -1, m_ppx3 = -1, m_ppy3 = -1; // kind-23 jump targets
  std::vector<GemPostion> m_gp;                                                   // cells the jumpers leave
  bool m_bTouchActive = false;
  bool m_bSwiped = false;
  tv::Label *m_pScoreLabel = nullptr; // hidden; holds the score on display
  tv::Node *m_pReikiBar = nullptr;    // the spirit-energy gauge
  tv::Sprite *m_pScoreDigits[8] = {};
  bool m_bStar1Shown = false, m_bStar2Shown = false, m_bStar3Shown = false;

protected:
  ~GameLogic() override;

private:
  // Touches are taken only while all of these hold.
  bool InputGate() const;
  // The world point of a touch and its cell, stored in m_vTouchStart and m_vTouchCell.
  void TouchCell(tv::Touch *touch, int &col, int &row);
  // Gives highlighted gems their normal picture back, the selected one too unless `keepSelected`.
  void RestoreHighlights(bool keepSelected);
  // Puts the stage's obstacles on the board `dealt` holds, and on the gems.
  void PlaceInitialObstacles(rules::Board &dealt);
  // The falling gem moves to 15 px above its cell, settles, and lands (Dropcallback).
  void FallTo(GemClass *gem, tv::Vec2 above, float t);
  void ShowComboBanner();
  // The centre of cell (0, 0), from where the right panel stands.
  tv::Vec2 FirstCellCentre() const;
  // The window on the board that the gems are seen through, and m_pGemLayer behind it.
  void SetUpGemWindow();
  // Point digits at `at` that rise and fade; values of more than `maxDigits` digits show none.
  void ShowPoints(int value, tv::Vec2 at, int maxDigits, float rise);
  void FlashFullGauge();
  // One "fx_boom" burst, removed when it has played.
  void Burst(tv::Vec2 at, int zOrder);
  // One shot cell: its picture shrinks away, splinters or a burst, then the removal.
  void ShootCell(GemClass *cell, ShowScore &record);
  // Plays `movement` of the armature `name` on `parent`; the armature goes when it completes
  // (null when its data is not among the assets).
  tv::Armature *PlayArmature(tv::Node *parent, const std::string &name, const std::string &movement,
                             tv::Vec2 at, int zOrder);
  // A lightning bolt from `from` to `to`.
  void LightningBolt(tv::Vec2 from, tv::Vec2 to);
  // The gem's picture shrinks under a bolt from `from` and the cell is cleared 0.3 s later.
  void StrikeFromFiveStar(GemClass *gem, tv::Vec2 from);
  void EnemyJump();
  // Two idle wooden blocks a and b (a first in the scan) in one row or column strike the cells between.
  void WoodStrike(GemClass *a, GemClass *b, bool column);
  void HurtInStrike(GemClass *gem);
  // The strike's lightning at `at`, stretched over `cells` cells.
  void StrikeLightning(tv::Vec2 at, int cells, bool column);
  // Every gem that is not a hole swirls round the centre into its home cell.
  void Swirl();
  // The ordinary gems dealt again, into a board without a line and with a move; false when no deal has one.
  bool DealAfresh();
  void ShowDealtPictures();
  // The still frame's test for a move: a shuffle, or after a few fruitless ones a fresh deal.
  void RearrangeIfStuck();
  void SetUpStarBar();
  void ShowStar(int star);
  tv::ui::Widget *TaskPanelWidget(const char *name) const;
  // The end-of-stage bonus, one phase a still frame.
  void BonusPhase();
  // A loaded shot from bullet icon `icon`; its marker calls TotalZD with `next`.
  void FireShot(int icon, int next, bool first);
  // A sword "fx_main" from `from` (HUD space) to a random cell; `arrived` runs with the cell.
  void FlySword(tv::Vec2 from, void (GameLogic::*arrived)(GemClass *));
  void ShotArrived(GemClass *cell);
  void FirstShotArrived(GemClass *cell);
  void StrikeArrived(GemClass *cell);
  // The character's defeat; the stage ends at once when there is no character to play it.
  void PlayDefeat();
  // Calls `event` on every listener, in the order they were added.
  template <typename Event, typename... Args> void Notify(Event event, Args... args) {
    for (StageListener *listener : m_vListeners)
      (listener->*event)(args...);
  }
  std::vector<StageListener *> m_vListeners;
  tv::Node *m_pHud = nullptr;
  const int *m_pLimitLeft = nullptr;
  const int *m_pLoadedShots = nullptr;
  bool m_bAiming = false;
  bool m_bDefeatPlaying = false;

  std::unique_ptr<ShowScore> m_pScoreRecord; // what SScore points to while this board is the running one
  tv::Node *m_pGemLayer = nullptr;           // holds the gems; seen only through the board's window
  tv::ui::Widget *m_pPanelRoot = nullptr;    // the root of "UI/gameRight.json"
  int m_iDisplayedScore = 0;
  int m_iShufflesInARow = 0;      // shuffles since the board last had a move
  bool m_bNoMovePossible = false; // no deal gives this board a move; it is left alone until it has one
  // The last scan for a move, with the cells (kind and chain) it was made on: the board is
  // scanned every frame but changes far less often.
  struct MoveScan {
    bool made = false, found = false;
    int col = 0, row = 0, direction = 0;
    std::array<int, kSide * kSide> cells{};
  } m_MoveScan;
  std::vector<std::string> m_vEffectFiles; // effect data this board loaded, dropped with it
  // The point popups on show (their digits go by themselves when they have risen).
  struct PointPopup {
    std::vector<tv::Ptr<tv::Sprite>> digits;
    int value = 0;
    tv::Vec2 At() const; // the centre of its digits now
  };
  std::vector<PointPopup> m_vPopups;
};

extern GameLogic *g_pGameLogic;
// The board: index col × 7 + row.
extern GemClass *m_pGemArray[GameLogic::kSide * GameLogic::kSide];
// Per-column extra fall delay, drawn once per board.
extern float g_fdelay[GameLogic::kSide];
extern ShowScore *SScore;
extern bool isPuase;        // the whole stage is paused
extern bool isGemDownPuase; // the board is frozen while a special-gem sequence plays
extern bool isPlayerMoving; // touches on the board are accepted
extern bool isCleaRance;    // the stage has been judged cleared
