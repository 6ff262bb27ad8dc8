#pragma once

#include <string>

// The language of every picture with words on it and of the story and tutorial texts: "zh"
// or "en". Chinese is the asset folder's common part; English pictures and texts stand in its
// "en" folder, which the file lookup tries first while English is chosen.
//
// Which one: the run's own (the desktop's --lang), else the player's choice on the options
// page (kept in the save's Language table), else the host's (hostLanguage).
void SetLanguageForRun(const std::string &language); // "" for none
// Decides the language and points the file lookup at it; at start, before the first picture.
void ApplyLanguage();
const std::string &CurrentLanguage();
// The options page's switch: saved at once; what is loaded from now on is in that language,
// what is on screen already stays as it was drawn.
void ChooseLanguage(const std::string &language);
