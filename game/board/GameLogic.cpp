// The board layer's construction and its frame: the cells and their pictures, the board read
// into the rules' plain cells, the obstacles placed at the start, the gem window, `set board`
// for scripts, and the tick (falls, the hint arrow, a stuck board's shuffle, a spent limit).
#include "game/board/GameLogic.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "engine/action/Actions.h"
#include "engine/anim/Animate.h"
#include "engine/anim/ArmatureDataManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/input/EventListener.h"
#include "engine/res/SpriteFrameCache.h"
#include "engine/res/TextureCache.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/UIHelper.h"
#include "game/board/RandomDraw.h"
#include "game/common/DrawFunction.h"
#include "game/common/SoundSwitches.h"

// Turns the current stage's record into a playable 7 × 7 board and then advances it frame by
// frame. The constructor first places the side panel, from which the cell coordinates follow, then
// makes the clipped gem layer, deals kinds into gem objects and finally gives those gems their
// positions and parent; that order matters. Gems sit in a global array that the layer's children
// back, so the destructor takes its own gems out of it. The per-frame update keys on whether the
// board is still: a still board may drop gems, use up the limit or run the bonus, while a busy one
// drops the hint.
GameLogic *g_pGameLogic = nullptr;
GemClass *m_pGemArray[GameLogic::kSide * GameLogic::kSide] = {};
float g_fdelay[GameLogic::kSide] = {};
ShowScore *SScore = nullptr;
bool isPuase = false;
bool isGemDownPuase = false;
bool isPlayerMoving = false;
bool isCleaRance = false;

namespace {

constexpr int kScoreLabelFontSize = 20;

// Loads base1.png, base2.png and so on up to `count`, skipping files that fail to load. No picture
// at all gives null, and a single one gives a still sprite with no action running on it.
tv::Sprite *frameAnimation(const std::string &base, int count, float delay) {
  std::vector<tv::SpriteFrame *> frames;
  for (int i = 1; i <= count; ++i)
    if (tv::Texture2D *texture = tv::TextureCache::shared().addImage(base + std::to_string(i) + ".png"))
      frames.push_back(tv::SpriteFrame::createWithTexture(texture));
  if (frames.empty())
    return nullptr;
  tv::Sprite *sprite = tv::Sprite::createWithSpriteFrame(frames.front());
  if (frames.size() > 1)
    sprite->runAction(
        tv::RepeatForever::create(tv::Animate::create(tv::Animation::createWithSpriteFrames(frames, delay))));
  return sprite;
}

// The anchor at (0, 0) lines the overlay's lower left corner up with the picture's. The tag is how
// a later caller finds the overlay to show or hide it. A missing frame leaves the picture without
// that overlay.
void addOverlay(tv::Sprite *picture, const char *frame, int tag, bool visible) {
  if (tv::Sprite *overlay = tv::Sprite::createWithSpriteFrameName(frame)) {
    overlay->setAnchorPoint({0, 0});
    overlay->setVisible(visible);
    picture->addChild(overlay, 0, tag);
  }
}

} // namespace

GameLogic *GameLogic::create(int weapon, int loadedShots) {
  return tv::createAutoreleased<GameLogic>(weapon, loadedShots);
}

