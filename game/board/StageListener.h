#pragma once

// What the board tells the stage it is played in. The HUD and the timer implement the
// events they show; the board keeps a list of listeners and calls nothing else of them.
// The stage answers through the board's own methods.
class StageListener {
public:
  // Play has started: the limit begins to count.
  virtual void PlayStarted() {}
  // A removal was counted towards the goals (the counts are on the board).
  virtual void GoalCounted() {}
  // The stage score is now `score`.
  virtual void ScoreChanged(int /*score*/) {}
  // One step of the limit is used: a move, or a second or move the end sequence spends.
  virtual void StepUsed() {}
  // The player bought `steps` more steps.
  virtual void StepsBought(int /*steps*/) {}
  // The spirit-energy gauge is full: the double period starts.
  virtual void ReikiFilled() {}
  // The loaded weapon fired; `gun` for the guns, which fire a burst.
  virtual void WeaponFired(bool /*gun*/) {}
  // The bonus of a won time stage is over: its closing dialogue, then the results. A listener
  // that shows no dialogue ends the stage through GameLogic::EndStage and TimesUpAnimation.
  virtual void BonusDone() {}
  // The board's end sequence decides the stage: won or lost, with `weapon` equipped. A
  // listener that shows the defeat ends the stage when it has been seen; one that cannot
  // show it calls GameLogic::EndStage at once.
  virtual void StageDecided(bool /*won*/, int /*weapon*/) {}

protected:
  ~StageListener() = default;
};
