// The story dialogues and their cast (assets/xml/README.md, "Dialogues"): every line is shown
// at a stage that exists, in order, with the text picture the game looks up.
#include "tools/content-check/Checks.h"
#include "tools/content-check/StageData.h"
#include "tools/content-check/XmlRows.h"

#include <iconv.h>

#include <cstdio>
#include <map>
#include <set>

namespace contentcheck {

namespace {

const char kDialogueFile[] = "xml/juqing.xml";
const char kCastFile[] = "xml/story_id.xml";
constexpr int kNarrator = 10; // no portrait, no name plate
constexpr int kMaxCharacters = 15;

// The picture folder the game finds a stage's lines in, from the dialogue group (the map):
// a negative group code also shifts the stage number.
int pictureFolder(int group, int stage) {
  // Indexed by group - 1 without a bounds check, so the caller must have made sure that group is
  // 1..13; checkLine returns early on any other key.
  static const int codes[kMapCount] = {0, 1, -1, 2, 3, 4, 5, -5, 6, -7, -8, -6, -9};
  int code = codes[group - 1];
  // Codes from 0 up give blocks of ten: group 4 has code 2, so its stage 3 is folder 3 + 20 = 23.
  if (code >= 0)
    return stage + code * 10;
  // Subtracting a negative code adds its tens, and the shift then moves the stages further along.
  // Group 3 (code -1, shift 5) puts stage 1 in folder 1 + 5 + 10 = 16; group 12 (code -6, shift
  // 26) puts it in 1 + 26 + 60 = 87.
  int shift = code == -9 ? 2 : code == -8 || code == -7 ? 1 : code == -6 ? 26 : 5;
  return stage + shift - code * 10;
}

// The name plate the dialogue shows: CH01..CH10 for the speakers 0..9, then CH11..CH22 for the
// speakers of the same numbers.
std::string namePlate(int speaker) {
  char name[64];
  // Speaker 0 gives CH01, 9 gives CH10 and 11 gives CH11. The narrator's 10 would also come out as
  // CH10, so callers must rule it out with isSpeaker.
  std::snprintf(name, sizeof name, "UI/dialogue/dialogue_CH%02d_word.png",
                speaker <= 9 ? speaker + 1 : speaker);
  return name;
}

// Counts code points by skipping UTF-8 continuation bytes (10xxxxxx), so a Chinese character of
// three bytes counts as one.
int characterCount(const std::string &utf8) {
  int count = 0;
  for (unsigned char c : utf8)
    count += (c & 0xC0) != 0x80;
  return count;
}

bool encodesInGb2312(const std::string &utf8) {
  iconv_t convert = iconv_open("GB2312", "UTF-8");
  // Without a converter nothing can be confirmed, so the text counts as not encodable.
  if (convert == iconv_t(-1))
    return false;
  std::string in = utf8;
  // GB2312 takes at most two bytes for a character and each character has at least one byte of
  // input, so the output cannot run out of room and fail a good text.
  std::string out(in.size() * 2 + 4, '\0');
  char *inPtr = in.data(), *outPtr = out.data();
  size_t inLeft = in.size(), outLeft = out.size();
  bool ok = iconv(convert, &inPtr, &inLeft, &outPtr, &outLeft) != size_t(-1) && inLeft == 0;
  iconv_close(convert);
  return ok;
}

bool isSpeaker(int speaker) {
  return speaker >= 0 && speaker <= 22 && speaker != kNarrator;
}

// Where each stage's lines stand so far, to follow the order of its rows.
struct StageLines {
  // Opening and closing lines share this count.
  int count = 0;
  bool closing = false;
};

// Checks one row against the rows before it, so rows must come in file order. Only a bad map or
// stage ends the checks early; after that one row can report several problems.
void checkLine(Report &report, const XmlRow &row, std::map<std::pair<int, int>, StageLines> &stages,
               int &previousStage, int &previousKey, const std::set<int> &cast) {
  const std::string &where = row.where;
  int group = row.key, stage = row.number("ID"), speaker = row.number("stra"), moment = row.number("strb");
  if (!report.check(group >= 1 && group <= kMapCount, where,
                    "key " + std::to_string(group) + " is no map 1..13"))
    return;
  if (!report.check(stage >= 1 && stage <= kStagesPerMap[group - 1], where,
                    mapName(group) + " has no stage " + std::to_string(stage) +
                        ", so the line is never shown"))
    return;
  report.check(moment == 0 || moment == 1, where,
               "strb is " + std::to_string(moment) + ", not 0 (opening) or 1 (closing)");
  // Stages are compared only between neighbouring rows of the same map; the starting key 0 matches
  // no valid map, so the first row passes.
  report.check(group != previousKey || stage >= previousStage, where,
               "the rows of a map must follow its stages");
  previousKey = group;
  previousStage = stage;
  StageLines &lines = stages[{group, stage}];
  report.check(moment == 1 || !lines.closing, where,
               "an opening line stands after a closing one of the stage");
  lines.closing |= moment == 1;
  // Numbering runs on from opening to closing lines: after two opening lines the first closing one
  // is number 3.
  int number = ++lines.count;
  report.check(row.number("str") == number, where,
               "str is " + row.text("str") + ", the line is number " + std::to_string(number) +
                   " of its stage");
  report.check(isSpeaker(speaker) || speaker == kNarrator, where,
               "stra (speaker) is " + std::to_string(speaker) + ", not 0..9 or 11..22 or the narrator 10");
  // Limited to real speakers, so the narrator needs no cast row and a bad number is reported only
  // once, by the check above.
  report.check(!isSpeaker(speaker) || cast.contains(speaker), where,
               "speaker " + std::to_string(speaker) + " has no row in " + kCastFile);
  const std::string &text = row.text("strc");
  report.check(!text.empty() && characterCount(text) <= kMaxCharacters, where,
               "strc must hold the line's text, 1.." + std::to_string(kMaxCharacters) + " characters");
  report.check(encodesInGb2312(text), where, "strc has characters outside GB2312");
  report.check(row.number("stre") == 1 && row.number("strf") == 0 && row.number("strg") == 0 &&
                   row.number("strh") == 0,
               where, "stre must be 1 and strf, strg, strh 0");
  // Built from the counted number rather than the row's str, so a wrong str or strd does not
  // change which picture is looked for.
  std::string picture = "UI/dialogue/ploat/" + std::to_string(pictureFolder(group, stage)) + "/" +
                        std::to_string(speaker) + "_" + std::to_string(number) + ".png";
  report.check(row.text("strd") == picture, where,
               "strd is '" + row.text("strd") + "', the game shows '" + picture + "'");
  report.check(loadsAsPicture(picture), where, "no text picture '" + picture + "'");
}

// The cast: speaker numbers with their name plates.
std::set<int> checkCast(Report &report) {
  std::set<int> cast;
  for (const XmlRow &row : readRows(kCastFile)) {
    const std::string &where = row.where;
    int speaker = row.number("ID");
    report.check(row.key == 0, where, "the key must be 0");
    report.check(isSpeaker(speaker), where,
                 "ID is " + std::to_string(speaker) + ", not a speaker 0..9 or 11..22");
    // Numbers outside the speaker range enter the set too, but checkLine looks up only real
    // speakers in it.
    report.check(cast.insert(speaker).second, where,
                 "speaker " + std::to_string(speaker) + " has a second row");
    report.check(row.text("stra") == namePlate(speaker), where,
                 "stra is '" + row.text("stra") + "', the name plate is '" + namePlate(speaker) + "'");
    report.check(loadsAsPicture(namePlate(speaker)), where,
                 "no name plate picture '" + namePlate(speaker) + "'");
  }
  return cast;
}

} // namespace

void checkDialogues(Report &report, const std::string &) {
  if (!readsAsXml(kCastFile) || !readsAsXml(kDialogueFile))
    return;
  // The cast is read first because each line looks its speaker up in it.
  std::set<int> cast = checkCast(report);
  std::map<std::pair<int, int>, StageLines> stages;
  int previousStage = 0, previousKey = 0;
  for (const XmlRow &row : readRows(kDialogueFile))
    checkLine(report, row, stages, previousStage, previousKey, cast);
}

} // namespace contentcheck