GameLogic::GameLogic(int weapon, int loadedShots) {
  // Set before the rest of the construction. The destructor clears this pointer and SScore only if
  // they still refer to this board, so a successor built before this one goes keeps its own.
  g_pGameLogic = this;
  m_pScoreRecord = std::make_unique<ShowScore>();
  SScore = m_pScoreRecord.get();
  isCleaRance = false;
  tv::SpriteFrameCache::shared().addSpriteFramesWithFile("UI/main/gem.plist", "UI/main/gem.png");

  const CHECKPOINTMESSAGE &stage = gCurrentcheckpoint;
  m_bHasStone = stage.iStone > 0;
  m_bHasWood = stage.iWood > 0;
  m_bHasChain = stage.iChain > 0;
  isPlayerMoving = true;
  InitCountdownAnimation();

  // Draws take the colour count as a modulus, so it must be at least 1.
  m_iColorNum = std::clamp(stage.iColorNum, 1, 7);
  if (stage.iColorNum < 1)
    tv::log("GameLogic: stage %d has %d colours; playing with 1", stage.iID, stage.iColorNum);

  // Each column's delay is one of 0.00, 0.01 up to 0.09: a draw of 37 leaves 7 and gives 0.07.
  ReseedRandom();
  for (float &delay : g_fdelay)
    delay = static_cast<float>(lrand48() % 10) * 0.01f;

  tv::Director &director = tv::Director::shared();
  tv::Size visible = director.getVisibleSize();
  tv::Vec2 origin = director.getVisibleOrigin();
  if ((m_pPanelRoot = tv::ui::LayoutReader::load("UI/gameRight.json"))) {
    addChild(m_pPanelRoot);
    tv::Size root = m_pPanelRoot->getContentSize();
    // A third of the width left beside 585 and 350 px, plus 5, stays free to the right of the
    // panel. With a visible width of 1280 that is 345 / 3 + 5 = 120 px. This must come before
    // SetUpGemWindow and DrawGemImage, which derive the cell positions from the panel.
    m_pPanelRoot->setPosition(origin.x + visible.width - root.width - (visible.width - 585 - 350) / 3 - 5,
                              director.getWinSize().height / 2 - root.height / 2);
    if (tv::Node *frame = m_pPanelRoot->getChildByTag(148)) {
      m_pRightPanel = dynamic_cast<tv::ui::Widget *>(frame->getChildByTag(211));
      if (tv::Node *gauge = frame->getChildByTag(213))
        m_pReikiBar = gauge->getChildByTag(218);
    }
  }
  if (!m_pRightPanel)
    tv::log("GameLogic: UI/gameRight.json has no board frame (widget 211 in widget 148)");

  m_pScoreLabel = tv::Label::create("0", "Arial", kScoreLabelFontSize);
  m_pScoreLabel->setColor({255, 0, 0});
  m_pScoreLabel->setAnchorPoint({1, 0.5f});
  m_pScoreLabel->setVisible(false);
  if (m_pRightPanel) {
    tv::Rect frame = m_pRightPanel->getBoundingBox();
    m_pScoreLabel->setPosition(m_pRightPanel->getPositionX(), frame.maxY() - 25);
  }
  addChild(m_pScoreLabel);
  if (stage.iTime != 0)
    SetUpStarBar();

  SetUpWeapon(weapon, loadedShots);
  // The gem layer has to exist before the next two calls: LoadGemImage compares parents with it
  // and DrawGemImage adds the gems to it.
  SetUpGemWindow();
  LoadGemImage();
  DrawGemImage();
  LoadScoreImage(m_pPanelRoot ? tv::ui::seekWidgetByName(m_pPanelRoot, "score_Panel") : nullptr);

  scheduleUpdate();
  tv::EventListenerTouchOneByOne *listener = tv::EventListenerTouchOneByOne::create();
  listener->setSwallowTouches(true);
  listener->onTouchBegan = [this](tv::Touch *t, tv::Event *e) { return onTouchBegan(t, e); };
  listener->onTouchMoved = [this](tv::Touch *t, tv::Event *e) { onTouchMoved(t, e); };
  listener->onTouchEnded = [this](tv::Touch *t, tv::Event *e) { onTouchEnded(t, e); };
  director.getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, this);
}

// The list holds plain pointers, and a listener added twice is called twice. Notify walks this
// same vector, so neither this nor RemoveListener may be called from inside a notification.
void GameLogic::AddListener(StageListener *listener) {
  m_vListeners.push_back(listener);
}

void GameLogic::RemoveListener(StageListener *listener) {
  m_vListeners.erase(std::remove(m_vListeners.begin(), m_vListeners.end(), listener), m_vListeners.end());
}

