// A stage's story dialogue: the lines of "xml/juqing.xml" for the stage, one a tap, each a
// portrait, a name plate and the spoken text, and what comes after the last.
#include "game/stage/GamePlot.h"

#include <cstdlib>

#include "engine/base/Format.h"
#include "engine/director/Director.h"
#include "engine/input/EventListener.h"
#include "engine/res/FileUtils.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/UIHelper.h"
#include "game/common/PlayMode.h"
#include "game/common/SoundSwitches.h"
#include "game/save/OtherData.h"
#include "game/stage/GameMenu.h"
#include "game/stage/NewbieGuide.h"
#include "game/stage/PassCondition.h"
#include "game/stagedata/StageRecords.h"
#include "game/stagedata/xmlReader.h"

int getplotID = 0;

namespace {

constexpr const char *kPlotFile = "xml/juqing.xml";
constexpr int kFields = 10; // strings of one dialogue row
constexpr int kPortraitTag = 200, kNamePlateTag = 201, kTextTag = 300;
constexpr int kNarrator = 10;

// Folder codes of the groups 1..13.
constexpr int kFolderCodes[] = {0, 1, -1, 2, 3, 4, 5, -5, 6, -7, -8, -6, -9};

// What a negative folder code adds to the stage number before the code is applied.
int folderShift(int code) {
  switch (code) {
  case -9:
    return 2;
  case -8:
  case -7:
    return 1;
  case -6:
    return 26;
  case -5:
  case -1:
    return 5;
  default:
    return 0;
  }
}

// The portrait of a speaker, empty for the narrator and unknown speakers.
std::string portrait(int speaker) {
  // Files count from 1, so speaker 0 uses CH01 and speaker 9 uses CH10.
  if (speaker >= 0 && speaker <= 9)
    return tv::format("UI/dialogue/dialogue_CH%02d_icon.png", speaker + 1);
  switch (speaker) {
  case 11:
  case 12:
  case 15:
  case 19:
  case 22:
    return "UI/dialogue/dialogue_woman_icon.png";
  case 13:
  case 14:
  case 16:
  case 17:
  case 18:
  case 20:
  case 21:
    return "UI/dialogue/dialogue_man_icon.png";
  default:
    return "";
  }
}

int number(const std::string &text) {
  return std::atoi(text.c_str());
}

// A picture at the place of the layout's own picture `stand`, which is hidden.
void showAt(tv::Node *panel, const char *stand, const std::string &file, int tag) {
  // The placeholder is hidden even when there is no file, so a narrator line shows neither
  // portrait nor name plate.
  tv::ui::Widget *placeholder = tv::ui::seekWidgetByName(panel, stand);
  if (placeholder)
    placeholder->setVisible(false);
  tv::Sprite *picture = file.empty() ? nullptr : tv::Sprite::create(file);
  if (!picture)
    return;
  if (placeholder)
    picture->setPosition(placeholder->getPosition());
  panel->addChild(picture, 1, tag);
}

} // namespace

int DialogueFolderCode(int group) {
  return group >= 1 && group <= 13 ? kFolderCodes[group - 1] : 0;
}

// Subtracting a negative code times 10 adds tens: code -1 at stage 4 gives 4 + 5 + 10 = 19, while
// code 1 gives 4 + 10 = 14.
int DialogueFolder(int code, int stage) {
  return code < 0 ? stage + folderShift(code) - code * 10 : stage + code * 10;
}

std::string DialogueNamePlate(int speaker) {
  if (speaker >= 0 && speaker <= 9)
    return tv::format("UI/dialogue/dialogue_CH%02d_word.png", speaker + 1);
  // No shift here: speaker 9 already took CH10, so 11 to 22 match their file numbers directly.
  if (speaker >= 11 && speaker <= 22)
    return tv::format("UI/dialogue/dialogue_CH%02d_word.png", speaker);
  return "";
}

GamePlot *GamePlot::create(int group, tv::Node *parent, int moment) {
  return tv::createAutoreleased<GamePlot>(group, parent, moment);
}

GamePlot::GamePlot(int group, tv::Node *parent, int moment) : m_iMoment(moment), m_pParent(parent) {
  setName("GamePlot"); // scripts tap and wait for it by this name
  if (group >= 1 && group <= 13)
    getplotID = DialogueFolderCode(group);
  xmlReader reader;
  // With the story switched off a stage has no dialogue lines.
  if (isPlotOpen == 0 && reader.getxmlDataCount(group, kPlotFile) >= 1)
    m_vAllLines = reader.getxmlPlotData(group, kPlotFile);
  // An incomplete row at the end is dropped: 25 strings give rows at 0 and 10, and the last 5 are
  // ignored.
  for (std::size_t row = 0; row + kFields <= m_vAllLines.size(); row += kFields) {
    const std::string *f = &m_vAllLines[row];
    PlotXml line;
    line.iID = number(f[0]);
    line.iStr = number(f[1]);
    line.iSpeaker = number(f[2]);
    line.iMoment = number(f[3]);
    line.sText = f[4];
    line.sText2 = f[5];
    line.bSwitch = number(f[6]) != 0;
    line.iStrf = number(f[7]);
    line.iStrg = number(f[8]);
    line.iStrh = number(f[9]);
    if (line.iID != g_iCheckpointID)
      continue;
    // Rows of the opening are not kept for the closing dialogue but counted, because the text
    // pictures are numbered on through both.
    if (line.iMoment == m_iMoment)
      m_vLines.push_back(line);
    else if (m_iMoment == 1 && line.iMoment == 0)
      ++m_iOpeningCount;
  }

  tv::Size win = tv::Director::shared().getWinSize();
  addChild(tv::LayerColor::create({0, 0, 0, 200}, win.width, win.height));
  if ((m_pLayout = tv::ui::LayoutReader::load("UI/dialogue.json"))) {
    m_pLayout->setPosition(win.width / 2 - m_pLayout->getContentSize().width / 2, 0);
    addChild(m_pLayout);
  }
  auto *listener = tv::EventListenerTouchOneByOne::create();
  listener->setSwallowTouches(true);
  // Refusing the touch once the lines are used up or the layer is hidden leaves it to the
  // listeners below, as only a claimed touch is swallowed.
  listener->onTouchBegan = [this](tv::Touch *, tv::Event *) { return isVisible() && m_iLine < getPlotNum(); };
  listener->onTouchEnded = [this](tv::Touch *, tv::Event *) {
    PlayEffectSound("sound/effect/SE_Dialog.wav");
    ++m_iLine;
    DrawHeadAndText();
  };
  tv::Director::shared().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, this);
  // Without a matching line this runs EndStep at once, still inside the constructor.
  DrawHeadAndText();
}

