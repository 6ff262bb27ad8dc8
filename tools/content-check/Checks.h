#pragma once

#include <string>

#include "tools/content-check/Report.h"

namespace contentcheck {

// Whether a picture exists and loads through the texture cache (its log line is dropped: the
// caller names the picture).
bool loadsAsPicture(const std::string &name);

// Each check reads the assets through the engine's file search path (set by main) and reports
// to `report`; `lists` is the folder of the expected-*.txt lists.

// Every entry of expected-files.txt exists and loads; every listed frame is in its sheet.
void checkFiles(Report &report, const std::string &lists);
// Every layout of expected-layouts.txt loads and has the widgets listed, of the listed types.
void checkLayouts(Report &report, const std::string &lists);
// Every armature of expected-animations.txt loads, with its movements and bones.
void checkAnimations(Report &report, const std::string &lists);
// The main menu's element list holds the records it reads, with pictures that exist.
void checkMainMenuElements(Report &report, const std::string &lists);
// The files under "xml/" have the shape the reader and the designers rely on.
void checkXmlShape(Report &report, const std::string &lists);
// Every stage follows the rules of stage data (assets/xml/README.md).
void checkStageData(Report &report, const std::string &lists);
// Every dialogue line is shown at a stage that exists, with its text picture; the cast is complete.
void checkDialogues(Report &report, const std::string &lists);
// Exactly the tutorial pages of "xml/study.xml" exist.
void checkTutorials(Report &report, const std::string &lists);
// Every picture with words and every story file exists in Chinese and in English alike.
void checkLanguages(Report &report, const std::string &lists);
// A fresh save playing every open stage to three stars opens every stage and map.
void checkProgression(Report &report, const std::string &lists);

} // namespace contentcheck