GameLogic::~GameLogic() {
  if (SScore == m_pScoreRecord.get())
    SScore = nullptr;
  // The gems go with this layer's children; another board's gems are left alone.
  for (GemClass *&gem : m_pGemArray)
    if (gem && gem->getParent() == m_pGemLayer)
      gem = nullptr;
  for (const std::string &file : m_vEffectFiles)
    tv::ArmatureDataManager::shared().removeArmatureFileInfo(file);
  if (g_pGameLogic == this)
    g_pGameLogic = nullptr;
}

GemClass *GameLogic::GemAt(int col, int row) {
  // The range test is needed because cells are stored column by column: without it (0, 7) would
  // read index 7, which is cell (1, 0).
  if (col < 0 || col >= kSide || row < 0 || row >= kSide)
    return nullptr;
  return m_pGemArray[col * kSide + row];
}

// Builds a separate copy, so changing the result leaves the gems as they are. An empty slot keeps
// the default cell of rules::Board.
rules::Board GameLogic::ModelBoard() {
  rules::Board board;
  for (int i = 0; i < kSide * kSide; ++i)
    if (const GemClass *gem = m_pGemArray[i])
      board.cells[i] = {gem->m_iType, gem->m_bChain, gem->m_bEliminate};
  return board;
}

// --- the board

tv::Sprite *GameLogic::LoadGemAmin(int, int kind) {
  static const char *const kFrames[] = {"a0.png", "a1.png", "a2.png", "a3.png", "a4.png", "a5.png", "a6.png"};
  auto frame = [](const char *name) { return tv::Sprite::createWithSpriteFrameName(name); };
  tv::Sprite *picture = nullptr;
  switch (kind) {
  case -2:
    return frameAnimation("UI/main/shikuai", 1, 0.2f);
  case 0:
  case 22:
    // A hole still has a gem object with a picture of its own, so a cell's kind, not a null slot,
    // tells whether it is empty.
    return frame("wu.png");
  case 1:
  case 2:
  case 3:
  case 4:
  case 5:
  case 6:
  case 7:
    // Kinds start at 1 and the frames at 0, so kind 3 shows a2.png.
    return frame(kFrames[kind - 1]);
  case 10:
    return frame("jsbao.png");
  case 11:
    return frame("zhadan1.png");
  case 12:
    return frame("zhadan2.png");
  case 13:
    return frame("fourStar.png");
  case 15:
    return frame("fiveStar.png");
  case 20:
    return frameAnimation("UI/main/pr06/pr06_", 4, 0.2f);
  case 21:
    return frameAnimation("UI/main/pr05/pr05_", 4, 0.2f);
  case 23:
    return frame("pr10.png");
  case 24:
    return frame("pr12.png");
  case 25:
    // A new picture begins with overlay 11 shown and 10 hidden. Kind 27 has just overlay 10, shown
    // from the start. Setting the kind again therefore also resets the look of a damaged enemy,
    // which SetBoard relies on.
    if ((picture = frame("pr14.png"))) {
      addOverlay(picture, "pr20.png", 10, false);
      addOverlay(picture, "pr19.png", 11, true);
    }
    return picture;
  case 26:
    return frame("pr16.png");
  case 27:
    if ((picture = frame("pr18.png")))
      addOverlay(picture, "pr20.png", 10, true);
    return picture;
  default:
    return nullptr;
  }
}

void GameLogic::SetGemKind(GemClass *gem, int kind) {
  gem->m_iType = kind;
  gem->SetPicture(LoadGemAmin(0, kind));
}

int GameLogic::GetStonesNum(int kind) const {
  return static_cast<int>(std::count_if(std::begin(m_pGemArray), std::end(m_pGemArray),
                                        [kind](const GemClass *gem) { return gem && gem->m_iType == kind; }));
}

// A chained gem of kind 3 gives "3c". An empty slot gives "-1", a code that SetBoard refuses.
std::string GameLogic::CellCode(const GemClass *gem) {
  if (!gem)
    return "-1";
  return std::to_string(gem->m_iType) + (gem->m_bChain ? "c" : "");
}

