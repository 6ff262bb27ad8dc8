#pragma once

#include "tools/artgen/Manifest.h"

#include <string>
#include <vector>

// Pictures drawn from the story files under xml/: the dialogue text pictures (juqing.xml),
// the speakers' name plates (story_id.xml) and the tutorial pages (study.xml).
namespace artgen {

// Picture folder of a stage's dialogue lines in a dialogue group (the map number 1..13),
// or -1 for a group the game has no folder code for.
int dialogueFolder(int group, int stage);

struct DialogueLine {
  std::string path; // "FOLDER/SPEAKER_NUMBER.png", under "UI/dialogue/ploat/"
  std::string text;
  int group = 0, stage = 0, speaker = 0, moment = 0, number = 0;
};

// Every line that the game can show, numbered as the game numbers them: the opening lines
// of a stage from 1, its closing lines after them. Problems go to `warnings`.
std::vector<DialogueLine> readDialogueLines(const std::string &xml, std::vector<std::string> &warnings);

// The name plate picture the dialogue shows for a speaker (0..9 → CH01..CH10, 11..22 →
// CH11..CH22), or "" for a speaker without one (10, the narrator, and any other).
std::string namePlate(int speaker);

// Is `recipe` a manifest line that draws from a story file; its file when it is.
bool isStoryGenerator(const std::string &recipe, std::string &defaultFile);

// The entries a generator line makes from its story file. The line's arguments (but xml=)
// pass on to every entry:
//   dialogue-text  PREFIX   → PREFIX/FOLDER/S_K.png, recipe "dialogue-line", text=
//   name-plates    -        → each speaker's plate (see namePlate), recipe "ribbon", text= the name
//   tutorial-pages -        → each page (str), recipe "tutorial", title=, text=, scene=, page=
std::vector<Entry> storyEntries(const Entry &spec, const std::string &xml,
                                std::vector<std::string> &warnings);

} // namespace artgen