void GamePlot::DrawHeadAndText() {
  if (m_iLine >= getPlotNum()) {
    EndStep();
    return;
  }
  tv::Node *bg = m_pLayout ? tv::ui::seekWidgetByName(m_pLayout, "bg_Panel") : nullptr;
  tv::Node *textPanel = m_pLayout ? tv::ui::seekWidgetByName(m_pLayout, "dialogue_Panel") : nullptr;
  if (!bg || !textPanel)
    return; // logged by the reader; taps still move through the lines
  // The previous line's pictures go first; otherwise they would stay under the new ones, as each
  // line adds its own with the same tags.
  bg->removeChildByTag(kPortraitTag);
  bg->removeChildByTag(kNamePlateTag);
  textPanel->removeChildByTag(kTextTag);

  const PlotXml &line = m_vLines[m_iLine];
  m_iFolder = DialogueFolder(getplotID, line.iID);

  showAt(bg, "head_Image", portrait(line.iSpeaker), kPortraitTag);
  showAt(bg, "name_Image", DialogueNamePlate(line.iSpeaker), kNamePlateTag);
  // The number counts lines of all speakers, from 1: after three opening lines, the second closing
  // line (m_iLine 1) is picture 1 + 3 + 1 = 5.
  std::string text =
      tv::format("UI/dialogue/ploat/%d/%d_%d.png", m_iFolder, line.iSpeaker, m_iLine + m_iOpeningCount + 1);
  if (tv::Sprite *picture = tv::Sprite::create(text)) {
    tv::Size panel = textPanel->getContentSize();
    float right = line.iSpeaker == kNarrator ? 100 : 70;
    // Anchored at its top right corner, so pictures of different sizes line up along the panel's
    // right edge.
    picture->setAnchorPoint({1, 1});
    picture->setPosition(panel.width - right, panel.height - 30);
    textPanel->addChild(picture, 1, kTextTag);
  }
}

// Reloads the record for the current map, from the online or the local source by mode, before
// looking up g_smallIndex. An index outside the list counts as not shown.
bool GamePlot::TutorialNotShown() {
  if (!g_pOtherData)
    return true; // without a player state there is no record of it
  if (m_iConOrLockMode == 1)
    g_pOtherData->LoadDateActivateOnLine(g_sMapID);
  else
    g_pOtherData->LoadDateActivate(g_sMapID);
  const std::vector<int> &shown = g_pOtherData->m_iSmallActivate;
  return g_smallIndex < 0 || g_smallIndex >= static_cast<int>(shown.size()) || shown[g_smallIndex] == 0;
}

void GamePlot::EndStep() {
  if (m_iMoment == 1) {
    if (g_pGameMenu)
      g_pGameMenu->initPassCondition();
    return;
  }
  // A null parent or one of another type ends the dialogue here with no further step.
  auto *panel = dynamic_cast<PassCondition *>(m_pParent);
  if (!panel)
    return;
  // Maps share one run of guide numbers through offsets: stage 3 is guide 3 on map 0, 18 on map 2
  // and 23 on map 3. Other maps keep 0. A guide counts as present when the picture of its first
  // page exists.
  int guide = 0;
  if (g_iMapIndex == 0)
    guide = g_iCheckpointID;
  else if (g_iMapIndex == 2)
    guide = g_iCheckpointID + 15;
  else if (g_iMapIndex == 3)
    guide = g_iCheckpointID + 20;
  if (tv::FileUtils::shared().isFileExist(NewbieGuide::PagePicture(guide, 1))) {
    // Hiding also stops the taps, since the touch listener checks visibility.
    setVisible(false);
    if (TutorialNotShown()) {
      // The tutorial is given the panel, and the return skips the direct call to the panel's
      // initPassCondition below.
      NewbieGuide *tutorial = NewbieGuide::create();
      panel->addChild(tutorial, NewbieGuide::kTag, NewbieGuide::kTag);
      tutorial->InitGuide(guide, panel);
      return;
    }
  }
  // The panel removes this dialogue: nothing of it is used after.
  panel->initPassCondition();
}