// Works in two passes: all the text is parsed into `cells` first, and the gems are touched after
// the last check has passed. That is what leaves the board unchanged on an error. Goal counters
// such as m_iStoneNum are not recounted.
std::string GameLogic::SetBoard(const std::vector<std::string> &rows) {
  if (rows.size() != kSide)
    return "wants 7 lines of cells, got " + std::to_string(rows.size());
  // Past this test no gem is moving or being cleared, which is why the loop that writes the cells
  // need not reset m_bMoving or m_bEliminate.
  if (!IsMoveEliminate() || isGemDownPuase)
    return "the board is busy; wait until it is still";
  struct Cell {
    int kind;
    bool chained;
  };
  std::vector<Cell> cells(kSide * kSide);
  for (int line = 0; line < kSide; ++line) {
    std::istringstream in(rows[line]);
    std::vector<std::string> codes;
    for (std::string code; in >> code;)
      codes.push_back(code);
    const std::string where =
        "line " + std::to_string(line + 1) + " (row " + std::to_string(kSide - 1 - line) + ")";
    if (codes.size() != kSide)
      return where + " has " + std::to_string(codes.size()) + " cells, not 7";
    for (int col = 0; col < kSide; ++col) {
      std::string code = codes[col];
      // "13c" becomes "13" and chained. A lone "c" becomes empty text and is refused below.
      bool chained = !code.empty() && code.back() == 'c';
      if (chained)
        code.pop_back();
      char *end = nullptr;
      long kind = std::strtol(code.c_str(), &end, 10);
      // strtol gives 0 for empty text, which would pass as a hole, hence the test for emptiness.
      // The test of `end` refuses trailing characters, as in "3x".
      bool known = !code.empty() && !*end &&
                   (kind == 0 || (kind >= 1 && kind <= 7) || kind == 13 || kind == 15 || kind == 20 ||
                    kind == 21 || (kind >= 23 && kind <= 27));
      if (!known)
        return where + ", column " + std::to_string(col) + ": '" + codes[col] +
               "' is not a cell code (0, 1..7, 13, 15, 20, 21, 23..27, with c after a chained gem)";
      if (chained && (kind == 0 || kind == 20 || kind == 21))
        return where + ", column " + std::to_string(col) + ": a " +
               (kind == 0    ? "hole"
                : kind == 20 ? "stone"
                             : "wooden block") +
               " cannot be chained";
      // Text lines run from the top while rows count from the bottom: the first line is row 6, so
      // its column 2 goes to index 2 * 7 + 6 = 20.
      cells[col * kSide + (kSide - 1 - line)] = {static_cast<int>(kind), chained};
    }
  }
  for (int i = 0; i < kSide * kSide; ++i) {
    GemClass *gem = m_pGemArray[i];
    const Cell &cell = cells[i];
    // A fresh picture: no highlight, no shrink, an enemy's armour whole.
    SetGemKind(gem, cell.kind);
    // Running actions are stopped before the position is set, or a leftover one could carry the
    // gem away from its home cell again.
    gem->stopAllActions();
    gem->setPosition(gem->m_vHomePos);
    gem->SetChain(cell.chained);
    // Holes lie at z-order 3 and everything else at 2, the same split DrawGemImage uses. A cell
    // that changes between the two has to be reordered.
    m_pGemLayer->reorderChild(gem, cell.kind == 0 ? 3 : 2);
    // SetGemKind leaves lives and shield alone, so they are set here, to the same values
    // PlaceInitialObstacles gives. Other kinds get 0, which clears what an earlier enemy in this
    // cell left behind.
    gem->m_iEnemyLife = cell.kind == 25 ? 2 : 0;
    gem->m_iEnemyShield = cell.kind == 27 ? 1 : 0;
    gem->m_iScore = 100;
    gem->m_iSpecial = 0;
    gem->m_bSelected = 0;
    gem->m_bHighlight = false;
    gem->m_bFourVisited = false;
    gem->m_bStruck = false;
  }
  // Queued explosions belong to the contents just replaced and would otherwise go off on the new
  // ones.
  m_lFourQueue.clear();
  return "";
}

