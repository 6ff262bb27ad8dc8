// "dump stage": the running stage as one line of JSON.
#include "host/StageDump.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "game/board/GameLogic.h"
#include "game/stage/GameMenu.h"
#include "game/stage/GameTimer.h"
#include "game/stagedata/StageRecords.h"

// With no board nothing is written, not even an empty line. The timer, menu and gauge may each be
// missing while a board exists, so each is tested and reads as 0 or false.
void dumpStage(std::ostream &out) {
  const GameLogic *board = g_pGameLogic;
  if (!board)
    return;
  const CHECKPOINTMESSAGE &stage = gCurrentcheckpoint;
  const STEPMESSAGE &steps = gCurrStepMessage;
  rapidjson::StringBuffer text;
  // The writer adds no spaces or line breaks, which keeps the object on one line; keys come out in
  // the order of the calls below.
  rapidjson::Writer<rapidjson::StringBuffer> json(text);
  json.StartObject();
  json.Key("map");
  json.Int(g_mID);
  json.Key("stage");
  // g_smallIndex counts from 0, so index 0 prints as stage 1; g_mID is printed as it is.
  json.Int(g_smallIndex + 1);
  json.Key("time");
  json.Int(stage.iTime);
  json.Key("remain");
  json.Int(g_pGameTimer ? g_pGameTimer->m_iRemain : 0);
  json.Key("score");
  json.Int(board->m_iStageScore);
  json.Key("shown");
  json.Int(board->DisplayedScore());
  json.Key("stars");
  json.StartArray();
  for (bool star : {board->m_bStar1Shown, board->m_bStar2Shown, board->m_bStar3Shown})
    json.Bool(star);
  json.EndArray();
  json.Key("reiki");
  json.Double(board->m_pReikiBar ? board->m_pReikiBar->getPositionY() : 0);
  json.Key("double");
  json.Bool(g_pGameTimer && g_pGameTimer->m_bDouble);
  json.Key("goals");
  json.StartArray();
  // Kind and target come from the stage's step message, the count from the board. The loop below
  // relies on this column order.
  const int goals[3][3] = {{steps.iTaskType1, steps.iTaskNum1, board->m_iTaskCount1},
                           {steps.iTaskType2, steps.iTaskNum2, board->m_iTaskCount2},
                           {steps.iTaskType3, steps.iTaskNum3, board->m_iTaskCount3}};
  for (const auto &goal : goals) {
    json.StartObject();
    json.Key("kind");
    json.Int(goal[0]);
    json.Key("target");
    json.Int(goal[1]);
    json.Key("count");
    json.Int(goal[2]);
    json.EndObject();
  }
  json.EndArray();
  json.Key("weapon");
  json.Int(board->m_iWeaponID);
  json.Key("bullets");
  json.Int(g_pGameMenu ? g_pGameMenu->m_iLoadedBullet : 0);
  json.Key("charge");
  json.Int(board->m_iWeaponCharge);
  // The weapon is raised and a tap on the board fires it.
  json.Key("aiming");
  // All three must hold: a menu, its aiming state and a ready weapon on the board.
  json.Bool(g_pGameMenu && g_pGameMenu->m_iPeopleState == GameMenu::kAiming && board->m_bWeaponReady);
  json.Key("running");
  json.Bool(board->m_bStageRunning);
  json.Key("still");
  json.Bool(board->IsAtRest());
  json.Key("over");
  json.Bool(board->m_bStageOver);
  // With iTime 60 and a score worth one star, this stays false while play runs and turns true once
  // m_bStageOver is set, even if "cleared" is still false.
  json.Key("won");
  // A step stage by its goals; a time stage over at one star or more (cleared only at the results).
  json.Bool(board->m_bStageWon || (gCurrentcheckpoint.iTime != 0 && board->m_bStageOver &&
                                   rules::StarsFor(gCurrentcheckpoint, board->m_iStageScore) > 0));
  json.Key("cleared");
  json.Bool(isCleaRance);
  json.EndObject();
  out << text.GetString() << '\n';
}
