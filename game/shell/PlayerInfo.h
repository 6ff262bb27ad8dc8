#pragma once

#include <string>

#include "engine/scene/Layer.h"
#include "engine/ui/Widget.h"

// The player profile inside the options: a name field and four avatars. Both are sent to
// the game service; the name is stored only once the service has accepted it.
class PlayerInfo : public tv::Layer {
public:
  static PlayerInfo *create();
  PlayerInfo();

  void IMageViewCallBack1() { selectHead(1); }
  void IMageViewCallBack2() { selectHead(2); }
  void IMageViewCallBack3() { selectHead(3); }
  void IMageViewCallBack4() { selectHead(4); }
  void OKCallback();
  void CloseCallback();
  // Looks at the service's answer; waits on while there is none, up to a limit.
  void MyRankUpDate();

  // Characters of `text`: a byte of 0x80 or more starts a 3-byte character.
  static int strLength(const std::string &text);

  int m_iSelectAvatar = -1; // the head last touched, 1..4; -1 when none since opening
  int m_iWaitTicks = 0;

private:
  void InitPlayerDate();
  // Head n (1..4) shows its avatar in the large picture and wears the selection frame.
  void selectHead(int n);

  tv::ui::Widget *m_pRoot = nullptr; // UI/name.json
  int m_iSentAvatar = 0;
};