void GameLogic::LoadGemImage() {
  rules::Board dealt;
  // Deal fills `dealt` and returns the cells where no colour avoids a line of three. Those are
  // logged and the board is used as it is.
  for (auto [col, row] : rules::Deal(dealt, m_iColorNum, ReseedRandom))
    tv::log("GameLogic: every one of the %d colours makes a line of three at col %d, row %d; it keeps one",
            m_iColorNum, col, row);
  for (int col = 0; col < kSide; ++col) {
    for (int row = 0; row < kSide; ++row) {
      GemClass *&cell = m_pGemArray[col * kSide + row];
      // A gem of this layer is detached before its slot is overwritten. One belonging to another
      // board stays with its own parent and merely loses its slot.
      if (cell && cell->getParent() == m_pGemLayer)
        cell->removeFromParent();
      // Held by the layer once DrawGemImage adds it.
      cell = tv::createAutoreleased<GemClass>(0);
      cell->m_iScore = 100;
      cell->m_iRow = row;
      cell->m_iCol = col;
      SetGemKind(cell, dealt.at(col, row).kind);
    }
  }
  // Comes after the loop because obstacles are written onto the gems just made, as well as into
  // `dealt`.
  PlaceInitialObstacles(dealt);
}

void GameLogic::PlaceInitialObstacles(rules::Board &dealt) {
  const CHECKPOINTMESSAGE &stage = gCurrentcheckpoint;
  const rules::Obstacles obstacles = rules::PlaceObstacles(dealt, stage, ReseedRandom);
  for (const rules::Placement &p : obstacles.placed) {
    GemClass *gem = GemAt(p.col, p.row);
    // A chain is a flag on top of the gem's kind, so the kind and picture stay and the rest of the
    // loop is skipped. DrawGemImage later passes the flag to SetChain, so it has to run after
    // this.
    if (p.kind == rules::kChainGoal) {
      gem->m_bChain = true;
      continue;
    }
    SetGemKind(gem, p.kind);
    if (p.kind == rules::kArmouredEnemy)
      gem->m_iEnemyLife = 2;
    if (p.kind == rules::kShieldedEnemy)
      gem->m_iEnemyShield = 1;
  }
  for (const auto &cut : obstacles.shortOf)
    tv::log("GameLogic: placed %d of %d %s; no free cell fits after %d draws (the stage data asks for more "
            "than the board holds)",
            cut.placed, cut.count, cut.what, rules::kMaxPlacementDraws);
  if (m_bHasStone)
    m_iStoneNum = obstacles.stones;
  if (m_bHasWood)
    m_iWoodNum = obstacles.woods;
  const int enemy = stage.iEnemyType;
  if (enemy == rules::kRoamingEnemy) {
    m_iEnemyNum26 = stage.iEnemyNum; // the counter starts at the stage's number, not at the two placed
  } else if (rules::IsEnemyKind(enemy)) {
    // Indexed by the distance from the first enemy kind: 25 picks entry 2. The null entry stands
    // for kind 26, which the branch above has already handled, so it is not dereferenced.
    int *counters[] = {&m_iEnemyNum23, &m_iEnemyNum24, &m_iEnemyNum25, nullptr, &m_iEnemyNum27};
    *counters[enemy - rules::kJumpingEnemy] = obstacles.enemies;
  }
}

// Truncation keeps the centre on whole pixels: a panel at (100.6, 50.4) gives 90 + 73 = 163 and 43
// + 61 = 104. The window and the gems both start from this point, which keeps them aligned.
tv::Vec2 GameLogic::FirstCellCentre() const {
  tv::Vec2 root = m_pPanelRoot ? m_pPanelRoot->getPosition() : tv::Vec2();
  return {std::trunc(root.x - 10) + 73, std::trunc(root.y - 7) + 61};
}

