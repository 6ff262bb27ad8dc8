#pragma once

#include <string>

// The saved progress of the maps, read and written in the mode played: the stage tables
// and MapUnlock locally, the state string when networked.

// Reloads the stages of map table `table` into vSmallcheckpointStruct and the player
// state's m_iSmallMapStr (stars of each open stage, -1 for a locked one).
void LoadStageProgress(const std::string &table);
// Reloads the thirteen map states into g_pMapUnlock: 0 closed, 1 opened, 2 revealed.
void LoadMapUnlockState();

// Marks stage `stage` (from 1) of `table` open with no stars.
void SaveStageOpen(const std::string &table, int stage);
// Saves the best stars of stage `stage` of `table` (the stage stays open).
void SaveStageStars(const std::string &table, int stage, int stars);
// Saves the state of map `index` (from 0).
void SaveMapState(int index, int state);

// The stamina of the mode, freshly loaded (0..5), and its writer.
int LoadStamina();
void SaveStamina(int points);

// Saves the map page to show when the world map opens next.
void SaveMapPage(int page);

// The networked mode is being played (the main menu's Play button).
bool IsOnlineMode();
