#pragma once

#include <string>
#include <vector>

#include "engine/scene/Layer.h"
#include "engine/ui/Widget.h"

// One line of "xml/juqing.xml".
struct PlotXml {
  int iID = 0;      // stage number
  int iStr = 0;     // carried
  int iSpeaker = 0; // who speaks
  int iMoment = 0;  // 0 opening, 1 closing
  std::string sText, sText2;
  bool bSwitch = false;
  int iStrf = 0, iStrg = 0, iStrh = 0;
};

// A story dialogue of the stage being played: one line at a time, as a portrait, a name
// plate and a picture of the spoken text, moving on with each tap. The opening dialogue
// hands over to a tutorial or the goal panel, the closing one to the results.
class GamePlot : public tv::Layer {
public:
  static constexpr int kTag = 22; // among the HUD's children

  // `group` is the map number; `parent` the goal panel (opening) or whoever ends the
  // stage (closing); `moment` 0 opening, 1 closing. With no lines the end step runs at once.
  static GamePlot *create(int group, tv::Node *parent, int moment);
  GamePlot(int group, tv::Node *parent, int moment);

  int getPlotNum() const { return static_cast<int>(m_vLines.size()); }
  // Shows line m_iLine, or ends the dialogue after the last one.
  void DrawHeadAndText();

  std::vector<std::string> m_vAllLines;
  std::vector<PlotXml> m_vLines;
  int m_iLine = 0;
  int m_iOpeningCount = 0; // closing dialogue: the stage's opening lines, numbered first
  int m_iMoment = 0;
  tv::Node *m_pParent = nullptr;
  tv::ui::Widget *m_pLayout = nullptr; // "UI/dialogue.json"
  int m_iFolder = 0;                   // picture folder of the line shown

private:
  void EndStep();
  // The stage's activation flag in the save is still clear.
  static bool TutorialNotShown();
};

// The folder code of the dialogue group shown last.
extern int getplotID;

// The folder code of dialogue group `group` (the map number 1..13); 0 for another group.
int DialogueFolderCode(int group);
// The picture folder of stage `stage`'s lines under folder code `code`: a negative code
// shifts the stage number first.
int DialogueFolder(int code, int stage);
// The name plate of a speaker (0..9 → CH01..CH10, 11..22 → CH11..CH22), "" for the
// narrator (10) and any other.
std::string DialogueNamePlate(int speaker);