void GameLogic::SetUpGemWindow() {
  // The gems are seen through a window on the board, so those dropping in from above pass
  // behind the goals and the score instead of over them. The window leaves a little room
  // for a landing gem's bounce; the gems' layer is sized so that it shares this layer's space.
  const tv::Vec2 first = FirstCellCentre();
  // Seven cells of 71 px and a margin of 8 on both sides make 497 + 16 = 513.
  const float margin = 8, side = kPitch * kSide + 2 * margin;
  const float left = first.x - kPitch / 2.0f - margin, bottom = first.y - kPitch / 2.0f - margin;
  m_pGemLayer = tv::Node::create();
  // This size puts the layer's middle on the window's middle. With `left` at 119.5 the width is
  // 239 + 513 = 752, and half of it, 376, equals 119.5 + 256.5.
  m_pGemLayer->setContentSize({2 * left + side, 2 * bottom + side});
  DrawFunction::create()->SetVisRect(this, m_pGemLayer, side, side, left, bottom, 2);
}

void GameLogic::DrawGemImage() {
  const tv::Vec2 first = FirstCellCentre();
  const float x0 = first.x, y0 = first.y;
  for (int col = 0; col < kSide; ++col) {
    for (int row = 0; row < kSide; ++row) {
      GemClass *gem = GemAt(col, row);
      // A gem whose picture is missing still takes its cell, so its column can fall and refill.
      gem->setAnchorPoint({0.5f, 0.5f});
      // The home position is where SetBoard puts the gem back. With x0 at 163, column 3 lies at
      // 163 + 213 = 376.
      gem->m_vHomePos = {x0 + static_cast<float>(kPitch * col), y0 + static_cast<float>(kPitch * row)};
      gem->setPosition(gem->m_vHomePos);
      gem->setScale(1.0f);
      if (gem->m_pGemSprite)
        gem->m_pGemSprite->setScale(1.0f);
      gem->SetChain(gem->m_bChain);
      m_pGemLayer->addChild(gem, gem->m_iType == 0 ? 3 : 2);
    }
  }
}

// --- frame

void GameLogic::update(float) {
  RoadBlockDetection();
  ShowIntegral();
  // The board is asked again further down instead of keeping this answer, because DropGem may have
  // set gems moving in the meantime.
  if (IsMoveEliminate()) {
    DropGem();
  } else {
    m_tLastTouch = tv::Clock::timeOfDay(); // a busy board counts as activity
    ArrowCallback(nullptr);
  }
  if (m_bStageRunning)
    RearrangeIfStuck();
  // A stage with iTime 0 is limited by steps. Waiting for a still board lets the last move's
  // matches and falls finish before the steps count as used up. Nothing here tests m_bTimeUp, so
  // StepUsed is sent again on every frame on which the condition holds.
  if (gCurrentcheckpoint.iTime == 0 && m_pLimitLeft && *m_pLimitLeft < 1 && IsMoveEliminate() &&
      !isCleaRance) {
    m_bTimeUp = true;
    Notify(&StageListener::StepUsed);
  }
  // While m_bTotalJS is set, this detonation of special gems runs every frame and holds back
  // BonusPhase below.
  if (m_bTotalJS)
    TotalJS(0);
  // The bonus runs for a stage won, not one whose results are already due.
  if (m_bStageOver && IsMoveEliminate() && m_bBonusAllowed && !m_bTotalJS && !m_bResultShown)
    BonusPhase();
}

// Despite its name, true means the board is still: no gem is moving or being cleared. Empty slots
// do not count against it.
bool GameLogic::IsMoveEliminate() const {
  return std::none_of(std::begin(m_pGemArray), std::end(m_pGemArray),
                      [](const GemClass *gem) { return gem && (gem->m_bMoving || gem->m_bEliminate); });
}

// Acts only when both arrows are there. The pointers are nulled after the removal because the
// sprites may be gone by then, and this also makes a repeated call harmless, as on the successive
// frames of a busy board.
void GameLogic::ArrowCallback(tv::Node *) {
  if (!m_pArrowUp || !m_pArrowDown)
    return;
  m_pArrowUp->removeFromParent();
  m_pArrowDown->removeFromParent();
  m_pArrowUp = m_pArrowDown = nullptr;
}
