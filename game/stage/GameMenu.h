#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "engine/anim/Armature.h"
#include "engine/scene/Layer.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/Widget.h"
#include "game/board/StageListener.h"

// The left-hand HUD of a stage ("UI/gameLeft.json"): stage number, limit bar, the
// stage's character holding the equipped weapon, the loaded bullets and the reload
// button, the pause button. In step stages it keeps the goal numbers on the board's
// right-hand panel and decides a win or a loss by the goals. Holds the timer, the
// dialogues and the double-period picture as children. Built before the board.
class GameMenu : public tv::Layer, public StageListener {
public:
  // m_iPeopleState values.
  enum PeopleState {
    kIdle = 0,      // weapon lowered, "wait"
    kRaising = -2,  // "attack1" plays
    kAiming = 1,    // "attack2": the board may fire
    kLowering = -1, // "attack4" or the rest movement plays
    kEnding = 10,   // a win or defeat movement is starting
    kTimeLost = 30, // defeated (time stage, or the board's step-stage loss)
    kTimeWon = 34,  // won a time stage
    kGoalsWon = 36, // won a step stage by its goals
  };

  static GameMenu *create();
  GameMenu();

  // What the board tells the HUD: the goals left, the limit bar of a step stage (the points
  // still missing for three stars), the character firing, and the end movements.
  void GoalCounted() override;
  void ScoreChanged(int score) override;
  void WeaponFired(bool gun) override;
  void StageDecided(bool won, int weapon) override;
  void BonusDone() override;

  // Builds the HUD: layout, limit bar, equipped weapon, character, stage number, bullets.
  void LoadMenu();
  // Redraws the limit bar for `amount` seconds or steps left and hides `mark` (the
  // bar's placeholder). The timer calls it every frame and on changes.
  void StateTimer(float amount, tv::Node *mark);
  // Shows goal `slot` (1..3) of a step stage on the board's right-hand panel: the
  // goal's picture and count (a negative count is a limit, drawn red with a warning).
  void GetStepTaskGameMenu(int kind, int count, tv::Node *, int slot);
  // After every removal in a step stage: the goals left on the panel, and the win
  // (all goals met) or the board's step loss (a limit goal broken). Nothing in a time stage.
  void UpDateTask();
  // The limit has run out. Time stage: the win or the defeat by the one-star score.
  // Step stage after bought steps: the closing dialogue or the board's time-up offer.
  void TimerCallback(tv::Node *node);
  // The closing dialogue is over: hands the stage to the results.
  void initPassCondition();
  // Shows n of the ten bullet icons.
  void SetBullet(int n);
  // A two-digit number in the timer's digit strip; the tens are hidden when 0.
  static void DrawScoreImage(tv::Sprite *pair[2], int value);
  void SpiritAndTimeDissipateCallback(tv::Node *node, tv::Node *parent);

  // Touch-up on the character: raises the weapon, or lowers it (or rests when empty).
  void PeopleTouchCallBack(tv::ui::Widget *sender, tv::ui::Widget::TouchEventType type);
  // Touch-up on the reload button: three more shots from the bullet stock.
  void BulletCallBack(tv::ui::Widget *sender, tv::ui::Widget::TouchEventType type);
  // Touch-up on the pause button: pauses the stage and opens the pause menu.
  void MenuCallback(tv::ui::Widget *sender, tv::ui::Widget::TouchEventType type);
  // The character's movement events: raising, aiming, firing, lowering, and the end of a defeat.
  void WeaponGemClickCallBack(tv::Armature *armature, tv::MovementEventType type,
                              const std::string &movement);

  // --- the character's end movements, shared with the board's end sequence and the timer
  // A step stage is won by its goals, or lost by a limit goal or a second run-out.
  void StepWon();
  void StepLost();
  // Whether the character's current movement is one of `movements`.
  bool IsPlaying(std::initializer_list<const char *> movements) const;
  // Stops the character for an end movement: state kEnding, no more board input, and
  // neither the character nor the reload button take taps.
  void StopForEnd();
  // The win movement ("win" for weapons 1..4, else "smg_win"), then `state`.
  void PlayWin(int weapon, int state);
  // The defeat of this character with `weapon` (bone displays and "die" / "smg_die"),
  // then kTimeLost; the end of the movement hands the stage to the results. False when
  // there is no defeat to play (no character, or no such movement).
  bool PlayDefeat(int weapon);
  // "attack1" or "smg_attack1" and so on, for the equipped weapon.
  std::string Move(const char *plain) const;

  tv::ui::Widget *m_pLayout = nullptr;
  tv::ProgressTimer *m_pTimeBar = nullptr;
  tv::ui::Widget *m_pTimeBarMark = nullptr;
  tv::Armature *m_pPeople = nullptr;
  tv::ui::Widget *m_pPeoplePanel = nullptr;
  tv::ui::Widget *m_pBulletButton = nullptr;
  tv::ui::TextAtlas *m_pBulletLabel = nullptr;
  int m_iPeople = 1;          // 1..3: "CH01".."CH03"
  int m_iWeapon = 0;          // equipped weapon 1..7 (0: none)
  int m_iPeopleState = kIdle; // set through SetPeopleState, which tells the board whether it aims
  int m_iLoadedBullet = 0;
  int m_iBulletPack = 0; // reloads left in this stage
  std::vector<std::string> m_vAttackName;
  tv::Node *m_pFireEffect = nullptr; // the board's firing effect, stopped when the weapon goes down

protected:
  ~GameMenu() override;

private:
  // Uses one loaded shot; when none is left the weapon can no longer fire.
  void UseShot();
  void RemoveFireEffect();
  // The player's bullet stock: "B" of the state string, or the local save.
  int BulletStock() const;
  bool IsTimeStage() const;
  // The limit reached (the board's time-up presentation) and the closing dialogue.
  void LimitReached();
  // False when the stage has no closing lines.
  bool ClosingDialogue();
  void SetPeopleState(int state);
  // The stage is lost and the defeat has been seen: on to the results.
  void DefeatEnded();
  tv::ui::Widget *ShowPanelChild(const char *name) const;
};

// The equipped weapon, from the state string (networked) or the save (local); 0 for none.
int EquippedWeapon();

extern GameMenu *g_pGameMenu;
